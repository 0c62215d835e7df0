// Every road by which a user brings a text into a cell reads it once, as its kind of road reads:
// typed by a person (the regional form first), written by a file (the stored form first), or
// copied from a cell of the program (as stored into a column of its own form, else as the grid
// shows it, typed). Two tables drive it, under English and German settings: texts given from
// outside, each through every road into each kind of column of a book, and cells of each kind
// copied into each kind. A case names the one value stored or the one refusal (told at the cell,
// the cell unchanged) for every road that reads the text the same way. The command server writes
// no cell (it refuses pokes), so it is no road here.
#include "accounting/accountingcolumns.h"
#include "accounting/kindregistry.h"
#include "addressbook/datilabeldlg.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/stampalabeldlg.h"
#include "accounting/transactionlock.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/serviziscambio.h"
#include "exchange/cd_importamovimenti.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/scambiocontdoppia.h"
#include "platform/accel.h"
#include "platform/clip.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "platform/text.h"
#include "platform/vkeys.h"
#include "reports/dlgreportbilancio.h"
#include "reports/dlgreportmargini.h"
#include "shell/shellapp.h"
#include "support/doubleentryledger.h"
#include "support/gridwindow.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/sorgentecopy.h"
#include "view/windowtestoins.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103, kRates = 105;
// The user's own columns of the transactions.
constexpr int kQuantity = 512, kDue = 513, kTime = 514, kPaid = 515, kNote = 516, kSpare = 517;

// ---- the kinds of column ------------------------------------------------------------------------

enum Kind : int {
    kText,
    kAmount,
    kNumber3,
    kDate,
    kTimeOfDay,
    kYesNo,
    kRate,
    kLineRate,
    kDecimals,
    kUserDate,
    kKinds
};

constexpr u32 kNoUserType = 99;
constexpr u32 kF2 = pl::VK_F(2), kF6 = pl::VK_F(6);
constexpr int kCmImportToAccounting = 9042, kCmEnhancedBalance = 9032, kCmBasicData = 2229,
              kLedgerBasicData = 9000, kCellBox = 4044, kFindReplace = 4031,
              kConfirmReplace = 4032, kSetUpFields = 4035, kFieldData = 4040;

struct Colonna {
    const char* name;
    int table, field;
    // What the cell holds before a road writes it, stored; the second when the first is the
    // value the case expects.
    const char *seed, *otherSeed;
    // A column of the user's defined as this one: the type, decimals and lowest value a type
    // change gives the spare column; kNoUserType where the book's kind rules the column.
    u32 userType;
    int decimals;
    const char* minimum;
    bool f6;          // F6 reads the bar's text into the cell
    int importPlace;  // the field's place in a line of Import to accounting; 0: not imported
    bool number = false;
    // What the book puts in the cell of a row an import brings without its value.
    const char* filled = "";
};

// Add a line to bring another kind of column under every road.
const Colonna kColonne[kKinds] = {
    {"Text", kTransactions, mov::Description, "Seed", "Other", TipoDefCampo::Text, 0, nullptr,
     false, 3},
    // The amount a book of several currencies is typed in, the account's; the franc amount
    // follows from it.
    {"Amount", kTransactions, mov::CurrencyAmt, "10.00", "20.00", TipoDefCampo::Amount, 2, "0",
     true, 6, true},
    {"Number of 3 decimals", kTransactions, kQuantity, "3.333", "4.444", TipoDefCampo::Number, 3,
     nullptr, false, 0, true},
    // The book gives a date typed without its year the year of the row's period.
    {"Date", kTransactions, mov::Date, "20250320", "20250321", kNoUserType, 0, nullptr, false, 1},
    {"Time", kTransactions, kTime, "083000000", "093000000", TipoDefCampo::Time, 0, nullptr, false,
     0},
    {"Yes/No", kTransactions, kPaid, "1", "", TipoDefCampo::TrueFalse, 0, nullptr, false, 0},
    {"Exchange rate", kRates, kFieldRate, "0.950000000000", "0.800000000000", kNoUserType, 12,
     nullptr, false, 0, true},
    // A dollar transaction's: one the import leaves without a rate takes the dollar's.
    {"Rate of a transaction", kTransactions, mov::ChangeRate, "0.900000000000", "0.800000000000",
     TipoDefCampo::Number, 12, "0", true, 8, true, "0.9"},
    {"Decimal Points", kRates, kFieldRateDecimals, "3", "4", kNoUserType, 0, nullptr, false, 0,
     true},
    {"Date of the user's", kTransactions, kDue, "20250401", "20250402", TipoDefCampo::Date, 0,
     nullptr, false, 0},
};

const Colonna& Of(Kind k) { return kColonne[k]; }

// ---- what a road makes of a text ---------------------------------------------------------------

// The stored form, or a refusal (its message id) told at the cell, the cell keeping what it held.
// A key the text-entry bar refuses is said by a beep.
struct Esito {
    const char* stored = nullptr;
    int refused = 0;
    bool beeped = false;
    int told = 0;  // a word said at the cell of a value taken
    // A file's figure that reads two ways in a column nothing of the file decides: the reading
    // taken and the other, as the word says them.
    const char* taken = nullptr;
    const char* other = nullptr;
};
Esito Taken(const char* stored) { return {stored, 0}; }
// A file's figure finer than its column: stored rounded, and the rounding said at its cell.
Esito Rounded(const char* stored) { return {stored, 0, false, 9883}; }
Esito Refused(int messageId) { return {nullptr, messageId}; }
// The one word of such a figure, said at its cell.
constexpr int kTwoWaysInColumn = 9897;
Esito ReadOneOfTwoWays(const char* stored, const char* taken, const char* other) {
    return {stored, 0, false, kTwoWaysInColumn, taken, other};
}
Esito KeysPastTheBoundBeep(const char* stored) { return {stored, 0, true}; }
Esito ThePasteBeeps() { return {nullptr, 0, true}; }

constexpr int kAboveMaximum = 3022, kBelowMinimum = 3023, kInvalidDate = 3024, kInvalidTime = 3025,
              kNotANumber = 3026, kInvalidYesNo = 3360, kTooLong = 9804, kBreakInCell = 9821,
              kWouldRound = 9880;
// A character the program's text has no byte for: the grid's paste and the file imports say
// it cannot be held, what the user types or gives a dialog that it cannot be kept.
constexpr int kNotHeld = 9740, kNotKept = 9803;
constexpr int kUnkept = -1;  // the refusal of such a character, in the words of its road

// A text given from outside: typed, pasted from another program, written in a file.
struct Caso {
    const char* settings;
    Kind kind;
    const char* text;  // UTF-8, as the user sees it
    Esito typed;       // typing, the box, the bar, pastes, Replace, F6, a copied text cell
    Esito written;     // File > Import data, Import to accounting
    // Typing, where it differs: the bar takes keys only up to the column's bound...
    std::optional<Esito> keyed = std::nullopt;
    // ...and a paste into it only whole; a column's new type never rounds what it holds.
    std::optional<Esito> pasted = std::nullopt;
    std::optional<Esito> retyped = std::nullopt;
};

// A cell of one kind copied into cells of every kind: what each of them makes of it.
struct Copia {
    const char* settings;
    Kind from;
    const char* stored;  // the copied cell's text, as its column stores it
    Esito into[kKinds];  // by the kind of the cell written
    // A column's type change, where it differs: the new type never rounds what the column holds.
    std::optional<Esito> retyped[kKinds] = {};
};

// ---- the book ----------------------------------------------------------------------------------

// A book of the ledger's chart (groups, openings, VAT codes, the dollar) with the user's columns
// (a quantity of three decimals, a due date, a time, a paid mark, a note and a spare column of the
// type given), a sale and a purchase with VAT, both locked, and a dollar receipt.
std::unique_ptr<DoubleEntryLedger> MakeBook(u32 spareType, int spareDecimals) {
    auto book = std::make_unique<DoubleEntryLedger>(130);
    DoubleEntryLedger& l = *book;
    l.AddChartOfAccounts();
    l.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    const struct {
        const char* name;
        int field;
        u32 type;
        int decimals;
    } columns[] = {{"Quantity", kQuantity, TipoDefCampo::Number, 3},
                   {"Due", kDue, TipoDefCampo::Date, 0},
                   {"Time", kTime, TipoDefCampo::Time, 0},
                   {"Paid", kPaid, TipoDefCampo::TrueFalse, 0},
                   {"Note", kNote, TipoDefCampo::Text, 0},
                   {"Spare", kSpare, spareType, spareDecimals}};
    TipoVisteList views = l.Transactions().GetViews();
    int after = mov::Amount;
    for (const auto& c : columns) {
        TipoDefCampo def(c.type);
        if (c.type == TipoDefCampo::Number || c.type == TipoDefCampo::Amount)
            def.SetDecimalFormat(c.decimals, true);
        TipoColonna column(CStringA(c.name), c.field, def, 20);
        column.SetHeader(CStringA(c.name));
        column.SetVisible(true);
        views.InsertColumnAfter(column, after);
        after = c.field;
    }
    l.Transactions().SetViews(views);
    l.Transactions().GetRows().RemoveAll();
    l.AddStoredTransaction({{mov::Date, "20250110"},
                            {mov::Description, "Sale"},
                            {mov::AcctDebit, "1100"},
                            {mov::AcctCredit, "3000"},
                            {mov::CurrencyAmt, "1250.00"},
                            {mov::ChangeCurrency, "CHF"},
                            {mov::ChangeRate, "1"},
                            {mov::Amount, "1250.00"},
                            {kQuantity, "1.125"},
                            {kTime, "083000000"}});
    l.AddStoredTransaction({{mov::Date, "20250115"},
                            {mov::Description, "Purchase"},
                            {mov::AcctDebit, "4000"},
                            {mov::AcctCredit, "1000"},
                            {mov::CurrencyAmt, "12.50"},
                            {mov::ChangeCurrency, "CHF"},
                            {mov::ChangeRate, "1"},
                            {mov::Amount, "12.50"},
                            {mov::VatCode, "V1"},
                            {kQuantity, "12.500"},
                            {kPaid, "1"}});
    l.AddStoredTransaction({{mov::Date, "20250305"},
                            {mov::Description, "Dollars"},
                            {mov::AcctDebit, "1010"},
                            {mov::AcctCredit, "3000"},
                            {mov::ChangeCurrency, "USD"},
                            {mov::CurrencyAmt, "100.00"},
                            {mov::ChangeRate, "0.900000000000"},
                            {mov::Amount, "111.11"},
                            {kTime, "235959000"}});
    l.kind->RecheckAccounting();
    EXPECT_TRUE(
        ApplyTransactionLock(l.kind->GetDatiBase(), l.Transactions(), "20250131", mov::Amount, 0));
    return book;
}

// A row for a road to write into: a transaction in francs (one in dollars for a transaction's
// rate), or a currency's rate against the franc.
TipoRiga SeedRow(Kind k, int number) {
    if (Of(k).table == kRates) {
        static const char* const codes[] = {"AUD", "CAD", "DKK", "EUR", "GBP", "HKD", "JPY",
                                            "NOK", "NZD", "SEK", "SGD", "ZAR", "PLN", "CZK",
                                            "HUF", "MXN", "INR", "BRL", "CNY", "KRW"};
        constexpr int n = static_cast<int>(std::size(codes));
        std::string code = codes[number % n];
        if (number >= n) code += std::to_string(number / n);
        return DoubleEntryLedger::Row({{kFieldRateCurrency, code.c_str()},
                                       {kFieldRateDescription, "Road"},
                                       {kFieldRateReference, "CHF"},
                                       {kFieldRateMult, "1"},
                                       {kFieldRate, "0.950000000000"},
                                       {kFieldRateDecimals, "3"}});
    }
    if (k == kLineRate)
        return DoubleEntryLedger::Row({{mov::Date, "20250320"},
                                       {mov::Description, "Road"},
                                       {mov::AcctDebit, "1010"},
                                       {mov::AcctCredit, "3000"},
                                       {mov::ChangeCurrency, "USD"},
                                       {mov::ChangeRate, "0.900000000000"}});
    return DoubleEntryLedger::Row({{mov::Date, "20250320"},
                                   {mov::Description, "Road"},
                                   {mov::AcctDebit, "1000"},
                                   {mov::AcctCredit, "3000"},
                                   {mov::ChangeCurrency, "CHF"},
                                   {mov::CurrencyAmt, "10.00"},
                                   {mov::ChangeRate, "1"},
                                   {mov::Amount, "10.00"},
                                   // Of three places, it reads one way under either settings.
                                   {kQuantity, "0.333"},
                                   {kDue, "20250401"},
                                   {kTime, "083000000"},
                                   {kPaid, "1"}});
}

// ---- the roads ---------------------------------------------------------------------------------

// How a road reads what it brings: as typed (by keys, where the bar's bound shows), as a file
// writes, or as a copy of a cell.
enum class Via { Keyed, BarPaste, Typed, Written, Copied };

class CellTextRoads;

// One road's check: the cell it writes and what the cell should end as.
struct Prova {
    const struct Strada* road = nullptr;
    Kind to = kText;
    std::optional<Kind> from;  // a copied cell of that kind; none: a text from outside
    std::string utf8;          // the text from outside, or the copied cell's stored text
    std::string text;          // the same in the program's code page
    bool outsideCodePage = false;
    Esito expected;
    int table = 0, field = 0;  // the cell written; a type change writes the spare column
    int row = -1;              // where the road writes (an import: where its row comes)
    int line = -1;             // a memorized line that holds the value instead of the row
    int above = -1;            // the cell copied from above, or from another cell of the book
    int source = -1;           // the cell copied in the other book
    std::string where;
};

struct Strada {
    const char* name;
    Via via;
    int (CellTextRoads::*drive)(Prova&);
    bool (*takes)(const Prova&);
    // The refusal of a character the code page lacks: its message, and whether a dialog tells
    // it at its field (the cell then untouched) rather than the Messages pane at the cell.
    int unkept = kNotKept;
    bool toldByDialog = false;
    // A line break inside the text reaches the cell by this road (no key types one).
    bool carriesBreaks = false;
};

bool Retyping(const Strada& road);

std::string InCodePage(const std::string& utf8, bool& lost) {
    std::string ansi;
    std::vector<u32> unmapped;
    pl::Utf8ToAnsi(utf8, ansi, unmapped);
    lost = !unmapped.empty();
    return ansi;
}

// A cell as a spreadsheet puts it on the clipboard or a program writes it into a tab-separated
// file: quoted, with its quotes doubled, when it holds a quote, a tab or a line break.
std::string AsWritten(const std::string& text) {
    if (text.find_first_of("\"\t\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The settings and the column kind a group of checks shares one book for: the kind written
// (texts), or the kind copied (copies).
struct Gruppo {
    const char* settings;
    Kind kind;
    bool copies;
};

class CellTextRoads : public ::testing::TestWithParam<Gruppo> {
public:
    CellTextRoads()
        : locale(pl::LocaleForPosixName(GetParam().settings)),
          a(MakeBook(SpareType(), SpareDecimals())),
          b(MakeBook(SpareType(), SpareDecimals())) {
        gw.msgMgr->SetShowDialogs(false);
        bar = new WindowTestoIns(gw.frame.get());
        bar->Create();
        previousBar = SetTextBar(bar);
        previousClipboard = pl::SetClipboardHost(&clipboard);
        previousOwner = pl::SetClipboardOwnerWindow(gw.client);
    }
    ~CellTextRoads() override {
        SetCopySource(nullptr);
        pl::SetClipboardOwnerWindow(previousOwner);
        pl::SetClipboardHost(previousClipboard);
        SetTextBar(previousBar);
        for (DoubleEntryLedger* l : {a.get(), b.get()}) l->doc.SetMainWindow(nullptr);
    }

    // The spare column holds the copied kind before a type change: a text for texts.
    u32 SpareType() const {
        const Gruppo& g = GetParam();
        return g.copies && Of(g.kind).userType != kNoUserType ? Of(g.kind).userType
                                                              : TipoDefCampo::Text;
    }
    int SpareDecimals() const { return GetParam().copies ? Of(GetParam().kind).decimals : 0; }

    // ---- the book's rows, made before the windows open ----

    int AddRow(DoubleEntryLedger& book, Kind k) {
        KDTabDati& table = *book.doc.FindTable(Of(k).table);
        table.GetRows().AddRow(SeedRow(k, table.RowCount()));
        return table.RowCount() - 1;
    }
    static void Put(DoubleEntryLedger& book, int table, int row, int field, const std::string& v) {
        (void)book.doc.FindTable(table)->GetRows().SetCellText(row, field, CStringA(v.c_str()));
    }
    // The header of a column of the book the roads write.
    std::string Header(int table, int field) const {
        const KDTabDati* t = a->doc.FindTable(table);
        TipoColonna col;
        return t != nullptr && t->GetColumnList().GetColumn(field, col) ? col.GetHeader().CStr()
                                                                         : "";
    }
    // The row the road writes, its cell holding a value the road must change, and the cells a
    // copying road takes its text from.
    void Lay(Prova& p) {
        const Colonna& to = Of(p.to);
        p.table = to.table;
        p.field = to.field;
        const Via via = p.road->via;
        if (via == Via::Written) return;  // the import brings its own row
        const bool retypes = Retyping(*p.road);
        const bool fills = p.road->drive == &CellTextRoads::Fill;
        // The copied cell: the text in a note of the user's, or a cell of the copied kind.
        const Kind sourceKind = p.from ? *p.from : kText;
        const int sourceTable = Of(sourceKind).table;
        const int sourceField = p.from ? Of(*p.from).field : kNote;
        if (fills) {
            p.above = AddRow(*a, p.to);
            Put(*a, p.table, p.above, p.field, p.text);
        }
        if (retypes) {
            p.table = kTransactions;
            p.field = kSpare;
        }
        p.row = AddRow(*a, retypes ? kText : p.to);
        if (p.road->drive == &CellTextRoads::TypeChangeOfALine) {
            RigaList& lines = a->Transactions().GetSecondRows();
            lines.AddRow(DoubleEntryLedger::Row({{mov::Doc, "LINE"}, {mov::Description, "Road"}}));
            p.line = lines.RowCount() - 1;
        }
        const char* seed = to.seed;
        if (p.expected.stored != nullptr && std::string(seed) == p.expected.stored)
            seed = to.otherSeed;
        if (!retypes) Put(*a, p.table, p.row, p.field, seed);
        if (via == Via::Copied && !fills && !retypes) {
            p.above = AddRow(*a, sourceKind);
            Put(*a, sourceTable, p.above, sourceField, p.text);
            p.source = AddRow(*b, sourceKind);
            Put(*b, sourceTable, p.source, sourceField, p.text);
        }
        if (p.road->drive == &CellTextRoads::PartialReplace)
            Put(*a, p.table, p.row, p.field, Altered(p.text));
    }

    // The stored text with its last character made another that it does not hold: a partial
    // Replace gives the text back.
    static std::string Altered(const std::string& text) {
        const char last = text.back();
        const std::string pool = last >= '0' && last <= '9' ? "0123456789" : "xyzqjkw";
        for (char c : pool)
            if (text.find(c) == std::string::npos) return text.substr(0, text.size() - 1) + c;
        return text;
    }

    // ---- the windows ----

    void OpenWindows() {
        for (DoubleEntryLedger* l : {a.get(), b.get()}) {
            l->kind->RecheckAccounting();
            l->doc.GetUndoHistory()->SetMaxLevels(20);
        }
        // Small windows: each move of the cursor paints what they show.
        windowB = gw.Open(b->doc, {120, 40});
        windowA = gw.Open(a->doc, {120, 40});
        a->doc.SetMainWindow(windowA);
        b->doc.SetMainWindow(windowB);
    }
    KDTView* GoTo(FinestraDati* window, int table, int row, int field) {
        if (window != current)
            window->SendMessage(pl::WM_MDIACTIVATE, 0,
                                reinterpret_cast<pl::TParam2>(window->GetParent()));
        auto* view = dynamic_cast<KDTView*>(window->GetCurrentView());
        if (view == nullptr || view->GetTabDati()->GetId() != table)
            view = window->ShowTable(table, -1, -1, -1);
        EXPECT_NE(view, nullptr) << "table " << table;
        if (view == nullptr) return nullptr;
        window->SetFocus();  // as the click that brought the window forward
        const int column = ViewColumnOf(*view, field);
        EXPECT_GE(column, 0) << "field " << field << " is in the view";
        view->GoToCell(row, std::max(column, 0));
        current = window;
        return view;
    }
    KDTView* GoTo(const Prova& p) { return GoTo(windowA, p.table, p.row, p.field); }
    void Command(int id) { current->RouteCommand(id); }
    void Key(u32 vk, pl::KeyMods mods = {}) {
        const pl::TAccelTable* keys = current->GetAcceleratorTable();
        const int cmd =
            keys != nullptr ? keys->TranslateKey(vk, mods.shift, mods.ctrl, mods.alt) : -1;
        if (cmd >= 0)
            current->RouteCommand(cmd);
        else
            pl::DeliverKeyDown(vk, mods);
        pl::DeliverKeyUp(vk, mods);
    }
    // As the keyboard gives them: a character the code page lacks arrives as such.
    void TypeChars(const Prova& p) { gw.host.TypeUtf8(p.utf8); }
    // Enter; a text the cell refused stays in the bar until Escape gives the cell back.
    void Enter() {
        Key(pl::VK_RETURN);
        if (bar->IsEditing()) Key(pl::VK_ESCAPE);
    }

    // ---- the drives: each brings the text into its cell as a user does; the row written ----

    int Typing(Prova& p) {
        GoTo(p);
        TypeChars(p);
        Enter();
        return p.row;
    }
    int Bar(Prova& p) {
        GoTo(p);
        Key(kF2);
        Key(pl::VK_HOME, {true, false, false});
        TypeChars(p);
        Enter();
        return p.row;
    }
    int BarPaste(Prova& p) {
        // As another program puts a cell there, quoted where it holds a quote or a break.
        clipboard.SetForeignText(AsWritten(p.utf8) + "\r\n");
        PasteInTheBar(p);
        return p.row;
    }
    // Pasted into the bar over the written cell's text, and entered.
    void PasteInTheBar(Prova& p) {
        GoTo(p);
        Key(kF2);
        Key(pl::VK_HOME, {true, false, false});
        Command(CmPasteId);
        Enter();
    }
    int CellBox(Prova& p) {
        GoTo(p);
        const std::string utf8 = p.utf8;
        const bool outside = p.outsideCodePage;
        // A character the code page lacks is refused at the field, told in a box, and Cancel
        // leaves the cell as it was.
        ui.host.ScriptDialog(kCellBox, [utf8, outside](pl::TDialog& d) {
            d.GetControl(11)->UserType(utf8);
            d.Press(pl::IDOK);
            if (outside) d.Press(pl::IDCANCEL);
        });
        if (outside) ui.host.AnswerMessageBox(pl::IDOK);
        Command(CmEditInDialogId);
        // A text the cell refuses opens the box again with it, which the user cancels.
        const std::vector<std::string> again = ui.host.TakeUnexpected();
        const bool reopened =
            again == std::vector<std::string>{"dialog " + std::to_string(kCellBox)};
        EXPECT_TRUE(again.empty() || reopened) << p.where << ": " << again.front();
        EXPECT_EQ(reopened, p.expected.refused != 0 && !outside) << p.where << ": the box again";
        return p.row;
    }
    int PasteFromAnotherProgram(Prova& p) {
        clipboard.SetForeignText(AsWritten(p.utf8) + "\r\n");
        GoTo(p);
        Command(CmPasteId);
        return p.row;
    }
    int F6(Prova& p) {
        GoTo(p);
        TypeChars(p);
        Key(kF6);
        if (bar->IsEditing()) Key(pl::VK_ESCAPE);
        return p.row;
    }
    void ReplaceIn(Prova& p, const std::string& find, const std::string& with, bool outside) {
        KDTView* view = GoTo(p);
        if (view == nullptr) return;
        view->GetSelection().SetExtent(view->GetCursorCell());
        ui.host.ScriptDialog(kFindReplace, [find, with, outside](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(find);
            d.GetControl(13)->UserType(with);
            d.GetControl(20)->UserClick();  // the cell alone: other rows may hold the text
            d.Press(12);                    // Replace all
            if (outside) d.Press(pl::IDCANCEL);
        });
        if (outside) ui.host.AnswerMessageBox(pl::IDOK);
        Command(CmReplaceId);
    }
    int WholeReplace(Prova& p) {
        ReplaceIn(p, std::string(Stored(p).View()), p.utf8, p.outsideCodePage);
        return p.row;
    }
    int PartialReplace(Prova& p) {
        const std::string now(Stored(p).View());
        ReplaceIn(p, std::string(1, now.back()), std::string(1, p.text.back()), false);
        return p.row;
    }
    int ImportData(Prova& p) {
        KDTView* view = GoTo(windowA, p.table, 0, p.field);
        if (view == nullptr) return -1;
        KDTabDati& table = *view->GetTabDati();
        // The amount in francs is the book's to work out from the currency amount.
        TipoRiga seed = SeedRow(p.to, table.RowCount());
        seed.RemoveField(mov::Amount);
        std::string line;
        TipoColonna col;
        for (int i = 0; view->GetColumns().GetColumnAt(i, col); ++i) {
            if (i > 0) line += '\t';
            const int f = col.GetFieldNumber();
            line += f == p.field ? AsWritten(p.utf8) : std::string(seed.FieldText(f).View());
        }
        const std::string path = dir.Write("import.txt", line + "\r\n");
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        });
        const int before = table.RowCount();
        Command(CmImportDataId);
        return table.RowCount() > before ? table.RowCount() - 1 : -1;
    }
    int ImportToAccounting(Prova& p) {
        // Date, document, description, debit, credit, currency amount, currency, rate, amount,
        // VAT code: a transaction in francs, or in dollars for its rate.
        std::vector<std::string> fields =
            p.to == kLineRate
                ? std::vector<std::string>{"20250320", "",    "Imported", "1010", "3000",
                                           "100.00",   "USD", "0.9",      "",     ""}
                : std::vector<std::string>{"20250320", "",    "Imported", "1000", "3000",
                                           "10.00",    "CHF", "1",        "",     ""};
        fields[static_cast<std::size_t>(Of(p.to).importPlace - 1)] = AsWritten(p.utf8);
        std::string line;
        for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
        const std::string path = dir.Write("accounting.txt", line + "\r\n");
        GoTo(windowA, kTransactions, 0, p.field);
        KDTabDati& table = a->Transactions();
        const int before = table.RowCount();
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
        // Its row comes even where the book holds one of its date and amount.
        ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
            if (d.IsDlgButtonChecked(DlgCD_ImportaMov::kSkipExisting) == pl::BST_CHECKED)
                d.GetControl(DlgCD_ImportaMov::kSkipExisting)->UserClick();
            d.Press(pl::IDOK);
        });
        Command(kCmImportToAccounting);
        return table.RowCount() > before ? table.RowCount() - 1 : -1;
    }
    int Copy(FinestraDati* from, int row, Prova& p) {
        GoTo(from, Of(p.from ? *p.from : kText).table, row, p.from ? Of(*p.from).field : kNote);
        Command(CmCopyId);
        GoTo(p);
        Command(CmPasteId);
        Command(CmEscapeId);  // the copy mark goes
        return p.row;
    }
    // The cell a copying road takes in this book: a cell of the copied kind, or a note.
    void GoToTheCopiedCell(const Prova& p) {
        GoTo(windowA, Of(p.from ? *p.from : kText).table, p.above,
             p.from ? Of(*p.from).field : kNote);
    }
    int CopyInTheBook(Prova& p) { return Copy(windowA, p.above, p); }
    int CopyFromAnotherBook(Prova& p) { return Copy(windowB, p.source, p); }
    int CutAndPaste(Prova& p) {
        GoToTheCopiedCell(p);
        Command(CmCutId);
        GoTo(p);
        Command(CmPasteId);
        return p.row;
    }
    // The copied cell's text taken into the text-entry bar, all of it selected, and copied (or
    // cut) from there; Escape gives the cell back as it was, or Enter takes the bar's text again.
    void FromTheBar(const Prova& p, int command, u32 leave = pl::VK_ESCAPE) {
        GoToTheCopiedCell(p);
        Key(kF2);
        Key(pl::VK_HOME, {true, false, false});
        Command(command);
        Key(leave);
    }
    // Pasted into the grid, where a block the user copied before is no longer what a paste takes.
    int BarCopyPasted(Prova& p) {
        GoTo(p);
        Command(CmCopyId);
        FromTheBar(p, CmCopyId, pl::VK_RETURN);
        GoTo(p);
        Command(CmPasteId);
        return p.row;
    }
    int BarCutPasted(Prova& p) {
        FromTheBar(p, CmCutId);
        GoTo(p);
        Command(CmPasteId);
        return p.row;
    }
    int BarCopyPastedInTheBar(Prova& p) {
        FromTheBar(p, CmCopyId);
        PasteInTheBar(p);
        return p.row;
    }
    int CutPastedInTheBar(Prova& p) {
        GoToTheCopiedCell(p);
        Command(CmCutId);
        PasteInTheBar(p);
        return p.row;
    }
    int Fill(Prova& p) {
        GoTo(p);
        Command(CmCopyFromAboveId);
        return p.row;
    }
    int TypeChange(Prova& p) {
        Put(*a, kTransactions, p.row, kSpare, p.text);
        return RetypeTheSpare(p);
    }
    int TypeChangeOfALine(Prova& p) {
        (void)a->Transactions().GetSecondRows().SetCellText(p.line, kSpare, CStringA(p.text.c_str()));
        return RetypeTheSpare(p);
    }
    // Set up fields, Edit data of the spare column: the type of the kind written.
    int RetypeTheSpare(Prova& p) {
        GoTo(p);
        const Colonna& to = Of(p.to);
        ui.host.ScriptDialog(kSetUpFields, [](pl::TDialog& d) {
            d.Press(13);  // Edit data of the cursor's column
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(kFieldData, [&to](pl::TDialog& d) {
            d.GetControl(12)->UserSelect(static_cast<int>(to.userType));
            if (to.userType == TipoDefCampo::Number || to.userType == TipoDefCampo::Amount)
                d.GetControl(23)->UserSetText(std::to_string(to.decimals));
            if (to.minimum != nullptr) d.GetControl(21)->UserSetText(to.minimum);
            d.Press(pl::IDOK);
        });
        Command(CmSetUpFieldsId);
        retyped = SpareIs(to.userType);
        return p.row;
    }
    // After a type change: the spare column as it was, for the next check.
    void PutTheSpareBack(const Prova& p) {
        if (retyped) Command(CmUndoId);
        retyped = false;
        EXPECT_TRUE(SpareIs(SpareType())) << p.where << ": the undo of the type change";
        Put(*a, kTransactions, p.row, kSpare, "");
        if (p.line >= 0) (void)a->Transactions().GetSecondRows().SetCellText(p.line, kSpare, {});
    }
    bool SpareIs(u32 type) const {
        TipoDefCampo def;
        return a->Transactions().GetFieldDef(kSpare, def) && def.GetType() == type;
    }

    // Each check of the group through each road that takes it, on rows of its own.
    void Run(const std::vector<Prova>& checks);
    void Check(Prova& p);
    int Messages() const { return gw.msgMgr->GetMessageCount(); }

    CStringA Stored(const Prova& p) const { return Cell(p.table, p.row, p.field); }
    CStringA Line(int line, int field) const {
        CStringA text;
        a->Transactions().GetSecondRows().GetCellText(line, field, text);
        return text;
    }
    CStringA Cell(int table, int row, int field) const {
        CStringA text;
        a->doc.FindTable(table)->GetCellText(row, field, text);
        return text;
    }

    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    // In another year than the book's: a date given the clock's year shows.
    ScopedFixedClock clock{pl::LocalTime{2026, 6, 15, 10, 0, 0, 0}};
    grid::GridWindow gw;
    ScriptedUi ui;
    ScopedInstall<ServiziScambioContDoppia> exchange{std::make_unique<ScambioContDoppia>()};
    TempDir dir;
    std::unique_ptr<DoubleEntryLedger> a, b;
    FinestraDati* windowA = nullptr;
    FinestraDati* windowB = nullptr;
    FinestraDati* current = nullptr;
    WindowTestoIns* bar = nullptr;
    pl::MemoryClipboard clipboard;
    bool retyped = false;

private:
    BarraTesto* previousBar = nullptr;
    pl::ClipboardHost* previousClipboard = nullptr;
    pl::TWindow* previousOwner = nullptr;
};

// ---- which road takes which check
// ----------------------------------------------------------------

constexpr int kTextBound = 256;  // what a text column keeps

bool FromOutside(const Prova& p) { return !p.from; }
// A copying road takes a text from outside out of a note that holds it.
bool FitsANote(const Prova& p) {
    return !p.outsideCodePage && p.text.size() <= static_cast<std::size_t>(kTextBound) &&
           p.text.find_first_of("\r\n\t") == std::string::npos;
}
bool HoldsABreak(const Prova& p) { return p.text.find_first_of("\r\n") != std::string::npos; }
bool Typed(const Prova& p) { return FromOutside(p); }
// F6 writes its amounts and rates without their sign.
bool F6Reads(const Prova& p) { return FromOutside(p) && Of(p.to).f6 && p.text[0] != '-'; }
// Its figures are always positive: the sign is the import's own, not a reading.
bool AccountingImports(const Prova& p) {
    return FromOutside(p) && Of(p.to).importPlace != 0 && !(Of(p.to).number && p.text[0] == '-');
}
bool Copies(const Prova& p) { return p.from || FitsANote(p); }
// Replace finds the cell's whole text: an empty cell holds none.
bool FindsTheSeed(const Prova& p) {
    const Colonna& to = Of(p.to);
    const char* seed = p.expected.stored != nullptr && std::string(to.seed) == p.expected.stored
                           ? to.otherSeed
                           : to.seed;
    return FromOutside(p) && *seed != '\0';
}
// The bar takes a paste only within the written column's bound (a yes/no's five characters):
// the copied cell's own kind, a text, or a text from outside.
bool PastesInTheBar(const Prova& p) {
    return Copies(p) && (!p.from || *p.from == p.to || p.to == kText);
}
bool FillsFromAbove(const Prova& p) {
    return p.from ? *p.from == p.to : p.to == kText && FitsANote(p);
}
bool ReplacesAPiece(const Prova& p) { return p.from && *p.from == p.to && p.text.size() >= 2; }
bool Retypes(const Prova& p) {
    if (Of(p.to).userType == kNoUserType) return false;
    if (!p.from) return p.to != kText && FitsANote(p);
    return Of(*p.from).userType != kNoUserType && Of(*p.from).userType != Of(p.to).userType;
}

// Add a line to drive every case through another road.
const Strada kStrade[] = {
    {"typing", Via::Keyed, &CellTextRoads::Typing, Typed},
    {"the bar, typed over", Via::Keyed, &CellTextRoads::Bar, Typed},
    {"the bar's paste", Via::BarPaste, &CellTextRoads::BarPaste, Typed, kNotKept, false, true},
    {"the cell's box", Via::Typed, &CellTextRoads::CellBox, Typed, kNotKept, true, true},
    {"paste from another program", Via::Typed, &CellTextRoads::PasteFromAnotherProgram, Typed,
     kNotHeld, false, true},
    {"Replace of the whole cell", Via::Typed, &CellTextRoads::WholeReplace, FindsTheSeed, kNotKept,
     true},
    {"F6", Via::Typed, &CellTextRoads::F6, F6Reads},
    // A file's quoted value goes on over its line breaks, as a spreadsheet writes it.
    {"File > Import data", Via::Written, &CellTextRoads::ImportData, Typed, kNotHeld, false,
     true},
    {"Import to accounting", Via::Written, &CellTextRoads::ImportToAccounting, AccountingImports,
     kNotHeld, false, true},
    {"copy and paste", Via::Copied, &CellTextRoads::CopyInTheBook, Copies},
    {"copy and paste from another book", Via::Copied, &CellTextRoads::CopyFromAnotherBook, Copies},
    {"cut and paste", Via::Copied, &CellTextRoads::CutAndPaste, Copies},
    // The bar holds the cell as the grid shows it: what it copies is that text, typed.
    {"the bar's copy, pasted", Via::Copied, &CellTextRoads::BarCopyPasted, Copies},
    {"the bar's cut, pasted", Via::Copied, &CellTextRoads::BarCutPasted, Copies},
    {"the bar's copy, pasted in the bar", Via::Copied, &CellTextRoads::BarCopyPastedInTheBar,
     PastesInTheBar},
    {"cut, pasted in the bar", Via::Copied, &CellTextRoads::CutPastedInTheBar, PastesInTheBar},
    {"copy from above", Via::Copied, &CellTextRoads::Fill, FillsFromAbove},
    {"Replace of a piece", Via::Copied, &CellTextRoads::PartialReplace, ReplacesAPiece},
    {"a column's type change", Via::Copied, &CellTextRoads::TypeChange, Retypes},
    // Told at the line: a memorized line has no row of the table.
    {"a column's type change, the value in a memorized line", Via::Copied,
     &CellTextRoads::TypeChangeOfALine, Retypes},
};

bool Retyping(const Strada& road) {
    return road.drive == &CellTextRoads::TypeChange ||
           road.drive == &CellTextRoads::TypeChangeOfALine;
}

// The words of a refusal as the cell says it: a length bound is a text column's.
std::string Said(int id) {
    std::string text(LoadResString(static_cast<u32>(id)).View());
    if (const std::size_t at = text.find("@1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(kTextBound));
    return text;
}
// The word of a figure read one of two ways in the column of that header.
std::string SaidTwoWays(const std::string& header, const Esito& e) {
    std::string text(LoadResString(kTwoWaysInColumn).View());
    for (const auto& [at, with] : {std::pair<const char*, std::string>{"@1", header},
                                   {"@2", e.taken}, {"@3", e.other}})
        text.replace(text.find(at), 2, with);
    return text;
}

void CellTextRoads::Run(const std::vector<Prova>& given) {
    std::vector<Prova> checks = given;
    for (Prova& p : checks) Lay(p);
    // Every word goes to the Messages pane, where the checks read it: Import to accounting
    // would otherwise show its first in a box.
    AvvisiNelPannello inThePane;
    OpenWindows();
    for (Prova& p : checks) {
        Check(p);
        // An answer left over would answer the next road's question.
        ASSERT_EQ(ui.host.PendingAnswers(), 0) << p.where << " by " << p.road->name;
    }
}

// Whether the cell holds the value expected: a number by its value, whatever zeros end it (a
// rate's stored text may carry its twelve places or not), an empty cell apart from a 0.
bool Holds(Kind k, const CStringA& now, const std::string& expected) {
    if (!Of(k).number || !now.HasText() || expected.empty())
        return std::string(now.View()) == expected;
    const std::string text(now.View());
    const bool form = text.find_first_not_of("-0123456789.") == std::string::npos &&
                      text.find('-', 1) == std::string::npos &&
                      std::count(text.begin(), text.end(), '.') <= 1;
    return form && std::strtold(text.c_str(), nullptr) == std::strtold(expected.c_str(), nullptr);
}

void CellTextRoads::Check(Prova& p) {
    const Strada& road = *p.road;
    const Esito& expected = p.expected;
    // What the cell keeps when the road refuses: an import's new row holds what the book gives
    // a row without the value, and a column keeps the type it had with its values.
    const CStringA before = road.via == Via::Written                   ? CStringA(Of(p.to).filled)
                            : Retyping(road)                           ? CStringA(p.text.c_str())
                                                                       : Stored(p);
    const int said = Messages();
    const std::size_t beeps = ui.host.Beeps().size(), boxes = ui.host.MessageBoxes().size();
    const int row = (this->*road.drive)(p);
    const std::string where = p.where + " by " + road.name;
    if (row < 0) {
        ADD_FAILURE() << where << ": no row came";
        return;
    }
    const CStringA now = p.line >= 0 ? Line(p.line, p.field) : Cell(p.table, row, p.field);
    if (Retyping(road)) PutTheSpareBack(p);
    const int toldRow = p.line >= 0 ? -1 : row;
    // The words said at a cell since the road began; the book's words on a row as a whole
    // (an undated transaction, a rate it would work out otherwise) are its checks, not a refusal.
    std::string told;
    bool toldThere = false;
    const int id = expected.refused == kUnkept ? road.unkept
                   : expected.refused != 0     ? expected.refused
                                               : expected.told;
    const std::string words =
        id == kTwoWaysInColumn ? SaidTwoWays(Header(p.table, p.field), expected) : Said(id);
    for (int i = Messages() - said - 1; i >= 0; --i) {
        const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
        if (m.pos.GetColumn() < 0) continue;
        told += std::string(" / ") + m.text.CStr();
        toldThere =
            toldThere || (id != 0 && m.text.View().find(words) != std::string_view::npos &&
                          m.pos.GetRow() == toldRow && m.pos.GetColumn() == p.field);
    }
    const bool beeped = ui.host.Beeps().size() > beeps;
    if (expected.refused == 0) {
        bool lost = false;
        const std::string stored =
            expected.stored != nullptr ? InCodePage(expected.stored, lost) : before.CStr();
        EXPECT_TRUE(Holds(p.to, now, stored))
            << where << ": holds \"" << now.CStr() << "\", not \"" << stored << "\"";
        // The one word said, naming the text as the file held it.
        const std::string word = "\"" + p.text + "\" " + words;
        if (expected.told != 0)
            EXPECT_TRUE(toldThere && told.find(" / ", 1) == std::string::npos &&
                        told.size() >= word.size() &&
                        told.compare(told.size() - word.size(), word.size(), word) == 0)
                << where << ": told" << told;
        else
            EXPECT_EQ(told, "") << where << ": told";
        // A beep is the bar's refusal of a key; the words of the book beep too.
        if (expected.beeped || Messages() == said) {
            EXPECT_EQ(beeped, expected.beeped) << where << ": the beep";
        }
        return;
    }
    EXPECT_EQ(now, before) << where;
    if (expected.refused == kUnkept && road.toldByDialog) {
        ASSERT_GT(ui.host.MessageBoxes().size(), boxes) << where << ": nothing told";
        EXPECT_NE(ui.host.MessageBoxes()[boxes].text.find(Said(id)), std::string::npos)
            << where << ": " << ui.host.MessageBoxes()[boxes].text;
        return;
    }
    EXPECT_TRUE(toldThere) << where << ": told" << told;
}

// ---- the cases ---------------------------------------------------------------------------------

// A text of n characters whose every cut shows.
std::string TextOf(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}
const std::string kFull = TextOf(kTextBound), kOneOver = TextOf(kTextBound + 1);

constexpr const char* kNbsp5 =
    "\xC2\xA0"
    "5"
    "\xC2\xA0";  // 5 between no-break spaces

// Add a line for another text a road should read as the others do.
const Caso kCasi[] = {
    // Amounts: all of the text is a number in a form of the settings, or it is refused.
    {"en_US", kAmount, "1,234.50", Taken("1234.50"), Taken("1234.50")},
    {"en_US", kAmount, "1,500,000", Taken("1500000.00"), Taken("1500000.00")},
    {"en_US", kAmount, kNbsp5, Taken("5.00"), Taken("5.00")},
    {"en_US", kAmount, "-0", Taken(""), Taken("")},
    {"en_US", kAmount, "-7.25", Refused(kBelowMinimum), Refused(kBelowMinimum)},
    {"en_US", kAmount, "12abc", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kAmount, "1O0", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kAmount, "1e3", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kAmount, "(100)", Refused(kNotANumber), Refused(kNotANumber)},
    // A figure finer than the column is rounded to its places, on every road alike; a file's
    // is said at its cell, where no one saw it typed.
    {"en_US", kAmount, "1.234", Taken("1.23"), Rounded("1.23"), std::nullopt, std::nullopt,
     Refused(kWouldRound)},
    {"en_US", kAmount, "1.234,50", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kAmount, "0,125", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kAmount, "1234567890123456789.12", Refused(kAboveMaximum), Refused(kAboveMaximum)},
    // "m" for thousands is a typing shortcut; a file means no such thing.
    {"en_US", kAmount, "12m", Taken("12000.00"), Refused(kNotANumber)},
    {"en_US", kAmount, "1.5m", Taken("1500.00"), Refused(kNotANumber)},
    {"en_US", kAmount, "1,5m", Refused(kNotANumber), Refused(kNotANumber)},
    // More places typed than the column keeps, fewer once the shortcut moves the point.
    {"en_US", kAmount, "1.2345m", Taken("1234.50"), Refused(kNotANumber)},
    {"en_US", kAmount, "1.234567m", Taken("1234.57"), Refused(kNotANumber), std::nullopt,
     std::nullopt, Refused(kWouldRound)},
    {"de_DE", kAmount, "1.234,50", Taken("1234.50"), Taken("1234.50")},
    // Nothing else of the file decides its column: the word says how it was read.
    {"de_DE", kAmount, "1.234", Taken("1234.00"), ReadOneOfTwoWays("1234.00", "1234", "1,234")},
    {"de_DE", kAmount, "1,234", Taken("1.23"), Rounded("1.23"), std::nullopt, std::nullopt,
     Refused(kWouldRound)},
    {"de_DE", kAmount, "0,125", Taken("0.13"), Rounded("0.13"), std::nullopt, std::nullopt,
     Refused(kWouldRound)},
    {"de_DE", kAmount, "1.5", Taken("1.50"), Taken("1.50")},
    {"de_DE", kAmount, "1.50", Taken("1.50"), Taken("1.50")},
    // Written with more places than the column holds, the grouped form reads it, as it reads
    // "1.234": one reading for the form throughout a file.
    {"de_DE", kAmount, "1.500", Taken("1500.00"), ReadOneOfTwoWays("1500.00", "1500", "1,5")},
    {"de_DE", kAmount, "1,234.50", Refused(kNotANumber), Refused(kNotANumber)},
    {"de_DE", kAmount, "1,5m", Taken("1500.00"), Refused(kNotANumber)},
    {"de_DE", kAmount, "1,2345m", Taken("1234.50"), Refused(kNotANumber)},
    {"de_DE", kAmount, "12abc", Refused(kNotANumber), Refused(kNotANumber)},
    // A quantity of three places: a file's figure in the stored form is stored as it stands.
    {"en_US", kNumber3, "1,234.5", Taken("1234.500"), Taken("1234.500")},
    {"en_US", kNumber3, "1.125", Taken("1.125"), Taken("1.125")},
    {"en_US", kNumber3, "-7.25", Taken("-7.250"), Taken("-7.250")},
    {"en_US", kNumber3, "0,125", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kNumber3, "12m", Taken("12000.000"), Refused(kNotANumber)},
    {"en_US", kNumber3, "1.23456m", Taken("1234.560"), Refused(kNotANumber)},
    {"de_DE", kNumber3, "1,125", Taken("1.125"), Taken("1.125")},
    {"de_DE", kNumber3, "1.125", Taken("1125.000"), ReadOneOfTwoWays("1.125", "1,125", "1125")},
    {"de_DE", kNumber3, "1.500", Taken("1500.000"), ReadOneOfTwoWays("1.500", "1,5", "1500")},
    {"de_DE", kNumber3, "1.234,5", Taken("1234.500"), Taken("1234.500")},
    {"de_DE", kNumber3, "0,125", Taken("0.125"), Taken("0.125")},
    {"de_DE", kNumber3, "1O0", Refused(kNotANumber), Refused(kNotANumber)},
    // Dates: the settings' short form, the stored digits, or a refusal.
    {"en_US", kDate, "3/1/2025", Taken("20250301"), Taken("20250301")},
    {"en_US", kDate, "20250301", Taken("20250301"), Taken("20250301")},
    {"en_US", kDate, "2/30/2025", Refused(kInvalidDate), Refused(kInvalidDate)},
    {"en_US", kDate, "abc", Refused(kInvalidDate), Refused(kInvalidDate)},
    {"de_DE", kDate, "1.3.2025", Taken("20250301"), Taken("20250301")},
    {"de_DE", kDate, "01.03.2025", Taken("20250301"), Taken("20250301")},
    {"de_DE", kDate, "20250301", Taken("20250301"), Taken("20250301")},
    {"de_DE", kDate, "20250231", Refused(kInvalidDate), Refused(kInvalidDate)},
    // A date without its year takes the year the book's period gives it.
    {"en_US", kDate, "3/15", Taken("20250315"), Taken("20250315")},
    {"de_DE", kDate, "15.3.", Taken("20250315"), Taken("20250315")},
    {"en_US", kUserDate, "4/1/2025", Taken("20250401"), Taken("20250401")},
    {"en_US", kUserDate, "2025-04-01", Refused(kInvalidDate), Refused(kInvalidDate)},
    {"de_DE", kUserDate, "1.4.2025", Taken("20250401"), Taken("20250401")},
    {"de_DE", kUserDate, "4/1/2025", Taken("20250104"), Taken("20250104")},
    // Times: one stored form, nine digits, whatever the road.
    {"en_US", kTimeOfDay, "12:30", Taken("123000000"), Taken("123000000")},
    {"en_US", kTimeOfDay, "23:59:59", Taken("235959000"), Taken("235959000")},
    {"en_US", kTimeOfDay, "235959", Taken("235959000"), Taken("235959000")},
    {"en_US", kTimeOfDay, "25:00", Refused(kInvalidTime), Refused(kInvalidTime)},
    {"en_US", kTimeOfDay, "12 o'clock", Refused(kInvalidTime), Refused(kInvalidTime)},
    {"de_DE", kTimeOfDay, "12:30", Taken("123000000"), Taken("123000000")},
    {"de_DE", kTimeOfDay, "halb zwei", Refused(kInvalidTime), Refused(kInvalidTime)},
    // Yes and No in the book's language, whatever the settings.
    {"en_US", kYesNo, "Yes", Taken("1"), Taken("1")},
    {"en_US", kYesNo, "no", Taken(""), Taken("")},
    {"en_US", kYesNo, "maybe", Refused(kInvalidYesNo), Refused(kInvalidYesNo)},
    {"de_DE", kYesNo, "Yes", Taken("1"), Taken("1")},
    {"de_DE", kYesNo, "Ja", Refused(kInvalidYesNo), Refused(kInvalidYesNo)},
    // A currency's rate: never 0, a number in the settings' form.
    {"en_US", kRate, "1.0825", Taken("1.082500000000"), Taken("1.082500000000")},
    {"en_US", kRate, "1,500,000", Taken("1500000.000000000000"), Taken("1500000.000000000000")},
    {"en_US", kRate, "0", Refused(kBelowMinimum), Refused(kBelowMinimum)},
    {"en_US", kRate, "-1.1", Refused(kBelowMinimum), Refused(kBelowMinimum)},
    {"en_US", kRate, "1,0825", Refused(kNotANumber), Refused(kNotANumber)},
    {"de_DE", kRate, "1,0825", Taken("1.082500000000"), Taken("1.082500000000")},
    {"de_DE", kRate, "1.500.000", Taken("1500000.000000000000"), Taken("1500000.000000000000")},
    {"de_DE", kRate, "0,0", Refused(kBelowMinimum), Refused(kBelowMinimum)},
    {"en_US", kLineRate, "1.0825", Taken("1.082500000000"), Taken("1.082500000000")},
    {"en_US", kLineRate, "0.9x", Refused(kNotANumber), Refused(kNotANumber)},
    {"de_DE", kLineRate, "1,0825", Taken("1.082500000000"), Taken("1.082500000000")},
    // Not a German figure, the text reads in the stored form.
    {"de_DE", kLineRate, "1.0825", Taken("1.0825"), Taken("1.0825")},
    {"de_DE", kLineRate, "0,9x", Refused(kNotANumber), Refused(kNotANumber)},
    // A currency's decimals: a 0 given is whole units, apart from an empty cell's two.
    {"en_US", kDecimals, "0", Taken("0"), Taken("0")},
    {"en_US", kDecimals, "0.00", Taken("0"), Taken("0")},
    {"en_US", kDecimals, "2", Taken("2"), Taken("2")},
    {"en_US", kDecimals, " ", Taken(""), Taken("")},
    {"en_US", kDecimals, "-1", Refused(kBelowMinimum), Refused(kBelowMinimum)},
    {"de_DE", kDecimals, "0", Taken("0"), Taken("0")},
    {"de_DE", kDecimals, "zwei", Refused(kNotANumber), Refused(kNotANumber)},
    // Texts: as given, quotes and accents among them; a character the program has no byte for
    // is refused, never dropped or made another.
    {"en_US", kText, "Rent March", Taken("Rent March"), Taken("Rent March")},
    {"en_US", kText, "\"7\"", Taken("\"7\""), Taken("\"7\"")},
    {"en_US", kText, "a\"b", Taken("a\"b"), Taken("a\"b")},
    {"en_US", kText, "Caf\xC3\xA9 Z\xC3\xBCrich", Taken("Caf\xC3\xA9 Z\xC3\xBCrich"),
     Taken("Caf\xC3\xA9 Z\xC3\xBCrich")},
    {"en_US", kText, "\xC5\x81\xC3\xB3\x64\xC5\xBA", Refused(kUnkept), Refused(kUnkept)},
    {"de_DE", kText, "1.234,50", Taken("1.234,50"), Taken("1.234,50")},
    // A line break given with the text is refused, never dropped to join the words around it.
    {"en_US", kText, "Line one\nline two", Refused(kBreakInCell), Refused(kBreakInCell)},
    {"en_US", kText, kFull.c_str(), Taken(kFull.c_str()), Taken(kFull.c_str())},
    // One character over is refused whole, never cut; the bar refuses the key past the bound,
    // and a paste past it.
    {"en_US", kText, kOneOver.c_str(), Refused(kTooLong), Refused(kTooLong),
     KeysPastTheBoundBeep(kFull.c_str()), ThePasteBeeps()},
};

// Add a line for another kind of cell copied into every kind. Into its own form a cell goes as
// stored; into another, as the grid shows it, typed. The kinds in order: text, amount, number of
// 3 decimals, date, time, yes/no, exchange rate, rate of a transaction, decimal points, date of
// the user's.
// clang-format off
const Copia kCopie[] = {
    {"en_US", kText, "1.250",
     {Taken("1.250"), Taken("1.25"), Taken("1.250"), Refused(kInvalidDate), Refused(kInvalidTime),
      Refused(kInvalidYesNo), Taken("1.25"), Taken("1.25"), Taken("1"), Refused(kInvalidDate)}},
    {"de_DE", kText, "1.250",
     {Taken("1.250"), Taken("1250.00"), Taken("1250.000"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("1250"), Taken("1250"), Taken("1250"),
      Refused(kInvalidDate)}},
    {"en_US", kAmount, "1234.50",
     {Taken("1234.50"), Taken("1234.50"), Taken("1234.500"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("1234.5"), Taken("1234.5"),
      Taken("1235"), Refused(kInvalidDate)}},
    {"de_DE", kAmount, "1234.50",
     {Taken("1234,50"), Taken("1234.50"), Taken("1234.500"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("1234.5"), Taken("1234.5"),
      Taken("1235"), Refused(kInvalidDate)}},
    {"en_US", kNumber3, "1.125",
     {Taken("1.125"), Taken("1.13"), Taken("1.125"), Refused(kInvalidDate), Refused(kInvalidTime),
      Refused(kInvalidYesNo), Taken("1.125"), Taken("1.125"), Taken("1"), Refused(kInvalidDate)},
     {std::nullopt, Refused(kWouldRound)}},
    {"de_DE", kNumber3, "1.125",
     {Taken("1,125"), Taken("1.13"), Taken("1.125"), Refused(kInvalidDate), Refused(kInvalidTime),
      Refused(kInvalidYesNo), Taken("1.125"), Taken("1.125"), Taken("1"), Refused(kInvalidDate)},
     {std::nullopt, Refused(kWouldRound)}},
    {"en_US", kDate, "20250301",
     {Taken("3/1/2025"), Refused(kNotANumber), Refused(kNotANumber), Taken("20250301"),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Taken("20250301")}},
    {"de_DE", kDate, "20250301",
     {Taken("01.03.2025"), Refused(kNotANumber), Refused(kNotANumber), Taken("20250301"),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Taken("20250301")}},
    // A due date whose digits a German reading takes for another date (20.11.1105).
    {"en_US", kUserDate, "20101105",
     {Taken("11/5/2010"), Refused(kNotANumber), Refused(kNotANumber), Taken("20101105"),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Taken("20101105")}},
    {"de_DE", kUserDate, "20101105",
     {Taken("05.11.2010"), Refused(kNotANumber), Refused(kNotANumber), Taken("20101105"),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Taken("20101105")}},
    {"en_US", kTimeOfDay, "083000000",
     {Taken("08:30:00"), Refused(kNotANumber), Refused(kNotANumber), Refused(kInvalidDate),
      Taken("083000000"), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Refused(kInvalidDate)}},
    // Six digits, as an earlier import kept a time: a copy takes the one stored form.
    {"en_US", kTimeOfDay, "235959",
     {Taken("23:59:59"), Refused(kNotANumber), Refused(kNotANumber), Refused(kInvalidDate),
      Taken("235959000"), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Refused(kInvalidDate)}},
    {"de_DE", kTimeOfDay, "083000000",
     {Taken("08:30:00"), Refused(kNotANumber), Refused(kNotANumber), Refused(kInvalidDate),
      Taken("083000000"), Refused(kInvalidYesNo), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Refused(kInvalidDate)}},
    {"en_US", kYesNo, "1",
     {Taken("Yes"), Refused(kNotANumber), Refused(kNotANumber), Refused(kInvalidDate),
      Refused(kInvalidTime), Taken("1"), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Refused(kInvalidDate)}},
    {"de_DE", kYesNo, "1",
     {Taken("Yes"), Refused(kNotANumber), Refused(kNotANumber), Refused(kInvalidDate),
      Refused(kInvalidTime), Taken("1"), Refused(kNotANumber), Refused(kNotANumber),
      Refused(kNotANumber), Refused(kInvalidDate)}},
    {"en_US", kRate, "1.082500000000",
     {Taken("1.082500000000"), Taken("1.08"), Taken("1.083"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("1.0825"), Taken("1.0825"),
      Taken("1"), Refused(kInvalidDate)}},
    {"de_DE", kRate, "1.082500000000",
     {Taken("1,082500000000"), Taken("1.08"), Taken("1.083"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("1.0825"), Taken("1.0825"),
      Taken("1"), Refused(kInvalidDate)}},
    {"en_US", kLineRate, "0.925000000000",
     {Taken("0.925000000000"), Taken("0.93"), Taken("0.925"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("0.925"), Taken("0.925"), Taken("1"),
      Refused(kInvalidDate)},
     {std::nullopt, Refused(kWouldRound)}},
    {"de_DE", kLineRate, "0.925000000000",
     {Taken("0,925000000000"), Taken("0.93"), Taken("0.925"), Refused(kInvalidDate),
      Refused(kInvalidTime), Refused(kInvalidYesNo), Taken("0.925"), Taken("0.925"), Taken("1"),
      Refused(kInvalidDate)},
     {std::nullopt, Refused(kWouldRound)}},
    // Shown as "0", it is no date and no time, and No; a rate refuses it.
    {"en_US", kDecimals, "0",
     {Taken("0"), Taken(""), Taken(""), Taken(""), Taken(""), Taken(""), Refused(kBelowMinimum),
      Taken(""), Taken("0"), Taken("")}},
    // "2" typed is the second of the row's month (of the clock's, where the book gives none),
    // and two o'clock.
    {"de_DE", kDecimals, "2",
     {Taken("2"), Taken("2.00"), Taken("2.000"), Taken("20250302"), Taken("020000000"),
      Refused(kInvalidYesNo), Taken("2"), Taken("2"), Taken("2"), Taken("20260602")}},
};
// clang-format on

std::vector<Gruppo> TextGroups() {
    std::vector<Gruppo> out;
    for (const Caso& c : kCasi) {
        const bool seen = std::any_of(out.begin(), out.end(), [&c](const Gruppo& g) {
            return std::string(g.settings) == c.settings && g.kind == c.kind;
        });
        if (!seen) out.push_back({c.settings, c.kind, false});
    }
    return out;
}

std::vector<Gruppo> CopyGroups() {
    std::vector<Gruppo> out;
    for (const Copia& c : kCopie) {
        const bool seen = std::any_of(out.begin(), out.end(), [&c](const Gruppo& g) {
            return std::string(g.settings) == c.settings && g.kind == c.from;
        });
        if (!seen) out.push_back({c.settings, c.from, true});
    }
    return out;
}

std::string GroupName(const ::testing::TestParamInfo<Gruppo>& info) {
    std::string name = std::string(info.param.settings) + "_" + Of(info.param.kind).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

Prova MakeProva(const Strada& road, Kind to, std::optional<Kind> from, const std::string& utf8,
                const Esito& expected, const std::string& where) {
    Prova p;
    p.road = &road;
    p.to = to;
    p.from = from;
    p.utf8 = utf8;
    p.text = InCodePage(utf8, p.outsideCodePage);
    p.expected = expected;
    p.where = where;
    return p;
}

TEST_P(CellTextRoads, EveryRoadReadsATextAsItsKindOfRoadDoes) {
    const Gruppo& g = GetParam();
    std::vector<Prova> checks;
    for (const Caso& c : kCasi) {
        if (std::string(c.settings) != g.settings || c.kind != g.kind) continue;
        for (const Strada& road : kStrade) {
            const bool retypes = Retyping(road);
            const Esito& expected = road.via == Via::Written                ? c.written
                                    : road.via == Via::Keyed && c.keyed     ? *c.keyed
                                    : road.via == Via::BarPaste && c.pasted ? *c.pasted
                                    : retypes && c.retyped                  ? *c.retyped
                                                                            : c.typed;
            Prova p =
                MakeProva(road, c.kind, std::nullopt, c.text, expected,
                          std::string(c.settings) + " " + Of(c.kind).name + " \"" + c.text + "\"");
            if (road.takes(p) && (road.carriesBreaks || !HoldsABreak(p))) checks.push_back(p);
        }
    }
    Run(checks);
}

class CellCopyRoads : public CellTextRoads {};

TEST_P(CellCopyRoads, EveryRoadThatCopiesACellReadsItAsCopied) {
    const Gruppo& g = GetParam();
    std::vector<Prova> checks;
    for (const Copia& c : kCopie) {
        if (std::string(c.settings) != g.settings || c.from != g.kind) continue;
        for (int to = 0; to < kKinds; ++to)
            for (const Strada& road : kStrade) {
                if (road.via != Via::Copied) continue;
                const bool retypes = Retyping(road);
                const Esito& expected =
                    retypes && c.retyped[to] ? *c.retyped[to] : c.into[to];
                Prova p = MakeProva(road, static_cast<Kind>(to), c.from, c.stored, expected,
                                    std::string(c.settings) + " " + Of(c.from).name + " \"" +
                                        c.stored + "\" into " + Of(static_cast<Kind>(to)).name);
                if (road.takes(p)) checks.push_back(p);
            }
    }
    Run(checks);
}

// ---- values the program holds, brought back ----------------------------------------------------

// A column's places changed while a row and a memorized line hold a value: both fitted to the new
// places, or the change refused at the row, the first cell it would round, the places as they
// were; a value taken is written by File › Export data so that File › Import data reads it back
// as itself.
struct Posti {
    const char* settings;
    Kind kind;         // the spare column's type and places are this kind's
    const char* held;  // stored, in the row and the memorized line
    int places;
    Esito fitted;      // the stored form, exactly
    // What the import of the exported row stores, where it differs: a value an older release
    // left with zeros beyond its column's places is written in them.
    const char* imported = nullptr;
};

// Add a line for another value whose column gets other places.
const Posti kPosti[] = {
    {"en_US", kNumber3, "1.250", 2, Taken("1.25")},
    {"en_US", kNumber3, "1.125", 2, Refused(kWouldRound)},
    {"en_US", kNumber3, "1234.000", 0, Taken("1234")},
    {"en_US", kNumber3, "1234.500", 0, Refused(kWouldRound)},
    {"de_DE", kNumber3, "1.250", 2, Taken("1.25")},
    {"de_DE", kNumber3, "12.500", 2, Taken("12.50")},
    {"de_DE", kNumber3, "1.125", 2, Refused(kWouldRound)},
    {"de_DE", kNumber3, "1.125", 4, Taken("1.1250")},
    {"en_US", kAmount, "12.50", 3, Taken("12.500")},
    {"en_US", kAmount, "1.250", 2, Taken("1.250"), "1.25"},
    {"de_DE", kAmount, "12.500", 2, Taken("12.500"), "12.50"},
    {"de_DE", kAmount, "1234.50", 1, Taken("1234.5")},
    {"de_DE", kAmount, "0.05", 1, Refused(kWouldRound)},
    {"en_US", kLineRate, "1.085000000000", 3, Taken("1.085")},
    {"de_DE", kLineRate, "1.085000000000", 3, Taken("1.085")},
    {"de_DE", kLineRate, "1.085500000000", 3, Refused(kWouldRound)},
};

// A cell's value proposed by Edit › Replace… as the grid shows it, and the user's edit of the
// proposal read in that form, as typed: in Replace with, and in the confirmation of a match.
// Left as proposed, it changes nothing and leaves no step to undo.
struct Proposta {
    const char* settings;
    Kind kind;
    const char* held;          // stored
    const char* proposed;      // UTF-8, as the grid shows the cell
    const char *piece, *into;  // the user's edit: the proposal's first such piece made this
    Esito read;
};

// Add a line for another cell whose proposal the user edits.
const Proposta kProposte[] = {
    {"en_US", kNumber3, "1.250", "1.250", "250", "350", Taken("1.350")},
    {"de_DE", kNumber3, "1.250", "1,250", "250", "350", Taken("1.350")},
    {"de_DE", kAmount, "1234.50", "1234,50", "50", "75", Taken("1234.75")},
    {"en_US", kUserDate, "20101105", "11/5/2010", "11/5", "11/6", Taken("20101106")},
    {"de_DE", kUserDate, "20101105", "05.11.2010", "05.", "06.", Taken("20101106")},
    {"de_DE", kDate, "20250320", "20.03.2025", "20.", "21.", Taken("20250321")},
    {"en_US", kRate, "1.085000000000", "1.085000000000", "085000000000", "086",
     Taken("1.086000000000")},
    {"de_DE", kRate, "1.085000000000", "1,085000000000", "085000000000", "086",
     Taken("1.086000000000")},
    {"de_DE", kLineRate, "0.925000000000", "0,925000000000", "925000000000", "9",
     Taken("0.900000000000")},
    {"de_DE", kTimeOfDay, "083000000", "08:30:00", "30", "45", Taken("084500000")},
    {"en_US", kYesNo, "1", "Yes", "Yes", "No", Taken("")},
    {"de_DE", kDecimals, "3", "3", "3", "4", Taken("4")},
    {"de_DE", kText, "1.250", "1.250", "250", "350", Taken("1.350")},
};

enum class Proponi { InReplaceWith, InTheConfirmation, AsItStands };

class HeldValueRoads : public CellTextRoads {
public:
    // The rows of a case, made before the windows open.
    struct Righe {
        int row = -1, line = -1;
    };
    // The value goes in when its case comes: another case's would stop every change.
    Righe LayPlaces() {
        Righe r;
        r.row = AddRow(*a, kText);
        RigaList& lines = a->Transactions().GetSecondRows();
        lines.AddRow(DoubleEntryLedger::Row({{mov::Doc, "LINE"}, {mov::Description, "Road"}}));
        r.line = lines.RowCount() - 1;
        return r;
    }
    int LayProposal(const Proposta& c) {
        const int row = AddRow(*a, c.kind);
        Put(*a, Of(c.kind).table, row, Of(c.kind).field, c.held);
        return row;
    }
    int SparePlaces() const {
        TipoDefCampo def;
        DecimalFormat format;
        if (a->Transactions().GetFieldDef(kSpare, def)) def.GetDecimalFormat(format);
        return format.decimals;
    }
    // The words said at the cell since count was taken.
    std::string ToldAt(int count, int row, int field) const {
        std::string told;
        for (int i = Messages() - count - 1; i >= 0; --i) {
            const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
            if (m.pos.GetRow() == row && m.pos.GetColumn() == field) told += m.text.CStr();
        }
        return told;
    }
    void ExportImport(const std::string& name, int row) {
        const std::string path = dir.File(name);
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            if (d.IsDlgButtonChecked(DlgDatiTabExport::kSelectedRows) != pl::BST_CHECKED)
                d.GetControl(DlgDatiTabExport::kSelectedRows)->UserClick();
            d.Press(pl::IDOK);
        });
        GoTo(windowA, kTransactions, row, kSpare);
        Command(CmExportDataId);
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        });
        Command(CmImportDataId);
    }

    void Places(const Posti& c, const Righe& r) {
        const std::string where = std::string(c.settings) + " " + Of(c.kind).name + " \"" +
                                  c.held + "\" in " + std::to_string(c.places) + " places";
        Put(*a, kTransactions, r.row, kSpare, c.held);
        (void)a->Transactions().GetSecondRows().SetCellText(r.line, kSpare, CStringA(c.held));
        const int placesBefore = SparePlaces();
        const int said = Messages();
        GoTo(windowA, kTransactions, r.row, kSpare);
        const int places = c.places;
        ui.host.ScriptDialog(kSetUpFields, [](pl::TDialog& d) {
            d.Press(13);  // Edit data of the cursor's column
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(kFieldData, [places](pl::TDialog& d) {
            d.GetControl(23)->UserSetText(std::to_string(places));
            d.Press(pl::IDOK);
        });
        const int steps = a->doc.GetUndoHistory()->CountUndo();
        Command(CmSetUpFieldsId);
        const std::string row(Stored(r.row).View()), line(Line(r.line, kSpare).View());
        if (c.fitted.refused != 0) {
            EXPECT_EQ(SparePlaces(), placesBefore) << where;
            EXPECT_EQ(row, c.held) << where;
            EXPECT_EQ(line, c.held) << where;
            EXPECT_NE(ToldAt(said, r.row, kSpare).find(Said(c.fitted.refused)), std::string::npos)
                << where << ": told " << ToldAt(said, r.row, kSpare);
        } else {
            EXPECT_EQ(SparePlaces(), c.places) << where;
            EXPECT_EQ(row, c.fitted.stored) << where;
            EXPECT_EQ(line, c.fitted.stored) << where;
            EXPECT_EQ(ToldAt(said, r.row, kSpare), "") << where;
            // The program's own file brings the value back as itself.
            const int rows = a->Transactions().RowCount();
            const int read = Messages();
            ExportImport("places" + std::to_string(r.row) + ".txt", r.row);
            ASSERT_EQ(a->Transactions().RowCount(), rows + 1) << where << ": the import";
            EXPECT_EQ(std::string(Stored(rows).View()),
                      c.imported != nullptr ? c.imported : c.fitted.stored)
                << where << ": imported";
            // Under settings that group thousands by the point a figure of three places in the
            // stored form reads two ways, and nothing else of the file decides it: the import
            // says once how it read it, as itself.
            const std::string told = ToldAt(read, rows, kSpare);
            if (!told.empty()) {
                EXPECT_EQ(std::string(c.settings), "de_DE") << where << ": imported, told " << told;
                EXPECT_NE(told.find("Spare: no figure of this column of the file"),
                          std::string::npos)
                    << where << ": imported, told " << told;
            }
        }
        // Out of the way of the next case: the import and the places taken back, which the
        // undo gives with the values they held.
        for (int undo = 0; undo < 3 && a->doc.GetUndoHistory()->CountUndo() > steps; ++undo)
            Command(CmUndoId);
        EXPECT_EQ(SparePlaces(), placesBefore) << where << ": the undo";
        EXPECT_EQ(std::string(Stored(r.row).View()), c.held) << where << ": the undo";
        EXPECT_EQ(std::string(Line(r.line, kSpare).View()), c.held) << where << ": the undo";
        Put(*a, kTransactions, r.row, kSpare, "");
        (void)a->Transactions().GetSecondRows().SetCellText(r.line, kSpare, {});
    }
    CStringA Stored(int row) const { return Cell(kTransactions, row, kSpare); }

    void Proposal(const Proposta& c, Proponi road, int row) {
        const Colonna& col = Of(c.kind);
        const char* const names[] = {"in Replace with", "in the confirmation", "as it stands"};
        const std::string where = std::string(c.settings) + " " + col.name + " \"" + c.held +
                                  "\" " + names[static_cast<int>(road)];
        bool lost = false;
        const std::string proposed = InCodePage(c.proposed, lost);
        std::string edited = proposed;
        if (const std::size_t at = edited.find(c.piece); at != std::string::npos)
            edited.replace(at, std::strlen(c.piece), c.into);
        KDTView* view = GoTo(windowA, col.table, row, col.field);
        if (view == nullptr) return;
        const int steps = a->doc.GetUndoHistory()->CountUndo();
        const int said = Messages();
        std::string find, with, cell, box;
        const std::string last(1, std::string(c.held).back());
        ui.host.ScriptDialog(kFindReplace, [&, road](pl::TDialog& d) {
            find = d.GetDlgItemText(11);
            with = d.GetDlgItemText(13);
            d.GetControl(20)->UserClick();  // the cell alone
            if (road == Proponi::InReplaceWith) d.GetControl(13)->UserSetText(edited);
            if (road != Proponi::InTheConfirmation) {
                d.Press(12);  // Replace all
                return;
            }
            // A piece of the stored text replaced by itself: the confirmation proposes the cell.
            d.GetControl(11)->UserSetText(last);
            d.GetControl(13)->UserSetText(last);
            d.Press(10);  // Find: the match is confirmed
        });
        if (road == Proponi::InTheConfirmation) {
            ui.host.ScriptDialog(kConfirmReplace, [&](pl::TDialog& d) {
                cell = d.GetDlgItemText(21);
                box = d.GetDlgItemText(22);
                d.GetControl(22)->UserSetText(edited);
                d.Press(25);  // Replace
            });
        }
        Command(CmReplaceId);
        EXPECT_EQ(find, c.held) << where << ": the search goes through stored texts";
        EXPECT_EQ(with, proposed) << where;
        if (road == Proponi::InTheConfirmation) {
            EXPECT_EQ(cell, proposed) << where << ": the cell";
            EXPECT_EQ(box, proposed) << where << ": the replacement";
        }
        const CStringA now = Cell(col.table, row, col.field);
        EXPECT_EQ(ToldAt(said, row, col.field), "") << where;
        if (road == Proponi::AsItStands) {
            EXPECT_EQ(std::string(now.View()), c.held) << where;
            EXPECT_EQ(a->doc.GetUndoHistory()->CountUndo(), steps) << where << ": a step";
            return;
        }
        const std::string expected = InCodePage(c.read.stored, lost);
        EXPECT_TRUE(Holds(c.kind, now, expected))
            << where << ": holds \"" << now.CStr() << "\", not \"" << expected << "\"";
    }
};

std::vector<Gruppo> HeldGroups() {
    std::vector<Gruppo> out;
    auto add = [&out](const char* settings, Kind kind) {
        const bool seen = std::any_of(out.begin(), out.end(), [&](const Gruppo& g) {
            return std::string(g.settings) == settings && g.kind == kind;
        });
        // The spare column of the kind's type and places, as for its copies.
        if (!seen) out.push_back({settings, kind, true});
    };
    for (const Posti& c : kPosti) add(c.settings, c.kind);
    for (const Proposta& c : kProposte) add(c.settings, c.kind);
    return out;
}

TEST_P(HeldValueRoads, AValueTheProgramHoldsComesBackAsItself) {
    const Gruppo& g = GetParam();
    auto ours = [&g](const char* settings, Kind kind) {
        return std::string(settings) == g.settings && kind == g.kind;
    };
    std::vector<std::pair<const Posti*, Righe>> places;
    for (const Posti& c : kPosti)
        if (ours(c.settings, c.kind)) places.emplace_back(&c, LayPlaces());
    std::vector<std::pair<const Proposta*, int>> proposals;
    for (const Proposta& c : kProposte)
        if (ours(c.settings, c.kind))
            for (int road = 0; road < 3; ++road) proposals.emplace_back(&c, LayProposal(c));
    AvvisiNelPannello inThePane;
    OpenWindows();
    for (const auto& [c, r] : places) {
        Places(*c, r);
        ASSERT_EQ(ui.host.PendingAnswers(), 0) << c->held;
    }
    for (std::size_t i = 0; i < proposals.size(); ++i) {
        const auto& [c, row] = proposals[i];
        const Proponi road = static_cast<Proponi>(i % 3);
        // A match that is the whole cell is a replacement the user typed: the confirmation
        // proposes a stored text only around a piece of it.
        if (road == Proponi::InTheConfirmation && std::strlen(c->held) < 2) continue;
        Proposal(*c, road, row);
        ASSERT_EQ(ui.host.PendingAnswers(), 0) << c->held;
    }
}

// ---- a value a dialog shows in a field, read back ----------------------------------------------

// Every dialog field that shows a number or a length shows it in the regional form and reads back
// what it showed; a text that reads as two numbers under the settings is refused at its field,
// the value as it was. Each road opens its dialog as the user does, in the program started on a
// book of its own.
enum class Misura { Length, Number, Whole };

class DialogFieldRoads : public ShellApp, public ::testing::WithParamInterface<const char*> {
public:
    using Atto = std::function<void(pl::TDialog&)>;
    // The dialog's field: what it shows, then the text the user types (none: OK as shown).
    struct Esame {
        std::string shown, said;
        bool stayed = false;
    };

    // A ledger with a fixed second currency, its rate 1.085 and multiplier 2.5; a quantity of
    // three places up to 1000.5; the transactions' description 4.25 cm wide and their page
    // 12.50 cm from the left, 1.75 cm from the top.
    std::string Ledger() {
        const std::string path = files.File("fields.ac2");
        DoubleEntryLedger l(150);
        l.AddChartOfAccounts();
        DatiBaseConta& base = l.kind->GetDatiBase();
        base.DataRegistrazioneObbligatoria = 0;
        base.Divisa2_Cambio = "1.085000000000";
        base.Divisa2_Molt = "2.500000000000";
        TipoVisteList views = l.Transactions().GetViews();
        ColonnaList current;
        views.GetView(current, views.GetCurrentViewId());
        TipoDefCampo def(TipoDefCampo::Number);
        def.SetDecimalFormat(3, true);
        def.SetMaxValue(CStringA("1000.5"));
        TipoColonna quantity(CStringA("Quantity"), kQuantity, def, 20);
        quantity.SetHeader(CStringA("Quantity"));
        quantity.SetVisible(true);
        current.InsertColumnAt(quantity, -1);
        TipoColonna description;
        if (current.GetColumn(mov::Description, description)) {
            description.SetDefinedWidth(425);
            current.ReplaceColumn(description);
        }
        current.GetPageSetup().marginLeft = 1250;
        current.GetPageSetup().marginTop = 175;
        views.StoreView(current);
        l.Transactions().SetViews(views);
        l.Transactions().ApplyFieldDefinitions(current);
        l.AddStoredTransaction({{mov::Date, "20250110"},
                                {mov::Description, "Sale"},
                                {mov::AcctDebit, "1100"},
                                {mov::AcctCredit, "3000"},
                                {mov::Amount, "500.00"}});
        l.kind->RecheckAccounting();
        l.kind->WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(l.doc, CStringA(path.c_str())));
        return path;
    }
    // An address book whose first label's page lies 1.25 cm from the left.
    std::string AddressBook() {
        const std::string path = files.File("labels.ac2");
        KindRegistry kinds;
        RegisterAddressBookKinds(kinds);
        KelCartMgr mgr;
        mgr.SetKindMaker(&kinds);
        KelCartella* made = mgr.NewDocument(CartellaAppDes(400, 120, 100));
        EXPECT_NE(made, nullptr);
        if (made == nullptr) return path;
        auto& book = dynamic_cast<KelRubrica&>(*made->GetAction());
        StruStampaEtichette layout = book.GetLayout(1);
        layout.pageLeftMargin = 125;
        book.SetLayout(1, layout);
        EXPECT_TRUE(made->SaveToFile(path.c_str()));
        mgr.DeleteAll();
        return path;
    }
    void Open(const std::string& path) { StartOn(path, doc, window); }
    KDTView* GoTo(int field) {
        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        if (view == nullptr) return nullptr;
        const int column = ViewColumnOf(*view, field);
        if (column >= 0) view->GoToCell(0, column);
        return column >= 0 ? view : nullptr;
    }
    ContDoppiaBase& Kind() const { return dynamic_cast<ContDoppiaBase&>(*doc->GetAction()); }
    ColonnaList View() const {
        ColonnaList current;
        const TipoVisteList& views = doc->FindTable(kTransactions)->GetViews();
        views.GetView(current, views.GetCurrentViewId());
        return current;
    }
    TipoColonna Column(int field) const {
        TipoColonna column;
        EXPECT_TRUE(View().GetColumn(field, column)) << field;
        return column;
    }

    // ---- the roads: each opens its dialog, the act in it, and says what the program holds ----

    void SetUpFields(int field, int button, int dialog, const Atto& act) {
        ASSERT_NE(GoTo(field), nullptr) << field;
        ui.host.ScriptDialog(kSetUpFields, [button](pl::TDialog& d) {
            d.Press(button);
            if (!d.HasEnded()) d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(dialog, act);
        ASSERT_TRUE(host.Command(CmSetUpFieldsId));
    }
    void Width(const Atto& act) { SetUpFields(mov::Description, 16, 4038, act); }
    long double HeldWidth() const { return Column(mov::Description).GetDefinedWidth(); }
    void PageFormat(const Atto& act) { SetUpFields(mov::Description, 17, 4030, act); }
    long double HeldTopMargin() const { return View().GetPageSetup().marginTop; }
    void PageSetup(const Atto& act) {
        ASSERT_NE(GoTo(mov::Description), nullptr);
        ui.host.ScriptDialog(4030, act);
        ASSERT_TRUE(host.Command(CmPageSetupId));
    }
    long double HeldLeftMargin() const { return View().GetPageSetup().marginLeft; }
    void Places(const Atto& act) { SetUpFields(kQuantity, 13, kFieldData, act); }
    long double HeldPlaces() const {
        DecimalFormat format;
        Column(kQuantity).GetFieldDef().GetDecimalFormat(format);
        return format.decimals;
    }
    void Maximum(const Atto& act) { Places(act); }
    long double HeldMaximum() const {
        return Column(kQuantity).GetFieldDef().GetMaxValue().ToLongDouble();
    }
    void BalanceSheet(const Atto& act) {
        ui.host.ScriptDialog(Dlg_ReportBilancio::kTemplateId, [](pl::TDialog& d) {
            d.Press(Dlg_ReportBilancio::kMargins);
            d.Press(Dlg_ReportBilancio::kApply);
        });
        ui.host.ScriptDialog(Dlg_ReportMargini::kTemplateId, act);
        ASSERT_TRUE(host.Command(kCmEnhancedBalance));
    }
    long double HeldReportMargin() const { return Kind().GetOptionRecord(1).GetFieldInt(1); }
    void BasicData(const Atto& act) {
        ui.host.ScriptDialog(kLedgerBasicData, act);
        ASSERT_TRUE(host.Command(kCmBasicData));
    }
    long double HeldRate() const { return Kind().GetDatiBase().Divisa2_Cambio.ToLongDouble(); }
    long double HeldMultiplier() const {
        return Kind().GetDatiBase().Divisa2_Molt.ToLongDouble();
    }
    // The label print dialog's layout, taken with OK.
    void Labels(const Atto& act) {
        ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [](pl::TDialog& d) {
            d.Press(StampaLabelDlg::LayoutButton);
            d.Press(pl::IDOK);
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        });
        ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, act);
        ASSERT_TRUE(host.Command(kCmPrintLabel1));
    }
    long double HeldLabelMargin() const {
        return dynamic_cast<KelRubrica&>(*doc->GetAction()).GetLayout(1).pageLeftMargin;
    }

    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

struct CampoDialogo {
    const char* name;
    Misura measure;
    int field;
    const char *shownEnglish, *shownGerman;  // the value the book holds, as the field shows it
    bool addressBook;
    void (DialogFieldRoads::*open)(const DialogFieldRoads::Atto&);
    long double (DialogFieldRoads::*held)() const;
};

// Add a line for another dialog field that shows a number or a length.
const CampoDialogo kCampi[] = {
    {"Width", Misura::Length, 19, "4.25 cm", "4,25 cm", false, &DialogFieldRoads::Width,
     &DialogFieldRoads::HeldWidth},
    {"Page setup, left margin", Misura::Length, DlgDefTabStampa::MarginLeft, "12.50 cm",
     "12,50 cm", false, &DialogFieldRoads::PageSetup, &DialogFieldRoads::HeldLeftMargin},
    {"Set up fields, page format, top margin", Misura::Length, DlgDefTabStampa::MarginTop,
     "1.75 cm", "1,75 cm", false, &DialogFieldRoads::PageFormat,
     &DialogFieldRoads::HeldTopMargin},
    {"Balance sheet margins, top", Misura::Length, Dlg_ReportMargini::kTop, "6.50 cm", "6,50 cm",
     false, &DialogFieldRoads::BalanceSheet, &DialogFieldRoads::HeldReportMargin},
    {"Label layout, page left", Misura::Length, DatiLabelDlg::PageLeft, "1.25 cm", "1,25 cm",
     true, &DialogFieldRoads::Labels, &DialogFieldRoads::HeldLabelMargin},
    {"Decimal points", Misura::Whole, 23, "3", "3", false, &DialogFieldRoads::Places,
     &DialogFieldRoads::HeldPlaces},
    {"Max value", Misura::Number, 19, "1000.5", "1000,5", false, &DialogFieldRoads::Maximum,
     &DialogFieldRoads::HeldMaximum},
    {"Exchange rate", Misura::Number, 61, "1.085", "1,085", false, &DialogFieldRoads::BasicData,
     &DialogFieldRoads::HeldRate},
    {"Multiplier", Misura::Number, 60, "2.5", "2,5", false, &DialogFieldRoads::BasicData,
     &DialogFieldRoads::HeldMultiplier},
};

// A text typed into a field of a measure: what the program then holds (a length in hundredths of
// a centimetre), or the words that refuse it at the field.
struct Digitazione {
    const char* settings;
    Misura measure;
    const char* typed;  // nullptr: OK on the field as it shows the value
    long double held;
    const char* said = nullptr;
};
constexpr long double kAsItWas = -1;

// Add a line for another text a field should read as the others of its measure do.
const Digitazione kDigitazioni[] = {
    {"en_US", Misura::Length, nullptr, kAsItWas},
    {"en_US", Misura::Length, "2.5", 250},
    {"en_US", Misura::Length, "1.250 cm", 125},
    {"en_US", Misura::Length, "2,5", kAsItWas, "Not a number"},
    {"de_DE", Misura::Length, nullptr, kAsItWas},
    {"de_DE", Misura::Length, "2,5", 250},
    {"de_DE", Misura::Length, "1.5 cm", 150},
    {"de_DE", Misura::Length, "1.250 cm", kAsItWas, "Reads as two numbers: type 1250 or 1,25"},
    {"en_US", Misura::Number, nullptr, kAsItWas},
    {"en_US", Misura::Number, "1.25", 1.25L},
    {"en_US", Misura::Number, "1,250", 1250},
    {"de_DE", Misura::Number, nullptr, kAsItWas},
    {"de_DE", Misura::Number, "1,25", 1.25L},
    {"de_DE", Misura::Number, "1.234,5", 1234.5L},
    {"de_DE", Misura::Number, "1.250", kAsItWas, "Reads as two numbers: type 1250 or 1,25"},
    {"en_US", Misura::Whole, nullptr, kAsItWas},
    {"en_US", Misura::Whole, "2", 2},
    {"en_US", Misura::Whole, "1.000", 1},
    {"de_DE", Misura::Whole, nullptr, kAsItWas},
    {"de_DE", Misura::Whole, "2", 2},
    {"de_DE", Misura::Whole, "1.000", kAsItWas, "Reads as two numbers: type 1000 or 1"},
};

TEST_P(DialogFieldRoads, AFieldShowsItsValueInTheRegionalFormAndReadsBackWhatItShowed) {
    const std::string settings = GetParam();
    ScopedUserLocale userLocale(pl::LocaleForPosixName(GetParam()));
    ScopedSetupInternazionale record;
    const std::string ledger = Ledger(), labels = AddressBook();
    for (const CampoDialogo& f : kCampi) {
        for (const Digitazione& t : kDigitazioni) {
            if (settings != t.settings || t.measure != f.measure) continue;
            const std::string where = settings + " " + f.name + ": " +
                                      (t.typed != nullptr ? "\"" + std::string(t.typed) + "\""
                                                          : std::string("as shown"));
            Open(f.addressBook ? labels : ledger);
            if (HasFatalFailure()) return;
            // What the field showed, read as the program's own form reads it.
            std::string shown = f.shownEnglish;
            if (f.measure == Misura::Length) shown = shown.substr(0, shown.find(' '));
            const long double asShown = std::strtold(shown.c_str(), nullptr) *
                                        (f.measure == Misura::Length ? 100 : 1);
            auto exam = std::make_shared<Esame>();
            const int field = f.field;
            const char* typed = t.typed;
            const bool refused = t.said != nullptr;
            const std::size_t boxes = ui.host.MessageBoxes().size();
            (this->*f.open)([this, exam, field, typed, refused](pl::TDialog& d) {
                exam->shown = d.GetDlgItemText(field);
                if (typed != nullptr) d.GetControl(field)->UserSetText(typed);
                if (refused) ui.host.AnswerMessageBox(pl::IDOK);  // the words at the field
                d.Press(pl::IDOK);
                exam->stayed = !d.HasEnded();
                if (exam->stayed) d.Press(pl::IDCANCEL);
            });
            EXPECT_EQ(exam->shown, settings == "de_DE" ? f.shownGerman : f.shownEnglish) << where;
            const long double now = (this->*f.held)();
            EXPECT_EQ(now, t.held == kAsItWas ? asShown : t.held) << where;
            EXPECT_EQ(exam->stayed, t.said != nullptr) << where << ": the dialog stayed";
            if (t.said != nullptr && ui.host.MessageBoxes().size() > boxes) {
                EXPECT_NE(ui.host.MessageBoxes()[boxes].text.find(t.said), std::string::npos)
                    << where << ": " << ui.host.MessageBoxes()[boxes].text;
            }
            EXPECT_EQ(ui.host.PendingAnswers(), 0) << where;
            app.reset();
        }
    }
}

std::string SettingsName(const ::testing::TestParamInfo<const char*>& given) {
    return std::string(given.param) == "de_DE" ? "German" : "English";
}

INSTANTIATE_TEST_SUITE_P(Settings, DialogFieldRoads, ::testing::Values("en_US", "de_DE"),
                         SettingsName);

INSTANTIATE_TEST_SUITE_P(Texts, CellTextRoads, ::testing::ValuesIn(TextGroups()), GroupName);
INSTANTIATE_TEST_SUITE_P(Held, HeldValueRoads, ::testing::ValuesIn(HeldGroups()), GroupName);
INSTANTIATE_TEST_SUITE_P(Copies, CellCopyRoads, ::testing::ValuesIn(CopyGroups()), GroupName);

}  // namespace
