// Every command a bookkeeper gives, at random, in the program, on books of every accounting kind
// (the six double entries, the four cash books, the VAT declaration) under English or German
// settings. Each book holds what a real one holds: a chart with groups and openings, VAT codes
// due and recoverable, of the gross, of the net and of a share of the gross, a foreign currency
// where the kind has one, columns of the user's own, memorized lines, rows typed out of date
// order, a row the user protected, a lock made before or after the first F9 and, for some
// seeds, a password. Each command goes through its dialog, answered at random among what the
// dialog offers; every question is answered at random among its buttons.
//
// After every step the driver checks what a bookkeeper relies on, each from what it typed and
// did itself, never from the program's figures: the lock verifies and each locked row holds the
// figures it was locked with; every figure it typed is still in its row unless a step of its
// own removed it; after F9 every account's or category's balance is its opening and its rows,
// with their VAT, in each currency, and the cash the rows' cash; every code, account and
// category is one row of its table as the user sees it; a book made from a password book asks
// the same password; a card's line leads to the row of the transaction it shows; a save and a
// reopen give back the rows, columns, memorized lines, lock and password. A failure names its
// seed and the steps that replay it (KEL_RANDOM_SEEDS runs other seeds).
#include "accounting/accountingcolumns.h"
#include "accounting/contabilitabase.h"
#include "accounting/datibaseconta.h"
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/kindregistry.h"
#include "accounting/selectionpages.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlgdateperiodo.h"
#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "doubleentry/contdoppiacampi.h"
#include "documents/operazioneundo.h"
#include "documents/passworddigest.h"
#include "documents/storiaundo.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "platform/vkeys.h"
#include "reports/contprosp1.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/commanddriver.h"
#include "support/doubleentryledger.h"
#include "support/handbook.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"
#include "tables/dlglistacampi.h"
#include "tables/dlglistaviste.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/cursore.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/windowtestoins.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using randombooks::Cents;
using randombooks::CentsOf;
using randombooks::Entry;
using randombooks::Figures;
using randombooks::HandBook;
using randombooks::TextOf;

// Commands of the menus.
enum : int {
    kCmSave = 2145,
    kCmClose = 2143,
    kCmOpen = 2142,
    kCmStatistics = 2230,
    kCmChangePassword = 2232,
    kCmConvert = 2235,
    kCmRecalculate = 2258,
    kCmRecheck = 2259,
    kCmLock = 5000,
    kCmSortByDate = 5002,
    kCmVatReport = 5004,
    kCmCategoryCard = 5011,
    kCmAccountCard = 5012,
    kCmNewYear = 5015,
    kCmCashNewYear = 6000,
    kCmCurrency2 = 6001,
    kCmCashPeriod = 6002,
    kCmPeriod = 9010,
};

// The user's columns of the transactions: a quantity of two places, a note and a date paid.
constexpr int kQty = kFirstUserField, kNote = kFirstUserField + 1, kPaid = kFirstUserField + 2;
constexpr const char* kPassword = "SECRET";
constexpr const char* kDebitAccounts[] = {"1000", "1100", "1200", "2000", "2800", "3000", "4000", "4200"};

enum class Sort { DoubleEntry, CashBook, VatDeclaration };

struct KindOfBook {
    const char* name;
    Sort sort;
    int number;
    bool vat, currencies, fixed;
};

const KindOfBook kKinds[] = {
    {"double entry", Sort::DoubleEntry, 100, false, false, false},
    {"double entry with VAT", Sort::DoubleEntry, 110, true, false, false},
    {"double entry with currencies", Sort::DoubleEntry, 120, false, true, false},
    {"double entry with VAT and currencies", Sort::DoubleEntry, 130, true, true, false},
    {"double entry with a second currency", Sort::DoubleEntry, 140, false, true, true},
    {"double entry with VAT and a second currency", Sort::DoubleEntry, 150, true, true, true},
    {"cash book", Sort::CashBook, 100, false, false, false},
    {"cash book with VAT", Sort::CashBook, 110, true, false, false},
    {"cash book with a second currency", Sort::CashBook, 140, false, true, true},
    {"cash book with VAT and a second currency", Sort::CashBook, 150, true, true, true},
    {"VAT declaration", Sort::VatDeclaration, 135, true, false, false},
};

class ReportKinds : public KindRegistry {
public:
    ReportKinds() { RegisterReportKinds(*this); }
};

// A transaction of the driver's, as it typed it or wrote it into the book.
struct Mine {
    Entry e;
    int protection = 0;       // 1: the user protected it
    std::string doc;          // a memorized line's name
    std::string amount2;      // a cash book's amount typed in the second currency alone
    bool movedValues = false; // a merge put some of its values into columns of their own
};

// Everything the driver gave the book: its rows (in no order: a row is found by its
// description and its figures), its memorized lines, the lock and the password.
struct Model {
    std::vector<Mine> rows;
    std::vector<Mine> lines;
    std::string lockDate;
    std::string password;
    int typed = 0;  // rows typed so far, for their descriptions
};

// Two texts of a column of figures hold the same value however many places they are written to.
bool SameValue(bool figure, const std::string& a, const std::string& b) {
    if (figure) return hand::UnitsOf(a, 6) == hand::UnitsOf(b, 6);
    return a == b;
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The answers a user gives, at random among what each question and dialog offers; the dialogs
// a step scripts, the files it chooses and what was shown, for the checks.
class AnsweringHost : public pl::UiHost {
public:
    explicit AnsweringHost(std::mt19937& rng) : m_rng(rng) {}

    int MessageBox(pl::TWindow*, std::string_view text, std::string_view, unsigned style) override {
        boxes.emplace_back(text);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        const std::vector<int> offered = pl::MessageBoxAnswers(style);
        if (offered.empty()) return pl::IDOK;
        return offered[m_rng() % offered.size()];
    }
    void MessageBeep(u32) override {}
    int ChooseFile(pl::TWindow* parent, pl::FileDialogData& data) override {
        if (files.empty()) {
            unexpected.push_back(data.save ? "save dialog" : "open dialog");
            return pl::IDCANCEL;
        }
        const std::string file = files.front();
        files.pop_front();
        return pl::TakeChosenFile(parent, data, file) ? pl::IDOK : pl::IDCANCEL;
    }
    int RunModalDialog(pl::TDialog& dialog) override {
        const int id = dialog.GetDialogId();
        dialogs.push_back(id);
        auto scripted = scripts.find(id);
        if (scripted != scripts.end()) {
            auto script = scripted->second;
            script(dialog);
        } else if (id == MsgMgr::WarningDialogId || id == DlgAvvisaMessaggi::kTemplateId) {
            dialog.EndDialog(pl::IDOK);
        } else {
            unexpected.push_back("dialog " + std::to_string(id));
        }
        if (!dialog.HasEnded()) dialog.EndDialog(pl::IDCANCEL);
        return dialog.GetResult();
    }
    // The dialogs the current step scripts, by template.
    std::map<int, std::function<void(pl::TDialog&)>> scripts;
    std::deque<std::string> files;
    std::deque<int> answers;
    std::vector<std::string> boxes;
    std::vector<int> dialogs;
    std::vector<std::string> unexpected;

private:
    std::mt19937& m_rng;
};

class CommandDriver : public ShellApp, public ::testing::WithParamInterface<unsigned> {
protected:
    // ---- the books ----------------------------------------------------------------------

    std::string Date(int month, int day) const {
        char out[9];
        std::snprintf(out, sizeof out, "2025%02d%02d", month, day);
        return out;
    }
    std::string RandomDate() { return Date(1 + Below(12), 1 + Below(28)); }

    // A field that holds a figure in the book's transactions.
    bool IsFigure(int field) const {
        switch (kind->sort) {
        case Sort::DoubleEntry:
            return field == mov::Amount || field == mov::CurrencyAmt || field == mov::ChangeRate ||
                   field == kQty;
        case Sort::CashBook:
            return field == cassa::kTrIncrease || field == cassa::kTrDecrease ||
                   field == cassa::kTrCurrency2Amt || field == kQty;
        case Sort::VatDeclaration: return field == 50 || field == kQty;
        }
        return false;
    }

    // A transaction of the kind, as a user enters one: a sale, a purchase or a plain move, with
    // a VAT code where the book has them.
    Mine MakeRow(std::mt19937& random, const std::string& description) {
        Mine m;
        Entry& e = m.e;
        e.date = Date(1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
        e.description = description;
        const Cents amount = 100 + static_cast<Cents>(random() % 250000);
        const unsigned shape = random() % 3;  // sale, purchase, plain
        auto pick = [&](std::initializer_list<const char*> options) {
            return std::string(options.begin()[random() % options.size()]);
        };
        switch (kind->sort) {
        case Sort::DoubleEntry:
            e.amount = amount;
            if (shape == 0) {
                e.debit = pick({"1000", "1100"});
                e.credit = "3000";
                if (kind->vat) e.code = pick({"D8", "DN"});
            } else if (shape == 1) {
                e.debit = pick({"4000", "4200"});
                e.credit = pick({"1000", "2000"});
                if (kind->vat) e.code = pick({"V1", "V2", "VG"});
            } else {
                e.debit = kDebitAccounts[random() % 8];
                e.credit = kDebitAccounts[random() % 8];
            }
            break;
        case Sort::CashBook:
            if (shape == 0 || (shape == 2 && random() % 2 == 0)) {
                e.category = pick({"SALES", "FEES"});
                e.amount = amount;
                if (kind->vat && shape == 0) e.code = pick({"D8", "DN"});
            } else {
                e.category = pick({"GOODS", "RENT"});
                e.amount = -amount;
                if (kind->vat && shape == 1) e.code = pick({"V1", "V2", "VG"});
            }
            break;
        case Sort::VatDeclaration:
            e.amount = amount;
            e.code = pick({"V22", "S22", "L22"});
            break;
        }
        if (random() % 2 == 0) e.user[kQty] = TextOf(static_cast<Cents>(25 * (1 + random() % 40)));
        if (random() % 3 == 0) e.user[kNote] = "note " + description;
        return m;
    }

    // The cells of a row as the book stores them, by field.
    std::map<int, std::string> CellsOf(const Mine& m) const {
        std::map<int, std::string> out;
        const Entry& e = m.e;
        auto put = [&](int field, const std::string& text) {
            if (!text.empty()) out[field] = text;
        };
        put(kFieldTransDate, e.date);
        put(mov::Description, e.description);
        put(kFieldVatCode, e.code);
        switch (kind->sort) {
        case Sort::DoubleEntry:
            put(mov::AcctDebit, e.debit);
            put(mov::AcctCredit, e.credit);
            put(mov::Amount, TextOf(e.amount));
            if (!e.currency.empty()) {
                put(mov::ChangeCurrency, e.currency);
                put(mov::CurrencyAmt, TextOf(e.currencyAmount));
                put(mov::ChangeRate, e.rate);
                put(mov::ChangeMult, "1");
            }
            break;
        case Sort::CashBook:
            put(cassa::kTrCategory, e.category);
            if (m.amount2.empty())
                put(e.amount >= 0 ? cassa::kTrIncrease : cassa::kTrDecrease,
                    TextOf(e.amount < 0 ? -e.amount : e.amount));
            put(cassa::kTrCurrency2Amt, m.amount2);
            break;
        case Sort::VatDeclaration: put(50, TextOf(e.amount)); break;
        }
        for (const auto& [field, text] : e.user) put(field, text);
        return out;
    }

    TipoRiga RowOf(const Mine& m) const {
        TipoRiga row;
        for (const auto& [field, text] : CellsOf(m)) row.SetFieldText(field, CStringA(text.c_str()));
        if (!m.doc.empty()) row.SetFieldText(kFieldTransDoc, CStringA(m.doc.c_str()));
        return row;
    }

    static void AddUserColumns(KDTabDati& table) {
        ColonnaList list(table.GetColumnList());
        const struct {
            const char* name;
            int field;
            u32 type;
        } columns[] = {{"Qty", kQty, TipoDefCampo::Number},
                       {"Note", kNote, TipoDefCampo::Text},
                       {"Paid", kPaid, TipoDefCampo::Date}};
        for (const auto& c : columns) {
            TipoDefCampo def(c.type);
            if (c.type == TipoDefCampo::Number) def.SetDecimalFormat(2, true);
            if (c.type == TipoDefCampo::Text) def.SetMaxLength(40);
            TipoColonna column(CStringA(c.name), c.field, def, 200);
            column.SetHeader(CStringA(c.name));
            list.InsertColumnAt(column, -1);
        }
        table.GetViews().StoreView(list);
        table.ApplyFieldDefinitions(list);
    }

    // The rows of a book: a few typed out of date order, a foreign one where the book keeps
    // dollars, one the user protected; prefix begins their descriptions.
    std::vector<Mine> BookRows(std::mt19937& random, const std::string& prefix, int count) {
        std::vector<Mine> rows;
        for (int i = 0; i < count; ++i) rows.push_back(MakeRow(random, prefix + std::to_string(i + 1)));
        // January has rows, so that a lock has something to seal.
        rows[0].e.date = Date(1, 10);
        rows[1].e.date = Date(1, 25);
        rows[2].e.date = Date(2, 3);
        if (kind->sort == Sort::DoubleEntry && kind->currencies) {
            // Dollars in, at the book's rate: francs as the rate gives them.
            Entry& e = rows[3].e;
            e.debit = "1010";
            e.credit = "3000";
            e.code.clear();
            e.currency = "USD";
            e.rate = "0.9";
            e.currencyAmount = 9000;
            e.amount = 10000;
        }
        return rows;
    }

    void TakeOpenings(const KDTabDati& accounts) {
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = DoubleEntryLedger::Cell(accounts, r, randombooks::kAccount);
            if (account.empty()) continue;
            const int field = kind->currencies && kind->sort == Sort::DoubleEntry
                                  ? int{conto::CurrencyOpen}
                                  : int{randombooks::kOpening};
            hand_.openings[account] = CentsOf(DoubleEntryLedger::Cell(accounts, r, field));
        }
    }

    // The book of the seed's kind, saved at file, and the driver's model of it.
    void WriteBook(const std::string& file, std::mt19937& random, const std::string& prefix) {
        hand_ = HandBook();
        hand_.cash = kind->sort == Sort::CashBook;
        hand_.vat = kind->vat;
        hand_.currencies = kind->currencies;
        hand_.fixed = kind->fixed;
        hand_.lockDate.clear();
        hand_.openingRate = kind->fixed ? "0.9" : "0.95";
        hand_.rate2 = hand_.cash ? (kind->currencies ? "1.07" : "") : "0.9";
        if (!hand_.cash && kind->currencies) hand_.dollarAccounts = {"1010"};
        hand_.dateObligatory = hand_.cash;
        model = Model();
        model.password = withPassword ? kPassword : "";
        std::vector<Mine> rows = BookRows(random, prefix, 9);
        rows[5].protection = 1;
        Mine rent, sale;
        rent = MakeRow(random, prefix + " line rent");
        sale = MakeRow(random, prefix + " line sale");
        for (Mine* line : {&rent, &sale}) line->e.date.clear();
        rent.doc = "RENT";
        sale.doc = "SALE";
        if (kind->sort == Sort::CashBook) {
            Mine opening;
            opening.e.date = Date(1, 1);
            opening.e.description = prefix + " opening";
            opening.e.amount = 500000;
            rows.insert(rows.begin(), opening);
        }
        model.rows = rows;
        model.lines = {rent, sale};
        KelCartella* book = nullptr;
        std::unique_ptr<DoubleEntryLedger> ledger;
        std::unique_ptr<CashBookDocument> cash;
        static const ReportKinds reportKinds;
        std::unique_ptr<KelCartella> declaration;
        KDTabDati* transactions = nullptr;
        ContabilitaBase* action = nullptr;
        switch (kind->sort) {
        case Sort::DoubleEntry: {
            ledger = std::make_unique<DoubleEntryLedger>(kind->number);
            ledger->AddChartOfAccounts();
            ledger->kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
            hand_.vatAccount = "2100";
            if (KDTabDati* codes = ledger->kind->GetVatCodesTable()) randombooks::SetStandardCodes(hand_, *codes, "2100");
            TakeOpenings(ledger->Accounts());
            book = &ledger->doc;
            transactions = &ledger->Transactions();
            action = ledger->kind;
            break;
        }
        case Sort::CashBook: {
            cash = std::make_unique<CashBookDocument>(kind->number);
            DatiBaseConta& base = cash->Base();
            base.DataInizio = "20250101";
            base.DataFine = "20251231";
            if (kind->currencies) {
                base.DivisaBase = "CHF";
                base.Divisa2 = "EUR";
                base.Divisa2_Molt = "1";
                base.Divisa2_Cambio = "1.07";
                base.formatoDivisa2.decimals = 2;
            }
            hand_.vatAccount = "VATACC";
            CashBookDocument::SetRows(cash->categories,
                                      {{{10, ""}, {11, "SALES"}, {12, "Sales"}, {14, "IN"}},
                                       {{11, "FEES"}, {12, "Fees"}, {14, "IN"}},
                                       {{11, "GOODS"}, {12, "Goods"}, {14, "OUT"}},
                                       {{11, "RENT"}, {12, "Rent"}, {14, "OUT"}},
                                       {{11, "VATACC"}, {12, "VAT"}, {14, "TAX"}},
                                       {{10, "IN"}, {12, "Income"}, {14, "ALL"}},
                                       {{10, "OUT"}, {12, "Expenses"}, {14, "ALL"}},
                                       {{10, "TAX"}, {12, "Taxes"}, {14, "ALL"}},
                                       {{10, "ALL"}, {12, "Result"}}});
            for (const char* c : {"SALES", "FEES", "GOODS", "RENT", "VATACC"}) hand_.openings[c] = 0;
            if (cash->vatCodes != nullptr) randombooks::SetStandardCodes(hand_, *cash->vatCodes, "VATACC");
            book = &cash->book.doc;
            transactions = cash->transactions;
            action = cash->kind;
            break;
        }
        case Sort::VatDeclaration: {
            declaration = std::make_unique<KelCartella>();
            CartellaAppDes declarationType(135, 100, 100);
            declaration->CreateBasicTable();
            declaration->GetBasicData().DecimaliImporto = DecimalFormat(2, true);
            action = dynamic_cast<ContabilitaBase*>(
                reportKinds.CreateDocumentKind(declaration.get(), declarationType));
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->CreateTables());
            action->GetDatiBase().DataInizio = "20250101";
            action->GetDatiBase().DataFine = "20251231";
            CashBookDocument::SetRows(
                declaration->FindTable(kIdVatCodes),
                {{{11, "V22"}, {12, "Recoverable 22"}, {16, "22"}, {17, "VATACC"}},
                 {{11, "S22"}, {12, "Due 22"}, {15, "1"}, {16, "22"}, {17, "VATACC"}},
                 {{11, "L22"}, {12, "Leasing 22"}, {16, "22"}, {17, "VATACC"}}});
            book = declaration.get();
            transactions = book->FindTable(kIdTransactions);
            break;
        }
        }
        AddUserColumns(*transactions);
        transactions->GetRows().RemoveAll();
        // Rows in the order the user typed them, not by date.
        for (const Mine& m : model.rows) transactions->GetRows().AddRow(RowOf(m));
        transactions->GetRows().AddRow(TipoRiga());
        for (const Mine& m : model.lines) transactions->GetSecondRows().AddRow(RowOf(m));
        {
            const AvvisiNelPannello pane;
            action->RecheckAll();
        }
        // The user protected a row once it was entered.
        for (size_t r = 0; r < model.rows.size(); ++r)
            if (model.rows[r].protection != 0) transactions->GetRows().RowAt(static_cast<int>(r))->SetProtection(1);
        if (withPassword) book->GetBasicData().PW = MakePasswordDigest(CStringA(kPassword));
        book->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(*book, CStringA(file.c_str())));
    }

    // The other book a merge takes: of the same kind, its rows of its own.
    std::string WriteOtherBook(std::mt19937& random) {
        const std::string other = files.File("other.ac2");
        const Model kept = model;
        const HandBook keptHand = hand_;
        const bool keptPassword = withPassword;
        withPassword = false;
        WriteBook(other, random, "M");
        otherRows.clear();
        otherRows = model.rows;
        otherLines = model.lines;
        withPassword = keptPassword;
        model = kept;
        hand_ = keptHand;
        return other;
    }

    // ---- the program ----------------------------------------------------------------------

    KDTabDati& Transactions() const { return *doc->FindTable(kIdTransactions); }
    ContabilitaBase& Action() const { return *dynamic_cast<ContabilitaBase*>(doc->GetAction()); }
    DatiBaseConta& Base() const { return Action().GetDatiBase(); }
    StoriaUndo& History() const { return *doc->GetUndoHistory(); }

    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // The book's window in front again, as a click on it makes it.
    void Activate() {
        host.Flush();
        if (auto* child = dynamic_cast<pl::TMDIChild*>(window->GetWindow())) Client()->ActivateChild(child);
        host.Flush();
    }

    KDTView* ShowTransactions() { return window->ShowTable(kIdTransactions, -1, -1, -1); }

    KDTView* GoTo(int row, int field) { return GoToFieldCell(*window, kIdTransactions, row, field); }

    // A stored value as the user types it, in the run's settings.
    std::string AsTyped(int field, const std::string& stored) const {
        if (stored.empty()) return stored;
        if (field == kFieldTransDate || field == kPaid) {
            const std::string y = stored.substr(0, 4), m = stored.substr(4, 2), d = stored.substr(6, 2);
            if (german) return d + "." + m + "." + y;
            return std::to_string(std::stoi(m)) + "/" + std::to_string(std::stoi(d)) + "/" + y;
        }
        if (IsFigure(field) && german) {
            std::string s = stored;
            std::replace(s.begin(), s.end(), '.', ',');
            return s;
        }
        return stored;
    }

    // Typed into the cell and entered; false when the grid kept it (refused, or no such cell).
    bool Type(int row, int field, const std::string& text) {
        enterAddedRow = false;
        if (GoTo(row, field) == nullptr) return false;
        const int rows = Transactions().RowCount();
        if (text.empty()) {
            host.PressKey(pl::VK_DELETE);
            return true;
        }
        host.TypeUtf8(text);
        host.PressKey(pl::VK_RETURN);
        WindowTestoIns* bar = GetTextEntryBar();
        if (bar != nullptr && bar->IsEditing()) {
            host.PressKey(pl::VK_ESCAPE);
            return false;
        }
        enterAddedRow = Transactions().RowCount() > rows;
        return true;
    }

    std::string Cell(int row, int field) const {
        CStringA text;
        Transactions().GetCellText(row, field, text);
        return text.CStr();
    }

    // The row holding the model's row of that description, the first from the top; -1 none.
    int RowOfDescription(const std::string& description) const {
        const KDTabDati& t = Transactions();
        for (int r = 0; r < t.RowCount(); ++r)
            if (Cell(r, mov::Description) == description) return r;
        return -1;
    }
    // Whether the book's row r holds every figure of the driver's row (codes as the user sees
    // them).
    bool Holds(int r, const Mine& m) const {
        const std::map<int, std::string> cells = CellsOf(m);
        for (const auto& [field, want] : cells) {
            const bool same = field == kFieldVatCode ? Upper(Trimmed(Cell(r, field))) == Upper(Trimmed(want))
                                                     : SameValue(IsFigure(field), Cell(r, field), want);
            if (!same) return false;
        }
        // Nor a value in a column of the user's that the driver did not give it.
        TipoRiga row;
        Transactions().GetRow(r, row);
        const ContCampo& store = row.GetFieldStore();
        for (int f = kFirstUserField; f <= store.MaxTag() && !m.movedValues; ++f)
            if (cells.count(f) == 0 && row.FieldText(f).HasText()) return false;
        return true;
    }
    static bool Unique(const Model& m, const std::string& description) {
        return std::count_if(m.rows.begin(), m.rows.end(), [&](const Mine& x) {
                   return x.e.description == description;
               }) == 1;
    }
    bool Writable(const Mine& m) const { return m.protection == 0 && !m.e.locked; }

    // ---- undo and redo ----------------------------------------------------------------------

    // The model before and after each step on the history the driver knows of.
    std::map<const OperazioneUndo*, std::pair<Model, Model>> known;
    const OperazioneUndo* lastHead = nullptr;
    int lastCount = 0;
    bool enterAddedRow = false;

    // After something that may have put a step on the history: the model before it is kept for
    // its undo. Several steps at once, or one the driver cannot tell, make the history unknown.
    // An Enter in the last cell of the last row adds a row, a step of its own after the
    // cell's: at the history's limit the count cannot tell those two from one.
    void Recorded(const Model& before) {
        const OperazioneUndo* head = History().GetUndoOp();
        const int count = History().CountUndo();
        if (head != lastHead) {
            redoable.clear();
            const int pushed = enterAddedRow ? 2 : 1;
            if (count == lastCount + pushed ||
                (pushed == 1 && count == lastCount && count == History().GetMaxLevels()))
                known[head] = {enterAddedRow ? model : before, model};
            else
                known.clear();
        }
        enterAddedRow = false;
        lastHead = head;
        lastCount = count;
    }
    void Forget() {
        known.clear();
        redoable.clear();
        lastHead = History().GetUndoOp();
        lastCount = History().CountUndo();
    }

    // ---- the steps --------------------------------------------------------------------------

    std::string TypeRow() {
        KDTabDati& t = Transactions();
        Mine m = MakeRow(rng, "T" + std::to_string(++model.typed));
        // Mostly at the end; now and then among the rows, out of date order.
        int row = t.RowCount() - 1;
        std::string where = "at the end";
        if (Below(3) == 0 && t.RowCount() > 2) {
            row = Below(t.RowCount() - 1);
            if (GoTo(row, mov::Description) == nullptr) return "nothing";
            answering->scripts[DlgInputBox::kTemplateId] = [](pl::TDialog& d) {
                d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
                d.Press(pl::IDOK);
            };
            const Model before = model;
            host.Command(CmInsertRowsId);
            Recorded(before);
            where = "inserted at " + std::to_string(row);
            if (t.RowCount() <= row || !Cell(row, mov::Description).empty()) return "Insert refused";
        } else {
            TipoRiga last;
            t.GetRow(row, last);
            if (row < 0 || last.GetFieldStore().MaxTag() != 0) {
                const Model before = model;
                t.AddEmptyRow();
                row = t.RowCount() - 1;
                Recorded(before);
                Forget();
            }
        }
        // A code typed with a blank before it or in small letters: the same code.
        std::string code = m.e.code;
        if (!code.empty() && Below(4) == 0)
            code = Below(2) == 0 ? " " + code : std::string(1, static_cast<char>(std::tolower(code[0]))) + code.substr(1);
        const Mine partial;
        std::string name = "type row " + m.e.description + " " + where + ":";
        const std::map<int, std::string> cells = CellsOf(m);
        // The date first, then the rest as a user goes along the row.
        std::vector<int> order = {kFieldTransDate, mov::Description};
        for (const auto& [field, text] : cells)
            if (field != kFieldTransDate && field != mov::Description && field != kFieldVatCode)
                order.push_back(field);
        if (!m.e.code.empty()) order.push_back(kFieldVatCode);
        bool first = true;
        for (int field : order) {
            const auto found = cells.find(field);
            if (found == cells.end()) continue;
            const std::string text = field == kFieldVatCode ? code : AsTyped(field, found->second);
            const Model before = model;
            const bool kept = Type(row, field, text);
            name += " " + std::to_string(field) + "=\"" + text + "\"";
            if (!kept) {
                name += " (refused)";
                continue;
            }
            if (first) {
                model.rows.push_back(partial);
                first = false;
            }
            Mine& now = model.rows.back();
            Set(now, field, found->second);
            Recorded(before);
        }
        return name;
    }

    // The model's row takes the stored value of the field.
    void Set(Mine& m, int field, const std::string& value) {
        Entry& e = m.e;
        switch (field) {
        case kFieldTransDate: e.date = value; break;
        case mov::Description: e.description = value; break;
        case kFieldVatCode: e.code = value; break;
        case kFieldTransDoc: m.doc = value; break;
        case cassa::kTrCurrency2Amt: m.amount2 = value; break;
        case mov::ChangeCurrency:
            if (kind->sort == Sort::DoubleEntry) e.currency = value;
            break;
        case mov::CurrencyAmt:
            if (kind->sort == Sort::DoubleEntry) e.currencyAmount = CentsOf(value);
            break;
        case mov::ChangeRate:
            if (kind->sort == Sort::DoubleEntry) e.rate = value;
            break;
        default:
            if (kind->sort == Sort::DoubleEntry) {
                if (field == mov::AcctDebit) e.debit = value;
                if (field == mov::AcctCredit) e.credit = value;
                if (field == mov::Amount) e.amount = CentsOf(value);
            } else if (kind->sort == Sort::CashBook) {
                if (field == cassa::kTrCategory) e.category = value;
                if (field == cassa::kTrIncrease) e.amount = CentsOf(value);
                if (field == cassa::kTrDecrease) e.amount = -CentsOf(value);
            } else if (field == 50) {
                e.amount = CentsOf(value);
            }
            if (field >= kFirstUserField) {
                if (value.empty())
                    e.user.erase(field);
                else
                    e.user[field] = value;
            }
        }
    }

    // An amount (or the quantity) of a row of the driver's typed anew; a locked or protected
    // row refuses it and keeps its own.
    std::string EditRow() {
        if (model.rows.empty()) return "nothing";
        const Mine& target = model.rows[static_cast<size_t>(Below(static_cast<int>(model.rows.size())))];
        const std::string description = target.e.description;
        if (!Unique(model, description)) return "nothing";
        const int row = RowOfDescription(description);
        if (row < 0) return "nothing";
        int field = kQty;
        std::string value = TextOf(static_cast<Cents>(100 + Below(90000)));
        if (Below(2) == 0) {
            if (kind->sort == Sort::DoubleEntry && target.e.currency.empty()) field = mov::Amount;
            if (kind->sort == Sort::VatDeclaration) field = 50;
            if (kind->sort == Sort::CashBook && target.amount2.empty())
                field = target.e.amount >= 0 ? cassa::kTrIncrease : cassa::kTrDecrease;
        }
        const Model before = model;
        const bool kept = Type(row, field, AsTyped(field, value));
        auto it = std::find_if(model.rows.begin(), model.rows.end(),
                               [&](const Mine& m) { return m.e.description == description; });
        if (kept && Writable(*it)) Set(*it, field, value);
        Recorded(before);
        return "edit " + description + " field " + std::to_string(field) + " to " + value +
               (Writable(*it) ? "" : " (guarded)");
    }

    // A cash book's row typed with an amount in the second currency alone.
    std::string TypeCurrency2Row() {
        KDTabDati& t = Transactions();
        Mine m;
        m.e.date = RandomDate();
        m.e.description = "T" + std::to_string(++model.typed) + " in EUR";
        m.e.category = "SALES";
        m.amount2 = TextOf(static_cast<Cents>(1000 + Below(50000)));
        const Model before = model;
        t.AddEmptyRow();
        Recorded(before);
        Forget();
        const int row = t.RowCount() - 1;
        std::string name = "type row " + m.e.description + " with only its EUR amount " + m.amount2;
        bool first = true;
        for (int field : {int{kFieldTransDate}, int{mov::Description}, int{cassa::kTrCategory},
                          int{cassa::kTrCurrency2Amt}}) {
            const std::string stored = CellsOf(m).at(field);
            const Model was = model;
            if (!Type(row, field, AsTyped(field, stored))) {
                name += " (" + std::to_string(field) + " refused)";
                continue;
            }
            if (first) {
                model.rows.push_back(Mine());
                first = false;
            }
            Set(model.rows.back(), field, stored);
            Recorded(was);
        }
        return name;
    }

    std::string Recheck(bool all) {
        const Model before = model;
        host.PressKey(pl::VK_F(9), pl::KeyMods{.shift = all});
        Recorded(before);
        GetMsgMgr()->SetShowDialogs(false);
        tiesDue = true;
        return all ? "Shift+F9" : "F9";
    }

    // Lock transactions to a date later or earlier than the lock.
    std::string Lock() {
        ShowTransactions();
        static const char* const ends[] = {"20250131", "20250228", "20250331", "20250115"};
        const std::string date = ends[Below(4)];
        const std::string typed = AsTyped(kFieldTransDate, date);
        answering->scripts[DlgBloccaRegistrazioni::kTemplateId] = [typed](pl::TDialog& d) {
            d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(typed);
            d.Press(pl::IDOK);
        };
        const std::string was = Base().DataMaxBloccoRegistrazioni.CStr();
        host.Command(kCmLock);
        GetMsgMgr()->SetShowDialogs(false);
        const std::string now = Base().DataMaxBloccoRegistrazioni.CStr();
        Forget();
        if (now == was) return "Lock to " + date + ", not locked";
        if (now != date) {
            failure = "the lock date is " + now + " where " + date + " was given";
            return "Lock to " + date;
        }
        model.lockDate = date;
        // The lock seals every row up to its date; a book that holds a row it cannot seal there
        // refuses the lock whole.
        for (Mine& m : model.rows)
            if (!m.e.date.empty() && m.e.date <= date) m.e.locked = true;
        return "Lock to " + date;
    }

    std::string Statistics() {
        host.Command(kCmStatistics);
        GetMsgMgr()->SetShowDialogs(false);
        return "Statistics";
    }

    // Format › Set up fields on the transactions: a field added, a user's column retyped, given
    // other places or deleted.
    std::string SetUpFields() {
        KDTView* view = ShowTransactions();
        if (view == nullptr) return "nothing";
        ColonnaList list;
        Transactions().GetViews().GetView(list, view->GetCurrentViewId());
        std::vector<int> own;
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            TipoColonna c;
            if (list.GetColumnAt(i, c) && c.GetFieldNumber() >= kFirstUserField && !c.IsMarkedDeleted())
                own.push_back(i);
        }
        const int what = own.empty() ? 0 : Below(4);
        const int entry = own.empty() ? 0 : own[static_cast<size_t>(Below(static_cast<int>(own.size())))];
        TipoColonna column;
        list.GetColumnAt(entry, column);
        const int field = column.GetFieldNumber();
        const u32 type = column.GetFieldDef().GetType();
        std::string name;
        const Model before = model;
        switch (what) {
        case 0: {
            const int newType = Below(3);
            answering->scripts[DlgListaCampi::kTemplateId] = [](pl::TDialog& d) {
                d.Press(DlgListaCampi::kAddId);
                if (!d.HasEnded()) d.Press(pl::IDOK);
            };
            answering->scripts[DlgColDefDati::kTemplateId] = [newType](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kNameId)->UserSetText("Extra" + std::to_string(newType));
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(newType);
                d.Press(pl::IDOK);
            };
            name = "Set up fields, add a field of type " + std::to_string(newType);
            break;
        }
        case 1:
        case 2: {
            // Figures get other places, or become the other kind of figure.
            const bool figures = type == TipoDefCampo::Number || type == TipoDefCampo::Amount;
            const int newType = !figures ? static_cast<int>(type)
                                : what == 1 ? static_cast<int>(type)
                                            : static_cast<int>(type == TipoDefCampo::Number ? TipoDefCampo::Amount
                                                                                            : TipoDefCampo::Number);
            const int places = figures ? 2 + Below(3) : -1;
            answering->scripts[DlgListaCampi::kTemplateId] = [entry](pl::TDialog& d) {
                d.GetControl(DlgListaCampi::kListId)->UserSelect(entry);
                d.Press(DlgListaCampi::kEditDataId);
                if (!d.HasEnded()) d.Press(pl::IDOK);
            };
            answering->scripts[DlgColDefDati::kTemplateId] = [newType, places](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(newType);
                if (places >= 0) d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText(std::to_string(places));
                d.Press(pl::IDOK);
            };
            name = "Set up fields, field " + std::to_string(field) + " type " + std::to_string(newType) +
                   " places " + std::to_string(places);
            break;
        }
        default:
            answering->scripts[DlgListaCampi::kTemplateId] = [entry](pl::TDialog& d) {
                d.GetControl(DlgListaCampi::kListId)->UserSelect(entry);
                d.Press(DlgListaCampi::kDeleteId);
                if (!d.HasEnded()) d.Press(pl::IDOK);
            };
            name = "Set up fields, delete field " + std::to_string(field);
            break;
        }
        host.Command(CmSetUpFieldsId);
        TipoColonna after;
        const bool gone = what == 3 && (!Transactions().GetColumnList().GetColumn(field, after) ||
                                         after.IsMarkedDeleted());
        if (gone) {
            // The values go with the column, from every row the user may change.
            for (Mine& m : model.rows)
                if (Writable(m)) m.e.user.erase(field);
            for (Mine& m : model.lines) m.e.user.erase(field);
            name += ", deleted";
        }
        Recorded(before);
        return name;
    }

    std::string SortRows() {
        KDTView* view = ShowTransactions();
        if (view == nullptr) return "nothing";
        const int entry = 1 + Below(Transactions().GetColumnList().GetColumnCount());
        const bool down = Below(2) == 0;
        answering->scripts[DlgScegliCampiPerSort::kTemplateId] = [entry, down](pl::TDialog& d) {
            d.GetControl(DlgScegliCampiPerSort::kKeyCombo[0])->UserSelect(entry);
            d.Press(down ? DlgScegliCampiPerSort::kDescending[0] : DlgScegliCampiPerSort::kAscending[0]);
            d.Press(pl::IDOK);
        };
        const Model before = model;
        host.Command(CmSortRowsId);
        Recorded(before);
        return "Sort by entry " + std::to_string(entry) + (down ? " down" : " up");
    }

    std::string RowCommand(int which) {
        KDTabDati& t = Transactions();
        const int rows = t.RowCount();
        const int row = Below(rows), count = 1 + Below(2);
        KDTView* view = GoTo(row, mov::Description);
        if (view == nullptr) return "nothing";
        answering->scripts[DlgInputBox::kTemplateId] = [count](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText(std::to_string(count));
            d.Press(pl::IDOK);
        };
        const Model before = model;
        // The driver's rows that stand in the rows from row on, and their names for the trace.
        std::vector<int> touched;
        std::string names;
        const std::map<int, int> mine = Pairing();
        for (int r = row; r < row + count && r < t.RowCount(); ++r) {
            names += " \"" + Cell(r, mov::Description) + "\"";
            if (const auto m = mine.find(r); m != mine.end()) touched.push_back(m->second);
        }
        // Copies of them, as a paste or a duplicate makes them: unprotected, unlocked.
        auto copies = [&](const Model& from) {
            for (int m : touched) {
                Mine copy = from.rows[static_cast<size_t>(m)];
                copy.protection = 0;
                copy.e.locked = false;
                model.rows.push_back(copy);
            }
        };
        switch (which) {
        case 0:
            host.Command(CmInsertRowsId);
            Recorded(before);
            return "Insert " + std::to_string(count) + " rows at " + std::to_string(row);
        case 1:
        case 3: {
            host.Command(CmDeleteRowsId);
            const bool deleted = t.RowCount() < rows || (rows == 1 && t.RowCount() == 1 && Cell(0, mov::Description).empty());
            if (deleted) {
                std::vector<int> gone = touched;
                std::sort(gone.rbegin(), gone.rend());
                for (int m : gone) model.rows.erase(model.rows.begin() + m);
            }
            Recorded(before);
            std::string name = "Delete " + std::to_string(count) + " rows at " + std::to_string(row) + names;
            if (!deleted) name += ", refused";
            if (which == 3 && deleted) {
                // Moved: the deleted rows pasted elsewhere.
                const int to = Below(t.RowCount());
                if (GoTo(to, mov::Description) == nullptr) return name;
                const Model was = model;
                const int n = t.RowCount();
                host.PressKey('V', {.shift = true, .ctrl = true});
                if (t.RowCount() > n) copies(before);
                Recorded(was);
                name += ", pasted at " + std::to_string(to);
            }
            return name;
        }
        default: {
            // Duplicate: the selected rows copied below them, unprotected.
            view->GoToCell(row, 0);
            host.PressKey(pl::VK_SPACE, {.shift = true});
            for (int i = 1; i < count; ++i) host.PressKey(pl::VK_DOWN, {.shift = true});
            const int n = t.RowCount();
            host.PressKey('D', {.ctrl = true});
            if (t.RowCount() > n) copies(before);
            Recorded(before);
            return "Duplicate " + std::to_string(count) + " rows at " + std::to_string(row) + names;
        }
        }
    }

    // The memorized lines: one's amount edited in their table, one recalled by F6 on its name
    // in a new row, or copied into the transactions from their table.
    std::string MemorizedLines(int which) {
        ShowTransactions();
        // The rows a command filled from the lines: each row of the book that holds none of the
        // driver's is a copy of a line.
        auto recalled = [&](const std::string& road) {
            // A row that holds a line is a copy of it unless the driver's rows need it.
            std::set<int> copies;
            for (int r = 0; r < Transactions().RowCount(); ++r)
                for (const Mine& line : model.lines)
                    if (Holds(r, line)) copies.insert(r);
            const std::map<int, int> mine = Pairing(copies);
            std::vector<int> fresh;
            for (int r = 0; r < Transactions().RowCount(); ++r)
                if (!Cell(r, mov::Description).empty() && mine.count(r) == 0) fresh.push_back(r);
            for (int r : fresh) {
                const Mine* copied = nullptr;
                for (const Mine& line : model.lines)
                    if (copied == nullptr && Holds(r, line)) copied = &line;
                if (copied != nullptr)
                    model.rows.push_back(*copied);
                else
                    failure = road + " filled row " + std::to_string(r) + " \"" + Cell(r, mov::Description) +
                              "\" with no line the driver kept";
            }
        };
        if (which == 1) {
            const Mine& line = model.lines[static_cast<size_t>(Below(static_cast<int>(model.lines.size())))];
            KDTabDati& t = Transactions();
            const Model before = model;
            t.AddEmptyRow();
            Recorded(before);
            Forget();
            const int row = t.RowCount() - 1;
            if (GoTo(row, kFieldTransDoc) == nullptr) return "nothing";
            host.TypeUtf8(line.doc);
            host.PressKey(pl::VK_F(6));
            WindowTestoIns* bar = GetTextEntryBar();
            if (bar != nullptr && bar->IsEditing()) host.PressKey(pl::VK_ESCAPE);
            recalled("F6");
            Forget();
            return "F6 on " + line.doc;
        }
        host.Command(CmMemorizedLinesId);
        KDTView* lines = window->ShowTable(kIdMemorizedLines, -1, -1, -1);
        if (lines == nullptr) return "nothing";
        KDTabDati& table = *lines->GetTabDati();
        const int at = Below(table.RowCount());
        // The driver's line that row of the table holds: its description and its amount.
        auto text = [&table, at](int field) {
            CStringA held;
            table.GetCellText(at, field, held);
            return std::string(held.CStr());
        };
        Mine* line = nullptr;
        for (Mine& l : model.lines) {
            const int amountField = kind->sort == Sort::DoubleEntry      ? int{mov::Amount}
                                    : kind->sort == Sort::VatDeclaration ? 50
                                    : l.e.amount >= 0                    ? int{cassa::kTrIncrease}
                                                                         : int{cassa::kTrDecrease};
            if (line == nullptr && l.e.description == text(mov::Description) &&
                CentsOf(text(amountField)) == (l.e.amount < 0 ? -l.e.amount : l.e.amount))
                line = &l;
        }
        if (line == nullptr) return "nothing";
        if (which == 0) {
            const int field = kind->sort == Sort::DoubleEntry      ? int{mov::Amount}
                              : kind->sort == Sort::VatDeclaration ? 50
                              : line->e.amount >= 0                ? int{cassa::kTrIncrease}
                                                                   : int{cassa::kTrDecrease};
            const int column = ViewColumnOf(*lines, field);
            if (column < 0) return "nothing";
            const Cents amount = 100 + Below(50000);
            lines->GoToCell(at, column);
            host.TypeUtf8(AsTyped(field, TextOf(amount)));
            host.PressKey(pl::VK_RETURN);
            line->e.amount = line->e.amount < 0 ? -amount : amount;
            Forget();
            return "Memorized line \"" + line->e.description + "\" amount " + TextOf(amount);
        }
        lines->GoToCell(at, 0);
        host.PressKey(pl::VK_SPACE, {.shift = true});
        host.Command(CmFromMemorizedId);
        recalled("Copy rows from memorized lines");
        Forget();
        return "Copy from memorized line \"" + line->e.description + "\"";
    }

    // A card of an account or category, chosen in its sheet.
    std::string Card() {
        ShowTransactions();
        const int pick = Below(6);
        answering->scripts[PP_SelezionaDaLista::kTemplateId] = [pick](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
            if (list->GetCount() > 0) list->UserSelect(pick % list->GetCount());
            (void)sheet.PressOk();
        };
        host.Command(kind->sort == Sort::CashBook ? kCmCategoryCard : kCmAccountCard);
        GetMsgMgr()->SetShowDialogs(false);
        return "Card of entry " + std::to_string(pick);
    }

    // From a line of a card or report that shows a transaction of the driver's, Go to original
    // row: the cursor lands on the row of that transaction, or nowhere.
    std::string GoToOriginalRow() {
        std::vector<int> reports;
        for (int id : {kIdAccountCard, kIdVatReport})
            if (doc->FindTable(id) != nullptr && doc->FindTable(id)->RowCount() > 0) reports.push_back(id);
        if (reports.empty()) return "nothing";
        const int id = reports[static_cast<size_t>(Below(static_cast<int>(reports.size())))];
        KDTView* view = window->ShowTable(id, -1, -1, -1);
        if (view == nullptr) return "nothing";
        KDTabDati& report = *doc->FindTable(id);
        std::vector<int> shown;
        for (int r = 0; r < report.RowCount(); ++r) {
            CStringA d;
            report.GetCellText(r, mov::Description, d);
            const std::string text = d.CStr();
            if (!text.empty() && Unique(model, text)) shown.push_back(r);
        }
        if (shown.empty()) return "nothing";
        const int line = shown[static_cast<size_t>(Below(static_cast<int>(shown.size())))];
        CStringA description;
        report.GetCellText(line, mov::Description, description);
        view->GoToCell(line, 0);
        host.Command(CmGoToOriginalRowId);
        KDTView* landed = dynamic_cast<KDTView*>(window->GetCurrentView());
        const std::string name = "Go to original row from line " + std::to_string(line) + " of table " +
                                 std::to_string(id) + " (" + description.CStr() + ")";
        if (landed == nullptr || landed->GetTabDati()->GetId() != kIdTransactions) return name + ", none";
        const int row = landed->GetCursor().GetRow();
        if (Cell(row, mov::Description) != description.CStr())
            failure = "the line of \"" + std::string(description.CStr()) + "\" led to row " +
                      std::to_string(row) + " \"" + Cell(row, mov::Description) + "\"";
        return name;
    }

    std::string VatReport() {
        const int button = Below(4);
        answering->scripts[DlgCalcolaIva::kTemplateId] = [button](pl::TDialog& d) {
            d.Press(DlgCalcolaIva::kRadioAll);
            d.Press(button == 0   ? DlgCalcolaIva::kButtonComplete
                    : button == 1 ? DlgCalcolaIva::kButtonTotals
                    : button == 2 ? DlgCalcolaIva::kButtonCodes
                                  : DlgCalcolaIva::kButtonGroups);
        };
        host.Command(kCmVatReport);
        GetMsgMgr()->SetShowDialogs(false);
        return "VAT report, button " + std::to_string(button);
    }

    std::string CalculatePeriod() {
        static const char* const starts[] = {"20250101", "20250201", "20250401"};
        static const char* const ends[] = {"20250331", "20250630", "20251231"};
        const std::string start = starts[Below(3)], end = ends[Below(3)];
        const std::string s = AsTyped(kFieldTransDate, start), e = AsTyped(kFieldTransDate, end);
        answering->scripts[DlgDatePeriodo::kTemplateId] = [s, e](pl::TDialog& d) {
            d.GetControl(DlgDatePeriodo::kStartId)->UserSetText(s);
            d.GetControl(DlgDatePeriodo::kEndId)->UserSetText(e);
            d.Press(pl::IDOK);
        };
        const Model before = model;
        host.Command(kind->sort == Sort::CashBook ? kCmCashPeriod : kCmPeriod);
        Recorded(before);
        GetMsgMgr()->SetShowDialogs(false);
        if (start <= end) period = randombooks::Period{"period", start, end};
        return "Calculate period " + start + "-" + end;
    }

    std::string Currency2() {
        ShowTransactions();
        const Model before = model;
        host.Command(kCmCurrency2);
        Recorded(before);
        return "Recalculate amounts currency2";
    }

    // File › Import data into the VAT codes of codes with blanks around them: one the book holds,
    // at another rate, and one it does not.
    std::string ImportCodes() {
        KDTView* view = window->ShowTable(kIdVatCodes, -1, -1, -1);
        if (view == nullptr) return "nothing";
        const std::string held = kind->sort == Sort::VatDeclaration ? "V22" : "D8";
        std::string line1, line2;
        TipoColonna col;
        for (int i = 0; view->GetColumns().GetColumnAt(i, col); ++i) {
            const int f = col.GetFieldNumber();
            if (i > 0) {
                line1 += '\t';
                line2 += '\t';
            }
            if (f == kFieldVatCodeCode) {
                line1 += Below(2) == 0 ? " " + held : held + " ";
                line2 += " Z5";
            }
            if (f == kFieldVatCodeDescription) {
                line1 += "Imported";
                line2 += "New";
            }
            if (f == kFieldVatCodePercent) {
                line1 += "30";
                line2 += "5";
            }
            if (f == kFieldVatCodeAccount) {
                const std::string account = kind->sort == Sort::DoubleEntry ? "2100" : "VATACC";
                line1 += account;
                line2 += account;
            }
        }
        const std::string file = files.Write("codes.txt", line1 + "\r\n" + line2 + "\r\n");
        answering->scripts[DlgDatiTabExport::kTemplateId] = [file](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        };
        const Model before = model;
        host.Command(CmImportDataId);
        Recorded(before);
        GetMsgMgr()->SetShowDialogs(false);
        ShowTransactions();
        return "Import data into the VAT codes: \"" + line1 + "\"";
    }

    // The password of a book made from this one: the same, unless the user was told.
    void CheckMadeBook(KelCartella& made, const std::string& road, size_t boxesBefore) {
        if (model.password.empty()) return;
        bool told = false;
        for (size_t i = boxesBefore; i < answering->boxes.size(); ++i) {
            const std::string text = Upper(answering->boxes[i]);
            told = told || text.find("PASSWORD") != std::string::npos;
        }
        if (!told && failure.empty() &&
            !PasswordMatches(made.GetBasicData().PW, CStringA(model.password.c_str())))
            failure = road + " made a book without the password, and did not say so";
    }

    // The memorized lines of a book, against the model's.
    std::string LinesDiffer(KelCartella& book) const {
        KDTabDati* t = book.FindTable(kIdTransactions);
        if (t == nullptr) return {};
        RigaList& lines = t->GetSecondRows();
        std::string out;
        std::set<int> matched;  // each line of the book is one of the driver's
        for (const Mine& line : model.lines) {
            const int field = kind->sort == Sort::DoubleEntry      ? int{mov::Amount}
                              : kind->sort == Sort::VatDeclaration ? 50
                              : line.e.amount >= 0                 ? int{cassa::kTrIncrease}
                                                                   : int{cassa::kTrDecrease};
            const Cents want = line.e.amount < 0 ? -line.e.amount : line.e.amount;
            std::string held;
            bool found = false;
            for (int r = 0; r < lines.RowCount() && !found; ++r) {
                TipoRiga row;
                lines.GetRow(r, row);
                if (matched.count(r) != 0 ||
                    std::string(row.FieldText(mov::Description).CStr()) != line.e.description)
                    continue;
                found = CentsOf(row.FieldText(field).CStr()) == want;
                if (found)
                    matched.insert(r);
                else
                    held += std::string(held.empty() ? "" : ", ") + row.FieldText(field).CStr();
            }
            if (!found)
                out += "line \"" + line.e.description + "\" holds " + (held.empty() ? "nothing" : held) +
                       " where " + TextOf(want) + " was typed; ";
        }
        return out;
    }

    // File › Convert to new file into a kind it offers, then the new book closed.
    std::string Convert() {
        const int line = Below(4);
        answering->scripts[DlgInputBoxLista::kTemplateId] = [line](pl::TDialog& d) {
            pl::TControl* list = d.GetControl(DlgInputBoxLista::kListId);
            if (list->GetCount() > 0) list->UserSelect(line % list->GetCount());
            d.Press(pl::IDOK);
        };
        answering->scripts[DlgImpostazioniNuova::kTemplateId] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
        const size_t boxes = answering->boxes.size();
        const int before = GetCartMgr()->Count();
        host.Command(kCmConvert);
        GetMsgMgr()->SetShowDialogs(false);
        std::string name = "Convert to new file, line " + std::to_string(line);
        if (GetCartMgr()->Count() == before) return name + ", not made";
        KelCartella* made = nullptr;
        for (int i = 0; i < GetCartMgr()->Count(); ++i)
            if (GetCartMgr()->GetAt(i) != doc) made = GetCartMgr()->GetAt(i);
        if (made == nullptr) return name;
        CheckMadeBook(*made, "Convert to new file", boxes);
        if (failure.empty()) {
            const std::string lines = LinesDiffer(*made);
            if (!lines.empty()) failure = "the converted book's memorized lines: " + lines;
        }
        GetCartMgr()->Close(made);
        Activate();
        return name;
    }

    // A cash book's new year, made in the book itself: one row of the cash its rows held, the
    // password kept. The year after is another book's: the seed ends there.
    std::string CashNewYear() {
        const HandBook held = Hand();
        const Cents cash = held.HandCash();
        Save();
        answering->scripts[6010] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
        const size_t boxes = answering->boxes.size();
        host.Command(kCmCashNewYear);
        GetMsgMgr()->SetShowDialogs(false);
        finished = true;
        KDTabDati& t = Transactions();
        std::vector<int> rows;
        for (int r = 0; r < t.RowCount(); ++r)
            if (!Cell(r, mov::Description).empty()) rows.push_back(r);
        const std::string name = "Create new year (cash " + TextOf(cash) + ")";
        if (rows.size() != 1) {
            failure = "the new year holds " + std::to_string(rows.size()) + " rows where one opens it";
            return name;
        }
        const Cents opening = CentsOf(Cell(rows[0], cassa::kTrIncrease)) - CentsOf(Cell(rows[0], cassa::kTrDecrease));
        if (opening != cash)
            failure = "the new year opens on " + TextOf(opening) + " where the rows held " + TextOf(cash);
        CheckMadeBook(*doc, "Create new year", boxes);
        model.rows.clear();
        model.lockDate.clear();
        return name;
    }

    // Create new year: the book of the new year holds the password.
    std::string NewYear() {
        // The cash book's new year ends the seed: it comes last, or not at all.
        if (kind->sort == Sort::CashBook) return stepsLeft <= 1 ? CashNewYear() : "nothing";
        if (kind->sort != Sort::DoubleEntry) return "nothing";
        Save();
        const size_t boxes = answering->boxes.size();
        const int before = GetCartMgr()->Count();
        answering->scripts[9020] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
        answering->scripts[9000] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
        host.Command(kCmNewYear);
        GetMsgMgr()->SetShowDialogs(false);
        answering->files.clear();
        if (GetCartMgr()->Count() == before) return "Create new year, not made";
        std::string name = "Create new year";
        for (int i = 0; i < GetCartMgr()->Count(); ++i)
            if (KelCartella* made = GetCartMgr()->GetAt(i); made != doc) {
                CheckMadeBook(*made, "Create new year", boxes);
                // Now and then its balances reloaded from this year's book at once.
                if (Below(2) == 0) {
                    answering->scripts[9020] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
                    answering->files.push_back(bookPath);
                    if (KelDataWindow* shown = GetWinMgr()->FindDocumentWindow(made))
                        if (auto* child = dynamic_cast<pl::TMDIChild*>(shown->GetWindow()))
                            Client()->ActivateChild(child);
                    host.Command(9024);
                    GetMsgMgr()->SetShowDialogs(false);
                    name += ", Reload balances";
                    CheckMadeBook(*made, "Reload balances", boxes);
                }
                GetCartMgr()->Close(made);
                break;
            }
        Activate();
        return name;
    }

    // File › Merge file of the other book, each question answered at random.
    std::string Merge() {
        ShowTransactions();
        answering->files.push_back(otherPath);
        const int n = Transactions().RowCount();
        host.Command(CmMergeFileId);
        GetMsgMgr()->SetShowDialogs(false);
        answering->files.clear();
        Forget();
        known.clear();
        if (Transactions().RowCount() - n < static_cast<int>(otherRows.size())) return "Merge file, not merged";
        // A value of a column this book no longer has, or has of another type, goes to a column
        // of its own (whose number the merge chooses).
        auto held = [this](int field) {
            TipoColonna column;
            const u32 type = field == kQty ? TipoDefCampo::Number : field == kNote ? TipoDefCampo::Text : TipoDefCampo::Date;
            return Transactions().GetColumnList().GetColumn(field, column) && !column.IsMarkedDeleted() &&
                   column.GetFieldDef().GetType() == type;
        };
        for (Mine m : otherRows) {
            m.protection = m.protection == 1 ? 1 : 0;
            m.e.locked = false;
            for (auto it = m.e.user.begin(); it != m.e.user.end();) {
                m.movedValues = m.movedValues || !held(it->first);
                it = held(it->first) ? std::next(it) : m.e.user.erase(it);
            }
            model.rows.push_back(m);
        }
        // Its memorized lines come along.
        for (Mine line : otherLines) {
            for (auto it = line.e.user.begin(); it != line.e.user.end();) {
                line.movedValues = line.movedValues || !held(it->first);
                it = held(it->first) ? std::next(it) : line.e.user.erase(it);
            }
            model.lines.push_back(line);
        }
        return "Merge file (" + std::to_string(Transactions().RowCount() - n) + " rows more)";
    }

    // File › Export data of one row of the driver's, then File › Import data of that file.
    std::string ExportImport() {
        if (model.rows.empty()) return "nothing";
        const Mine& m = model.rows[static_cast<size_t>(Below(static_cast<int>(model.rows.size())))];
        if (!Unique(model, m.e.description)) return "nothing";
        const int row = RowOfDescription(m.e.description);
        KDTView* view = GoTo(row, mov::Description);
        if (view == nullptr) return "nothing";
        host.PressKey(pl::VK_SPACE, {.shift = true});
        std::vector<int> shownFields;
        for (int c = 0; c < view->GetColumns().GetColumnCount(); ++c) {
            int field = 0;
            if (view->GetColumns().GetFieldNumberAt(c, field)) shownFields.push_back(field);
        }
        const std::string file = files.File("export" + std::to_string(++exports) + ".txt");
        answering->scripts[DlgDatiTabExport::kTemplateId] = [file](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.GetControl(DlgDatiTabExport::kSelectedRows)->UserClick();
            d.Press(pl::IDOK);
        };
        host.Command(CmExportDataId);
        answering->scripts[DlgDatiTabExport::kTemplateId] = [file](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        };
        const int n = Transactions().RowCount();
        const Model before = model;
        host.Command(CmImportDataId);
        GetMsgMgr()->SetShowDialogs(false);
        const int added = Transactions().RowCount() - n;
        const std::string step = "Export row of " + m.e.description + ", import it (" + std::to_string(added) + " rows)";
        if (added > 0) {
            // The file holds the columns of the view it was written from, and the copy those.
            Mine copy = m;
            copy.protection = 0;
            copy.e.locked = false;
            for (const auto& [field, text] : CellsOf(m))
                if (std::find(shownFields.begin(), shownFields.end(), field) == shownFields.end()) Set(copy, field, "");
            model.rows.push_back(copy);
        }
        Recorded(before);
        return step;  // m went with the push
    }

    // Account1 › Import to accounting from the other book: its exchange rates (Substitute and
    // Add rows ticked at random) where the book keeps currencies, else its accounts. The other
    // book's chart is this one's: no figure of a row changes.
    std::string ImportToAccounting() {
        if (kind->sort != Sort::DoubleEntry) return "nothing";
        ShowTransactions();
        const bool rates = kind->currencies;
        const std::string file = otherPath;
        answering->scripts[9011] = [rates, file](pl::TDialog& d) {
            d.GetControl(rates ? 25 : 26)->UserClick();
            d.GetControl(20)->UserSelect(0);
            d.GetControl(23)->UserSetText(file);
            d.Press(pl::IDOK);
        };
        const bool substitute = Below(2) == 0, add = Below(2) == 0;
        auto tick = [](pl::TControl* box, bool on) {
            if ((box->GetCheck() != 0) != on) box->UserClick();
        };
        answering->scripts[9018] = [=](pl::TDialog& d) {
            pl::TControl* dates = d.GetControl(27);
            if (dates->GetCount() > 0) dates->UserSelect(0);
            tick(d.GetControl(24), substitute);
            tick(d.GetControl(26), add);
            d.Press(pl::IDOK);
        };
        answering->scripts[9016] = [](pl::TDialog& d) { d.Press(pl::IDOK); };
        host.Command(9042);
        GetMsgMgr()->SetShowDialogs(false);
        Forget();
        return rates ? std::string("Import to accounting, exchange rates") + (substitute ? ", substitute" : "") +
                           (add ? ", add rows" : "")
                     : "Import to accounting, accounts";
    }

    // Format: the next or the previous view of the transactions.
    std::string View() {
        ShowTransactions();
        const bool next = Below(2) == 0;
        host.PressKey(next ? pl::VK_NEXT : pl::VK_PRIOR, {.alt = true});
        return next ? "Next view" : "Previous view";
    }

    // Format › Views of the transactions: a view added as a copy of one, one deleted, one made
    // current, or one hidden or shown again.
    std::string Views() {
        if (ShowTransactions() == nullptr) return "nothing";
        const int what = Below(4);
        const int pick = Below(Transactions().GetViews().GetViewCount());
        const std::string name = "View " + std::to_string(++viewsAdded);
        answering->scripts[DlgInputBox::kTemplateId] = [name](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText(name);
            d.Press(pl::IDOK);
        };
        answering->scripts[DlgListaViste::kTemplateId] = [what, pick](pl::TDialog& d) {
            d.GetControl(DlgListaViste::kListId)->UserSelect(pick);
            if (what == 3)
                d.GetControl(DlgListaViste::kVisibleId)->UserClick();
            else
                d.Press(what == 0 ? DlgListaViste::kAddId : what == 1 ? DlgListaViste::kDeleteId : DlgListaViste::kSelectId);
            if (!d.HasEnded()) d.Press(pl::IDOK);
        };
        const Model before = model;
        host.Command(CmSelectViewId);
        GetMsgMgr()->SetShowDialogs(false);
        Recorded(before);
        static const char* const names[] = {"add a copy of", "delete", "make current", "hide or show"};
        return std::string("Views, ") + names[what] + " view " + std::to_string(pick);
    }

    // The views of the transactions: each one's name, whether it is shown and its columns, and
    // which is current.
    std::string ViewsHeld(bool withCurrent = true) const {
        const TipoVisteList& views = Transactions().GetViews();
        std::string out = withCurrent ? "current " + std::to_string(views.GetCurrentViewId()) + ";" : "";
        for (int i = 0; i < views.GetViewCount(); ++i) {
            ColonnaList view;
            views.GetView(view, views.GetViewIdAt(i));
            out += " " + std::to_string(views.GetViewIdAt(i)) + " \"" + view.GetName().CStr() + "\"" +
                   (view.IsVisible() ? "" : " hidden") + ":";
            for (int c = 0; c < view.GetColumnCount(); ++c) {
                TipoColonna column;
                if (view.GetColumnAt(c, column) && !column.IsMarkedDeleted())
                    out += " " + std::to_string(column.GetFieldNumber()) + (column.IsVisible() ? "" : "h");
            }
            out += ";";
        }
        return out;
    }

    // File › Change password: the old one, then a new one twice (or two that differ).
    std::string ChangePassword() {
        const int pick = Below(3);
        const std::string next = pick == 0 ? "" : "OTHER";
        auto entries = std::make_shared<std::deque<std::string>>();
        if (!model.password.empty()) entries->push_back(model.password);
        entries->push_back(next);
        entries->push_back(pick == 2 ? "DIFFERS" : next);
        answering->scripts[DlgInputBoxPassword::kTemplateId] = [entries](pl::TDialog& d) {
            const std::string text = entries->empty() ? "" : entries->front();
            if (!entries->empty()) entries->pop_front();
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(text);
            d.Press(pl::IDOK);
        };
        host.Command(kCmChangePassword);
        GetMsgMgr()->SetShowDialogs(false);
        // Two entries that agree are the password; two that differ change nothing.
        const std::string expected = pick == 2 ? model.password : next;
        const CStringA& held = doc->GetBasicData().PW;
        const bool holds = expected.empty() ? !held.HasText() : PasswordMatches(held, CStringA(expected.c_str()));
        std::string name = "Change password to \"" + next + "\"" + (pick == 2 ? ", entries differ" : "");
        if (!holds) failure = "the book's password is not \"" + expected + "\"";
        model.password = expected;
        return name;
    }

    void Save() {
        host.Command(kCmSave);
        GetMsgMgr()->SetShowDialogs(false);
    }

    // Save, Close, and the book opened again from the file: its rows, columns, memorized lines,
    // lock and password as they were.
    std::string SaveCloseReopen() {
        ShowTransactions();
        // Going to another view changes nothing a save is for: a book otherwise unchanged keeps
        // the view it was saved with.
        const bool changed = doc->IsModified();
        Save();
        std::vector<std::pair<int, u32>> columns;
        const ColonnaList& list = Transactions().GetColumnList();
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            TipoColonna c;
            if (list.GetColumnAt(i, c) && !c.IsMarkedDeleted())
                columns.push_back({c.GetFieldNumber(), c.GetFieldDef().GetType()});
        }
        const std::string lock = Base().DataMaxBloccoRegistrazioni.CStr();
        const std::string views = ViewsHeld(changed);
        // A close of a book not saved asks first: Yes saves it.
        answering->answers.push_back(pl::IDYES);
        host.Command(kCmClose);
        answering->answers.clear();
        if (GetCartMgr()->Count() != 0) {
            failure = "the book did not close";
            return "Save, Close";
        }
        answering->files.push_back(bookPath);
        auto asked = std::make_shared<int>(0);
        const std::string password = model.password;
        answering->scripts[DlgInputBoxPassword::kTemplateId] = [asked, password](pl::TDialog& d) {
            ++*asked;
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(password);
            d.Press(pl::IDOK);
        };
        host.Command(kCmOpen);
        answering->files.clear();
        if (GetCartMgr()->Count() != 1) {
            failure = "the book did not open again";
            return "Save, Close, Open";
        }
        doc = GetCartMgr()->GetAt(0);
        window = WindowOf(bookPath);
        GetMsgMgr()->SetShowDialogs(false);
        if (window == nullptr) {
            failure = "the book opened again has no window";
            return "Save, Close, Open";
        }
        if ((*asked > 0) != !model.password.empty())
            failure = model.password.empty() ? "the book asked a password it does not have"
                                             : "the book opened without its password";
        std::vector<std::pair<int, u32>> now;
        const ColonnaList& reopened = Transactions().GetColumnList();
        for (int i = 0; i < reopened.GetColumnCount(); ++i) {
            TipoColonna c;
            if (reopened.GetColumnAt(i, c) && !c.IsMarkedDeleted())
                now.push_back({c.GetFieldNumber(), c.GetFieldDef().GetType()});
        }
        if (failure.empty() && now != columns) failure = "the columns came back otherwise";
        if (failure.empty() && ViewsHeld(changed) != views)
            failure = "the views came back as " + ViewsHeld(changed) + " where they were " + views;
        if (failure.empty() && lock != Base().DataMaxBloccoRegistrazioni.CStr())
            failure = "the lock came back as " + std::string(Base().DataMaxBloccoRegistrazioni.CStr());
        if (failure.empty()) {
            const std::string lines = LinesDiffer(*doc);
            if (!lines.empty()) failure = "the memorized lines came back otherwise: " + lines;
        }
        Forget();
        ShowTransactions();
        return "Save, Close, Open";
    }

    std::string UndoStep() {
        const OperazioneUndo* head = History().GetUndoOp();
        const auto it = known.find(head);
        if (head == nullptr || it == known.end()) return "nothing";
        const Model before = it->second.first;
        host.PressKey('Z', {.ctrl = true});
        if (History().GetRedoOp() == head) {
            // Undo takes back rows, and the lines' values a deleted column took with it; the
            // lock and the password are neither.
            model.rows = before.rows;
            model.lines = before.lines;
            lastHead = History().GetUndoOp();
            lastCount = History().CountUndo();
            redoable[head] = it->second;
        }
        return "Undo";
    }
    std::string RedoStep() {
        const OperazioneUndo* head = History().GetRedoOp();
        const auto it = redoable.find(head);
        if (head == nullptr || it == redoable.end()) return "nothing";
        host.PressKey('Y', {.ctrl = true});
        if (History().GetUndoOp() == head) {
            model.rows = it->second.second.rows;
            model.lines = it->second.second.lines;
            lastHead = History().GetUndoOp();
            lastCount = History().CountUndo();
        }
        return "Redo";
    }
    std::map<const OperazioneUndo*, std::pair<Model, Model>> redoable;

    // ---- the checks -------------------------------------------------------------------------

    HandBook Hand() const {
        HandBook b = hand_;
        b.lockDate = model.lockDate;
        for (const Mine& m : model.rows) {
            Entry e = m.e;
            // A row typed in the second currency alone moves what the book made of it.
            if (!m.amount2.empty()) {
                const int row = RowOfDescription(e.description);
                if (row >= 0)
                    e.amount = CentsOf(Cell(row, cassa::kTrIncrease)) - CentsOf(Cell(row, cassa::kTrDecrease));
            }
            // A code reads as the book's, whatever blanks or letters it was typed with.
            e.code = Upper(Trimmed(e.code));
            b.entries.push_back(e);
        }
        b.Changed();
        return b;
    }

    // What the book's row r lacks of the driver's row m; empty when it holds all of it.
    std::string Lacks(int r, const Mine& m) const {
        TipoRiga row;
        Transactions().GetRow(r, row);
        std::string differs;
        for (const auto& [field, want] : CellsOf(m)) {
            const std::string got = field == kFieldVatCode ? Upper(Trimmed(Cell(r, field))) : Cell(r, field);
            const std::string wanted = field == kFieldVatCode ? Upper(Trimmed(want)) : want;
            if (!SameValue(IsFigure(field), got, wanted))
                differs += " field " + std::to_string(field) + " holds \"" + got + "\" where \"" + wanted +
                           "\" was given;";
        }
        const int protection = m.e.locked ? 2 : m.protection;
        if (row.GetProtection() != protection)
            differs += " is of protection " + std::to_string(row.GetProtection()) + " where " +
                       std::to_string(protection) + " was left;";
        if (differs.empty() && !Holds(r, m)) differs = " holds a value in a column of the user's that was not given it;";
        return differs;
    }

    // The driver's row each row of the book holds, by the book's row: each row of the book
    // holds one of the driver's, with each figure it gave it. Rows of one description that
    // differ only by what one lacks are paired as a whole, not each with the first that fits;
    // the rows in last are taken only for driver's rows no other row can hold.
    std::map<int, int> Pairing(const std::set<int>& last = {}) const {
        std::map<std::string, std::vector<int>> rowsOf, minesOf;
        for (int r = 0; r < Transactions().RowCount(); ++r)
            if (const std::string d = Cell(r, mov::Description); !d.empty()) rowsOf[d].push_back(r);
        for (size_t i = 0; i < model.rows.size(); ++i)
            if (!model.rows[i].e.description.empty())
                minesOf[model.rows[i].e.description].push_back(static_cast<int>(i));
        std::map<int, int> holder;  // book row -> driver's row
        for (const auto& [description, mines] : minesOf) {
            const std::vector<int>& rows = rowsOf[description];
            std::map<int, std::vector<int>> fits;
            for (int i : mines)
                for (int r : rows)
                    if (Lacks(r, model.rows[static_cast<size_t>(i)]).empty()) fits[i].push_back(r);
            std::function<bool(int, std::set<int>&)> pair = [&](int i, std::set<int>& seen) {
                for (int r : fits[i]) {
                    if (!seen.insert(r).second) continue;
                    const auto held = holder.find(r);
                    if (held == holder.end() || pair(held->second, seen)) {
                        holder[r] = i;
                        return true;
                    }
                }
                return false;
            };
            // A book row once paired stays paired as the pairing grows, so the rows taken
            // first are kept whenever the driver's rows can all be held without those in last.
            std::map<int, std::vector<int>> all = fits;
            for (auto& [i, candidates] : fits)
                candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                                [&](int r) { return last.count(r) != 0; }),
                                 candidates.end());
            for (int round = 0; round < 2; ++round) {
                for (int i : mines) {
                    if (std::any_of(holder.begin(), holder.end(), [i](const auto& h) { return h.second == i; }))
                        continue;
                    std::set<int> seen;
                    pair(i, seen);
                }
                fits = all;
            }
        }
        return holder;
    }

    void CheckRows(const std::string& trace) {
        std::map<std::string, int> rowsOf, counted;
        for (int r = 0; r < Transactions().RowCount(); ++r)
            if (const std::string d = Cell(r, mov::Description); !d.empty()) ++rowsOf[d];
        // A row whose description is not typed yet is found by none.
        for (const Mine& m : model.rows)
            if (!m.e.description.empty()) ++counted[m.e.description];
        for (const auto& [description, count] : counted)
            ASSERT_EQ(rowsOf[description], count) << "rows of \"" << description << "\" in the book\n" << trace << Dump();
        std::set<int> paired;
        for (const auto& [r, i] : Pairing()) paired.insert(i);
        for (size_t i = 0; i < model.rows.size(); ++i) {
            const Mine& m = model.rows[i];
            if (m.e.description.empty() || paired.count(static_cast<int>(i)) != 0) continue;
            std::string differs;
            for (int r = 0; r < Transactions().RowCount(); ++r)
                if (Cell(r, mov::Description) == m.e.description) differs += Lacks(r, m);
            FAIL() << "the row \"" << m.e.description << "\":"
                   << (differs.empty() ? " the rows that hold it hold the others'" : differs) << "\n"
                   << trace << Dump();
        }
    }

    void CheckLock(const std::string& trace) {
        if (model.lockDate.empty()) return;
        ASSERT_EQ(std::string(Base().DataMaxBloccoRegistrazioni.CStr()), model.lockDate) << trace;
        ASSERT_TRUE(VerifyTransactionLock(Base(), Transactions()))
            << "the lock does not verify, though no step changed a locked row\n" << trace;
    }

    // No two codes, accounts or categories of a table that differ only by blanks or letter case.
    void CheckCodes(const std::string& trace) {
        for (const auto& [table, field] : {std::pair<int, int>{kIdVatCodes, kFieldVatCodeCode},
                                           std::pair<int, int>{kIdAccounts, randombooks::kAccount}}) {
            const KDTabDati* t = doc->FindTable(table);
            if (t == nullptr) continue;
            std::map<std::string, std::string> seen;
            for (int r = 0; r < t->RowCount(); ++r) {
                CStringA text;
                t->GetCellText(r, field, text);
                const std::string code = text.CStr();
                if (code.empty()) continue;
                const std::string key = Upper(Trimmed(code));
                // The same code twice is told at its row, and the rows take the first.
                const auto [it, fresh] = seen.emplace(key, code);
                ASSERT_TRUE(fresh || it->second == code) << "table " << table << " holds \"" << it->second << "\" and \"" << code
                                   << "\", which the user sees as one\n"
                                   << trace;
            }
        }
    }

    // The model's rows and the book's, for a failure's message.
    std::string Dump() const {
        auto mine = [this](const std::vector<Mine>& list) {
            std::string out;
            for (const Mine& m : list) {
                out += "  ";
                for (const auto& [field, text] : CellsOf(m)) out += std::to_string(field) + "=" + text + " ";
                out += m.e.locked ? "locked" : m.protection ? "protected" : "";
                out += "\n";
            }
            return out;
        };
        auto held = [](const RigaList& list) {
            std::string out;
            for (int r = 0; r < list.RowCount(); ++r) {
                TipoRiga row;
                list.GetRow(r, row);
                out += "  prot " + std::to_string(row.GetProtection()) + " mark " + std::to_string(row.GetStatus()) + ":";
                for (int f = 1; f <= row.GetFieldStore().MaxTag(); ++f) {
                    CStringA text;
                    row.GetFieldText(f, text);
                    if (text.HasText() && f != kFieldLockCrcProgr && f != kFieldLockCrcLine) out += " " + std::to_string(f) + "=" + text.CStr();
                }
                out += "\n";
            }
            return out;
        };
        const KDTabDati& t = Transactions();
        return "the driver's rows:\n" + mine(model.rows) + "the book's rows:\n" + held(t.GetRows()) +
               "the driver's memorized lines:\n" + mine(model.lines) + "the book's memorized lines:\n" +
               held(t.GetSecondRows()) + "the views: " + ViewsHeld() + "\n";
    }

    // After F9: every account's (category's) balance is its opening and its rows, every group
    // its members', in the book's currency and an account's own; the cash is the rows' cash.
    void CheckTies(const std::string& trace) {
        if (kind->sort == Sort::VatDeclaration) return;
        const HandBook b = Hand();
        const auto figures = b.HandFigures();
        const KDTabDati& accounts = *doc->FindTable(kIdAccounts);
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = DoubleEntryLedger::Cell(accounts, r, randombooks::kAccount);
            const std::string group = DoubleEntryLedger::Cell(accounts, r, randombooks::kGroup);
            if (account.empty() && group.empty()) continue;
            const Cents want = randombooks::HandRowIn(accounts, r, figures,
                                                      [](const Figures& f) { return f.Balance(); });
            ASSERT_EQ(CentsOf(DoubleEntryLedger::Cell(accounts, r, randombooks::kBalance)), want)
                << "the balance of " << account << group << "\n" << trace << Dump();
            if (kind->sort == Sort::DoubleEntry && kind->currencies && !account.empty()) {
                const auto f = figures.find(account);
                ASSERT_EQ(CentsOf(DoubleEntryLedger::Cell(accounts, r, conto::CurrencyBalance)),
                          f == figures.end() ? 0 : f->second.CurBalance())
                    << "the balance of " << account << " in its currency\n" << trace;
            }
        }
        if (kind->sort == Sort::CashBook) {
            ASSERT_EQ(CentsOf(Base().SaldoConto.CStr()), b.HandCash()) << "the cash\n" << trace;
        }
    }

    // After Calculate period: each account's (category's) balance at the period's end.
    void CheckPeriod(const std::string& trace) {
        if (kind->sort == Sort::VatDeclaration || period.end.empty()) return;
        const HandBook b = Hand();
        const auto figures = b.HandFigures(period);
        const KDTabDati& accounts = *doc->FindTable(kIdAccounts);
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = DoubleEntryLedger::Cell(accounts, r, randombooks::kAccount);
            if (account.empty()) continue;
            const Cents want = randombooks::HandRowIn(accounts, r, figures,
                                                      [](const Figures& f) { return f.Balance(); });
            ASSERT_EQ(CentsOf(DoubleEntryLedger::Cell(accounts, r, randombooks::kPeriodBalance)), want)
                << "the balance of " << account << " at the period's end\n" << trace;
        }
    }

    // ---- a seed -------------------------------------------------------------------------------

    std::string Act(int command) {
        switch (command) {
        case 0:
        case 1: return TypeRow();
        case 2: return EditRow();
        case 3: return Recheck(false);
        case 4: return Recheck(true);
        case 5: return Lock();
        case 6: return Statistics();
        case 7: return SetUpFields();
        case 8: return SortRows();
        case 9: {
            const Model before = model;
            host.Command(CmRestoreSortId);
            Recorded(before);
            return "Restore sort";
        }
        case 10: {
            ShowTransactions();
            const Model before = model;
            host.Command(kCmSortByDate);
            Recorded(before);
            return "Sort transactions by date";
        }
        case 11: return RowCommand(0);
        case 12: return RowCommand(1);
        case 13: return RowCommand(2);
        case 14: return RowCommand(3);
        case 15: return MemorizedLines(0);
        case 16: return MemorizedLines(1);
        case 17: return MemorizedLines(2);
        case 18: return Card();
        case 19:
        case 20: return GoToOriginalRow();
        case 21: return kind->vat ? VatReport() : "nothing";
        case 22: return kind->sort != Sort::VatDeclaration ? CalculatePeriod() : "nothing";
        case 23: return kind->sort == Sort::CashBook && kind->currencies ? Currency2() : "nothing";
        case 24: return kind->sort == Sort::CashBook && kind->currencies ? TypeCurrency2Row() : "nothing";
        case 25: return kind->vat ? ImportCodes() : "nothing";
        case 26: return Convert();
        case 27: return NewYear();
        case 28: return Merge();
        case 29: return ExportImport();
        case 30: return ChangePassword();
        case 31: return SaveCloseReopen();
        case 32:
        case 33: return UndoStep();
        case 34: return RedoStep();
        case 35: return ImportToAccounting();
        case 36: return View();
        default: return Views();
        }
    }

    int NextCommand() {
        if (deck.empty()) {
            for (int c = 0; c <= 37; ++c) deck.push_back(c);
            std::shuffle(deck.begin(), deck.end(), rng);
        }
        const int next = deck.back();
        deck.pop_back();
        return next;
    }

    void Run(unsigned seed, int steps, const std::string& tracePath) {
        rng.seed(seed);
        kind = &kKinds[seed % std::size(kKinds)];
        german = seed / std::size(kKinds) % 2 == 1;
        const bool lockFirst = seed / (2 * std::size(kKinds)) % 2 == 0;
        withPassword = seed % 3 != 1;
        ScopedUserLocale locale{pl::LocaleForPosixName(german ? "de_DE" : "en_US")};
        ScopedSetupInternazionale regional;
        std::mt19937 random(seed * 7919u + 17u);
        otherPath = WriteOtherBook(random);
        if (HasFatalFailure()) return;
        bookPath = files.File("book.ac2");
        WriteBook(bookPath, random, "B");
        if (HasFatalFailure()) return;
        if (withPassword)
            ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
                d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(kPassword);
                d.Press(pl::IDOK);
            });
        StartOn(bookPath, doc, window);
        if (HasFatalFailure()) return;
        AnsweringHost answers(rng);
        answering = &answers;
        const ScopedInstall<pl::UiHost> installed(&answers);
        Forget();
        std::string trace = "seed " + std::to_string(seed) + ", " + kind->name + ", " +
                            (german ? "German" : "English") + (withPassword ? ", a password" : "") +
                            (lockFirst ? ", locked before the first F9" : "") + "\n";
        std::ofstream out(tracePath);
        out << trace << std::flush;
        for (int n = 0; n < steps; ++n) {
            stepsLeft = steps - n;
            // Half the seeds close the year at their end.
            const bool yearEnd = n == steps - 1 && seed / 44 % 2 == 0;
            const int command = n == 0 && lockFirst ? 5 : yearEnd ? 27 : NextCommand();
            out << "step " << n << ": " << std::flush;
            answers.scripts.clear();
            answers.unexpected.clear();
            failure.clear();
            tiesDue = false;
            period = randombooks::Period{"", "", ""};
            const std::string name = Act(command);
            if (GetTextEntryBar() != nullptr && GetTextEntryBar()->IsEditing()) host.PressKey(pl::VK_ESCAPE);
            trace += "step " + std::to_string(n) + ": " + name + " [" + std::to_string(model.rows.size()) + " rows]\n";
            out << name << " [" << model.rows.size() << " rows]\n" << std::flush;
            ASSERT_EQ(failure, "") << trace << Dump();
            ASSERT_EQ(answers.unexpected, std::vector<std::string>{}) << "dialogs no step scripted\n" << trace;
            // To follow a replay step by step: each step's rows, lines and views.
            if (std::getenv("KEL_DRIVER_DUMP") != nullptr)
                std::fprintf(stderr, "after step %d: %s\n%s", n, name.c_str(), Dump().c_str());
            CheckRows(trace);
            if (HasFatalFailure()) return;
            CheckLock(trace);
            if (HasFatalFailure()) return;
            CheckCodes(trace);
            if (HasFatalFailure()) return;
            if (tiesDue) CheckTies(trace);
            if (HasFatalFailure()) return;
            CheckPeriod(trace);
            if (HasFatalFailure() || finished) return;
        }
        answering = nullptr;
    }

    const KindOfBook* kind = nullptr;
    bool german = false, withPassword = false;
    std::mt19937 rng;
    HandBook hand_;
    Model model;
    std::vector<Mine> otherRows, otherLines;
    std::string bookPath, otherPath;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    AnsweringHost* answering = nullptr;
    std::vector<int> deck;
    int exports = 0;
    int viewsAdded = 0;
    std::string failure;  // what a step found against the bookkeeper's rules
    bool tiesDue = false;
    bool finished = false;  // a step made the book another year's
    int stepsLeft = 0;
    randombooks::Period period{"", "", ""};
};

TEST_P(CommandDriver, EveryCommandKeepsWhatABookkeeperReliesOn) {
    const unsigned seed = GetParam();
    EXPECT_EQ(driver::RunSeed(seed, [&](const std::string& trace) { Run(seed, 40, trace); }, 768, 60),
              "");
}

// Each kind under both settings, with and without a password, locked before the first F9 and
// after it.
INSTANTIATE_TEST_SUITE_P(Seeds, CommandDriver, ::testing::ValuesIn(driver::SeedsToRun(0, 43)));

}  // namespace
