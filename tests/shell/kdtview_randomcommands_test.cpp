// The grid's commands at random, in the program, on the books a bookkeeper keeps: a double-entry
// book with VAT (some with foreign currencies) or a cash book, their accounts with group rows and
// openings, columns of every type the user added, a protected row or a locked period, under
// English or German settings, from the states where commands are likeliest to break (rows all
// taken by an extraction, every column hidden, a cell at its length bound, the Selections and
// memorized-lines tables). After each step the test compares the rows with those it computes
// itself: an extraction keeps exactly the matching rows, a sort gives the computed order,
// Duplicate copies the selected rows, a command of the selection touches nothing outside it,
// undo and redo give back exactly the rows they took, and the cursor stands on a shown column.
// Each seed runs in a bounded child; its steps go to a file the parent reads back, so a failure
// names its seed and the steps that replay it.
#include "accounting/accountingcolumns.h"
#include "accounting/datibaseconta.h"
#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/clip.h"
#include "platform/headless/scripteduihost.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "platform/text.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/commanddriver.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "tables/colonnalist.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgfindreplaceprendidati.h"
#include "tables/dlgreplacesingle.h"
#include "tables/dlglistacampi.h"
#include "tables/dlglistaviste.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/barratesto.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/sorgentecopy.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kIdAccounts = 100, kIdTransactions = 103, kIdVatCodes = 110;
// The columns a bookkeeper adds to the accounts and transactions: a quantity of 3 decimals, a
// check mark and a time.
constexpr int kQuantity = 512, kChecked = 513, kAt = 514;

// One row as the checks see it: its non-empty cells in field order and what else the user gives
// a row. Its mark is left out: the kind's verdict on the row, which other tables decide.
struct Row {
    int protection = 0, style = 0;
    bool pageBreak = false;
    std::vector<std::pair<int, std::string>> cells;
    bool operator==(const Row&) const = default;
    std::string Text(int field) const {
        for (const auto& [f, text] : cells)
            if (f == field) return text;
        return {};
    }
};
using Rows = std::vector<Row>;

std::string Show(const Row& r);
void PrintTo(const Row& r, std::ostream* os) { *os << Show(r); }

Row RowOf(const TipoRiga& r) {
    Row out;
    out.protection = r.GetProtection();
    out.style = r.GetStyle();
    out.pageBreak = r.HasPageBreak();
    const ContCampo& store = r.GetFieldStore();
    for (const WChar* f = store.NextField(nullptr); f != nullptr; f = store.NextField(f)) {
        CStringA text;
        store.GetField(*f, text);
        if (text.HasText()) out.cells.emplace_back(*f, text.CStr());
    }
    std::sort(out.cells.begin(), out.cells.end());
    return out;
}

Rows RowsOf(const RigaList& list) {
    Rows out;
    for (int r = 0; r < list.RowCount(); ++r) {
        TipoRiga row;
        list.GetRow(r, row);
        out.push_back(RowOf(row));
    }
    return out;
}

std::string Show(const Row& r) {
    std::string s = "prot " + std::to_string(r.protection) + " style " + std::to_string(r.style) +
                    (r.pageBreak ? " break" : "") + " |";
    for (const auto& [f, text] : r.cells) s += " " + std::to_string(f) + "=" + text;
    return s;
}

// The rows that differ, each as it is and as it should be.
std::string Diff(const Rows& got, const Rows& want) {
    std::string s = got.size() == want.size() ? ""
                                              : std::to_string(got.size()) + " rows where " +
                                                    std::to_string(want.size()) + " should be\n";
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? Show(got[i]) : "none",
                          w = i < want.size() ? Show(want[i]) : "none";
        if (g != w) s += "  row " + std::to_string(i) + " is " + g + "\n     should be " + w + "\n";
    }
    return s;
}

[[maybe_unused]] std::string Show(const Rows& rows) {
    std::string s;
    for (size_t i = 0; i < rows.size(); ++i)
        s += "  " + std::to_string(i) + ": " + Show(rows[i]) + "\n";
    return s;
}

// The fields a user edits in a table: those of its columns the kind does not keep for itself.
// The kind's figures (balances, a row's postings, its marks) follow from these.
std::set<int> EditableFields(const KDTabDati& table) {
    std::set<int> out;
    const ColonnaList& columns = table.GetColumnList();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        TipoColonna column;
        if (columns.GetColumnAt(i, column) && !column.IsAlwaysProtected())
            out.insert(column.GetFieldNumber());
    }
    return out;
}

Row Editable(const Row& r, const std::set<int>& editable) {
    Row out = r;
    out.cells.clear();
    for (const auto& cell : r.cells)
        if (editable.count(cell.first) == 1) out.cells.push_back(cell);
    return out;
}

Rows Editable(const Rows& rows, const std::set<int>& editable) {
    Rows out;
    for (const Row& r : rows) out.push_back(Editable(r, editable));
    return out;
}

// A copy the grid pastes or duplicates: its own row, unprotected.
Row Unprotected(Row r) {
    r.protection = 0;
    return r;
}

std::string Upper(std::string s) {
    pl::CharUpperBuff(s.data(), static_cast<u32>(s.size()));
    return s;
}

// A run of one to three letters of the text, from a letter at random; empty without one.
std::string LettersOf(const std::string& text, std::mt19937& rng) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i]))) starts.push_back(i);
    if (starts.empty()) return {};
    size_t at = starts[std::uniform_int_distribution<size_t>(0, starts.size() - 1)(rng)];
    size_t end = at;
    const size_t length = std::uniform_int_distribution<size_t>(1, 3)(rng);
    while (end < text.size() && end - at < length &&
           std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    return text.substr(at, end - at);
}

std::string CaseTurned(std::string s) {
    for (char& c : s)
        c = std::isupper(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

long double Number(const std::string& stored) {
    return stored.empty() ? 0 : std::strtold(stored.c_str(), nullptr);
}

int Digits(const std::string& text, size_t from, size_t count) {
    int n = 0;
    for (size_t i = from; i < from + count; ++i) n = n * 10 + (i < text.size() ? text[i] - '0' : 0);
    return n;
}

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A time as the program keeps it: nine digits, whether an earlier import left six.
std::string NineDigits(const std::string& time) {
    char nine[16];
    std::snprintf(nine, sizeof nine, "%02d%02d%02d%03d", Digits(time, 0, 2), Digits(time, 2, 2),
                  Digits(time, 4, 2), Digits(time, 6, 3));
    return nine;
}

// What a column compares and sorts by: a figure, a date's or a mark's digits, a time of either
// stored form.
long double OrderValue(u32 type, const std::string& stored) {
    return type == TipoDefCampo::Time && !stored.empty() ? Number(NineDigits(stored))
                                                         : Number(stored);
}

// The stored digits a column of that type takes, read in the stored form, as a piece replaced
// inside a cell leaves them; none when the column refuses them.
std::optional<std::string> StoredReading(const TipoDefCampo& def, const std::string& text) {
    if (text.empty()) return text;
    switch (def.GetType()) {
    case TipoDefCampo::Number:
    case TipoDefCampo::Amount: {
        // Digits with one point, the stored form; a figure made of them is compared by value.
        const size_t point = text.find('.');
        const std::string whole = text.substr(text[0] == '-' ? 1 : 0, point - (text[0] == '-'));
        if (whole.empty() || !AllDigits(whole) ||
            (point != std::string::npos && !AllDigits(text.substr(point + 1))))
            return std::nullopt;
        DecimalFormat format;
        def.GetDecimalFormat(format);
        if (point != std::string::npos &&
            static_cast<int>(text.size() - point - 1) > format.decimals)
            return std::nullopt;  // the test never makes one finer than its column
        return text;
    }
    case TipoDefCampo::Date: {
        if (text.size() != 8 || !AllDigits(text)) return std::nullopt;
        const int year = Digits(text, 0, 4), month = Digits(text, 4, 2), day = Digits(text, 6, 2);
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
        return text;
    }
    case TipoDefCampo::Time: {
        if (!AllDigits(text) || text.size() > 9) return std::nullopt;
        if (Number(text) == 0) return std::string();
        const int h = Digits(text, 0, 2), m = Digits(text, 2, 2), s = Digits(text, 4, 2),
                  ms = Digits(text, 6, 3);
        if (m > 59 || s > 59 || h > 24 || (h == 24 && m + s + ms > 0)) return std::nullopt;
        return NineDigits(text);
    }
    case TipoDefCampo::TrueFalse:
        if (text == "1") return text;
        if (text == "0") return std::string();
        return std::nullopt;
    default:
        if (def.GetMaxLength() >= 0 && static_cast<int>(text.size()) > def.GetMaxLength())
            return std::nullopt;
        return def.IsAllCaps() ? Upper(text) : text;
    }
}

// The same value, as a column of that type holds it: figures by their value.
bool SameValue(u32 type, const std::string& a, const std::string& b) {
    if (type == TipoDefCampo::Number || type == TipoDefCampo::Amount)
        return Number(a) == Number(b) && (a.empty() == b.empty() || Number(a) == 0);
    return a == b;
}

// A text another program put on the clipboard, as the grid reads a cell of it: a cell that a
// quote opens and closes is quoted, a doubled quote inside standing for one.
std::string Unquoted(const std::string& cell) {
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return cell;
    std::string out;
    for (size_t i = 1; i + 1 < cell.size(); ++i) {
        if (cell[i] == '"') {
            if (cell[i + 1] != '"' || i + 2 >= cell.size()) return cell;
            ++i;
        }
        out += cell[i];
    }
    return out;
}

// A cell's text written to the clipboard as another program writes one that holds a quote.
std::string Quoted(const std::string& cell) {
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A text the user gives a column, in UTF-8 as the keyboard or another program gives it, and the
// stored text the column must take for it; none when it is refused at the cell.
struct Typed {
    std::string text;
    std::optional<std::string> stored;
};

// What the test expects of a step, for the rows of one table; every other table keeps what its
// user edits.
struct Expect {
    enum Kind {
        Unchecked,  // nothing about the rows
        Same,       // every row as it was
        Cells,      // only the rows listed, and there only the fields listed (or any)
        Sequence,   // the rows the test computed, as the user edits them
        Exact,      // the rows as they were at a known moment
        Shuffle,    // the same rows in any order
    };
    Kind kind = Same;
    KDTabDati* table = nullptr;
    std::set<int> rows;
    std::set<int> fields;     // Cells: the user's fields that may change in those rows
    bool anyField = false;    // Cells: the kind fills other fields of the row too
    bool attributes = false;  // Cells: protection, style or page break of those rows
    // Cells: a changed cell takes the value listed for it (of its column's type), and a listed
    // cell must take it unless it may keep its own; a cell of anyValue may take any.
    bool onlyListed = false;
    struct Want {
        std::string value;
        bool mayKeep = false;
        std::vector<std::string> completions;  // or the typed text completed as the bar proposed
        bool Takes(u32 type, const std::string& got) const {
            return SameValue(type, got, value) ||
                   std::find(completions.begin(), completions.end(), got) != completions.end();
        }
    };
    std::map<std::pair<int, int>, Want> values;  // (row, field)
    std::set<std::pair<int, int>> anyValue;
    bool extraEmptyRow = false;        // Cells: Enter past the last cell may add an empty row
    Rows rowsAfter;                    // Sequence, Exact
    bool orSame = false;               // the command may also be refused whole
    std::set<const KDTabDati*> fills;  // tables it may fill besides
    std::optional<Rows> selections;    // the rows the Selections table must hold
    std::optional<int> undo, redo;     // Undo or Redo: the name of the step at the head (-1 none)
    int from = -1;                     // Exact: the step before which the rows were so
    bool noStep = false;               // the history's head stays as it was
    std::optional<bool> question;      // whether the extraction asks before taking every row
    std::string mismatch;              // what the command did against the test's reckoning
};

// A fresh host of dialogs and boxes for each step: a script a command did not use never
// answers the next one's; a box no script answers is cancelled.
struct StepUi {
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> install{&host};
};

enum class Book { DoubleEntry, Currencies, CashBook };
enum class Guard { None, Protected, Locked };

class RandomCommands : public ShellApp, public ::testing::WithParamInterface<unsigned> {
protected:
    // --- the book ----------------------------------------------------------------------------

    static void AddUserColumns(KDTabDati& table, int after) {
        const struct {
            const char* name;
            int field;
            u32 type;
        } columns[] = {{"Quantity", kQuantity, TipoDefCampo::Number},
                       {"Checked", kChecked, TipoDefCampo::TrueFalse},
                       {"At", kAt, TipoDefCampo::Time}};
        // Each goes right after the given field, before the one inserted just before it.
        for (int i = 2; i >= 0; --i) {
            TipoDefCampo def(columns[i].type);
            def.SetMaxLength(20);
            if (columns[i].type == TipoDefCampo::Number) def.SetDecimalFormat(3, true);
            TipoColonna column(CStringA(columns[i].name), columns[i].field, def, 200);
            column.SetHeader(CStringA(columns[i].name));
            column.SetAlignment(TipoColonna::AlignRight);
            table.GetViews().InsertColumnAfter(column, after);
        }
    }
    // The user's columns filled row by row: a quantity, a mark on every other row, a time.
    static void FillUserColumns(KDTabDati& table, bool skipGroups) {
        static const char* const quantities[] = {"1.125", "12.5", "", "250.25", "0.5", "3"};
        // Two of the times in the six digits an earlier import kept.
        static const char* const times[] = {"083000000", "235959",    "",
                                            "093000",    "123000000", "000000000"};
        RigaList& rows = table.GetRows();
        for (int r = 0, n = 0; r < rows.RowCount(); ++r) {
            TipoRiga* row = rows.RowAt(r);
            if (skipGroups && !row->FieldText(conto::Account).HasText()) continue;
            row->SetFieldText(kQuantity, CStringA(quantities[n % 6]));
            row->SetFieldText(kChecked, CStringA(n % 2 == 0 ? "1" : ""));
            row->SetFieldText(kAt, CStringA(times[n % 6]));
            ++n;
        }
    }

    std::string WriteDoubleEntry(int variant) {
        const std::string path = files.File("book.ac2");
        DoubleEntryLedger ledger(variant);
        ledger.AddChartOfAccounts();
        ledger.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
        KDTabDati& transactions = ledger.Transactions();
        AddUserColumns(ledger.Accounts(), conto::Description);
        AddUserColumns(transactions, mov::Amount);
        transactions.GetRows().RemoveAll();
        const struct {
            const char *date, *doc, *description, *debit, *credit, *amount, *vat;
        } rows[] = {
            {"20250105", "1", "Sale of goods", "1000", "3000", "1200", "V1"},
            {"20250112", "2", "Rent January", "4200", "1000", "800", ""},
            {"20250120", "3", "Purchase of stock", "1200", "2000", "450.5", "V2"},
            {"20250203", "4", "sale abroad", "1100", "3000", "2500", ""},
            {"20250215", "", "Cash deposit", "1000", "2800", "150", ""},
            {"20250301", "6", "Sale of services", "1000", "3000", "1234.5", "V1"},
            {"20250310", "7", "Refund", "3000", "1000", "99.95", ""},
            {"20250401", "8", "Bank fee", "4200", "1000", "12.5", ""},
        };
        for (const auto& r : rows)
            ledger.AddStoredTransaction({{mov::Date, r.date},
                                         {mov::Doc, r.doc},
                                         {mov::Description, r.description},
                                         {mov::AcctDebit, r.debit},
                                         {mov::AcctCredit, r.credit},
                                         {mov::Amount, r.amount},
                                         {mov::VatCode, r.vat}});
        if (ledger.Currencies())
            ledger.AddStoredTransaction({{mov::Date, "20250220"},
                                         {mov::Description, "Dollars in"},
                                         {mov::AcctDebit, "1010"},
                                         {mov::AcctCredit, "3000"},
                                         {mov::ChangeCurrency, "USD"},
                                         {mov::CurrencyAmt, "100"},
                                         {mov::ChangeRate, "0.9"},
                                         {mov::Amount, "90"}});
        FillUserColumns(transactions, false);
        FillUserColumns(ledger.Accounts(), true);
        ledger.kind->RecheckAccounting();
        Guarded(guard, ledger.kind->GetDatiBase(), transactions, mov::Amount, 0);
        ledger.kind->WriteBasicData();
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        return path;
    }

    std::string WriteCashBook() {
        const std::string path = files.File("cash.ac2");
        CashBookDocument d(110);
        d.Base().DataRegistrazioneObbligatoria = 0;
        AddUserColumns(*d.categories, cassa::kCatDescription);
        AddUserColumns(*d.transactions, cassa::kTrDecrease);
        d.transactions->GetRows().RemoveAll();
        const struct {
            const char *date, *doc, *description, *category, *increase, *decrease;
        } rows[] = {
            {"20250105", "1", "Shop sales", "SALES", "1200", ""},
            {"20250112", "2", "Stock bought", "COSTS", "", "450.5"},
            {"20250120", "3", "sales at the fair", "SALES", "99.95", ""},
            {"20250203", "", "Repairs", "COSTS", "", "80"},
            {"20250301", "5", "Shop sales", "SALES", "1234.5", ""},
            {"20250310", "6", "Refund", "SALES", "", "12.5"},
        };
        for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
            EXPECT_TRUE(d.Write(r, kFieldTransDate, rows[r].date));
            EXPECT_TRUE(d.Write(r, kFieldTransDoc, rows[r].doc));
            EXPECT_TRUE(d.Write(r, cassa::kTrDescription, rows[r].description));
            EXPECT_TRUE(d.Write(r, cassa::kTrCategory, rows[r].category));
            if (*rows[r].increase) {
                EXPECT_TRUE(d.Write(r, cassa::kTrIncrease, rows[r].increase));
            }
            if (*rows[r].decrease) {
                EXPECT_TRUE(d.Write(r, cassa::kTrDecrease, rows[r].decrease));
            }
        }
        FillUserColumns(*d.transactions, false);
        FillUserColumns(*d.categories, true);
        d.kind->RecheckAccounting();
        Guarded(guard, d.Base(), *d.transactions, cassa::kTrIncrease, cassa::kTrDecrease);
        d.kind->WriteBasicData();
        d.book.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(d.book.doc, CStringA(path.c_str())));
        return path;
    }

    // A row the user protected, or January locked.
    static void Guarded(Guard how, DatiBaseConta& base, KDTabDati& transactions, int add,
                        int subtract) {
        if (how == Guard::Protected) transactions.GetRows().RowAt(3)->SetProtection(1);
        if (how == Guard::Locked) {
            EXPECT_TRUE(
                ApplyTransactionLock(base, transactions, CStringA("20250131"), add, subtract));
        }
    }

    void Open(const std::string& path) {
        StartOn(path, doc, window);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ui.host.Unexpected().empty()) << ui.host.Unexpected().front();
        // A small window: fewer cells to paint at each step, and more scrolling.
        Frame()->MoveWindow(pl::TRect(0, 0, 800, 500));
        host.Flush();
    }

    // --- the grid ----------------------------------------------------------------------------

    KDTView* View() const { return dynamic_cast<KDTView*>(window->GetCurrentView()); }
    KDTabDati* Table() const { return View()->GetTabDati(); }
    pl::TWindow& Grid() const { return *dynamic_cast<FinestraDati*>(window); }
    StoriaUndo& History() const { return *doc->GetUndoHistory(); }
    pl::ScriptedUiHost& Host() { return step->host; }

    void Command(int id) { host.Command(id); }
    void Key(u32 vk, pl::KeyMods mods = {}) { host.PressKey(vk, mods); }

    // The field under a column of the view; 0 when the view shows no such column.
    int FieldAt(int column) const {
        TipoColonna shown;
        if (column < 0 || column >= View()->GetColumnCount() ||
            !View()->GetColumns().GetColumnAt(column, shown))
            return 0;
        return shown.GetFieldNumber();
    }
    bool ColumnOf(int field, TipoColonna& out) const {
        return Table()->GetColumnList().GetColumn(field, out);
    }
    // The block from (r1, c1) to (r2, c2) as far as the view reaches, the cursor on its first
    // cell, as a drag over it selects.
    void Select(int r1, int c1, int r2, int c2) {
        KDTView* v = View();
        v->GoToCell(r1, c1);
        v->GetSelection().SetExtent(Posizione(std::min(r2, std::max(v->GetRowCount() - 1, 0)),
                                              std::min(c2, std::max(v->GetColumnCount() - 1, 0))));
    }
    // Whole rows, as Shift+Space and Shift+Down select them.
    void SelectRows(int r1, int r2) {
        View()->GoToCell(r1, 0);
        Key(pl::VK_SPACE, {.shift = true});
        for (int r = r1; r < r2; ++r) Key(pl::VK_DOWN, {.shift = true});
    }
    // The selected rows and the fields of the selected columns.
    std::pair<std::set<int>, std::set<int>> Selected() const {
        const ZonaSelezione& s = View()->GetSelection();
        std::set<int> rows, fields;
        for (int r = s.GetTopLeft().GetRow(); r <= s.GetBottomRight().GetRow(); ++r) rows.insert(r);
        for (int c = s.GetTopLeft().GetColumn(); c <= s.GetBottomRight().GetColumn(); ++c)
            fields.insert(FieldAt(c));
        return {rows, fields};
    }
    Expect SelectionExpect(bool anyField) const {
        Expect e;
        e.kind = Expect::Cells;
        e.table = Table();
        std::tie(e.rows, e.fields) = Selected();
        e.anyField = anyField;
        return e;
    }

    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
    }

    // A text the user types into a column of that type, in the settings of the run, and what
    // the column keeps of it; some are refused. Figures in either form of the settings and with
    // the thousands shortcut, texts with quotes and accents, and one with a character the code
    // page lacks.
    Typed TypedText(const TipoColonna& column) {
        const TipoDefCampo& def = column.GetFieldDef();
        Typed t;
        switch (def.GetType()) {
        case TipoDefCampo::Amount:
            t = german ? Pick<Typed>({{"1.234,50", "1234.5"},
                                      {"12", "12"},
                                      {"-0,5", "-0.5"},
                                      {"12abc", {}},
                                      {"", ""},
                                      {"99,95", "99.95"},
                                      {"1,5m", "1500"},
                                      {"1.500", "1500"}})
                       : Pick<Typed>({{"1,234.50", "1234.5"},
                                      {"12", "12"},
                                      {"-0.5", "-0.5"},
                                      {"12abc", {}},
                                      {"", ""},
                                      {"99.95", "99.95"},
                                      {"1.5m", "1500"},
                                      {"1,5m", {}}});
            break;
        case TipoDefCampo::Number:
            t = german ? Pick<Typed>({{"0,125", "0.125"},
                                      {"2", "2"},
                                      {"1.000,5", "1000.5"},
                                      {"x", {}},
                                      {"", ""},
                                      {"1.125", "1125"},
                                      {"1,5m", "1500"}})
                       : Pick<Typed>({{"0.125", "0.125"},
                                      {"2", "2"},
                                      {"1,000.5", "1000.5"},
                                      {"x", {}},
                                      {"", ""},
                                      {"12m", "12000"},
                                      {"1.5m", "1500"}});
            break;
        case TipoDefCampo::Date:
            t = german ? Pick<Typed>({{"01.03.2025", "20250301"},
                                      {"15.01.2025", "20250115"},
                                      {"32.13.2025", {}},
                                      {"", ""}})
                       : Pick<Typed>({{"3/1/2025", "20250301"},
                                      {"1/15/2025", "20250115"},
                                      {"13/32/2025", {}},
                                      {"", ""}});
            break;
        case TipoDefCampo::Time:
            t = Pick<Typed>({{"12:30", "123000000"},
                             {"23:59:59", "235959000"},
                             {"235959", "235959000"},
                             {"25:00", {}},
                             {"", ""}});
            break;
        case TipoDefCampo::TrueFalse:
            t = Pick<Typed>({{"Yes", "1"}, {"No", ""}, {"1", "1"}, {"maybe", {}}});
            break;
        default:
            t = Pick<Typed>({{"Sale", "Sale"},
                             {"rent", "rent"},
                             {"1000", "1000"},
                             {"3000", "3000"},
                             {"SALES", "SALES"},
                             {"V1", "V1"},
                             {"x", "x"},
                             {"", ""},
                             {"\"7\"", "\"7\""},
                             {"a\"b", "a\"b"},
                             {"Caf\xC3\xA9", "Caf\xE9"},
                             {"\xC5\x81\xC3\xB3\x64\xC5\xBA", {}}});
            if (t.stored && def.IsAllCaps()) t.stored = Upper(*t.stored);
            break;
        }
        // A figure finer than its column is rounded to the column's places, half away from 0.
        const u32 type = def.GetType();
        if ((type == TipoDefCampo::Number || type == TipoDefCampo::Amount) && t.stored &&
            !t.stored->empty()) {
            DecimalFormat format;
            def.GetDecimalFormat(format);
            if (format.decimals >= 0) {
                const long double scale = std::pow(10.0L, format.decimals);
                char rounded[64];
                std::snprintf(rounded, sizeof rounded, "%.*Lf", format.decimals,
                              std::round(Number(*t.stored) * scale) / scale);
                t.stored = rounded;
            }
        }
        return t;
    }

    // --- the start of a seed -----------------------------------------------------------------

    void HideEveryColumn() {
        KDTabDati* table = Table();
        TipoVisteList views = table->GetViews();
        ColonnaList columns;
        const int id = View()->GetCurrentViewId();
        views.GetView(columns, id);
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
            TipoColonna column;
            if (!columns.GetColumnAt(i, column)) continue;
            column.SetVisible(false);
            columns.ReplaceColumn(column);
        }
        views.StoreView(columns);
        table->SetViews(views);
        window->ShowTable(table->GetId(), id, -1, -1);
    }

    // The starting state of a seed; its name for the trace.
    std::string Begin() {
        window->ShowTable(Below(3) == 0 ? kIdAccounts : kIdTransactions, -1, -1, -1);
        switch (Below(7)) {
        case 0: return "as opened";
        case 1: Key(pl::VK_END, {.ctrl = true}); return "cursor at the end";
        case 2: HideEveryColumn(); return "every column hidden";
        case 3: {
            // The description of the last row at its bound.
            KDTabDati* table = Table();
            const int field =
                table->GetId() == kIdTransactions ? int{mov::Description} : int{conto::Description};
            TipoDefCampo def;
            if (!table->GetFieldDef(field, def)) return "as opened";
            const int row = table->RowCount() - 1;
            CStringA full(std::string(static_cast<size_t>(def.GetMaxLength()), 'm').c_str());
            EXPECT_TRUE(table->SetCellText(row, field, full));
            return "a cell at its length bound";
        }
        case 4: {
            // Every row taken by an extraction, where the table allows one: no field is a
            // value no row has.
            Host().ScriptDialog(DlgScegliPerEstrazione::kTemplateId, [](pl::TDialog& d) {
                d.GetControl(DlgScegliPerEstrazione::kFieldId)->UserSelect(0);
                d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(1);
                d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText("zzz");
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            // The program asks before it takes them all.
            Host().AnswerMessageBox(pl::IDYES);
            Command(CmExtractRowsId);
            return "rows taken by an extraction";
        }
        case 5: {
            // The Selections table, from every row of the transactions.
            window->ShowTable(kIdTransactions, -1, -1, -1);
            Host().ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                d.GetControl(DlgInputBox::kEditId)->UserSetText("*");
                d.Press(pl::IDOK);
            });
            Command(CmCopyToSelectionsId);
            return "the Selections table";
        }
        default:
            // Two rows memorized, then the memorized lines shown.
            SelectRows(0, 1);
            Command(CmToMemorizedId);
            Command(CmMemorizedLinesId);
            return "the memorized lines";
        }
    }

    // --- the steps ---------------------------------------------------------------------------

    // A row command that asks for its count unless whole rows are selected: where it starts
    // and the count it goes by (0: refused or none).
    struct RowCount {
        int start = 0;
        int count = 0;
    };
    std::string WithRowCount(int commandId, const std::string& name, RowCount& rc) {
        const ZonaSelezione& s = View()->GetSelection();
        rc.start = s.GetTopLeft().GetRow();
        auto counted = std::make_shared<int>(s.RowCount());
        std::string given = "whole rows";
        if (!s.IsRowSelection()) {
            const std::string count =
                Pick<std::string>({"1", "2", "3", "1", "2", "0", "x", "99", "4000001"});
            given = "count " + count;
            Host().ScriptDialog(DlgInputBox::kTemplateId, [count, counted](pl::TDialog& d) {
                d.GetControl(DlgInputBox::kEditId)->UserSetText(count);
                d.Press(pl::IDOK);
                *counted = d.HasEnded() ? std::max(std::atoi(count.c_str()), 0) : 0;
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
        }
        Command(commandId);
        rc.count = *counted;
        return name + ", " + given;
    }

    // A value of the field in one of the rows, mostly one that is not empty: what a user sees
    // and asks for.
    std::string ValueOf(const Rows& rows, int field) {
        std::vector<std::string> values;
        for (const Row& r : rows)
            if (const std::string v = r.Text(field); !v.empty()) values.push_back(v);
        if (values.empty() || Below(4) == 0)
            return rows.empty()
                       ? std::string()
                       : rows[static_cast<size_t>(Below(static_cast<int>(rows.size())))].Text(
                             field);
        return Pick(values);
    }

    // A stored value as the user types it into the cell's editor, and as the grid shows it.
    std::string Edited(const TipoColonna& column, const std::string& stored) const {
        CStringA text(stored.c_str());
        column.GetFieldDef().FormatForDisplay(text, doc->GetLanguageId());
        return text.CStr();
    }
    std::string Shown(const TipoColonna& column, const std::string& stored) const {
        CStringA text(stored.c_str());
        if (!column.GetFieldDef().ApplyFormat(text, column.GetFormat(), View()->GetLanguage()))
            return column.GetFieldDef().GetType() == TipoDefCampo::Text ? stored : std::string();
        return text.CStr();
    }

    // The extraction's condition chosen in its dialog, and the rows the test keeps for it. A
    // condition no row meets asks first, and the user answers either way.
    std::string Extract(Expect& e) {
        KDTabDati* table = Table();
        const ColonnaList& list = table->GetColumnList();
        // 0, no condition, is refused at the dialog; the comparisons and "$" come more often.
        const int op = Below(2) == 0 ? 7 : Pick<int>({0, 1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 7, 8, 9});
        int entry = EntryOf(list);
        TipoColonna column;
        const Rows before = RowsOf(table->GetRows());
        if (op == 7) {
            // A column that holds some values; above all the descriptions, where the words are.
            std::vector<int> filled;
            for (int i = 0; i < list.GetColumnCount(); ++i)
                if (list.GetColumnAt(i, column) &&
                    std::any_of(before.begin(), before.end(), [&](const Row& r) {
                        return !r.Text(column.GetFieldNumber()).empty();
                    }))
                    filled.push_back(i + 1);
            entry = filled.empty() ? 0 : Pick(filled);
            if (int at = 0; Below(2) == 0 && list.FindColumn(mov::Description, at)) entry = at + 1;
        }
        const bool hasColumn = entry > 0 && list.GetColumnAt(entry - 1, column);
        const u32 type = hasColumn ? column.GetFieldDef().GetType() : TipoDefCampo::Text;
        const bool upper = (type == TipoDefCampo::Text || op == 7) && Below(3) == 0;
        // The comparison: a value of a row, as the user sees it, or a text of its own.
        std::string stored, typed;
        bool readable = true;  // the dialog takes the text
        const bool fromRow = hasColumn && !before.empty() && Below(4) != 0;
        if (fromRow) {
            stored = ValueOf(before, column.GetFieldNumber());
            typed = Edited(column, stored);
            if (op == 7) {
                // A piece of the text the grid shows, its case turned most often: found then
                // only with the box ticked.
                const std::string shown = Shown(column, stored);
                if (type == TipoDefCampo::Text) {
                    if (const std::string piece = LettersOf(shown, rng); !piece.empty())
                        typed = piece;
                } else if (!shown.empty()) {
                    const size_t at = static_cast<size_t>(Below(static_cast<int>(shown.size())));
                    typed = shown.substr(at, static_cast<size_t>(1 + Below(4)));
                }
                if (Below(3) != 0) typed = CaseTurned(typed);
            }
        } else if (type == TipoDefCampo::Text) {
            typed = Pick<std::string>({"Sale", "sale", "sale", "e", "1", ""});
        } else {
            const Typed t = TypedText(column);
            typed = t.text;
            stored = t.stored.value_or("");
            // Read as the column reads a typed cell; "$" and the tests of emptiness take any.
            readable = t.stored.has_value() || op == 7 || op == 8 || op == 9;
        }
        auto confirmed = std::make_shared<bool>(false);
        Host().ScriptDialog(DlgScegliPerEstrazione::kTemplateId,
                            [entry, op, typed, upper, confirmed](pl::TDialog& d) {
                                d.GetControl(DlgScegliPerEstrazione::kFieldId)->UserSelect(entry);
                                d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(op);
                                d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText(typed);
                                if (upper)
                                    d.GetControl(DlgScegliPerEstrazione::kUpperId)->UserClick();
                                d.Press(pl::IDOK);
                                *confirmed = d.HasEnded();
                                if (!*confirmed) d.Press(pl::IDCANCEL);
                            });
        // No row meets it: the question comes, answered either way.
        const bool yes = Below(2) == 0;
        Host().AnswerMessageBox(yes ? pl::IDYES : pl::IDNO);
        const bool guarded =
            table->IsProtected() ||
            std::any_of(before.begin(), before.end(), [](const Row& r) { return r.protection; });
        Command(CmExtractRowsId);
        const std::string name = "Extract entry " + std::to_string(entry) + " op " +
                                 std::to_string(op) + " \"" + typed + "\"" +
                                 (upper ? " upper" : "");
        // A table with protected rows refuses before the dialog, and no condition at it.
        if (guarded || op == 0) {
            if (*confirmed) e.mismatch = "the extraction ran on a table it must refuse";
            return name + ", not run";
        }
        if (*confirmed != readable)
            e.mismatch = *confirmed ? "the dialog took a text the column cannot read"
                                    : "the dialog refused a text the column reads";
        if (!*confirmed) return name + ", not run";
        // The comparisons 1 to 6 read the text as a typed cell of the column: a figure, a date,
        // a time or a mark by its value, a text as the column keeps it; "$" looks in the text
        // the grid shows.
        const bool byNumber = hasColumn && type != TipoDefCampo::Text && op >= 1 && op <= 6;
        const long double number = OrderValue(type, stored);
        std::string text = typed;
        if (op >= 1 && op <= 6 && hasColumn && column.GetFieldDef().IsAllCaps()) text = Upper(text);
        if (upper) text = Upper(text);
        Rows kept;
        for (const Row& row : before) {
            // No field chosen: every row's value is empty.
            std::string value = hasColumn ? row.Text(column.GetFieldNumber()) : std::string();
            bool keep = false;
            if (op >= 1 && op <= 6) {
                int order = 0;
                if (byNumber) {
                    const long double v = OrderValue(type, value);
                    order = v < number ? -1 : (number < v ? 1 : 0);
                } else {
                    if (upper) value = Upper(value);
                    order = op <= 2 ? (value == text ? 0 : 1) : pl::CompareText(value, text);
                }
                keep = op == 1   ? order == 0
                       : op == 2 ? order != 0
                       : op == 3 ? order > 0
                       : op == 4 ? order < 0
                       : op == 5 ? order >= 0
                                 : order <= 0;
            } else if (op == 7) {
                // An empty text occurs nowhere, and nothing occurs in an empty cell.
                const std::string shown = hasColumn && !value.empty() ? Shown(column, value) : "";
                keep =
                    !text.empty() && (upper ? Upper(shown) : shown).find(text) != std::string::npos;
            } else {
                keep = (op == 8) == value.empty();
            }
            if (keep) kept.push_back(row);
        }
        e.question = !before.empty() && kept.empty();
        if (*e.question && !yes) {
            e.kind = Expect::Same;
            e.noStep = true;
            return name + ", asked, No";
        }
        e.kind = Expect::Sequence;
        e.rowsAfter = kept;
        return name + (*e.question ? ", asked, Yes" : "");
    }

    // The sort's keys chosen in its dialog, and the order the test gives the rows for them.
    std::string Sort(Expect& e) {
        KDTabDati* table = Table();
        const ColonnaList& list = table->GetColumnList();
        // A key's entry, its direction and, for a text, natural order (ticked at first).
        struct Key {
            int entry = 0;
            bool descending = false, natural = false;
        };
        std::vector<Key> keys(1 + Below(2));
        for (Key& k : keys) {
            k.entry = std::max(EntryOf(list), 1);
            // Transactions are sorted by their date or their description above all.
            if (int at = 0;
                &k == &keys[0] && Below(2) == 0 &&
                list.FindColumn(Below(2) == 0 ? int{kFieldTransDate} : int{mov::Description}, at))
                k.entry = at + 1;
            k.descending = Below(2) == 0;
            k.natural = Below(2) == 0;  // here: untick it
        }
        const bool flipRange = Below(4) == 0;
        struct Chosen {
            bool confirmed = false, range = false;
            std::vector<Key> keys;
        };
        auto chosen = std::make_shared<Chosen>();
        Host().ScriptDialog(DlgScegliCampiPerSort::kTemplateId, [keys, flipRange,
                                                                 chosen](pl::TDialog& d) {
            for (size_t i = 0; i < keys.size(); ++i) {
                d.GetControl(DlgScegliCampiPerSort::kKeyCombo[i])->UserSelect(keys[i].entry);
                d.Press(keys[i].descending ? DlgScegliCampiPerSort::kDescending[i]
                                           : DlgScegliCampiPerSort::kAscending[i]);
                if (keys[i].natural) d.GetControl(DlgScegliCampiPerSort::kNumber[i])->UserClick();
            }
            if (flipRange) d.GetControl(DlgScegliCampiPerSort::kSelectedRowsId)->UserClick();
            // What the dialog holds now is what the sort goes by.
            for (int i = 0; i < 3; ++i) {
                const int entry = d.GetControl(DlgScegliCampiPerSort::kKeyCombo[i])->GetSelIndex();
                if (entry < 1) continue;
                chosen->keys.push_back(
                    {entry, d.IsDlgButtonChecked(DlgScegliCampiPerSort::kAscending[i]) == 0,
                     d.IsDlgButtonChecked(DlgScegliCampiPerSort::kNumber[i]) != 0});
            }
            chosen->range = d.IsDlgButtonChecked(DlgScegliCampiPerSort::kSelectedRowsId) != 0;
            d.Press(pl::IDOK);
            chosen->confirmed = d.HasEnded();
            if (!chosen->confirmed) d.Press(pl::IDCANCEL);
        });
        const ZonaSelezione& s = View()->GetSelection();
        const int top = s.GetTopLeft().GetRow(), bottom = s.GetBottomRight().GetRow();
        const Rows before = RowsOf(table->GetRows());
        Command(CmSortRowsId);
        std::string name = "Sort";
        for (const Key& k : chosen->keys)
            name += " entry " + std::to_string(k.entry) + (k.descending ? " down" : " up") +
                    (k.natural ? " natural" : "");
        if (chosen->range) name += ", rows " + std::to_string(top) + "-" + std::to_string(bottom);
        if (!chosen->confirmed) return name + ", not run";
        int first = 0, last = static_cast<int>(before.size()) - 1;
        if (chosen->range) {
            first = top;
            last = std::min(bottom, last);
        }
        std::vector<int> order(before.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        auto compare = [&](int a, int b) {
            for (const Key& k : chosen->keys) {
                TipoColonna column;
                list.GetColumnAt(k.entry - 1, column);
                const int field = column.GetFieldNumber();
                const std::string x = before[static_cast<size_t>(a)].Text(field);
                const std::string y = before[static_cast<size_t>(b)].Text(field);
                int c = 0;
                if (const u32 type = column.GetFieldDef().GetType(); type != TipoDefCampo::Text) {
                    const long double vx = OrderValue(type, x), vy = OrderValue(type, y);
                    c = vx < vy ? -1 : (vy < vx ? 1 : 0);
                } else {
                    c = k.natural ? pl::CompareNatural(x, y) : pl::CompareText(x, y);
                }
                if (k.descending) c = -c;
                if (c != 0) return c < 0;
            }
            return false;
        };
        if (first < last)
            std::stable_sort(order.begin() + first, order.begin() + last + 1, compare);
        e.kind = Expect::Sequence;
        for (int i : order) e.rowsAfter.push_back(before[static_cast<size_t>(i)]);
        return name;
    }

    // A column of the view that holds figures, dates or times.
    bool IsFigureColumn(int column) const {
        TipoColonna shown;
        if (!ColumnOf(FieldAt(column), shown)) return false;
        const u32 type = shown.GetFieldDef().GetType();
        return type == TipoDefCampo::Number || type == TipoDefCampo::Amount ||
               type == TipoDefCampo::Date || type == TipoDefCampo::Time;
    }

    // Replace all of a piece of text by another, in the selection or the whole view, with the
    // dialog's options as the user leaves them: letters in the texts, or digits of a figure, a
    // date or a time, a piece of it (read in the stored form) or the whole cell (read as typed).
    std::string Replace(Expect& e) {
        static const std::vector<std::pair<std::string, std::string>> pairs = {
            {"Sale", "Sold"}, {"e", "E"}, {"rent", "Rent"}, {"zzz", "y"}, {"of", "for"}};
        auto [find, with] = Pick(pairs);
        KDTView* v = View();
        const Rows now = RowsOf(Table()->GetRows());
        // A cell of the selection's block or of the row below it: the words a user sees, and
        // the place where a replace that strays is found out.
        const ZonaSelezione& s = v->GetSelection();
        const int left = s.GetTopLeft().GetColumn(), right = s.GetBottomRight().GetColumn();
        int pickedRow =
            Below(2) == 0 ? s.GetBottomRight().GetRow() + 1
                          : s.GetTopLeft().GetRow() +
                                Below(s.GetBottomRight().GetRow() - s.GetTopLeft().GetRow() + 1);
        int pickedColumn = left;
        std::vector<int> figures;
        for (int c = left; c <= right; ++c)
            if (IsFigureColumn(c) && pickedRow < static_cast<int>(now.size()) &&
                !now[static_cast<size_t>(pickedRow)].Text(FieldAt(c)).empty())
                figures.push_back(c);
        std::optional<Typed> typedWith;  // the whole cell replaced by a text typed for it
        // The dialog proposes the cursor's figure as the grid shows it; the user makes one of
        // its digits another there (Replace with), or in the confirmation of its one match: the
        // whole cell, read in the form it was shown in.
        enum class Edit { None, Proposal, Confirmation };
        Edit edit = Edit::None;
        size_t digitAt = 0;
        char digit = '0';
        const int cursorRow = v->GetCursor().GetRow(), cursorColumn = v->GetCursor().GetColumn();
        if (Below(2) == 0 && cursorRow < static_cast<int>(now.size())) {
            TipoColonna column;
            const std::string cell =
                now[static_cast<size_t>(cursorRow)].Text(FieldAt(cursorColumn));
            const u32 type = ColumnOf(FieldAt(cursorColumn), column)
                                 ? column.GetFieldDef().GetType()
                                 : TipoDefCampo::Text;
            std::vector<size_t> digits;
            for (size_t i = 0; i < cell.size(); ++i)
                if (std::isdigit(static_cast<unsigned char>(cell[i]))) digits.push_back(i);
            if ((type == TipoDefCampo::Number || type == TipoDefCampo::Amount) && !digits.empty()) {
                digitAt = Pick(digits);
                const bool leads = digitAt == 0 || cell[digitAt - 1] == '-';
                digit = static_cast<char>('0' + (leads ? 1 + Below(9) : Below(10)));
                std::string edited = cell;
                edited[digitAt] = digit;
                find = cell;
                with = edited;  // as stored; the dialog shows it in the regional form
                pickedRow = cursorRow;
                pickedColumn = cursorColumn;
                typedWith = Typed{edited, StoredReading(column.GetFieldDef(), edited)};
                edit = s.IsSingleCell() && Below(2) == 0 ? Edit::Confirmation : Edit::Proposal;
            }
        }
        if (edit != Edit::None) {
        } else if (!figures.empty() && Below(2) == 0) {
            pickedColumn = Pick(figures);
            TipoColonna column;
            ColumnOf(FieldAt(pickedColumn), column);
            const std::string cell =
                now[static_cast<size_t>(pickedRow)].Text(FieldAt(pickedColumn));
            if (Below(3) == 0) {
                find = cell;
                typedWith = TypedText(column);
                with = typedWith->text;
            } else {
                // A run of one or two digits, made others of as many (the same now and then); a
                // figure's first digit stays one that leads.
                std::vector<size_t> digits;
                for (size_t i = 0; i < cell.size(); ++i)
                    if (std::isdigit(static_cast<unsigned char>(cell[i]))) digits.push_back(i);
                const size_t at = Pick(digits);
                size_t length = 1 + static_cast<size_t>(Below(2));
                while (at + length > cell.size() ||
                       !std::isdigit(static_cast<unsigned char>(cell[at + length - 1])))
                    --length;
                find = cell.substr(at, length);
                with = find;
                if (Below(6) != 0)
                    for (size_t i = 0; i < length; ++i) {
                        const bool leads = i == 0 && (at == 0 || cell[at - 1] == '-');
                        with[i] = static_cast<char>('0' + (leads ? 1 + Below(9) : Below(10)));
                    }
            }
        } else if (Below(4) != 0) {
            // Letters of a cell of the block or of the row below it, their case turned or an "x".
            std::vector<std::string> pieces;
            for (int r = s.GetTopLeft().GetRow();
                 r <= s.GetBottomRight().GetRow() + 1 && r < static_cast<int>(now.size()); ++r)
                for (int c = left; c <= right; ++c)
                    if (std::string piece =
                            LettersOf(now[static_cast<size_t>(r)].Text(FieldAt(c)), rng);
                        !piece.empty())
                        pieces.push_back(piece);
            if (!pieces.empty()) {
                find = Pick(pieces);
                with = Below(2) == 0 ? CaseTurned(find) : "x";
            }
        }
        const bool flipCase = Below(3) == 0, flipWords = Below(4) == 0,
                   flipArea = edit == Edit::Confirmation ? false : Below(4) == 0;
        struct Chosen {
            bool ran = false, ignoreCase = false, wholeWords = false, area = false;
            std::string proposed, edited;  // the proposal as shown, and as the user left it
        };
        auto chosen = std::make_shared<Chosen>();
        auto editDigit = [digitAt, digit](std::string shown) {
            if (digitAt < shown.size()) shown[digitAt] = digit;
            return shown;
        };
        Host().ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [=](pl::TDialog& d) {
            if (edit == Edit::None) {
                d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText(find);
                d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText(with);
            } else {
                // Find as proposed, the cell's stored text.
                chosen->proposed = d.GetDlgItemText(DlgFindReplacePrendiDati::kReplaceId);
                chosen->edited = editDigit(chosen->proposed);
                d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText(chosen->edited);
            }
            if (flipCase) d.GetControl(DlgFindReplacePrendiDati::kIgnoreCaseId)->UserClick();
            if (flipWords) d.GetControl(DlgFindReplacePrendiDati::kWholeWordsId)->UserClick();
            if (flipArea || edit == Edit::Confirmation)
                d.GetControl(DlgFindReplacePrendiDati::kSelectedAreaId)->UserClick();
            chosen->ignoreCase = d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kIgnoreCaseId) != 0;
            chosen->wholeWords = d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kWholeWordsId) != 0;
            chosen->area = d.IsDlgButtonChecked(DlgFindReplacePrendiDati::kSelectedAreaId) != 0;
            if (edit == Edit::Confirmation) {
                // The proposal left in Replace with; the confirmation shows it and takes the edit.
                d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText(chosen->proposed);
                d.Press(DlgFindReplacePrendiDati::kFindButton);
            } else {
                d.Press(DlgFindReplacePrendiDati::kReplaceAllButton);
            }
            chosen->ran = d.HasEnded();
            if (!chosen->ran) d.Press(pl::IDCANCEL);
        });
        if (edit == Edit::Confirmation) {
            Host().ScriptDialog(DlgReplaceSingle::kTemplateId, [=](pl::TDialog& d) {
                const std::string shown = d.GetDlgItemText(DlgReplaceSingle::kReplaceTextId);
                if (shown != chosen->proposed) chosen->proposed = "confirmation: " + shown;
                d.GetControl(DlgReplaceSingle::kReplaceTextId)->UserSetText(chosen->edited);
                d.Press(DlgReplaceSingle::kReplaceButton);
            });
        }
        const Posizione top = s.GetTopLeft(), bottom = s.GetBottomRight();
        const int rows = v->GetRowCount(), columns = v->GetColumnCount();
        std::vector<int> fields;
        for (int c = 0; c < columns; ++c) fields.push_back(FieldAt(c));
        const Rows before = RowsOf(Table()->GetRows());
        Command(CmReplaceId);
        if (edit != Edit::None) {
            // What the dialog proposed, the figure as the grid shows it, made the replacement.
            std::string shown = find;
            if (german) std::replace(shown.begin(), shown.end(), '.', ',');
            if (chosen->ran && chosen->proposed != shown)
                e.mismatch = "Replace proposed \"" + chosen->proposed + "\" for \"" + shown + "\"";
            with = chosen->edited;
        }
        std::string name = std::string(edit == Edit::Confirmation ? "Replace, confirmed, \""
                                                                  : "Replace all \"") +
                           find + "\" by \"" + with + "\"";
        if (!chosen->ran) return name + ", not run";
        name += std::string(chosen->ignoreCase ? ", any case" : "") +
                (chosen->wholeWords ? ", whole words" : "") + (chosen->area ? ", selection" : "");
        const Posizione from = chosen->area ? top : Posizione(0, 0);
        const Posizione to = chosen->area ? bottom : Posizione(rows - 1, columns - 1);
        e.kind = Expect::Cells;
        e.onlyListed = true;
        e.anyField = true;
        e.noStep = true;  // until a cell is written
        for (int r = from.GetRow(); r <= to.GetRow(); ++r) e.rows.insert(r);
        const std::string key = chosen->ignoreCase ? Upper(find) : find;
        for (int c = from.GetColumn(); c <= to.GetColumn() && c < columns; ++c) {
            const int field = fields[static_cast<size_t>(c)];
            e.fields.insert(field);
            TipoColonna column;
            if (!ColumnOf(field, column)) continue;
            const TipoDefCampo& def = column.GetFieldDef();
            TipoColonna shown;
            const bool columnProtected =
                View()->GetColumns().GetColumnAt(c, shown) && shown.IsProtected();
            for (int r = from.GetRow(); r <= to.GetRow() && r < static_cast<int>(before.size());
                 ++r) {
                const Row& row = before[static_cast<size_t>(r)];
                std::string text = row.Text(field);
                // The first occurrence alone counts, also when it is not a whole word.
                const size_t at = (chosen->ignoreCase ? Upper(text) : text).find(key);
                if (key.empty() || at == std::string::npos) continue;
                auto inWord = [&](size_t i) {
                    return i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]));
                };
                if (chosen->wholeWords && ((at > 0 && inWord(at - 1)) || inWord(at + key.size())))
                    continue;
                const bool whole = at == 0 && key.size() == text.size();
                std::string replaced = text;
                replaced.replace(at, key.size(), with);
                // A protected cell is told and kept; a text that comes out the same is no change.
                if (replaced == text || columnProtected || row.protection != 0) continue;
                e.noStep = false;
                // A whole cell replaced is typed; a piece replaced inside a stored text leaves
                // the rest stored.
                std::optional<std::string> want;
                if (!whole || def.GetType() == TipoDefCampo::Text)
                    want = StoredReading(def, replaced);
                else if (typedWith && c == pickedColumn)
                    want = typedWith->stored;
                else {
                    e.anyValue.insert({r, field});
                    continue;
                }
                // A column the kind checks may keep its value (a rate of 0 is refused).
                ExpectValue(e, r, field, want);
            }
        }
        return name;
    }

    // Copy data to selections with a value of the cursor's column: the Selections table holds
    // the rows that have it.
    std::string CopyToSelections(Expect& e) {
        KDTView* v = View();
        KDTabDati* table = Table();
        const int field = FieldAt(v->GetCursor().GetColumn());
        const Rows before = RowsOf(table->GetRows());
        TipoColonna column;
        const bool all = Below(4) == 0;
        std::string stored, typed = "*";
        if (!all && field != 0 && ColumnOf(field, column) && !before.empty()) {
            stored = ValueOf(before, field);
            CStringA shown(stored.c_str());
            column.GetFieldDef().FormatForDisplay(shown, doc->GetLanguageId());
            typed = shown.CStr();
        }
        auto confirmed = std::make_shared<bool>(false);
        Host().ScriptDialog(DlgInputBox::kTemplateId, [typed, confirmed](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText(typed);
            d.Press(pl::IDOK);
            *confirmed = d.HasEnded();
            if (!*confirmed) d.Press(pl::IDCANCEL);
        });
        Command(CmCopyToSelectionsId);
        const std::string name =
            "Copy data to selections \"" + typed + "\" of field " + std::to_string(field);
        KDTabDati* selections = doc->FindTable(kIdSelections);
        if (!*confirmed || field == 0 || selections == nullptr) return name + ", not run";
        const bool byNumber = typed != "*" && column.GetFieldDef().GetType() != TipoDefCampo::Text;
        std::string text = typed;
        if (typed != "*" && !byNumber && column.GetFieldDef().IsAllCaps()) text = Upper(text);
        if (table == selections) {
            e.kind = Expect::Unchecked;  // narrowed in place: the rows that stay are below
        } else {
            e.kind = Expect::Same;
            e.table = table;
        }
        e.fills.insert(selections);
        Rows kept;
        for (const Row& row : before) {
            const std::string value = row.Text(field);
            const bool match =
                typed == "*" || (byNumber ? OrderValue(column.GetFieldDef().GetType(), value) ==
                                                OrderValue(column.GetFieldDef().GetType(), stored)
                                          : value == text);
            if (match) kept.push_back(row);
        }
        // Copies of the rows, protected; in the Selections table itself the rows stay as they are.
        for (Row& r : kept)
            if (table != selections) r.protection = 1;
        e.selections = kept;
        return name;
    }

    // Whether the user may write the cell: its row and column unprotected. A protected table
    // keeps its rows, not their cells.
    bool Writable(const Rows& rows, int row, int column) const {
        TipoColonna shown;
        return row >= 0 && row < static_cast<int>(rows.size()) &&
               rows[static_cast<size_t>(row)].protection == 0 &&
               View()->GetColumns().GetColumnAt(column, shown) && !shown.IsProtected();
    }
    // A cell copied into one of its own column: the value, in the one stored form of a time.
    // A time of all zeros comes in empty, as typed (an earlier import may have kept one).
    static std::string CopiedValue(const TipoDefCampo& def, const std::string& stored) {
        if (def.GetType() != TipoDefCampo::Time || stored.empty()) return stored;
        return Number(stored) == 0 ? std::string() : NineDigits(stored);
    }
    // A column the kind leaves to the user: the user's own, a description, and a transaction's
    // date and document. The kind checks the others against the rest of the book (an account
    // that exists, a VAT code, a group) or works them out, and may keep them as they were.
    bool LeftToTheUser(int field) const {
        const KDTabDati* t = Table();
        if (field >= kFirstUserField || field == mov::Description) return true;
        const bool transactions = t->GetId() == kIdTransactions ||
                                  t->GetSourceTableId() == kIdTransactions ||
                                  t->GetFieldDefinitionSourceId() == kIdTransactions;
        return transactions && (field == kFieldTransDate || field == kFieldTransDoc);
    }
    // What the text-entry bar may make of a text typed into a column of words: the rest of a
    // text the kind proposes while it is typed (a description, an account, a code the book
    // holds) completes it, the letters typed as they were.
    std::vector<std::string> Completions(const TipoDefCampo& def, const std::string& typed) const {
        std::set<std::string> out;
        if (def.GetType() != TipoDefCampo::Text) return {};
        for (const KDTabDati* t : {Table(), doc->FindTable(kIdAccounts),
                                   doc->FindTable(kIdTransactions), doc->FindTable(kIdVatCodes)}) {
            if (t == nullptr) continue;
            for (const Row& r : RowsOf(t->GetRows()))
                for (const auto& cell : r.cells) {
                    const std::string& text = cell.second;
                    if (text.size() <= typed.size() ||
                        Upper(text.substr(0, typed.size())) != Upper(typed))
                        continue;
                    std::string completed = typed + text.substr(typed.size());
                    if (def.IsAllCaps()) completed = Upper(completed);
                    if (def.GetMaxLength() < 0 ||
                        static_cast<int>(completed.size()) <= def.GetMaxLength())
                        out.insert(completed);
                }
        }
        return {out.begin(), out.end()};
    }
    // A cell of the rows expected to take the value. A date inside the locked period is taken
    // too: the row counts nowhere, and the program says so at the row.
    void ExpectValue(Expect& e, int row, int field, const std::optional<std::string>& value) {
        if (value) e.values[{row, field}] = {*value, !LeftToTheUser(field), {}};
    }

    // Paste of a block another program put on the clipboard, from the cursor: values of the
    // column as the user sees them, or texts of the user's, a cell with a quote quoted as a
    // spreadsheet writes it, or as it stands.
    std::string PasteForeign(Expect& e) {
        KDTView* v = View();
        const int lines = 1 + Below(2), width = 1 + Below(3);
        const int r0 = v->GetCursor().GetRow(), c0 = v->GetCursor().GetColumn();
        const Rows now = RowsOf(Table()->GetRows());
        // Pasting never adds rows, and goes nowhere near a protected row.
        bool whole = r0 + lines <= v->GetRowCount() && c0 + width <= v->GetColumnCount();
        for (int r = r0; whole && r < r0 + lines; ++r)
            whole = r < static_cast<int>(now.size()) && now[static_cast<size_t>(r)].protection == 0;
        e.kind = Expect::Cells;
        e.table = Table();
        e.onlyListed = true;
        e.anyField = true;
        std::string text;
        for (int r = 0; r < lines; ++r) {
            e.rows.insert(r0 + r);
            for (int c = 0; c < width; ++c) {
                TipoColonna column;
                if (c > 0) text += '\t';
                const int field = FieldAt(c0 + c);
                if (field == 0 || !ColumnOf(field, column)) continue;
                Typed t;
                if (!now.empty() && Below(2) == 0) {
                    // The clipboard holds it in UTF-8, as another program puts it there.
                    const std::string value = ValueOf(now, field);
                    t = {pl::AnsiToUtf8(Edited(column, value)),
                         CopiedValue(column.GetFieldDef(), value)};
                } else {
                    t = TypedText(column);
                }
                std::string cell = t.text;
                if (cell.find('"') != std::string::npos) {
                    if (Below(2) == 0) {
                        cell = Quoted(cell);
                    } else if (Unquoted(cell) != cell) {
                        t.stored = StoredReading(column.GetFieldDef(), Unquoted(cell));
                    }
                }
                text += cell;
                if (whole && Writable(now, r0 + r, c0 + c)) ExpectValue(e, r0 + r, field, t.stored);
            }
            text += "\r\n";
        }
        Command(CmEscapeId);  // the program's own copy mark goes: the paste takes the clipboard
        clipboard.SetForeignText(text);
        Command(CmPasteId);
        std::string shown = text;
        for (char& ch : shown)
            if (ch == '\t')
                ch = '|';
            else if (ch == '\r' || ch == '\n')
                ch = '/';
        return "Paste from another program at " + std::to_string(r0) + "," + std::to_string(c0) +
               " \"" + shown + "\"" + (whole ? "" : ", refused");
    }

    // The columns of the user's that the kind fills in when another cell of the row is written:
    // a transaction's currency, rate and amounts follow from one another and from its account.
    std::set<int> KindFills(const KDTabDati& table) const {
        if (book == Book::Currencies && table.GetId() == kIdTransactions)
            return {mov::Amount, mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate};
        return {};
    }

    // The middle of a shown column's title; false when the column is not on screen.
    bool TitleOf(int column, pl::TPoint& at) {
        KDTView* v = View();
        if (column >= v->GetColumnCount()) return false;
        const pl::TRect r = v->GetColumnRect(column);
        if (r.right <= r.left) return false;
        at = pl::TPoint((r.left + r.right) / 2,
                        v->GetColumnsArea().top + v->GetTitleRowHeight() / 2);
        // The first click into a window that is not active only makes it active.
        if (!dynamic_cast<FinestraDati*>(window)->IsActive()) host.Click(Grid(), at);
        return true;
    }

    // A column of figures that stays one after Set up fields holds the values it held, each in
    // the stored form of its places (the rows and the memorized lines alike), or, the change
    // refused, the very texts it held; what went wrong, else nothing.
    std::string FiguresKept(int field, const TipoDefCampo& before, const Rows& rows,
                            const Rows& lines) const {
        TipoDefCampo after;
        if (!Table()->GetFieldDef(field, after)) return {};
        auto figures = [](const TipoDefCampo& def) {
            return def.GetType() == TipoDefCampo::Number || def.GetType() == TipoDefCampo::Amount;
        };
        if (!figures(before) || !figures(after)) return {};
        DecimalFormat was, is;
        before.GetDecimalFormat(was);
        after.GetDecimalFormat(is);
        const bool changed = before.GetType() != after.GetType() || was.decimals != is.decimals;
        for (const bool memorized : {false, true}) {
            const Rows& held = memorized ? lines : rows;
            const RigaList& now = memorized ? Table()->GetSecondRows() : Table()->GetRows();
            for (int r = 0; r < now.RowCount() && r < static_cast<int>(held.size()); ++r) {
                const std::string old = held[static_cast<size_t>(r)].Text(field);
                const std::string text(now.RowAt(r)->FieldText(field).View());
                const std::string at = std::string(memorized ? "line " : "row ") +
                                       std::to_string(r) + " \"" + old + "\" now \"" + text +
                                       "\"";
                if (!changed) {
                    if (text != old) return "a column left as it was changed " + at;
                    continue;
                }
                if (Number(text) != Number(old)) return "a figure changed its value at " + at;
                const size_t point = text.find('.');
                const int written =
                    point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
                if (!text.empty() && written != is.decimals)
                    return "a figure not in its column's " + std::to_string(is.decimals) +
                           " places at " + at;
            }
        }
        return {};
    }

    // One of the column commands; its name for the trace.
    std::string ActOnColumns(Expect& e, int which) {
        KDTView* v = View();
        const int column = Below(std::max(v->GetColumnCount(), 1));
        const std::string at = " at column " + std::to_string(column) + " (field " +
                               std::to_string(FieldAt(column)) + ")";
        ColonnaList list;
        Table()->GetViews().GetView(list, v->GetCurrentViewId());
        int entry = Below(list.GetColumnCount());
        // The user's own columns are those a user retypes or deletes most.
        if ((which == 2 || which == 3) && Below(2) == 0) {
            std::vector<int> own;
            for (int i = 0; i < list.GetColumnCount(); ++i) {
                TipoColonna c;
                if (list.GetColumnAt(i, c) && c.GetFieldNumber() >= kFirstUserField)
                    own.push_back(i);
            }
            if (!own.empty()) entry = Pick(own);
        }
        // Above all the last column shown: taken away, it leaves the cursor past the view's end.
        // Taken back and done again at once, where the cursor the step kept is off the view.
        if ((which == 1 || which == 3) && v->GetColumnCount() > 0 && Below(2) == 0)
            if (int index = 0; list.FindColumn(FieldAt(v->GetColumnCount() - 1), index)) {
                entry = index;
                again = true;
            }
        TipoColonna listed;
        const int field = list.GetColumnAt(entry, listed) ? listed.GetFieldNumber() : 0;
        // The cursor in that column when the view shows it: the dialog starts on it.
        for (int c = 0; c < v->GetColumnCount(); ++c)
            if (FieldAt(c) == field) v->GoToCell(v->GetCursor().GetRow(), c);
        const std::string of =
            " of entry " + std::to_string(entry) + " (field " + std::to_string(field) + ")";
        // The whole column may change, and nothing else.
        auto oneField = [&](int f) {
            e.fills.insert(doc->FindTable(kIdMemorizedLines));  // the field leaves them too
            e.kind = Expect::Cells;
            e.table = Table();
            for (int r = 0; r < Table()->RowCount(); ++r) e.rows.insert(r);
            e.fields = {f};
        };
        auto setUpFields = [&](std::function<void(pl::TDialog&)> then) {
            Host().ScriptDialog(DlgListaCampi::kTemplateId, [entry, then](pl::TDialog& d) {
                d.GetControl(DlgListaCampi::kListId)->UserSelect(entry);
                then(d);
                if (!d.HasEnded()) d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
        };
        auto ok = [](pl::TDialog& d) {
            d.Press(pl::IDOK);
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        };
        switch (which) {
        case 0: {
            const bool up = Below(2) == 0;
            setUpFields([up](pl::TDialog& d) {
                d.Press(up ? DlgListaCampi::kUpId : DlgListaCampi::kDownId);
            });
            Command(CmSetUpFieldsId);
            return std::string("Set up fields, move ") + (up ? "up" : "down") + of;
        }
        case 1: {
            const std::string width =
                Below(2) == 0 ? "" : Pick<std::string>({"0", "0.01", "2.5", "300", "-1", "x"});
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kEditAttributesId); });
            Host().ScriptDialog(DlgColDatiVis::kTemplateId, [width, ok](pl::TDialog& d) {
                if (width.empty())
                    d.GetControl(DlgColDatiVis::kVisibleId)->UserClick();
                else
                    d.GetControl(DlgColDatiVis::kWidthId)->UserSetText(width);
                ok(d);
            });
            Command(CmSetUpFieldsId);
            return "Set up fields, " + (width.empty() ? "show/hide" : "width " + width) + of;
        }
        case 2: {
            // The column's values are read as the new type reads them, or the change refused;
            // figures keep their values in the new places, or the change is refused.
            oneField(field);
            TipoDefCampo before;
            const bool defined = Table()->GetFieldDef(field, before);
            const bool figures = defined && (before.GetType() == TipoDefCampo::Number ||
                                             before.GetType() == TipoDefCampo::Amount);
            // A column of figures mostly keeps its type and gets other places.
            const bool placesOnly = figures && Below(3) != 0;
            const int type = placesOnly ? static_cast<int>(before.GetType()) : Below(6);
            const int places = placesOnly || Below(3) == 0 ? Below(5) : -1;
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kEditDataId); });
            Host().ScriptDialog(DlgColDefDati::kTemplateId, [type, places, ok](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(type);
                if (places >= 0)
                    d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(std::to_string(places));
                ok(d);
            });
            const Rows rows = RowsOf(Table()->GetRows()), lines = RowsOf(Table()->GetSecondRows());
            Command(CmSetUpFieldsId);
            if (defined) e.mismatch = FiguresKept(field, before, rows, lines);
            return "Set up fields, type " + std::to_string(type) +
                   (places >= 0 ? ", places " + std::to_string(places) : "") + of;
        }
        case 3:
            oneField(field);
            setUpFields([](pl::TDialog& d) { d.Press(DlgListaCampi::kDeleteId); });
            Command(CmSetUpFieldsId);
            return "Set up fields, delete" + of;
        case 4: {
            pl::TPoint title;
            if (!TitleOf(column, title)) return "nothing";
            const std::string width = Below(2) == 0 ? "" : Pick<std::string>({"0", "1", "99", "x"});
            Host().ScriptDialog(DlgColDatiVis::kTemplateId, [width, ok](pl::TDialog& d) {
                if (width.empty())
                    d.GetControl(DlgColDatiVis::kVisibleId)->UserClick();
                else
                    d.GetControl(DlgColDatiVis::kWidthId)->UserSetText(width);
                ok(d);
            });
            host.DoubleClick(Grid(), title);
            return "Double click on the title, " +
                   (width.empty() ? "show/hide" : "width " + width) + at;
        }
        case 5: {
            // A whole column selected on its title, then emptied.
            pl::TPoint title;
            if (!TitleOf(column, title)) return "nothing";
            host.Click(Grid(), pl::TPoint(v->GetColumnRect(column).left + 5, title.y));
            e = SelectionExpect(true);
            e.orSame = true;
            const bool cut = Below(2) == 0;
            Key(cut ? u32{'X'} : u32{pl::VK_DELETE}, {.ctrl = cut});
            return std::string("Click the title, ") + (cut ? "Ctrl+X" : "Del") + at;
        }
        case 6:
            Key(Below(2) == 0 ? pl::VK_NEXT : pl::VK_PRIOR, {.alt = true});
            return "Next/previous view";
        case 7:
            Host().ScriptDialog(DlgListaViste::kTemplateId, [ok](pl::TDialog& d) {
                d.GetControl(DlgListaViste::kListId)->UserSelect(0);
                d.Press(DlgListaViste::kSelectId);
                ok(d);
            });
            Command(CmSelectViewId);
            return "Views, first view";
        default: {
            // Dragged by its edge: released left of the column, on its edge, or far right.
            const int to = Pick<int>({-30, 0, 1, 40, 3000});
            pl::TPoint title;
            if (!TitleOf(column, title)) return "nothing";
            const pl::TRect r = v->GetColumnRect(column);
            const int y = title.y;
            pl::DeliverMouse(Grid(), pl::WM_MOUSEMOVE, pl::TPoint(r.right - 2, y), 0);
            pl::DeliverMouse(Grid(), pl::WM_LBUTTONDOWN, pl::TPoint(r.right - 2, y),
                             pl::MK_LBUTTON);
            pl::DeliverMouse(Grid(), pl::WM_LBUTTONUP, pl::TPoint(r.left + to, y), 0);
            host.Flush();
            return "Drag the width to " + std::to_string(to) + at;
        }
        }
    }

    // The row commands that insert, delete or copy rows, with what they must leave.
    std::string ActOnRows(Expect& e, int which) {
        KDTView* v = View();
        KDTabDati* table = Table();
        const Rows before = RowsOf(table->GetRows());
        const ZonaSelezione& s = v->GetSelection();
        const int top = s.GetTopLeft().GetRow(), bottom = s.GetBottomRight().GetRow();
        const int n = static_cast<int>(before.size());
        auto protectedIn = [&](int from, int to) {
            for (int r = std::max(from, 0); r <= to && r < n; ++r)
                if (before[static_cast<size_t>(r)].protection != 0) return true;
            return false;
        };
        e.kind = Expect::Sequence;
        e.table = table;
        RowCount rc;
        switch (which) {
        case 0:
        case 1: {
            const bool add = Below(2) == 0;
            const std::string name = WithRowCount(add ? CmAddRowsId : CmInsertRowsId,
                                                  add ? "Add rows" : "Insert rows", rc);
            const int at = std::clamp(add ? bottom + 1 : top, 0, n);
            e.rowsAfter = before;
            e.rowsAfter.insert(e.rowsAfter.begin() + at, static_cast<size_t>(std::max(rc.count, 0)),
                               Row());
            if (table->IsProtected()) e.rowsAfter = before;
            return name + " at " + std::to_string(at);
        }
        case 2: {
            // As many rows as whole rows are selected, else one.
            const int count = s.IsRowSelection() ? s.RowCount() : 1;
            Command(CmAddRowId);
            const int at = std::clamp(bottom + 1, 0, n);
            e.rowsAfter = before;
            e.rowsAfter.insert(e.rowsAfter.begin() + at, static_cast<size_t>(count), Row());
            if (table->IsProtected()) e.rowsAfter = before;
            return "Ctrl+Enter, " + std::to_string(count) + " rows at " + std::to_string(at);
        }
        case 3: {
            const std::string name = WithRowCount(CmDeleteRowsId, "Delete rows", rc);
            const int end = std::min(rc.start + rc.count - 1, n - 1);
            e.rowsAfter = before;
            if (rc.count > 0 && end >= rc.start && !protectedIn(rc.start, end) &&
                !table->IsProtected()) {
                e.rowsAfter.erase(e.rowsAfter.begin() + rc.start, e.rowsAfter.begin() + end + 1);
                if (e.rowsAfter.empty()) e.rowsAfter.push_back(Row());
            }
            return name + " from " + std::to_string(rc.start);
        }
        case 4: {
            Key('D', {.ctrl = true});
            e.rowsAfter = before;
            if (!table->IsProtected() && top < n) {
                Rows copies(before.begin() + top, before.begin() + std::min(bottom + 1, n));
                for (Row& r : copies) r = Unprotected(r);
                e.rowsAfter.insert(e.rowsAfter.begin() + std::min(bottom + 1, n), copies.begin(),
                                   copies.end());
            }
            return "Duplicate rows " + std::to_string(top) + "-" + std::to_string(bottom);
        }
        case 5: {
            // The program's copy mark goes first, and the row clipboard with it.
            const bool ours = History().GetCurrentUnit() == table && GetCopySource() == nullptr;
            const Rows copied = RowsOf(History().GetCopiedRows());
            Key('V', {.shift = true, .ctrl = true});
            e.rowsAfter = before;
            if (ours && !table->IsProtected()) {
                const int at = std::clamp(top, 0, n);
                for (auto it = copied.rbegin(); it != copied.rend(); ++it)
                    e.rowsAfter.insert(e.rowsAfter.begin() + at, Unprotected(*it));
            }
            return "Paste rows at " + std::to_string(top) + " (" + std::to_string(copied.size()) +
                   " copied)";
        }
        default: {
            const bool protect = Below(2) == 0;
            const std::string name = WithRowCount(protect ? CmProtectRowsId : CmUnprotectRowsId,
                                                  protect ? "Protect rows" : "Unprotect rows", rc);
            const int end = std::min(rc.start + rc.count - 1, n - 1);
            e.rowsAfter = before;
            bool locked = false;
            for (int r = rc.start; r <= end; ++r)
                locked |= before[static_cast<size_t>(r)].protection == 2;
            if (rc.count > 0 && !(locked && !protect))
                for (int r = rc.start; r <= end; ++r) {
                    int& p = e.rowsAfter[static_cast<size_t>(r)].protection;
                    if (p == (protect ? 0 : 1)) p = protect ? 1 : 0;
                }
            return name + " from " + std::to_string(rc.start);
        }
        }
    }

    // Ctrl+Z and Ctrl+Y; what they must give back is settled after the step, by what the
    // history did.
    std::string Undo(Expect& e) {
        e.kind = Expect::Unchecked;
        e.fills.insert(doc->FindTable(kIdMemorizedLines));  // a step of a table's lines
        e.undo = -1;
        if (const OperazioneUndo* head = History().GetUndoOp()) e.undo = head->GetName();
        Key('Z', {.ctrl = true});
        return "Undo " + std::to_string(*e.undo);
    }
    std::string Redo(Expect& e) {
        e.kind = Expect::Unchecked;
        e.fills.insert(doc->FindTable(kIdMemorizedLines));
        e.redo = -1;
        if (const OperazioneUndo* head = History().GetRedoOp()) e.redo = head->GetName();
        Key('Y', {.ctrl = true});
        return "Redo " + std::to_string(*e.redo);
    }

    // An entry of a dialog's list of the table's columns (0 is the empty one): mostly a column
    // the view shows, as a user picks what is in front of them.
    int EntryOf(const ColonnaList& list) {
        const int shown = View()->GetColumnCount();
        if (shown > 0 && Below(4) != 0) {
            int index = 0;
            if (list.FindColumn(FieldAt(Below(shown)), index)) return index + 1;
        }
        return Below(list.GetColumnCount() + 1);
    }

    // One command of the user's; its name for the trace.
    std::string Act(Expect& e) {
        KDTView* v = View();
        const int rows = v->GetRowCount(), columns = v->GetColumnCount();
        const int row = Below(std::max(rows, 1)), column = Below(std::max(columns, 1));
        const std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
        e = Expect();
        e.table = Table();
        if (offerUndo && (again || Below(2) == 0)) return Undo(e);
        if (offerRedo && (again || Below(3) == 0)) {
            again = false;
            return Redo(e);
        }
        again = false;
        const int command = NextCommand();
        if (command >= kColumnCommands) return ActOnColumns(e, command - kColumnCommands);
        if (command >= kRowCommands) {
            if (Below(2) == 0)
                SelectRows(row, std::min(row + Below(3), std::max(rows - 1, 0)));
            else
                Select(row, column, std::min(row + Below(3), std::max(rows - 1, 0)), column);
            return ActOnRows(e, command - kRowCommands) + at;
        }
        switch (command) {
        case 0:
            if (Below(2) == 0) {
                Key(pl::VK_END, {.ctrl = true});
                return "Ctrl+End";
            }
            Key(pl::VK_HOME, {.ctrl = true});
            return "Ctrl+Home";
        case 1:
            // Restore sort above all where a sort kept the order to restore.
            if (Table()->GetRows().IsOrderSaved() || Below(2) == 0) {
                e.kind = Expect::Shuffle;
                Command(CmRestoreSortId);
                return "Restore sort";
            }
            v->GoToCell(row, column);
            Key(pl::VK_F(5), {.shift = true});
            return "Go to original row" + at;
        case 2: {
            // Selection keys: the block grows, nothing is written.
            static const std::vector<std::pair<u32, pl::KeyMods>> keys = {
                {pl::VK_DOWN, {.shift = true}},
                {pl::VK_RIGHT, {.shift = true}},
                {pl::VK_END, {.shift = true, .ctrl = true}},
                {pl::VK_NEXT, {.shift = true}},
                {pl::VK_SPACE, {.shift = true}},
                {pl::VK_SPACE, {.ctrl = true}},
                {pl::VK_HOME, {.shift = true}},
                {pl::VK_UP, {.shift = true, .ctrl = true}}};
            v->GoToCell(row, column);
            const int n = 1 + Below(3);
            std::string name = "Selection keys" + at + ":";
            for (int i = 0; i < n; ++i) {
                const auto& [vk, mods] = Pick(keys);
                Key(vk, mods);
                name += " " + std::to_string(vk) + (mods.ctrl ? "c" : "") + (mods.shift ? "s" : "");
            }
            return name;
        }
        case 3: {
            const std::string to = Pick<std::string>({"0", "1", "-1", "3", "99", "x"});
            Host().ScriptDialog(DlgInputBox::kTemplateId, [to](pl::TDialog& d) {
                d.GetControl(DlgInputBox::kEditId)->UserSetText(to);
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            Command(CmGoToId);
            return "Go to " + to;
        }
        case 4: {
            const std::string what = Pick<std::string>({"Sale", "1000", "zzz", "e", "12"});
            Host().ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [what](pl::TDialog& d) {
                d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText(what);
                d.Press(DlgFindReplacePrendiDati::kFindButton);
            });
            Command(CmSearchId);
            Key(pl::VK_F(3));
            return "Find " + what + ", F3";
        }
        case 5: {
            Select(row, column, row + Below(2), column);
            RowCount rc;
            return WithRowCount(CmCopyRowsId, "Copy rows" + at, rc);
        }
        case 10:
            if (Below(2) == 0) SelectRows(row, std::min(row + Below(4), std::max(rows - 1, 0)));
            v->GoToCell(View()->GetSelection().GetTopLeft().GetRow(), column);
            return Sort(e);
        case 11:
        case 12: v->GoToCell(row, column); return Extract(e);
        case 13:
        case 14: {
            // Typed and entered; a refused text keeps the bar editing it, and Escape gives the
            // cell back. Mostly a value the row below does not hold, so that a typing that
            // strays is seen.
            v->GoToCell(row, column);
            TipoColonna shown;
            const int field = FieldAt(column);
            if (columns == 0 || !ColumnOf(field, shown)) return "nothing";
            const u32 type = shown.GetFieldDef().GetType();
            const Rows now = RowsOf(Table()->GetRows());
            Typed t = TypedText(shown);
            if (row + 1 < static_cast<int>(now.size()) && Below(4) != 0) {
                auto seen = [&](int r) {
                    return SameValue(type, *t.stored, now[static_cast<size_t>(r)].Text(field));
                };
                for (int tries = 0; tries < 6 && (!t.stored || seen(row) || seen(row + 1)); ++tries)
                    t = TypedText(shown);
            }
            // The bar takes no key past the column's bound: the text typed is cut there.
            const int bound = shown.GetFieldDef().GetMaxLength();
            if (type == TipoDefCampo::Text && t.stored && bound >= 0 &&
                static_cast<int>(t.stored->size()) > bound)
                t.stored = t.stored->substr(0, static_cast<size_t>(bound));
            e.kind = Expect::Cells;
            e.rows = {row};
            e.onlyListed = true;
            e.anyField = true;
            e.extraEmptyRow = true;
            if (Writable(now, row, column)) {
                ExpectValue(e, row, field, t.stored);
                if (t.stored && !t.stored->empty())
                    if (auto it = e.values.find({row, field}); it != e.values.end())
                        it->second.completions = Completions(shown.GetFieldDef(), *t.stored);
            }
            if (t.text.empty()) {
                Key(pl::VK_DELETE);
                return "Del" + at;
            }
            Grid().SetFocus();  // as the click into the grid: the keys go to the cell
            host.TypeUtf8(t.text);
            Key(pl::VK_RETURN);
            if (bar() != nullptr && bar()->IsEditing()) Key(pl::VK_ESCAPE);
            return "type \"" + t.text + "\"" + at;
        }
        case 15: {
            // A text one past the column's bound is refused whole; one at it is kept.
            v->GoToCell(row, column);
            TipoColonna shown;
            const int field = FieldAt(column);
            if (columns == 0 || !ColumnOf(field, shown)) return "nothing";
            const Rows now = RowsOf(Table()->GetRows());
            const int bound = shown.GetFieldDef().GetMaxLength();
            const std::string text(static_cast<size_t>(bound + Below(2)), 'q');
            Command(CmEscapeId);
            clipboard.SetForeignText(text);
            Command(CmPasteId);
            e.kind = Expect::Cells;
            e.rows = {row};
            e.onlyListed = true;
            e.anyField = true;
            if (shown.GetFieldDef().GetType() == TipoDefCampo::Text && Writable(now, row, column))
                ExpectValue(e, row, field, StoredReading(shown.GetFieldDef(), text));
            return "Paste " + std::to_string(text.size()) + " chars" + at;
        }
        case 16:
            Select(row, column, std::min(row + Below(2), std::max(rows - 1, 0)),
                   std::min(column + Below(2), std::max(columns - 1, 0)));
            e = SelectionExpect(true);
            e.orSame = true;
            if (Below(2) == 0) {
                Key('X', {.ctrl = true});
                return "Ctrl+X" + at;
            }
            Key(pl::VK_DELETE);
            return "Del" + at;
        case 17: {
            // The program's own copy, pasted elsewhere: into its own column as often as not, and
            // mostly onto a value other than the copied one.
            Select(row, column, row, column);
            Key('C', {.ctrl = true});
            const Rows now = RowsOf(Table()->GetRows());
            const int field = FieldAt(column);
            const std::string copied =
                row < static_cast<int>(now.size()) ? now[static_cast<size_t>(row)].Text(field) : "";
            const int c2 = Below(2) == 0 ? column : Below(std::max(columns, 1));
            int r2 = Below(std::max(rows, 1));
            for (int tries = 0; tries < 4 && r2 < static_cast<int>(now.size()) &&
                                now[static_cast<size_t>(r2)].Text(FieldAt(c2)) == copied;
                 ++tries)
                r2 = Below(std::max(rows, 1));
            const int bottom = std::min(r2 + Below(2), std::max(rows - 1, 0));
            Select(r2, c2, bottom, c2);
            Key('V', {.ctrl = true});
            e.kind = Expect::Cells;
            e.onlyListed = true;
            e.anyField = true;
            bool guarded = false;
            for (int r = r2; r <= bottom; ++r) {
                e.rows.insert(r);
                guarded |=
                    r < static_cast<int>(now.size()) && now[static_cast<size_t>(r)].protection;
            }
            TipoColonna from, into;
            const int target = FieldAt(c2);
            if (columns > 0 && !guarded && ColumnOf(field, from) && ColumnOf(target, into)) {
                // Into its own column a cell goes as stored; into another, as the grid shows it,
                // typed, which the tests of the roads follow.
                const TipoDefCampo& def = into.GetFieldDef();
                const u32 type = def.GetType();
                const bool own = target == field ||
                                 (type == from.GetFieldDef().GetType() &&
                                  type != TipoDefCampo::Number && type != TipoDefCampo::Amount);
                for (int r = r2; r <= bottom; ++r) {
                    if (!Writable(now, r, c2)) continue;
                    if (own)
                        ExpectValue(e, r, target,
                                    type == TipoDefCampo::Text ? StoredReading(def, copied)
                                                               : CopiedValue(def, copied));
                    else
                        e.anyValue.insert({r, target});
                }
            }
            return "Ctrl+C" + at + ", Ctrl+V at " + std::to_string(r2) + "," + std::to_string(c2);
        }
        case 18: return PasteForeign(e);
        case 19: {
            // F4: the row above the block copied into each of its rows.
            const int bottom = std::min(row + Below(3), std::max(rows - 1, 0));
            const int right = std::min(column + Below(2), std::max(columns - 1, 0));
            Select(row, column, bottom, right);
            const Rows now = RowsOf(Table()->GetRows());
            Key(pl::VK_F(4));
            e.kind = Expect::Cells;
            e.onlyListed = true;
            e.anyField = true;
            bool guarded = row == 0 || columns == 0;
            for (int r = row; r <= bottom; ++r) {
                e.rows.insert(r);
                guarded |=
                    r < static_cast<int>(now.size()) && now[static_cast<size_t>(r)].protection;
            }
            for (int r = row; !guarded && r <= bottom; ++r)
                for (int c = column; c <= right; ++c) {
                    TipoColonna shown;
                    if (!Writable(now, r, c) || !ColumnOf(FieldAt(c), shown)) continue;
                    ExpectValue(e, r, FieldAt(c),
                                CopiedValue(shown.GetFieldDef(),
                                            now[static_cast<size_t>(row - 1)].Text(FieldAt(c))));
                }
            return "F4, copy from above" + at;
        }
        case 20:
        case 21:
        case 22: return Undo(e);
        case 23:
        case 24:
            // Redo when the menu offers it.
            return History().CanRedo(Table()) ? Redo(e) : Undo(e);
        case 25:
        case 26: v->GoToCell(row, column); return Sort(e);
        case 27: {
            v->GoToCell(row, column);
            e.kind = Expect::Cells;
            e.rows = {row};
            e.attributes = true;
            Command(CmPageBreakId);
            return "Page break" + at;
        }
        case 28: {
            // Format styles on the selected rows.
            static const std::vector<int> styles = {
                CmDefaultStyleId, CmSize8Id,          CmSize10Id,     CmSize12Id,
                CmSize14Id,       CmSize12BoldId,     CmSize14BoldId, CmBoldId,
                CmItalicId,       CmStyleAsDefaultId, CmRowHeightId,  CmAllRowHeightsId};
            // Mostly one that restyles a row as it stands, so that a row it strays to shows it.
            const int id = Below(4) != 0
                               ? Pick(std::vector<int>(styles.begin() + 1, styles.begin() + 9))
                               : Pick(styles);
            Select(row, column, std::min(row + Below(3), std::max(rows - 1, 0)), column);
            e = SelectionExpect(false);
            e.fields.clear();
            e.attributes = true;
            Command(id);
            return "Format style " + std::to_string(id) + at;
        }
        case 29: {
            // Memorized lines: rows copied in, the lines shown, or copied back from there.
            switch (Table()->GetSourceTableId() != 0 ? 2 : Below(2)) {
            case 0: {
                SelectRows(row, std::min(row + Below(2), std::max(rows - 1, 0)));
                e.fills.insert(doc->FindTable(kIdMemorizedLines));  // when it shows this table's
                Command(CmToMemorizedId);
                return "To memorized lines" + at;
            }
            case 1:
                e.kind = Expect::Same;
                e.fills.insert(doc->FindTable(kIdMemorizedLines));
                Command(CmMemorizedLinesId);
                e.fills.insert(doc->FindTable(kIdMemorizedLines));
                return "Memorized lines";
            default: {
                KDTabDati* source = doc->FindTable(Table()->GetSourceTableId());
                SelectRows(row, std::min(row + Below(2), std::max(rows - 1, 0)));
                if (source == nullptr) {
                    Command(CmFromMemorizedId);
                    return "From memorized lines, no source";
                }
                const Rows lines = RowsOf(Table()->GetRows());
                const Rows before = RowsOf(source->GetRows());
                const int start = View()->GetSelection().GetTopLeft().GetRow();
                const int count = View()->GetSelection().RowCount();
                Command(CmFromMemorizedId);
                e.kind = Expect::Sequence;
                e.table = source;
                e.rowsAfter = before;
                if (!source->IsProtected())
                    for (int r = start; r < start + count && r < static_cast<int>(lines.size());
                         ++r)
                        e.rowsAfter.push_back(Unprotected(lines[static_cast<size_t>(r)]));
                return "From memorized lines" + at;
            }
            }
        }
        case 30: v->GoToCell(row, column); return CopyToSelections(e);
        case 31:
        case 32: {
            // Mostly in a block that starts on a cell of words, else now and then on a figure,
            // whose value the dialog proposes.
            const Rows now = RowsOf(Table()->GetRows());
            if (Below(4) == 0) {
                std::vector<int> figures;
                for (int c = 0; c < columns; ++c)
                    if (TipoColonna shown;
                        ColumnOf(FieldAt(c), shown) &&
                        (shown.GetFieldDef().GetType() == TipoDefCampo::Number ||
                         shown.GetFieldDef().GetType() == TipoDefCampo::Amount) &&
                        row < static_cast<int>(now.size()) &&
                        !now[static_cast<size_t>(row)].Text(FieldAt(c)).empty())
                        figures.push_back(c);
                v->GoToCell(row, figures.empty() || Below(2) == 0 ? column : Pick(figures));
                return Replace(e);
            }
            std::vector<int> texts;
            for (int c = 0; c < columns; ++c)
                if (TipoColonna shown;
                    ColumnOf(FieldAt(c), shown) &&
                    shown.GetFieldDef().GetType() == TipoDefCampo::Text &&
                    row < static_cast<int>(now.size()) &&
                    !LettersOf(now[static_cast<size_t>(row)].Text(FieldAt(c)), rng).empty())
                    texts.push_back(c);
            const int left = texts.empty() ? column : Pick(texts);
            Select(row, left, row + Below(3), left + Below(3));
            return Replace(e);
        }
        case 33:
            Key(Below(2) == 0 ? pl::VK_NEXT : pl::VK_PRIOR, {.ctrl = true});
            return "Next/previous table";
        default: return "nothing";
        }
    }

    // The commands of a seed come as from a shuffled deck, so that each meets every state the
    // others leave; a step recorded on the history is often taken back at once, and an undo
    // done again.
    static constexpr int kRowCommands = 100, kColumnCommands = 200;
    int NextCommand() {
        if (deck.empty()) {
            deck = {0,   1,   1,   2,   3,   4,   5,   10,  11,  11,  11,  12,  12,  13,
                    14,  15,  16,  17,  18,  19,  19,  20,  21,  23,  25,  26,  27,  28,
                    28,  29,  29,  30,  31,  32,  33,  100, 100, 101, 102, 103, 104, 105,
                    106, 106, 200, 201, 202, 203, 204, 205, 206, 207, 208};
            std::shuffle(deck.begin(), deck.end(), rng);
        }
        const int next = deck.back();
        deck.pop_back();
        return next;
    }

    static BarraTesto* bar() { return GetTextBar(); }

    // --- the checks --------------------------------------------------------------------------

    // Every table of the book but the Basic one, whose settings are no rows of the user's.
    using Tables = std::map<const KDTabDati*, Rows>;
    Tables TakeAll() const {
        Tables out;
        for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
             unit = doc->NextDataUnit(unit))
            if (const auto* t = dynamic_cast<const KDTabDati*>(unit);
                t != nullptr && t != doc->GetBasicTable())
                out[t] = RowsOf(t->GetRows());
        return out;
    }

    void CheckCursor(const std::string& trace) {
        KDTView* v = View();
        ASSERT_NE(v, nullptr) << trace;
        const int rows = v->GetRowCount(), columns = v->GetColumnCount();
        const Posizione c = v->GetCursor().GetPosition();
        ASSERT_TRUE(c.GetRow() >= 0 && c.GetRow() <= std::max(rows - 1, 0))
            << "cursor on row " << c.GetRow() << " of " << rows << "\n"
            << trace;
        ASSERT_TRUE(c.GetColumn() >= 0 && c.GetColumn() <= std::max(columns - 1, 0))
            << "cursor on column " << c.GetColumn() << " of " << columns << "\n"
            << trace;
        if (columns > 0) {
            ASSERT_EQ(v->GetCursor().GetColumnCopy().GetFieldNumber(), FieldAt(c.GetColumn()))
                << "the cursor's column is not the one shown there\n"
                << trace;
        }
        const ZonaSelezione& s = v->GetSelection();
        ASSERT_TRUE(s.GetTopLeft().GetRow() >= 0 && s.GetTopLeft().GetColumn() >= 0 &&
                    s.GetBottomRight().GetRow() <= std::max(rows - 1, 0) &&
                    s.GetBottomRight().GetColumn() <= std::max(columns - 1, 0))
            << "selection " << s.GetTopLeft().GetRow() << "," << s.GetTopLeft().GetColumn()
            << " to " << s.GetBottomRight().GetRow() << "," << s.GetBottomRight().GetColumn()
            << "\n"
            << trace;
    }

    void CheckRows(const Expect& e, const Tables& before, const Tables& after,
                   const std::string& trace) {
        if (e.selections) {
            const KDTabDati* selections = doc->FindTable(kIdSelections);
            ASSERT_NE(selections, nullptr) << trace;
            const std::set<int> editable = EditableFields(*selections);
            const Rows got = Editable(RowsOf(selections->GetRows()), editable);
            const Rows want = Editable(*e.selections, editable);
            ASSERT_TRUE(got == want) << "the Selections table, against the rows the test picked:\n"
                                     << Diff(got, want) << trace;
        }
        for (const auto& [table, was] : before) {
            const auto now = after.find(table);
            ASSERT_NE(now, after.end()) << "a table went\n" << trace;
            const std::set<int> editable = EditableFields(*table);
            if (table != e.table || e.kind == Expect::Unchecked) {
                if (e.fills.count(table) == 1 || (table == e.table && e.kind == Expect::Unchecked))
                    continue;
                const Rows got = Editable(now->second, editable), want = Editable(was, editable);
                ASSERT_TRUE(got == want) << "table " << table->GetId() << " changed:\n"
                                         << Diff(got, want) << trace;
                continue;
            }
            const Rows& rowsNow = now->second;
            const Rows editedNow = Editable(rowsNow, editable), editedWas = Editable(was, editable);
            if (e.orSame && editedNow == editedWas) continue;
            switch (e.kind) {
            case Expect::Same:
                ASSERT_TRUE(editedNow == editedWas) << "rows changed:\n"
                                                    << Diff(editedNow, editedWas) << trace;
                break;
            case Expect::Exact: {
                // What the user gave; the kind's figures and marks are its verdict of now, on
                // the other tables as they are now.
                const Rows got = editedNow, want = Editable(e.rowsAfter, editable);
                ASSERT_TRUE(got == want)
                    << "the rows, against those before step " << e.from << ":\n"
                    << Diff(got, want) << trace;
                break;
            }
            case Expect::Sequence: {
                const Rows want = Editable(e.rowsAfter, editable);
                ASSERT_TRUE(editedNow == want) << "the rows, against those the test computed:\n"
                                               << Diff(editedNow, want) << trace;
                break;
            }
            case Expect::Shuffle: {
                Rows a = editedNow, b = editedWas;
                auto less = [](const Row& x, const Row& y) { return Show(x) < Show(y); };
                std::sort(a.begin(), a.end(), less);
                std::sort(b.begin(), b.end(), less);
                ASSERT_EQ(a, b) << "rows came or went\n" << trace;
                break;
            }
            case Expect::Cells: CheckCells(e, editedWas, editedNow, trace); break;
            case Expect::Unchecked: break;
            }
        }
    }

    void CheckCells(const Expect& e, const Rows& was, Rows now, const std::string& trace) {
        if (e.extraEmptyRow && now.size() == was.size() + 1 && now.back() == Row()) now.pop_back();
        ASSERT_EQ(now.size(), was.size()) << "rows came or went\n" << trace;
        for (size_t r = 0; r < was.size(); ++r) {
            const int row = static_cast<int>(r);
            const Row &a = was[r], &b = now[r];
            if (e.rows.count(row) == 0) {
                ASSERT_EQ(b, a) << "row " << row << " outside the command's reach changed\n"
                                << trace;
                continue;
            }
            if (!e.attributes) {
                ASSERT_TRUE(a.protection == b.protection && a.style == b.style &&
                            a.pageBreak == b.pageBreak)
                    << "row " << row << " changed its protection, style or page break\n"
                    << trace;
            }
            std::set<int> fields;
            for (const auto& cell : a.cells) fields.insert(cell.first);
            for (const auto& cell : b.cells) fields.insert(cell.first);
            for (const auto& [at, want] : e.values)
                if (at.first == row) fields.insert(at.second);
            for (int field : fields) {
                const std::string x = a.Text(field), y = b.Text(field);
                // The kind fills some of its columns of a row it was told of.
                const bool filled = e.anyField && KindFills(*e.table).count(field) == 1;
                if (e.onlyListed) {
                    if (filled || e.anyValue.count({row, field}) == 1) continue;
                    const auto it = e.values.find({row, field});
                    TipoDefCampo def;
                    const u32 type =
                        e.table->GetFieldDef(field, def) ? def.GetType() : u32{TipoDefCampo::Text};
                    if (x == y) {
                        ASSERT_TRUE(it == e.values.end() || it->second.mayKeep ||
                                    it->second.Takes(type, x))
                            << "row " << row << ", field " << field << " kept \"" << x
                            << "\" where it should take \"" << it->second.value << "\"\n"
                            << trace;
                        continue;
                    }
                    ASSERT_TRUE(it != e.values.end() && it->second.Takes(type, y))
                        << "row " << row << ", field " << field << ": \"" << x << "\" became \""
                        << y << "\""
                        << (it != e.values.end()
                                ? " where it should be \"" + it->second.value + "\""
                                : std::string(", outside the command's reach"))
                        << "\n"
                        << trace;
                    continue;
                }
                if (x == y) continue;
                const bool listed = e.fields.count(field) == 1;
                ASSERT_TRUE(listed || filled)
                    << "row " << row << ", field " << field << ": \"" << x << "\" became \"" << y
                    << "\", outside the command's reach\n"
                    << trace;
            }
        }
    }

    // --- what undo and redo must give back ---------------------------------------------------

    struct Kept {
        const KDTabDati* table;
        Rows rows;
        int step;  // the step the rows are from
    };
    std::map<const OperazioneUndo*, Kept> beforeStep, beforeUndo;

    // After a step: a new step on the history keeps the rows of before it; an undo or a redo
    // that ran must have given back the rows kept for it.
    void Settle(Expect& e, const Tables& before, const OperazioneUndo* undoHead,
                const OperazioneUndo* redoHead, int undoCount) {
        StoriaUndo& h = History();
        auto rowsOf = [&](const OperazioneUndo* op) -> const Rows* {
            const auto it = before.find(op->GetUnit());
            return it == before.end() ? nullptr : &it->second;
        };
        if (e.undo) {
            if (undoHead != nullptr && h.GetRedoOp() == undoHead) {
                if (const auto it = beforeStep.find(undoHead); it != beforeStep.end()) {
                    e.kind = Expect::Exact;
                    e.table = const_cast<KDTabDati*>(it->second.table);
                    e.rowsAfter = it->second.rows;
                    e.from = it->second.step;
                }
                if (const Rows* rows = rowsOf(undoHead))
                    beforeUndo[undoHead] = {undoHead->GetUnit(), *rows, stepNumber};
            }
            return;
        }
        if (e.redo) {
            if (redoHead != nullptr && h.GetUndoOp() == redoHead) {
                if (const auto it = beforeUndo.find(redoHead); it != beforeUndo.end()) {
                    e.kind = Expect::Exact;
                    e.table = const_cast<KDTabDati*>(it->second.table);
                    e.rowsAfter = it->second.rows;
                    e.from = it->second.step;
                }
            }
            return;
        }
        const OperazioneUndo* head = h.GetUndoOp();
        if (head == undoHead || head == nullptr) return;
        // A step pushed makes one more, or as many when the oldest had to go; steps dropped
        // (a table refilled without one) leave an older step at the head.
        const int count = h.CountUndo();
        if (count < undoCount || (count == undoCount && count < h.GetMaxLevels())) {
            // Steps dropped: the head is an older step, or a new one pushed over those dropped
            // at the address of a freed one; what was kept under it may be another step's.
            beforeStep.erase(head);
            beforeUndo.erase(head);
            return;
        }
        // More than one step at once (Enter past the last cell adds a row after the typing's
        // step): no step holds the rows of before the command, and the ones below the head were
        // never seen.
        const bool rowAdded = e.extraEmptyRow && e.table != nullptr && before.count(e.table) == 1 &&
                              e.table->RowCount() > static_cast<int>(before.at(e.table).size());
        if (count > undoCount + 1 || rowAdded) {
            beforeStep.clear();
            return;
        }
        beforeStep.erase(head);
        beforeUndo.erase(head);
        if (const Rows* rows = rowsOf(head))
            beforeStep[head] = {head->GetUnit(), *rows, stepNumber};
    }

    void Run(unsigned seed, int steps, const std::string& tracePath) {
        rng.seed(seed);
        // The book, its guard and the settings follow from the seed's number, so that a few
        // seeds in a row meet each of them.
        book = static_cast<Book>(seed % 3);
        german = seed % 2 == 0;
        static constexpr Guard guards[] = {Guard::None, Guard::Protected, Guard::None,
                                           Guard::Locked};
        guard = guards[seed / 3 % 4];
        ScopedUserLocale locale{pl::LocaleForPosixName(german ? "de_DE" : "en_US")};
        ScopedSetupInternazionale regional;
        const pl::ClipboardHost* previous = pl::SetClipboardHost(&clipboard);
        (void)previous;
        const std::string path = book == Book::CashBook
                                     ? WriteCashBook()
                                     : WriteDoubleEntry(book == Book::Currencies ? 130 : 110);
        Open(path);
        if (HasFatalFailure()) return;
        noRowMeets = LoadResString(9831).CStr();
        ASSERT_FALSE(noRowMeets.empty());
        std::string trace = "seed " + std::to_string(seed) + ", " +
                            (german ? "German" : "English") + ", " +
                            (book == Book::CashBook     ? "cash book"
                             : book == Book::Currencies ? "double entry with currencies"
                                                        : "double entry with VAT") +
                            (guard == Guard::Locked      ? ", January locked"
                             : guard == Guard::Protected ? ", a protected row"
                                                         : "");
        step = std::make_unique<StepUi>();
        trace += ", " + Begin() + "\n";
        step.reset();
        std::ofstream out(tracePath);
        out << trace << std::flush;
        Tables after = TakeAll();
        for (int n = 0; n < steps; ++n) {
            stepNumber = n;
            const Tables before = std::move(after);
            const OperazioneUndo* undoHead = History().GetUndoOp();
            const OperazioneUndo* redoHead = History().GetRedoOp();
            const int undoCount = History().CountUndo();
            Expect e;
            step = std::make_unique<StepUi>();
            // Written before the step runs, so that a crash leaves its number in the file.
            out << "step " << n << ": " << std::flush;
            const std::string name = Act(e);
            const int asked = static_cast<int>(std::count_if(
                Host().MessageBoxes().begin(), Host().MessageBoxes().end(),
                [&](const pl::ScriptedUiHost::Shown& box) { return box.text == noRowMeets; }));
            step.reset();
            trace += "step " + std::to_string(n) + ": " + name + "\n";
            out << name << "\n" << std::flush;
            ASSERT_EQ(e.mismatch, "") << trace;
            if (e.question) {
                ASSERT_EQ(asked, *e.question ? 1 : 0)
                    << "the question before an extraction that keeps no row\n"
                    << trace;
            } else {
                ASSERT_EQ(asked, 0) << "a question where no extraction ran\n" << trace;
            }
            if (e.noStep) {
                ASSERT_TRUE(History().GetUndoOp() == undoHead && History().CountUndo() == undoCount)
                    << "a step went on the history for a command that changed nothing\n"
                    << trace;
            }
            Settle(e, before, undoHead, redoHead, undoCount);
            offerUndo = !e.undo && !e.redo && History().GetUndoOp() != undoHead;
            offerRedo = e.undo && History().GetRedoOp() != redoHead;
            CheckCursor(trace);
            if (HasFatalFailure()) return;
            after = TakeAll();
            CheckRows(e, before, after, trace);
            if (HasFatalFailure()) return;
        }
    }

    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    std::unique_ptr<StepUi> step;
    std::mt19937 rng;
    bool german = false;
    Book book = Book::DoubleEntry;
    Guard guard = Guard::None;
    std::vector<int> deck;
    bool offerUndo = false, offerRedo = false;
    bool again = false;  // the step just done is taken back and done again next
    int stepNumber = -1;
    pl::MemoryClipboard clipboard;
    std::string noRowMeets;  // the question before an extraction that would keep no row
};

TEST_P(RandomCommands, EveryCommandTouchesTheRowsItMustAndKeepsTheCursorOnAShownColumn) {
    const unsigned seed = GetParam();
    EXPECT_EQ(driver::RunSeed(seed, [&](const std::string& path) { Run(seed, 60, path); }, 512, 60),
              "");
}

// The seeds CI runs; KEL_RANDOM_SEEDS="first-last" runs others, to hunt or to replay one.
std::vector<unsigned> SeedsToRun() { return driver::SeedsToRun(1, 12); }

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::ValuesIn(SeedsToRun()));

}  // namespace
