/*
 * Brings a document of an earlier layout up to the columns, XML names and widths the program works
 * with when it is attached. UpgradeOnAttach runs the steps in a fixed order: overlong dates,
 * document columns and names, then the lock columns, then column widths. The steps that add
 * columns first look for one of the fields they bring, so a document that has it gets nothing
 * added twice. The changes to columns are made through each table's views.
 */
#include "accounting/upgradeolderfile.h"

#include "accounting/accountingcolumns.h"
#include "accounting/columnspec.h"
#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMsgAddedFields = 5162;
constexpr u32 kDateLength = 8;
constexpr int kRowsPerDateBlock = 32768;
constexpr int kLockViewId = 3;
constexpr int kPeriodViewId = 5;
constexpr int kXmlNameAttribute = 4;
// Account columns of version 4.00.05.
constexpr int kFieldPeriodBalance = 33;
constexpr int kFieldPeriodTotal = 34;
constexpr int kFieldAfterPeriodTotal = 32;
constexpr int kFieldCcThird = 22;

bool HasField(const KDTabDati& table, int field) {
    int index = 0;
    return table.GetColumnList().FindColumn(field, index);
}

// Builds a system column that starts hidden; callers switch on the ones they want in particular
// views with SetColumnVisible.
TipoColonna Column(int language, int stringId, int field, const TipoDefCampo& def, double width,
                   int alignment, bool alwaysProtected) {
    TipoColonna col(language, stringId, field, def, width);
    col.SetSystem(true);
    col.SetVisible(false);
    col.SetAlignment(alignment);
    if (alwaysProtected) col.SetAlwaysProtected(true);
    return col;
}

TipoColonna TextColumn(int language, int stringId, int field, double width, int alignment,
                       bool alwaysProtected) {
    return Column(language, stringId, field, TipoDefCampo(TipoDefCampo::Text), width, alignment,
                  alwaysProtected);
}

// The first column of that field in a list built by the program; it is always there.
TipoColonna ColumnOf(const ColonnaList& list, int field) {
    TipoColonna col;
    list.GetColumn(field, col);
    return col;
}

// Runs on every load. The rows are looked at on helper threads, which only read them: a date
// of no more units than a date has is passed over unread; the others are cut here, in order.
void CutLongDates(KDTabDati& transactions) {
    RigaList& rows = transactions.GetRows();
    // Has to come before the work starts, as IndexedRow is then called from several threads at
    // once.
    rows.PrepareIndexedAccess();
    const int count = rows.RowCount();
    // Rounds up: 50000 rows make 2 blocks, an empty table makes none.
    const int blocks = (count + kRowsPerDateBlock - 1) / kRowsPerDateBlock;
    const int helpers = LavoroInBlocchi::HelperThreads();
    // One list of findings per slot, never fewer than one, nor more than there are blocks. 100000
    // rows are 4 blocks, so 3 helpers get min(4, 5) = 4 slots.
    const int slots = std::max(1, std::min(blocks, helpers + 2));
    std::vector<std::vector<int>> longer(static_cast<std::size_t>(slots));
    LavoroInBlocchi work(blocks, slots, helpers);
    work.Run(
        [&](int, int block, int slot) {
            std::vector<int>& found = longer[static_cast<std::size_t>(slot)];
            // A slot can serve one block after another, so the findings of the last one must go
            // first.
            found.clear();
            const int end = std::min(count, (block + 1) * kRowsPerDateBlock);
            for (int r = block * kRowsPerDateBlock; r < end; ++r)
                if (rows.IndexedRow(r)->GetFieldStore().FieldUnits(kFieldTransDate) > kDateLength)
                    found.push_back(r);
        },
        [&](int, int slot) {
            for (int r : longer[static_cast<std::size_t>(slot)]) {
                TipoRiga& row = *rows.IndexedRow(r);
                CStringA date;
                row.GetFieldText(kFieldTransDate, date);
                // The first look counted stored units; the text read back is measured again before
                // it is cut.
                if (date.Length() <= kDateLength) continue;
                // A value such as "20240331 10:15" keeps its first 8 characters, "20240331".
                date.SetLength(kDateLength);
                row.SetFieldText(kFieldTransDate, date);
            }
            return true;
        });
}

void AddDocumentColumns(KDTabDati& table, const TipoColonna& prot, const TipoColonna& original,
                        const TipoColonna& ccThirdDes) {
    TipoVisteList& views = table.GetViews();
    // Both columns go in directly after the document number, so the one inserted last ends up
    // first: document number, prot, original.
    views.InsertColumnAfter(original, kFieldTransDoc);
    views.InsertColumnAfter(prot, kFieldTransDoc);
    views.InsertColumnAfter(ccThirdDes, kFieldCcThird);
}

void AddPeriodColumns(KDTabDati& accounts, int language) {
    DecimalFormat format;
    // The new amounts take over the decimals and rounding that the file's period balance column
    // already has.
    accounts.GetColumnList().GetDecimalFormat(kFieldPeriodBalance, format);
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(format.decimals, format.RoundsHalfUp());
    TipoVisteList& views = accounts.GetViews();
    views.ReplaceColumn(Column(language, 5037, kFieldPeriodBalance, amount, 250,
                               TipoColonna::AlignRight, true));
    views.InsertColumnAfter(Column(language, 5038, kFieldPeriodTotal, amount, 250,
                                   TipoColonna::AlignRight, true),
                            kFieldAfterPeriodTotal);
    // Column() made both hidden, so they have to be shown here, in this view only.
    views.SetColumnVisible(kPeriodViewId, kFieldPeriodBalance, true);
    views.SetColumnVisible(kPeriodViewId, kFieldPeriodTotal, true);
}

void AddLockColumnsTo(KDTabDati& table, const ColonnaList& lock) {
    TipoVisteList& views = table.GetViews();
    // The number and chain columns are replaced first and then serve as anchors: the total goes in
    // behind the number, the row digest behind the chain.
    views.ReplaceColumn(ColumnOf(lock, kFieldLockNum));
    views.ReplaceColumn(ColumnOf(lock, kFieldLockCrcProgr));
    views.InsertColumnAfter(ColumnOf(lock, kFieldLockAmt), kFieldLockNum);
    views.InsertColumnAfter(ColumnOf(lock, kFieldLockCrcLine), kFieldLockCrcProgr);
}

void TakeXmlNames(KDTabDati& table, const KDTabDati& model) {
    table.SetXmlName(model.GetXmlName());
    const ColonnaList columns = table.GetColumnList();  // the views change as we go
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        TipoColonna col, theirs;
        columns.GetColumnAt(i, col);
        // A column the model also has takes the model's XML name; one it does not know uses its
        // own column name instead.
        const bool known = model.GetColumnList().GetColumn(col.GetFieldNumber(), theirs);
        table.GetViews().SetColumnAttribute(col.GetFieldNumber(), kXmlNameAttribute,
                                            known ? theirs.GetXmlName() : col.GetName());
    }
}

}  // namespace

void UpgradeOlderFile(KelCartella& doc) {
    KDTabDati* transactions = doc.FindTable(kIdTransactions);
    if (transactions == nullptr) return;
    // Comes before the tests below, so dates are cut whatever layout the file has.
    CutLongDates(*transactions);
    // Asked before anything is added: afterwards the field would be found, and the message at the
    // end would not appear.
    const bool needFields = !HasField(*transactions, kFieldDocProt);
    TipoColonna doc11;
    transactions->GetColumnList().GetColumn(kFieldTransDoc, doc11);
    // One column stands for all: if the document number has no XML name, names are filled in for
    // every table.
    const bool needNames = !doc11.GetXmlName().HasText();
    if (needFields) {
        doc.SetModified(true);
        AddVersion40005Fields(doc);
    }
    // Follows the new fields, so that the columns just added get their names as well.
    if (needNames) {
        doc.SetModified(true);
        AddMissingXmlNames(doc);
    }
    if (needFields) {
        if (MsgMgr* messages = GetMsgMgr(); messages != nullptr) messages->ShowMessage(kMsgAddedFields);
    }
}

void AddVersion40005Fields(KelCartella& doc) {
    KDTabDati* accounts = doc.FindTable(kIdAccounts);
    KDTabDati* transactions = doc.FindTable(kIdTransactions);
    KDTabDati* vatCodes = doc.FindTable(kIdVatCodes);
    KDTabDati* card = doc.FindTable(kIdAccountCard);
    KDTabDati* report = doc.FindTable(kIdVatReport);
    KDTabDati* basic = doc.FindTable(kIdBasicTable);
    // Repeats the caller's test because this function can be called by itself, and a second run
    // would insert the columns again.
    if (transactions == nullptr || HasField(*transactions, kFieldDocProt)) return;
    if (basic != nullptr) {
        // The VAT summary sorts by date from this version on.
        basic->GetRows().SetParameterInt(10, "CONTADATIBASE", "RIASSUNTOIVA", "NcdCampoPerSort");
        // Reads the base data again so that they take up the parameter just written to the table.
        doc.ReadBasicData();
    }
    const int language = doc.GetBasicData().LangID_current;
    const TipoColonna prot = TextColumn(language, 5068, kFieldDocProt, 100, TipoColonna::AlignCenter, false);
    const TipoColonna original =
        TextColumn(language, 5069, kFieldDocOriginal, 100, TipoColonna::AlignCenter, false);
    const TipoColonna ccThirdDes =
        TextColumn(language, 5099, kFieldCcThirdDes, 300, TipoColonna::AlignLeft, true);
    AddDocumentColumns(*transactions, prot, original, ccThirdDes);
    if (card != nullptr) AddDocumentColumns(*card, prot, original, ccThirdDes);
    if (report != nullptr) {
        AddDocumentColumns(*report, prot, original, ccThirdDes);
        TipoVisteList& views = report->GetViews();
        // The group column must be in place first, because the next insert uses it as its anchor.
        views.InsertColumnAfter(TextColumn(language, 5046, kFieldReportGroup, 125, TipoColonna::AlignCenter, true),
                                kFieldVatNumber);
        views.InsertColumnAfter(TextColumn(language, 5048, kFieldReportGr, 125, TipoColonna::AlignCenter, true),
                                kFieldReportGroup);
    }
    if (vatCodes != nullptr) {
        vatCodes->GetViews().SetColumnVisible(1, kFieldVatCodeGroup, true);
        vatCodes->GetViews().SetColumnVisible(1, kFieldVatCodeGr, true);
    }
    if (accounts != nullptr) AddPeriodColumns(*accounts, language);
}

void AddMissingXmlNames(KelCartella& doc) {
    KelCartMgr* manager = GetCartMgr();
    if (manager == nullptr) return;
    // A new document of the same kind serves only as the source of names. Without a manager or a
    // model the names stay as they are.
    KelCartella* model = manager->NewDocument(doc.GetBasicData().appDes);
    if (model == nullptr) return;
    for (int i = 0; i < doc.CountDataUnits(); ++i) {
        // Data units that are not tables give null here and are passed over, as are tables the
        // model does not have.
        auto* table = dynamic_cast<KDTabDati*>(doc.GetDataUnitAt(i));
        const KDTabDati* theirs = table != nullptr ? model->FindTable(table->GetId()) : nullptr;
        if (theirs != nullptr) TakeXmlNames(*table, *theirs);
    }
    // Closed only after the loop, which reads from the model's tables.
    manager->Close(model);
}

void UpgradeLockColumns(KelCartella& doc) {
    KDTabDati* transactions = doc.FindTable(kIdTransactions);
    // The test uses the total, one of the two columns that are inserted; the number and chain
    // columns are replaced, so finding them would not show that the upgrade was done.
    if (transactions == nullptr || HasField(*transactions, kFieldLockAmt)) return;
    doc.ReadBasicData();
    const ColonnaList lock =
        AddLockColumns(doc.GetBasicData().LangID_current, doc.GetBasicData().DecimaliImporto);
    AddLockColumnsTo(*transactions, lock);
    // Shown in the lock view of the transactions only; the row digest is not switched on here, nor
    // are the columns of the account card and VAT report.
    for (int field : {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr})
        transactions->GetViews().SetColumnVisible(kLockViewId, field, true);
    for (int id : {kIdAccountCard, kIdVatReport})
        if (KDTabDati* table = doc.FindTable(id); table != nullptr) AddLockColumnsTo(*table, lock);
}

// Goes through every table of the document, not just those with a known id.
void RaiseNarrowAmountColumns(KelCartella& doc) {
    const int least = static_cast<int>(colspec::kLeastAmountWidth);
    for (int i = 0; i < doc.CountDataUnits(); ++i)
        if (auto* table = dynamic_cast<KDTabDati*>(doc.GetDataUnitAt(i)); table != nullptr)
            table->GetViews().RaiseNarrowSystemColumns(TipoDefCampo::Amount, least);
}

// Unlike the amount widths, this is limited to the document number field in the three tables
// listed.
void RaiseNarrowDocColumns(KelCartella& doc) {
    const int least = static_cast<int>(colspec::kDocWidth);
    for (int id : {kIdTransactions, kIdAccountCard, kIdVatReport})
        if (KDTabDati* table = doc.FindTable(id); table != nullptr)
            table->GetViews().RaiseNarrowSystemColumns(TipoDefCampo::Text, least, kFieldTransDoc);
}

void UpgradeOnAttach(KelCartella* doc) {
    if (doc == nullptr) return;
    // The widths come last so that the columns added by the first two steps are looked at too.
    UpgradeOlderFile(*doc);
    UpgradeLockColumns(*doc);
    RaiseNarrowAmountColumns(*doc);
    RaiseNarrowDocColumns(*doc);
}
