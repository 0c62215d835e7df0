/*
 * Shared helpers of the importers, used around one import run. Options go to and from the
 * document's parameter rows, and LoadTextFile fills the reader with the file's records.
 * ColumnReadings then looks at the records' texts to learn how each column writes its point, and
 * PointsOf turns that into the forms ReadImportedNumber takes. What the user must hear of is
 * gathered in small lists, ambiguous columns and lost values, that the caller holds and passes in
 * again on each call.
 */
#include "exchange/opzioniimporta.h"

#include "base/msgmgr.h"
#include "base/numeroletto.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartella.h"
#include "documents/tipofile.h"
#include "documents/tipofileimportaeol.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/text.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/kelwinmgr.h"
#include "tables/parametridlg.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

namespace {
constexpr int kMsgCannotLoad = 3059;
constexpr int kMsgUtf16NotRead = 9742;  // "Text in UTF-16, ...: not imported"
constexpr int kMsgNotUtf8Throughout = 9822;
}

// Follows kind, document and basic table, and gives null as soon as one is missing; LoadOptions
// and SaveOptions turn that null into false. The rows are the table's own, not a copy, so a change
// through the pointer changes the document.
RigaList* ParameterRowsOf(ContDoppiaBase* kind) {
    KelCartella* doc = kind != nullptr ? kind->GetCartella() : nullptr;
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr ? &basic->GetRows() : nullptr;
}

// The path goes in as spelled, so two spellings of one file have separate options.
CStringA FileNameKey(const CStringA& path) {
    CStringA key("FILENAME_");
    key += path;
    return key;
}

// Must build section and key just as SaveOptions does, or saved options are not found again.
bool LoadOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path) {
    RigaList* rows = ParameterRowsOf(kind);
    return rows != nullptr && options.LoadSave(false, *rows, section, FileNameKey(path));
}

bool SaveOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path) {
    RigaList* rows = ParameterRowsOf(kind);
    return rows != nullptr && options.LoadSave(true, *rows, section, FileNameKey(path));
}

void LoadSaveFlag(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2,
                  const char* key3, u8& flag) {
    if (save) {
        rows.SetParameter(flag != 0 ? CStringA("1") : CStringA(), key1, key2, key3);
        return;
    }
    CStringA value;
    rows.GetParameter(value, key1, key2, key3);
    // Any text counts as set, even "0", which is why a cleared flag has to be stored as the empty
    // text.
    flag = value.HasText() ? 1 : 0;
}

long double ImportedNumber(const CStringA& text) { return text.ToLongDouble(); }

// Read as a written number comes into any cell.
int ReadImportedNumber(std::string_view text, int decimals, char decimal, char thousands,
                       long double& value, FormaPunto point, bool* rounded) {
    NumeroLetto read;  // on the stack: every amount of a large file comes through here
    const int code = ReadWrittenNumber(text, decimals, decimal, thousands, read, point);
    // A blank text comes back as FieldOk with length 0, so both it and a refused text end as 0;
    // only the returned code tells them apart.
    value = code == FieldOk && read.length != 0 ? read.value : 0;
    if (rounded != nullptr) *rounded = code == FieldOk && IsFinerThan(read, decimals);
    return code;
}

int ReadImportedNumber(std::string_view text, int decimals, long double& value, FormaPunto point,
                       bool* rounded) {
    return ReadImportedNumber(text, decimals, RegionalDecimalSeparator(),
                              RegionalThousandsSeparator(), value, point, rounded);
}

std::vector<LetturaPunto> ColumnReadings(const ListaContCampo& records,
                                         const std::vector<int>& fields) {
    // One reading for each entry of fields, in the same order; PointsOf keeps that order, so one
    // index serves all three lists.
    std::vector<LetturaPunto> seen(fields.size());
    const char decimal = RegionalDecimalSeparator(), thousands = RegionalThousandsSeparator();
    // When the thousands separator cannot be confused with a point, the pass over all records is
    // saved and the readings stay as constructed.
    if (!LetturaPunto::Matters(thousands)) return seen;
    CStringA text;
    for (u32 i = 0; i < records.Count(); ++i) {
        ContCampo record;
        records.GetAt(static_cast<int>(i), record);
        // The fields are the inner loop so that each record is fetched once, however many columns
        // are asked for.
        for (std::size_t k = 0; k < fields.size(); ++k) {
            record.GetField(fields[k], text);
            seen[k].See(text.View(), decimal, thousands);
        }
    }
    return seen;
}

std::vector<FormaPunto> PointsOf(const std::vector<LetturaPunto>& readings) {
    std::vector<FormaPunto> points;
    points.reserve(readings.size());
    for (const LetturaPunto& seen : readings) points.push_back(seen.Form());
    return points;
}

void NoteTwoWays(const LetturaPunto& seen, const KDTabDati* table, int field, int decimals,
                 std::vector<DettoDueModi>& into) {
    if (seen.Form() != FormaPunto::Undecided || seen.TwoWaysText().empty() || table == nullptr)
        return;
    for (const DettoDueModi& d : into)
        if (d.field == field) return;  // once for the column
    TipoColonna col;
    const CStringA name = table->GetColumnList().GetColumn(field, col) ? col.GetHeader() : CStringA();
    const CStringA words = TwoWaysColumnText(name, seen.TwoWaysText(), decimals);
    // A field gets its entry only when there are words, so one without them is tried again at the
    // next call.
    if (words.HasText()) into.push_back({field, seen.TwoWaysText(), words});
}

void TellTwoWays(KDTabDati* table, const DettoDueModi& told, int row) {
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowItemTextAt(table, CStringA(told.text), told.words, Posizione(row, told.field));
}

void NoteTwoWaysColumn(std::string& columns, int column) {
    // The string serves as a set in order of first appearance: columns 3, 5, 3 leave the two bytes
    // 3 and 5. The column has to fit in one byte.
    if (columns.find(static_cast<char>(column)) == std::string::npos)
        columns += static_cast<char>(column);
}

CStringA ImportedCode(CStringA text) {
    std::string code(text.View());
    MakeImportedCode(code);
    text.AssignChars(code.data(), static_cast<u32>(code.size()));
    return text;
}

void MakeImportedCode(std::string& text) {
    // For a text of blanks alone the search gives npos, and npos + 1 is 0, so everything is
    // erased. "  ab1 " is cut from index 5, then loses its first two characters and ends as "AB1".
    // Only the space counts as blank, not the tab.
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    pl::CharUpperBuff(text.data(), text.size());
}

void NoteLostValue(const ContCampo& record, int field, int column, CStringA& text,
                   std::string& note) {
    record.GetField(TipoFileImportaEOL::LostField(field), text);
    if (text.HasText()) AddNote(note, static_cast<char>(column), text.View());
}

void AddNote(std::string& notes, char first, std::string_view text) {
    // The separator goes before every note but the first, so 'C' with "x" and 'D' with "y" give
    // "Cx", the separator, "Dy". ForEachNote cuts at this byte, so a note must not contain it.
    if (!notes.empty()) notes += '\x1e';
    notes += first;
    notes += text;
}

bool HasLostValue(const ContCampo& record) {
    // Lost values lie under tags above kLostFieldTag, so the highest tag answers without a look at
    // each field.
    return record.MaxTag() > TipoFileImportaEOL::kLostFieldTag;
}

bool LoadTextFile(const CStringA& path, TipoFileImportaEOL& reader) {
    TipoFile file(path);
    if (!file.Open(0, nullptr)) {
        if (MsgMgr* messages = GetMsgMgr()) {
            messages->SetShowDialogs(true);
            messages->ShowMessage(kMsgCannotLoad);
        }
        return false;
    }
    // The result is kept rather than returned at once, since the messages on the encoding and the
    // closing of the file follow whether or not loading succeeded.
    const bool loaded = reader.Load(file);
    if (reader.IsUtf16()) {
        if (MsgMgr* messages = GetMsgMgr()) {
            messages->SetShowDialogs(true);
            messages->ShowItemMessage(path, kMsgUtf16NotRead);
        }
    }
    // Read as 8-bit text, but it may have been meant as UTF-8: its accents are for the user to
    // check.
    if (reader.ReadEightBitOverUtf8())
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, kMsgNotUtf8Throughout);
    // Close stands first so that it runs even after a failed load; a failure of either gives
    // false.
    return file.Close() && loaded;
}

pl::TWindow* MainWindowOf(ContDoppiaBase* kind) {
    KelCartella* doc = kind != nullptr ? kind->GetCartella() : nullptr;
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    return window != nullptr ? window->GetWindow() : nullptr;
}
