// Every road by which a user or another program writes into an existing row, driven in the
// program against the locked rows and the protected rows of a book of every accounting kind (the
// six double entries, the four cash books, the VAT declaration): keys in the grid (typing, F2,
// the cell's box, F6 in every column of every view, the copy from above, Delete, undo and redo),
// the menu commands through their dialogs (paste, Replace and Replace all, Delete rows, Sort,
// Import data, Set up fields on a field the guarded rows hold) and the requests of the command
// service that work rows out anew. The rows a road may not change keep their stored record and
// protection; a refusal is told in the words it has for that road; every road is followed by F9
// and by Data › Statistics, after which the guarded rows still hold their own figures (only a
// running balance may follow the new order) and the lock is valid. Each book holds what a real
// one holds: a chart with groups, VAT codes and a foreign currency where the kind has them, a
// field of the user's, rows typed out of date order, rows locked to January (in some books
// before their first F9) and two rows the user protected (the rate of the VAT code of all four
// raised since), rows after them and memorized lines. The books made from such a book
// (converted, carried into a new year, merged into) keep its password, and its lock where they
// keep its rows.
#include "accounting/contabilitabase.h"
#include "accounting/datibaseconta.h"
#include "accounting/kindregistry.h"
#include "accounting/transactionlock.h"
#include "base/dlginputbox.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "documents/passworddigest.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "platform/clip.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "reports/contprosp1.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgfindreplaceprendidati.h"
#include "tables/dlglistacampi.h"
#include "tables/dlgreplacesingle.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/windowtestoins.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103;
constexpr int kDate = 10, kDoc = 11, kDescription = 12;
constexpr const char* kLockDate = "20250131";  // January is locked

// The words of each refusal.
constexpr int kProtectedCell = 3013, kProtectedBlock = 3014, kProtectedRows = 3015;
constexpr int kNothingToUndo = -1;
constexpr int kCmSortByDate = 5002;  // a road that acts without a step to undo
constexpr int kCmStatistics = 2230, kStatisticsTable = 1000;
constexpr int kGuardedRowsHold = 9945;  // a change of a field the guarded rows hold

enum class Sort { DoubleEntry, CashBook, VatDeclaration };

struct BookKind {
    const char* name;
    int number;
    Sort sort;
    bool lockBeforeF9 = false;  // locked as typed, before any F9 worked out a running balance
};

const BookKind kKinds[] = {
    {"double entry", 100, Sort::DoubleEntry},
    {"double entry with VAT", 110, Sort::DoubleEntry},
    {"double entry with currencies", 120, Sort::DoubleEntry},
    {"double entry with VAT and currencies", 130, Sort::DoubleEntry},
    {"double entry with a second currency", 140, Sort::DoubleEntry},
    {"double entry with VAT and a second currency", 150, Sort::DoubleEntry},
    {"cash book", 100, Sort::CashBook, true},
    {"cash book with VAT", 110, Sort::CashBook},
    {"cash book with a second currency", 140, Sort::CashBook},
    {"cash book with VAT and a second currency", 150, Sort::CashBook, true},
    {"VAT declaration", 100, Sort::VatDeclaration},
};

// The rows every book holds in this order: two locked (the first without a document number,
// the second naming the memorized lines), two the user protected (the same two forms), a row
// after each of them whose description begins with theirs, and an empty row.
constexpr int kLockedRows[] = {0, 1};
constexpr int kProtectedRowsAt[] = {2, 3};
constexpr int kGuarded[] = {0, 1, 2, 3};
constexpr int kFirstFree = 4;
// Typed out of date order: a sort by date moves every row, the guarded ones too.
const char* const kDates[] = {"20250115", "20250110", "20250210", "20250205",
                              "20250223", "20250222", "20250221", "20250220"};
const char* const kDocs[] = {"", "RENT", "", "RENT", "", "", "", ""};
const char* const kTexts[] = {"Rent Jan",         "Sale Jan",       "Office Feb",
                              "Fuel Feb",         "Rent Jan extra", "Sale Jan extra",
                              "Office Feb extra", "Fuel Feb extra"};
const char* const kAmounts[] = {"110.00", "200.00", "50.00", "30.00",
                                "5.00",   "7.00",   "9.00",  "11.00"};
constexpr const char* kMemorized = "RENT";
// The user's own field, a number of 2 places, and what each row holds in it.
constexpr int kQty = 512;
const char* const kQtys[] = {"2.50", "1.00", "1.50", "3.00", "0.50", "4.00", "5.00", "6.00"};
// The cash book's running balances, which follow the rows' order.
constexpr int kRunning[] = {53, 61};

// The user's field Qty in the table's first view, with its value in each row.
void AddQty(KDTabDati& table) {
    ColonnaList view;
    table.GetViews().GetView(view, table.GetViews().GetViewIdAt(0));
    TipoDefCampo number(TipoDefCampo::Number);
    number.SetDecimalFormat(2, true);
    view.InsertColumnAt(TipoColonna(CStringA("Qty"), kQty, number, 400), -1);
    table.GetViews().StoreView(view);
    table.ApplyFieldDefinitions(view);
    for (int r = 0; r < 8 && r < table.RowCount(); ++r)
        table.GetRows().RowAt(r)->SetFieldText(kQty, kQtys[r]);
}

// The rows as typed, before the first F9: no running balance worked out yet.
void AsBeforeTheFirstF9(KDTabDati& table) {
    for (int f : kRunning) table.GetRows().RemoveField(f);
}

// ---- the books ---------------------------------------------------------------------------------

void AddDoubleEntryRows(DoubleEntryLedger& l) {
    const bool vat = l.kind->GetDatiBase().conIva != 0;
    const bool currencies = l.Currencies();
    // Costs to the rent or purchases from the cash, sales from the debtors.
    const char* const debit[] = {"4200", "1100", "4000", "4000", "4000", "1100", "4200", "4200"};
    const char* const credit[] = {"1000", "3000", "1000", "1000", "1000", "3000", "1000", "1000"};
    l.Transactions().GetRows().RemoveAll();
    for (int r = 0; r < 8; ++r) {
        DoubleEntryLedger::Cells cells = {{kDate, kDates[r]},        {kDoc, kDocs[r]},
                                          {kDescription, kTexts[r]}, {50, debit[r]},
                                          {51, credit[r]},           {52, kAmounts[r]}};
        if (vat && r < 4) cells.push_back({26, "V1"});
        if (currencies) {
            cells.push_back({70, "CHF"});
            cells.push_back({71, kAmounts[r]});
            cells.push_back({72, "1"});
        }
        l.AddStoredTransaction(cells);
    }
    // The rent of January paid in dollars, where the book keeps them: 99 dollars at 0.9.
    if (currencies) {
        TipoRiga rent;
        l.Transactions().GetRow(0, rent);
        rent.SetFieldText(51, "1010");
        rent.SetFieldText(70, "USD");
        rent.SetFieldText(71, "99.00");
        rent.SetFieldText(72, "0.9");
        l.Transactions().GetRows().SetRow(0, rent);
    }
    l.Transactions().GetRows().AddRow(TipoRiga());
    l.Transactions().GetSecondRows().AddRow(DoubleEntryLedger::Row({{kDoc, kMemorized},
                                                                    {kDescription, "Monthly rent"},
                                                                    {50, "4200"},
                                                                    {51, "1000"},
                                                                    {52, "100.00"}}));
}

std::string WriteDoubleEntry(const std::string& path, int number) {
    DoubleEntryLedger l(number);
    l.AddChartOfAccounts();
    l.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    l.doc.GetBasicData().Intestazione1 = "Firm";
    AddDoubleEntryRows(l);
    AddQty(l.Transactions());
    l.kind->RecheckAccounting();
    EXPECT_TRUE(ApplyTransactionLock(l.kind->GetDatiBase(), l.Transactions(), kLockDate, 52, 0));
    for (int r : kProtectedRowsAt) l.Transactions().GetRows().RowAt(r)->SetProtection(1);
    // The rate of the code only the locked and the protected rows use went up since: what is
    // worked out anew must leave them at the rate they were locked or protected at.
    if (KDTabDati* codes = l.kind->GetVatCodesTable())
        codes->GetRows().RowAt(0)->SetFieldText(16, "10");
    l.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(l.doc, CStringA(path.c_str())));
    return path;
}

std::string WriteCashBook(const std::string& path, int number, bool lockBeforeF9) {
    CashBookDocument book(number);
    book.book.doc.GetBasicData().Intestazione1 = "Firm";
    DatiBaseConta& base = book.Base();
    base.DataInizio = "20250101";
    base.DataFine = "20251231";
    if (base.conDivise) {
        base.DivisaBase = "CHF";
        base.Divisa2 = "EUR";
        base.Divisa2_Molt = "1";
        base.Divisa2_Cambio = "0.95";
    }
    CashBookDocument::SetRows(book.categories, {
                                                   {{10, "G1"}, {12, "Result"}},
                                                   {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                                   {{11, "RENT"}, {12, "Rent"}, {14, "G1"}},
                                                   {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                                   {{11, "VATACC"}, {12, "VAT"}},
                                               });
    const bool vat = book.vatCodes != nullptr;
    if (vat)
        CashBookDocument::SetRows(
            book.vatCodes, {{{11, "P10"}, {12, "Recoverable 10"}, {16, "10"}, {17, "VATACC"}},
                            {{11, "S10"}, {12, "Due 10"}, {15, "1"}, {16, "10"}, {17, "VATACC"}}});
    const char* const category[] = {"RENT", "SALES", "COSTS", "COSTS",
                                    "RENT", "SALES", "COSTS", "COSTS"};
    book.transactions->GetRows().RemoveAll();
    for (int r = 0; r < 8; ++r) {
        TipoRiga row = RowOf({{kDate, kDates[r]},
                              {kDoc, kDocs[r]},
                              {kDescription, kTexts[r]},
                              {50, category[r]},
                              {r % 4 == 1 ? 51 : 52, kAmounts[r]}});
        if (vat && r < 4) row.SetFieldText(26, r == 1 ? "S10" : "P10");
        if (row.FieldText(kDoc).Length() == 0) row.RemoveField(kDoc);
        book.transactions->GetRows().AddRow(row);
    }
    book.transactions->GetRows().AddRow(TipoRiga());
    book.transactions->GetSecondRows().AddRow(
        RowOf({{kDoc, kMemorized}, {kDescription, "Monthly rent"}, {50, "RENT"}, {52, "100.00"}}));
    AddQty(*book.transactions);
    book.kind->RecheckAccounting();
    if (lockBeforeF9) AsBeforeTheFirstF9(*book.transactions);
    EXPECT_TRUE(ApplyTransactionLock(base, *book.transactions, kLockDate, 51, 52));
    for (int r : kProtectedRowsAt) book.transactions->GetRows().RowAt(r)->SetProtection(1);
    if (vat)
        for (int r : {0, 1}) book.vatCodes->GetRows().RowAt(r)->SetFieldText(16, "12");
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

class ReportKinds : public KindRegistry {
public:
    ReportKinds() { RegisterReportKinds(*this); }
};

std::string WriteVatDeclaration(const std::string& path) {
    static const ReportKinds kinds;
    KelCartella doc;
    doc.CreateBasicTable();
    doc.GetBasicData().DecimaliImporto = DecimalFormat(2, true);
    doc.GetBasicData().Intestazione1 = "Firm";
    CartellaAppDes type(135, 100, 100);
    auto* kind = dynamic_cast<ContabilitaBase*>(kinds.CreateDocumentKind(&doc, type));
    EXPECT_NE(kind, nullptr);
    if (kind == nullptr || !kind->CreateTables()) return path;
    kind->GetDatiBase().DataInizio = "20250101";
    kind->GetDatiBase().DataFine = "20251231";
    CashBookDocument::SetRows(doc.FindTable(110),
                              {{{11, "V22"}, {12, "Recoverable 22"}, {16, "22"}, {17, "VATACC"}},
                               {{11, "S22"}, {12, "Due 22"}, {15, "1"}, {16, "22"}, {17, "VATACC"}},
                               {{11, "L22"}, {12, "January 22"}, {16, "22"}, {17, "VATACC"}}});
    KDTabDati& rows = *doc.FindTable(kTransactions);
    rows.GetRows().RemoveAll();
    for (int r = 0; r < 8; ++r) {
        TipoRiga row = RowOf({{kDate, kDates[r]},
                              {kDescription, kTexts[r]},
                              {26, r < 4        ? "L22"
                                   : r % 4 == 1 ? "S22"
                                                : "V22"},
                              {50, kAmounts[r]}});
        if (kDocs[r][0] != 0) row.SetFieldText(kDoc, kDocs[r]);
        rows.GetRows().AddRow(row);
    }
    rows.GetRows().AddRow(TipoRiga());
    rows.GetSecondRows().AddRow(
        RowOf({{kDoc, kMemorized}, {kDescription, "Monthly rent"}, {26, "V22"}, {50, "100.00"}}));
    AddQty(rows);
    kind->RecheckAll();
    EXPECT_TRUE(ApplyTransactionLock(kind->GetDatiBase(), rows, kLockDate, 50, 0));
    for (int r : kProtectedRowsAt) rows.GetRows().RowAt(r)->SetProtection(1);
    doc.FindTable(110)->GetRows().RowAt(2)->SetFieldText(16, "25");
    doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    return path;
}

// ---- what a road leaves
// --------------------------------------------------------------------------

// A row as the file keeps it: its record and its protection.
struct Stored {
    std::string record;
    int protection = 0;
    bool operator==(const Stored&) const = default;
};

// skipped: fields that are not the row's own (a running balance, worked out over the order).
Stored StoredOf(const TipoRiga& row, const std::vector<int>& skipped = {}) {
    const ContCampo& store = row.GetFieldStore();
    std::string record;
    for (int f = 1; f <= store.MaxTag(); ++f) {
        CStringA text;
        // The sort's note of where a row stood is the table's, not the row's content.
        if (f == RigaList::kFieldFormerPosition || !store.GetField(f, text)) continue;
        if (std::find(skipped.begin(), skipped.end(), f) != skipped.end()) continue;
        record += std::to_string(f) + "=" + std::string(text.View()) + ";";
    }
    return {record, row.GetProtection()};
}

std::vector<Stored> StoredRows(const KDTabDati& table, const std::vector<int>& skipped = {}) {
    std::vector<Stored> out;
    for (int r = 0; r < table.RowCount(); ++r) {
        TipoRiga row;
        table.GetRow(r, row);
        out.push_back(StoredOf(row, skipped));
    }
    return out;
}

// A road, with what it must leave: the words of its refusal (0: none: it acts, on other rows,
// and leaves a step to undo), and whether it may move rows without changing them (a sort, rows
// put in above).
struct Road {
    std::string name;
    int told;
    bool moves;
    std::function<void(int row)> drive;
    bool recalculates = false;  // works the running balances out over the order it leaves
};

class LockedRowRoads : public ShellApp {
protected:
    void SetUp() override { previousClipboard = pl::SetClipboardHost(&clipboard); }
    void TearDown() override {
        app.reset();
        pl::SetClipboardHost(previousClipboard);
    }

    std::string Write(const BookKind& k) {
        const std::string file = files.File(std::string(k.name) + ".ac2");
        switch (k.sort) {
        case Sort::DoubleEntry: return WriteDoubleEntry(file, k.number);
        case Sort::CashBook: return WriteCashBook(file, k.number, k.lockBeforeF9);
        case Sort::VatDeclaration: return WriteVatDeclaration(file);
        }
        return file;
    }

    KDTabDati& Table() const { return *doc->FindTable(kTransactions); }
    bool LockVerifies() const {
        auto* kind = dynamic_cast<ContabilitaBase*>(doc->GetAction());
        return kind != nullptr && VerifyTransactionLock(kind->GetDatiBase(), Table());
    }
    int UndoSteps() const { return doc->GetUndoHistory()->CountUndo(); }
    std::string LedgerCell(int row, int field) const {
        CStringA text;
        Table().GetCellText(row, field, text);
        return std::string(text.View());
    }

    // The cursor on the field's cell of the row, in the first view that shows the field.
    KDTView* GoTo(int row, int field) {
        KDTView* view = GoToFieldCell(*window, kTransactions, row, field);
        if (view == nullptr) return nullptr;
        return view;
    }
    // Every field a view of the transactions shows.
    std::vector<int> ShownFields() {
        std::set<int> fields;
        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        const TipoVisteList& views = view->GetTabDati()->GetViews();
        for (int v = 0; v < views.GetViewCount(); ++v) {
            view = window->ShowTable(kTransactions, views.GetViewIdAt(v), -1, -1);
            for (int c = 0; c < view->GetColumns().GetColumnCount(); ++c) {
                int field = 0;
                if (view->GetColumns().GetFieldNumberAt(c, field)) fields.insert(field);
            }
        }
        return {fields.begin(), fields.end()};
    }
    // The field holding the row's money: the amount, or the cash book's side.
    int AmountField(int row) const {
        if (sort == Sort::DoubleEntry) return 52;
        if (sort == Sort::VatDeclaration) return 50;
        return row % 4 == 1 ? 51 : 52;
    }

    std::string Said(int since) const {
        std::string out;
        for (int i = GetMsgMgr()->GetMessageCount() - since - 1; i >= 0; --i)
            out += std::string(GetMsgMgr()->GetMessage(i)->text.CStr()) + "\n";
        return out;
    }

    int Request(const std::vector<std::string>& args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        return c.exitCode;
    }

    std::vector<Road> Roads();

    // What a row holds of its own: all but what a cash book works out from the rows' order.
    std::vector<int> NotOwn() const {
        return sort == Sort::CashBook ? std::vector<int>(std::begin(kRunning), std::end(kRunning))
                                      : std::vector<int>{};
    }
    void F9() {
        if (GoTo(kFirstFree, kDescription) != nullptr) host.PressKey(pl::VK_F(9));
    }
    // Data › Statistics, recalculated first: its line "Transaction lock is valid" (the VAT
    // declaration's statistics have none). The recheck keeps its warning box for the locked
    // rows' code whose rate changed.
    std::string StatisticsSay() {
        if (sort != Sort::VatDeclaration) ui.host.AnswerMessageBox(pl::IDYES);
        host.Command(kCmStatistics);
        EXPECT_EQ(ui.host.PendingAnswers(), 0);
        for (const std::string& box : ui.host.TakeUnexpected())
            EXPECT_EQ(box, "dialog " + std::to_string(MsgMgr::WarningDialogId));
        GetMsgMgr()->SetShowDialogs(false);
        KDTabDati* statistics = doc->FindTable(kStatisticsTable);
        for (int r = 0; statistics != nullptr && r < statistics->RowCount(); ++r) {
            CStringA text, value;
            statistics->GetCellText(r, 10, text);
            statistics->GetCellText(r, 11, value);
            if (text == "Transaction lock is valid") return value.CStr();
        }
        return sort == Sort::VatDeclaration ? "Yes" : "<no line>";
    }

    // Drives the road on the row, then checks what it left, follows it with F9 and the
    // statistics, and takes back what it did.
    void Drive(const Road& road, int row) {
        SCOPED_TRACE(road.name + " on row " + std::to_string(row + 1));
        const std::vector<Stored> before = StoredRows(Table());
        const std::vector<Stored> own = StoredRows(Table(), NotOwn());
        const int steps = UndoSteps();
        const int told = GetMsgMgr()->GetMessageCount();
        road.drive(row);
        if (bar() != nullptr && bar()->IsEditing()) host.PressKey(pl::VK_ESCAPE);
        ExpectGuardedAsBefore(road, road.recalculates ? own : before,
                              StoredRows(Table(), road.recalculates ? NotOwn() : std::vector<int>{}));
        EXPECT_TRUE(LockVerifies());
        if (road.told > 0) {
            std::string words(LoadResString(static_cast<u32>(road.told)).View());
            words = words.substr(0, words.find("@1"));
            EXPECT_NE(Said(told).find(words), std::string::npos)
                << "not told \"" << words << "\"; told:\n"
                << Said(told);
            EXPECT_EQ(UndoSteps(), steps) << "a refusal leaves nothing to undo";
        } else if (road.told == 0) {
            EXPECT_GT(UndoSteps(), steps) << "the road did nothing";
        }
        // F9 and the statistics after it: the guarded rows keep their own figures, whatever
        // the road put around them, and the lock holds.
        {
            SCOPED_TRACE("then F9 and Data > Statistics");
            F9();
            ExpectGuardedAsBefore(road, own, StoredRows(Table(), NotOwn()));
            EXPECT_EQ(StatisticsSay(), "Yes");
            EXPECT_TRUE(LockVerifies());
        }
        // What the road did elsewhere is taken back, and the book is as it was.
        GoTo(kFirstFree, kDescription);
        for (int i = UndoSteps(); i > steps; --i) host.Command(CmUndoId);
        // The running balances follow the order the undo gave back, for the next road.
        if (sort == Sort::CashBook) F9();
        EXPECT_EQ(StoredRows(Table(), NotOwn()), own) << "after undo";
        Escape();
    }
    void ExpectGuardedAsBefore(const Road& road, const std::vector<Stored>& before,
                               const std::vector<Stored>& after) {
        for (int g : kGuarded) {
            const Stored& was = before[static_cast<std::size_t>(g)];
            if (road.moves)
                EXPECT_EQ(std::count(after.begin(), after.end(), was), 1)
                    << "row " << g + 1 << " " << was.record;
            else
                EXPECT_TRUE(static_cast<std::size_t>(g) < after.size() &&
                            after[static_cast<std::size_t>(g)] == was)
                    << "row " << g + 1 << " was " << was.record << "\nnow "
                    << (static_cast<std::size_t>(g) < after.size()
                            ? after[static_cast<std::size_t>(g)].record
                            : "gone");
        }
    }
    void Escape() {
        if (KDTView* view = window->ShowTable(kTransactions, -1, -1, -1)) view->DropCopyZone();
    }
    WindowTestoIns* bar() const { return GetTextEntryBar(); }

    pl::MemoryClipboard clipboard;
    pl::ClipboardHost* previousClipboard = nullptr;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    std::string path;
    Sort sort = Sort::DoubleEntry;
};

std::vector<Road> LockedRowRoads::Roads() {
    std::vector<Road> roads;
    // F6 in every column any view shows, each with the text its cell holds: the next number in
    // an empty Doc, the memorized lines a Doc names, the values of a similar row, the currency
    // cells worked out anew.
    for (int field : ShownFields())
        roads.push_back(
            {"F6 in field " + std::to_string(field), kProtectedCell, false, [this, field](int row) {
                 if (GoTo(row, field) != nullptr) host.PressKey(pl::VK_F(6));
             }});
    for (int field : {kDoc, kDescription, 0}) {
        auto at = [this, field](int row) { return field != 0 ? field : AmountField(row); };
        roads.push_back({"typing", kProtectedCell, false, [this, at](int row) {
                             if (GoTo(row, at(row)) == nullptr) return;
                             host.TypeText("5");
                             host.PressKey(pl::VK_RETURN);
                         }});
        roads.push_back({"F2", kProtectedCell, false, [this, at](int row) {
                             if (GoTo(row, at(row)) != nullptr) host.PressKey(pl::VK_F(2));
                         }});
        roads.push_back({"the cell's box", kProtectedCell, false, [this, at](int row) {
                             if (GoTo(row, at(row)) != nullptr)
                                 host.PressKey(pl::VK_F(2), {true, false, false});
                         }});
        roads.push_back({"Delete", kProtectedBlock, false, [this, at](int row) {
                             if (GoTo(row, at(row)) != nullptr) host.PressKey(pl::VK_DELETE);
                         }});
        roads.push_back({"Cut", kProtectedBlock, false, [this, at](int row) {
                             if (GoTo(row, at(row)) != nullptr) host.Command(CmCutId);
                         }});
        roads.push_back({"copy from above", kProtectedRows, false, [this, at](int row) {
                             if (GoTo(row, at(row)) != nullptr) host.PressKey(pl::VK_F(4));
                         }});
        // The cell of the row after the guarded ones, copied in the program, pasted.
        roads.push_back({"paste of a copied cell", kProtectedRows, false, [this, at](int row) {
                             if (GoTo(kFirstFree + row, at(row)) == nullptr) return;
                             host.Command(CmCopyId);
                             if (GoTo(row, at(row)) != nullptr) host.Command(CmPasteId);
                         }});
        roads.push_back({"paste from another program", kProtectedRows, false, [this, at](int row) {
                             Escape();
                             clipboard.SetForeignText("7\r\n");
                             if (GoTo(row, at(row)) != nullptr) host.Command(CmPasteId);
                         }});
    }
    // Replace of the row's description, confirmed once and for all.
    for (const bool all : {false, true})
        roads.push_back(
            {all ? "Replace all" : "Replace", kProtectedCell, false, [this, all](int row) {
                 KDTView* view = GoTo(row, kDescription);
                 if (view == nullptr) return;
                 view->GetSelection().SetExtent(view->GetCursorCell());
                 const std::string find = kTexts[row];
                 ui.host.ScriptDialog(
                     DlgFindReplacePrendiDati::kTemplateId, [find, all](pl::TDialog& d) {
                         d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText(find);
                         d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText("Changed");
                         d.GetControl(DlgFindReplacePrendiDati::kSelectedAreaId)->UserClick();
                         d.Press(all ? DlgFindReplacePrendiDati::kReplaceAllButton
                                     : DlgFindReplacePrendiDati::kFindButton);
                     });
                 if (!all)
                     ui.host.ScriptDialog(DlgReplaceSingle::kTemplateId, [](pl::TDialog& d) {
                         d.Press(DlgReplaceSingle::kReplaceButton);
                     });
                 host.Command(CmReplaceId);
             }});
    roads.push_back({"Delete rows", kProtectedRows, false, [this](int row) {
                         if (GoTo(row, kDescription) == nullptr) return;
                         ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                             d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                             d.Press(pl::IDOK);
                         });
                         host.Command(CmDeleteRowsId);
                     }});
    // Rows moved: sorted by description (rows stay as they are, in another order), and rows
    // put in above the row (the row clipboard's, and empty ones).
    roads.push_back({"Sort", 0, true, [this](int row) {
                         if (GoTo(row, kDescription) == nullptr) return;
                         ui.host.ScriptDialog(DlgScegliCampiPerSort::kTemplateId,
                                              [](pl::TDialog& d) { d.Press(pl::IDOK); });
                         host.Command(CmSortRowsId);
                     }});
    roads.push_back({"Insert rows", 0, true, [this](int row) {
                         if (GoTo(row, kDescription) == nullptr) return;
                         ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                             d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                             d.Press(pl::IDOK);
                         });
                         host.Command(CmInsertRowsId);
                     }});
    roads.push_back({"Paste rows", 0, true, [this](int row) {
                         if (GoTo(kFirstFree, kDescription) == nullptr) return;
                         ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                             d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                             d.Press(pl::IDOK);
                         });
                         host.Command(CmCopyRowsId);
                         if (GoTo(row, kDescription) != nullptr) host.Command(CmPasteRowsId);
                     }});
    // The kind's Sort transactions by date.
    roads.push_back({"Sort transactions by date", 0, true, [this](int row) {
                         if (GoTo(row, kDescription) != nullptr) host.Command(kCmSortByDate);
                     }});
    // File › Import data: a row of January's, brought behind the others.
    roads.push_back({"Import data", 0, false, [this](int) {
                         KDTView* view = GoTo(0, kDescription);
                         if (view == nullptr) return;
                         std::string line;
                         TipoColonna col;
                         for (int i = 0; view->GetColumns().GetColumnAt(i, col); ++i) {
                             const int f = col.GetFieldNumber();
                             if (i > 0) line += '\t';
                             if (f == kDate) line += "20250120";
                             if (f == kDescription) line += "Rent Jan imported";
                         }
                         const std::string file = files.Write("import.txt", line + "\r\n");
                         ui.host.ScriptDialog(
                             DlgDatiTabExport::kTemplateId, [file](pl::TDialog& d) {
                                 d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
                                 d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
                                 d.Press(pl::IDOK);
                             });
                         host.Command(CmImportDataId);
                     }});
    // Undo and redo of a change of the row after: they take back and give again that row only.
    roads.push_back({"undo and redo", 0, false, [this](int row) {
                         if (GoTo(kFirstFree + row, kDescription) == nullptr) return;
                         host.TypeText("Other");
                         host.PressKey(pl::VK_RETURN);
                         GoTo(row, kDescription);
                         host.PressKey(pl::VK_F(6));
                         host.PressKey('Z', {false, true, false});
                         EXPECT_EQ(LedgerCell(kFirstFree + row, kDescription),
                                   kTexts[kFirstFree + row]);
                         host.PressKey('Y', {false, true, false});
                         EXPECT_EQ(LedgerCell(kFirstFree + row, kDescription), "Other");
                     }});
    // The memorized lines recalled on a row put in among the guarded ones: as rows inserted
    // there, they leave the locked rows and their chain as they were.
    roads.push_back({"memorized lines recalled above the row", 0, true, [this](int row) {
                         if (GoTo(row, kDoc) == nullptr) return;
                         ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                             d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                             d.Press(pl::IDOK);
                         });
                         host.Command(CmInsertRowsId);
                         const int rows = Table().RowCount();
                         if (GoTo(row, kDoc) == nullptr) return;
                         host.TypeText(kMemorized);
                         host.PressKey(pl::VK_F(6));
                         EXPECT_EQ(Table().RowCount(), rows + 1) << "the line went in";
                         EXPECT_EQ(LedgerCell(row, kDescription), "Monthly rent");
                     }});
    // Shift+F9: every row worked out anew. It keeps its warning box, here for the locked rows'
    // code whose rate changed.
    roads.push_back({"Shift+F9", kNothingToUndo, false, [this](int) {
                         host.PressKey(pl::VK_F(9), {true, false, false});
                         for (const std::string& box : ui.host.TakeUnexpected())
                             EXPECT_EQ(box, "dialog " + std::to_string(MsgMgr::WarningDialogId));
                     }});
    // Format › Set up fields on the user's field the guarded rows hold: more places would write
    // 2.500 into them, a removal take their values.
    struct FieldChange {
        const char* name;
        int button;
        const char* places;
    };
    for (const FieldChange& c : {FieldChange{"Set up fields, Qty with 3 places",
                                             DlgListaCampi::kEditDataId, "3"},
                                 FieldChange{"Set up fields, Qty deleted", DlgListaCampi::kDeleteId,
                                             nullptr}})
        roads.push_back({c.name, kGuardedRowsHold, false, [this, c](int row) {
                             if (GoTo(row, kQty) == nullptr) return;
                             ui.host.ScriptDialog(DlgListaCampi::kTemplateId, [c](pl::TDialog& d) {
                                 d.Press(c.button);
                                 d.Press(pl::IDOK);
                             });
                             if (c.places != nullptr)
                                 ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [c](pl::TDialog& d) {
                                     d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(c.places);
                                     d.Press(pl::IDOK);
                                 });
                             host.Command(CmSetUpFieldsId);
                         }});
    // The requests that work every row out anew, after a row of the free ones was put in above
    // the row, so that what they write runs over another order.
    roads.push_back(
        {"requests after a row put in above", 0, true, [this](int row) {
             if (GoTo(kFirstFree, kDescription) == nullptr) return;
             ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                 d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                 d.Press(pl::IDOK);
             });
             host.Command(CmCopyRowsId);
             if (GoTo(row, kDescription) == nullptr) return;
             host.Command(CmPasteRowsId);
             // The VAT declaration has no such command: it says so.
             const int done = sort == Sort::VatDeclaration ? 1 : 0;
             EXPECT_EQ(Request({"execute", "ACC_RECALCULATEALL;" + path}), done);
             EXPECT_EQ(Request({"execute", "ACC_RECALCULATESIMPLE;" + path}), done);
         },
         true});
    return roads;
}

TEST_F(LockedRowRoads, NoRoadChangesALockedOrProtectedRowAndTheLockStillVerifies) {
    for (const BookKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        path = Write(k);
        sort = k.sort;
        StartOn(path, doc, window);
        ASSERT_TRUE(LockVerifies());
        for (int r : kLockedRows) ASSERT_EQ(Table().GetRows().RowAt(r)->GetProtection(), 2);
        for (int r : kProtectedRowsAt) ASSERT_EQ(Table().GetRows().RowAt(r)->GetProtection(), 1);
        for (const Road& road : Roads())
            for (int row : kGuarded) Drive(road, row);
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        app.reset();
    }
}

// The roads that make a book from one kept by a password, locked and protected: Convert to new
// file (into the book's own variant, which keeps every row), the new year, and the merge of
// another book of the kind into it. Each made book is kept by the same password; the copy holds
// the lock and it verifies; the new year starts without one (the cash book's year goes on in
// the book itself, and its opening row would fall within last year's lock); the book merged
// into keeps its guarded rows and its lock.
TEST_F(LockedRowRoads, ABookMadeFromALockedBookKeepsItsPasswordAndTheLockWhereItKeepsTheRows) {
    constexpr int kCmChangePassword = 2232, kCmConvert = 2235, kCmNewYear = 5015,
                  kCmCashNewYear = 6000;
    const auto ownLine = [](const BookKind& k) {
        if (k.sort == Sort::CashBook) return k.number == 100 ? 0 : k.number == 110 ? 1 : k.number == 140 ? 2 : 3;
        return (k.number - 100) / 10;
    };
    const auto password = [](const KelCartella& book) {
        return PasswordMatches(book.GetBasicData().PW, "SECRET");
    };
    const auto lockOf = [](KelCartella& book) -> std::pair<std::string, bool> {
        auto* kind = dynamic_cast<ContabilitaBase*>(book.GetAction());
        KDTabDati* rows = book.FindTable(kTransactions);
        if (kind == nullptr || rows == nullptr) return {"<no kind>", false};
        return {kind->GetDatiBase().DataMaxBloccoRegistrazioni.CStr(),
                VerifyTransactionLock(kind->GetDatiBase(), *rows)};
    };
    const auto locked = [](KelCartella& book) {
        int n = 0;
        const KDTabDati* rows = book.FindTable(kTransactions);
        for (int r = 0; rows != nullptr && r < rows->RowCount(); ++r)
            n += rows->GetRows().RowAt(r)->GetProtection() == 2 ? 1 : 0;
        return n;
    };
    for (const BookKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        sort = k.sort;
        const std::string other = Write(k);
        const std::string mine = files.File(std::string("mine ") + k.name + ".ac2");
        std::rename(other.c_str(), mine.c_str());
        (void)Write(k);
        path = mine;
        enum Made { Conversion, NewYear, Merge };
        bool kept = false;
        for (const Made road : {Conversion, NewYear, Merge}) {
            if (road != Merge && k.sort == Sort::VatDeclaration) continue;
            // The currency books' rows leave exchange differences the new year asks about
            // first; the carrying of balances is not what is checked here.
            if (road == NewYear && k.sort == Sort::DoubleEntry && k.number >= 120) continue;
            SCOPED_TRACE(road == Conversion ? "conversion" : road == NewYear ? "new year" : "merge");
            if (kept)
                ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
                    d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("secret");
                    d.Press(pl::IDOK);
                });
            StartOn(path, doc, window);
            // File › Change password…, the first time; the book is opened by it afterwards.
            if (!kept) {
                kept = true;
                for (int i = 0; i < 2; ++i)
                    ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
                        d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("secret");
                        d.Press(pl::IDOK);
                    });
                host.Command(kCmChangePassword);
                host.PressKey('S', pl::KeyMods{.ctrl = true});
            }
            ASSERT_TRUE(password(*doc));
            const std::vector<Stored> own = StoredRows(Table(), NotOwn());
            KelCartella* made = nullptr;
            if (road == Conversion) {
                const int line = ownLine(k);
                ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [line](pl::TDialog& d) {
                    d.GetControl(DlgInputBoxLista::kListId)->UserSelect(line);
                    d.Press(pl::IDOK);
                });
                ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
                host.Command(kCmConvert);
                ASSERT_EQ(GetCartMgr()->Count(), 2);
                made = GetCartMgr()->GetAt(0) != doc ? GetCartMgr()->GetAt(0) : GetCartMgr()->GetAt(1);
                EXPECT_EQ(lockOf(*made), (std::pair<std::string, bool>{kLockDate, true}));
                EXPECT_EQ(locked(*made), 2);
            } else if (road == NewYear) {
                if (k.sort == Sort::CashBook) {
                    // Saved already: nothing to ask before it becomes the new year's.
                    ui.host.PressInDialog(DlgDatiBase_ContCassa::kTemplateId, pl::IDOK);
                    host.Command(kCmCashNewYear);
                    made = doc;
                } else {
                    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
                    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // the profit
                    ui.host.PressInDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, pl::IDOK);
                    host.Command(kCmNewYear);
                    ASSERT_EQ(GetCartMgr()->Count(), 2);
                    made = GetCartMgr()->GetAt(0) != doc ? GetCartMgr()->GetAt(0) : GetCartMgr()->GetAt(1);
                }
                // The new year holds no row of the closed one: no locked row; the cash book's
                // lock date goes (its opening row would fall within it), the double entry's may
                // stay before the new period.
                const auto [date, verifies] = lockOf(*made);
                EXPECT_TRUE(verifies);
                EXPECT_TRUE(date.empty() || (k.sort != Sort::CashBook && date == kLockDate))
                    << date;
                EXPECT_EQ(locked(*made), 0);
            } else {
                ui.host.AnswerFileDialog(pl::IDOK, other);
                ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
                host.Command(CmMergeFileId);
                made = doc;
                F9();
                ExpectGuardedAsBefore(Road{"merge", 0, false, {}}, own, StoredRows(Table(), NotOwn()));
                EXPECT_EQ(lockOf(*made), (std::pair<std::string, bool>{kLockDate, true}));
                EXPECT_EQ(StatisticsSay(), "Yes");
            }
            host.Flush();
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(password(*made));
            EXPECT_EQ(ui.host.PendingAnswers(), 0);
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
            app.reset();
        }
    }
}

}  // namespace
