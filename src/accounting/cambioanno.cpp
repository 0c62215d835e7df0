#include "accounting/cambioanno.h"

#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "base/filepath.h"
#include "documents/kelcartella.h"
#include "tables/convertabellatohtml.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"

#include <utility>
#include <vector>

void CambioAnno::MoveText(CStringA& text) const {
    if (!oldYear.HasText() || !text.HasText()) return;
    // A table's HTML export first takes both header lines as one heading.
    if (text == oldHeader1 + oldHeader2) {
        text = newHeader1 + newHeader2;
        return;
    }
    text.Replace(oldYear, newYear);
}

void CambioAnno::MoveDateTitle(CStringA& text) const {
    // The long form's year is not always the period end's: a year from July to June.
    const std::pair<const CStringA*, const CStringA*> dates[] = {{&oldStart, &newStart},
                                                                 {&oldEnd, &newEnd}};
    for (const auto& [from, to] : dates) {
        if (from->HasText() && text == LongDate(*from)) {
            text = LongDate(*to);
            return;
        }
    }
    MoveText(text);
}

void CambioAnno::MoveFileName(CStringA& path) const {
    if (!oldYear.HasText() || !path.HasText()) return;
    CStringA name = GetPathName(path);
    if (name.Replace(oldYear, newYear)) path = GetPathDirectory(path) + name;
}

namespace {

constexpr const char* kBaseKey = "CONTADATIBASE";
constexpr const char* kPeriodKey = "PERIODO_BILANCIO";

void MoveHtmlChoices(ConvertTabellaToHtml_Parametri& options, const CambioAnno& change) {
    change.MoveFileName(options.fileName);
    for (CStringA* heading : {&options.heading1, &options.heading2, &options.heading3})
        change.MoveText(*heading);
}

void CarryArchiveChoices(RigaList& rows, const CambioAnno& change) {
    ConvertTabellaToHtml_Parametri archive;
    if (!archive.LoadSave(false, rows, kArchiveKey1, kArchiveKey2)) return;
    CStringA besideOldBook = change.oldPath;
    const bool ownName =
        ChangeFileExtension(besideOldBook, "html") && archive.fileName == besideOldBook;
    // Written beside the new book once it has a name, not over last year's archive.
    if (ownName) archive.fileName.Clear();
    MoveHtmlChoices(archive, change);
    archive.LoadSave(true, rows, kArchiveKey1, kArchiveKey2);
}

void CarryTableExportChoices(RigaList& rows, const CambioAnno& change) {
    const CStringA key2 = ConvertTabellaToHtml_Parametri::kTableExportKey;
    std::vector<CStringA> tables;
    ForEachRowOf(rows, [&](const TipoRiga& row, int) {
        if (row.FieldText(RigaList::kKey2Field) == key2 &&
            row.FieldText(RigaList::kKey3Field) == ConvertTabellaToHtml_Parametri::kFileNameKey)
            tables.push_back(row.FieldText(RigaList::kKey1Field));
    });
    for (const CStringA& key1 : tables) {
        ConvertTabellaToHtml_Parametri options;
        if (!options.LoadSave(false, rows, key1, key2)) continue;
        MoveHtmlChoices(options, change);
        options.LoadSave(true, rows, key1, key2);
    }
}

}  // namespace

void CarryChoicesIntoNewYear(KelCartella& book, const CambioAnno& change) {
    KDTabDati* basic = book.GetBasicTable();
    if (basic == nullptr) return;
    RigaList& rows = basic->GetRows();
    rows.DeleteParameters(kBaseKey, kPeriodKey, CStringA());
    CarryArchiveChoices(rows, change);
    CarryTableExportChoices(rows, change);
}
