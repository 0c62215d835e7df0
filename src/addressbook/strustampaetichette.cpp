/*
 * Saves and reads a label layout as numbered tags of a record, and turns table rows into label
 * texts. Store and Load walk the same tag table, so they cannot disagree about where a value
 * lives. BuildLabelTexts goes through the rows and has BuildLabelText run the field list over each
 * one, joining field values into lines until a separator code ends them.
 */
#include "addressbook/strustampaetichette.h"

#include "base/msgmgr.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/osservatab.h"
#include "tables/rigalist.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <algorithm>

namespace {

using S = StruStampaEtichette;

// The stored form, one tag a field: exactly one member pointer of each row is set.
struct StoredTag {
    int tag;
    long double S::*margin;
    i32 S::*count;
    u8 S::*option;
};

// Changing a tag here makes stored documents read differently. The first label, the copies and the
// field list are not in the table, so Store does not write them and Load leaves them as they are.
constexpr StoredTag kStored[] = {
    {10, &S::pageRightMargin, nullptr, nullptr},  {11, &S::pageLeftMargin, nullptr, nullptr},
    {12, &S::pageTopMargin, nullptr, nullptr},    {13, &S::pageBottomMargin, nullptr, nullptr},
    {14, &S::labelRightMargin, nullptr, nullptr}, {15, &S::labelLeftMargin, nullptr, nullptr},
    {16, &S::labelTopMargin, nullptr, nullptr},   {17, &S::labelBottomMargin, nullptr, nullptr},
    {18, nullptr, &S::labelsAcross, nullptr},     {19, nullptr, &S::labelsDown, nullptr},
    {24, nullptr, nullptr, &S::centreHorizontally}, {25, nullptr, nullptr, &S::centreVertically},
    {26, nullptr, nullptr, &S::automaticSize},    {27, nullptr, nullptr, &S::size12},
    {28, nullptr, nullptr, &S::size10},           {29, nullptr, nullptr, &S::landscape},
};

// A layout with zero margins and every option off is still recognised by its label counts.
bool HoldsLayout(const ContCampo& record) {
    return std::any_of(std::begin(kStored), std::end(kStored),
                       [&](const StoredTag& t) { return record.GetFieldLongDouble(t.tag) != 0; });
}

int LanguageOf(const KDTabDati& table) {
    const OsservaTab* document = table.GetDocumentLinks();
    return document != nullptr ? document->GetLanguageId() : 0;
}

}  // namespace

void StruStampaEtichette::Store(ContCampo& record) const {
    for (const StoredTag& t : kStored) {
        int value = 0;
        // Margins are stored as whole tenths: 12.7 is written as 12.
        if (t.margin != nullptr) value = static_cast<int>(this->*t.margin);
        if (t.count != nullptr) value = this->*t.count;
        if (t.option != nullptr) value = this->*t.option;
        record.SetFieldInt(t.tag, value);
    }
}

// Counts are limited before they are narrowed to an integer, so a huge stored number cannot
// overflow: 0 becomes 1, 80 becomes 50.
void StruStampaEtichette::Load(const ContCampo& record) {
    // Without this, an empty record would wipe the default margins and leave a single label on the
    // sheet.
    if (!HoldsLayout(record)) return;
    for (const StoredTag& t : kStored) {
        if (t.margin != nullptr) this->*t.margin = record.GetFieldLongDouble(t.tag);
        // A layout of no labels across or down would leave nothing to divide the sheet by, and
        // one of too many labels nothing to print on.
        if (t.count != nullptr)
            this->*t.count = static_cast<i32>(std::clamp(record.GetFieldLongDouble(t.tag), 1.0L,
                                                         static_cast<long double>(kMaxLabelsOnASide)));
        if (t.option != nullptr) this->*t.option = record.GetFieldLong(t.tag) != 0 ? 1 : 0;
    }
}

// Goes after the highest tag in use; since the list ends at its first 0, an entry added beyond a
// gap would not be seen.
void StruStampaEtichette::AppendEntry(int code) { fields.SetFieldInt(fields.MaxTag() + 1, code); }

int StruStampaEtichette::EntryCount() const {
    int n = 0;
    while (n < ContCampo::kMaxTag && EntryAt(n + 1) != 0) ++n;
    return n;
}

// With fields 11, 1000, 12 holding "North" and "Hall" the line is "North Hall"; with 11 empty the
// blank is dropped too and it is "Hall".
bool StruStampaEtichette::BuildLabelText(const KDTabDati& table, const TipoRiga& row,
                                         ContCampo& lines) const {
    lines = ContCampo();
    int lineNumber = 1;
    CStringA line;
    auto endLine = [&] {
        lines.SetField(lineNumber++, line);
        line = CStringA();
    };
    const int language = LanguageOf(table);
    for (int entry = 1; entry <= ContCampo::kMaxTag; ++entry) {
        const int code = EntryAt(entry);
        if (code == 0) break;
        if (code == kLabelBlank) {
            if (line.HasText()) line += CStringA(" ");
        } else if (code == kLabelLineEnd) {
            // A line whose fields were all empty is not ended, so the lines below move up and no
            // gap is left.
            if (line.HasText()) endLine();
        } else if (code == kLabelAlwaysLine) {
            // Printing stops at the first line without text, so an empty line stored here would
            // hide those below it.
            if (!line.HasText()) line = CStringA(" ");
            endLine();
        } else {
            CStringA value;
            row.GetFieldText(code, value);
            // Skipped before formatting, so an empty field cannot put its format's own characters
            // on the label.
            if (!value.HasText()) continue;
            TipoDefCampo def;
            if (table.GetFieldDef(code, def)) def.ApplyFormat(value, CStringA(), language);
            line += value;
        }
    }
    // The last line needs no end code in the list.
    if (line.HasText()) endLine();
    return lineNumber > 1;
}

// Texts are added to what the list already holds, and true may still mean that no row gave one.
bool StruStampaEtichette::BuildLabelTexts(const KDTabDati& table, ListaContCampo& texts,
                                          std::vector<int>* rowsOfTexts) const {
    if (EntryAt(1) == 0) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kMsgNoLabelFields);
        return false;
    }
    const RigaList& rows = table.GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        TipoRiga row;
        ContCampo lines;
        if (!rows.GetRow(r, row) || !BuildLabelText(table, row, lines)) continue;
        // Copies of a row stand together: if rows 0 and 2 give text and copies is 2, rowsOfTexts
        // receives 0, 0, 2, 2.
        for (int c = 0; c < copies; ++c) {
            texts.Add(lines);
            if (rowsOfTexts != nullptr) rowsOfTexts->push_back(r);
        }
    }
    return true;
}
