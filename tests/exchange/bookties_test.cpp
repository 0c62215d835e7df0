// Books made at random over many seeds, each tie every bookkeeper relies on checked against
// figures worked out here from the book's own rows: accounts in groups with openings, a
// foreign-currency account, VAT codes due and recoverable, gross and net, cost centres, rows
// locked and rows that do not count (within the lock, or without a date while a lock date is
// set). A tie is one function over a fresh book; adding one is adding it to kTies.
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "documents/storiaundo.h"
#include "exchange/annonuovo.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "platform/headless/headlesswinhost.h"
#include "reports/dlgcd_archiviahtml.h"
#include "reports/reportcontdoppia.h"
#include "reports/schedaconto.h"
#include "yearendfixture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

enum : int {
    kGroup = 10,
    kAccount = 11,
    kGr = 14,
    kOpening = 24,
    kBalance = 25,
    kCurrencyOpen = 51,
    kPeriodBegin = 30,
    kPeriodDebit = 31,
    kPeriodCredit = 32,
    kPeriodBalance = 33,
    kDate = 10,
    kCc1 = 20,
    kVatCode = 26,
    kVatAmount = 30,
    kVatAccount = 29,
    kVatPosted = 32,
    kDebit = 50,
    kCredit = 51,
    kAmount = 52,
    kDebitPosting = 53,
    kCreditPosting = 54,
    kCurrency = 70,
    kCurrencyAmount = 71,
    kRate = 72,
    kMultiplier = 73,
    kCardDebit = 60,
    kCardCredit = 61,
    kCardBalance = 62,
};

// Amounts in hundredths, as the book's two decimals hold them.
using Cents = long long;

constexpr int kBasicDataTable = 50;

Cents CentsOf(const std::string& text) {
    if (text.empty()) return 0;
    return std::llround(std::stold(text) * 100.0L);
}

std::string TextOf(Cents cents) {
    char out[32];
    std::snprintf(out, sizeof out, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                  std::llabs(cents) % 100);
    return out;
}

// What a book's rows give an account: worked out here, never read from a report.
struct Figures {
    Cents opening = 0, debit = 0, credit = 0;
    Cents Balance() const { return opening + debit - credit; }
};

// The VAT a row's code gives its amount: of the gross amount (the code's rate over 100 plus the
// rate) or of the net one, rounded half up to the cent.
Cents VatOf(Cents amount, long double rate, bool net) {
    const long double exact = net ? amount * rate / 100.0L : amount * rate / (100.0L + rate);
    return static_cast<Cents>(std::floor(std::fabs(exact) + 0.5L)) * (exact < 0 ? -1 : 1);
}

class Books : public YearEnd {
public:
    // What the ties reach of the ground.
    using YearEnd::dir;
    using YearEnd::Kind;
    using YearEnd::ledger;
    using YearEnd::Said;
    using YearEnd::ui;

protected:
    // A book of the seed: VAT everywhere, a foreign currency on odd seeds.
    void Make(unsigned seed) {
        m_seed = seed;
        std::mt19937 random(seed);
        Open(seed % 2 == 0 ? 110 : 130);
        Base().DataInizio = "20250101";
        Base().DataFine = "20251231";
        Base().DataRegistrazioneObbligatoria = 0;
        // A due code beside the ledger's recoverable gross and net ones.
        ledger->kind->GetVatCodesTable()->GetRows().AddRow(
            Ledger::Row({{11, "D8"}, {12, "Due gross"}, {15, "1"}, {16, "8"}, {17, "2100"}}));
        ledger->kind->GetVatCodesTable()->UpdateKeyIndex(true);
        ledger->Transactions().GetRows().RemoveAll();
        const int locked = 6 + static_cast<int>(random() % 6);
        for (int i = 0; i < locked; ++i) AddRow(random, RandomDate(random, 1, 3));
        Kind().RecheckAccounting();
        lockDate = "20250331";
        ASSERT_TRUE(ApplyTransactionLock(Base(), ledger->Transactions(), lockDate, kAmount, 0));
        // Within the lock, and without a date while the lock date is set: neither counts.
        AddRow(random, RandomDate(random, 1, 3));
        AddRow(random, std::string());
        const int later = 10 + static_cast<int>(random() % 10);
        for (int i = 0; i < later; ++i) {
            const unsigned kind = random() % 10;
            const std::string date = kind == 0   ? RandomDate(random, 1, 3)
                                     : kind == 1 ? std::string()
                                                 : RandomDate(random, 4, 12);
            AddRow(random, date);
        }
        // The rows that do not count are said, and the box's first answer stops the rest.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
    }

public:
    DatiBaseConta& Base() { return Kind().GetDatiBase(); }
    void Recheck() {
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
    }

    // The first or last day of a month now and then, as real books have them.
    static std::string RandomDate(std::mt19937& random, int firstMonth, int lastMonth) {
        const int month = firstMonth + static_cast<int>(random() % (lastMonth - firstMonth + 1));
        const int pick = static_cast<int>(random() % 30);
        const int day = pick == 0 ? 1 : pick == 1 ? 28 : 1 + pick % 28;
        char date[9];
        std::snprintf(date, sizeof date, "2025%02d%02d", month, day);
        return date;
    }

    void AddRow(std::mt19937& random, const std::string& date) {
        static const char* const basic[] = {"1000", "1100", "1200", "2000",
                                            "2800", "3000", "4000", "4200"};
        const Cents amount = 100 + static_cast<Cents>(random() % 250000);
        std::vector<std::string> texts;  // the cells' texts live here while the row is made
        texts.reserve(12);
        Ledger::Cells cells;
        auto cell = [&](int field, std::string text) {
            texts.push_back(std::move(text));
            cells.push_back({field, texts.back().c_str()});
        };
        if (!date.empty()) cell(kDate, date);
        const unsigned shape = random() % 6;
        if (shape == 0 && ledger->Currencies()) {
            // Cash in USD against a franc account, at the table's rate: 0.9 dollars a franc.
            const Cents francs = 10 * (1 + static_cast<Cents>(random() % 50000));
            const Cents usd = francs * 9 / 10;
            const bool in = random() % 2 == 0;
            cell(in ? kDebit : kCredit, "1010");
            cell(in ? kCredit : kDebit, basic[random() % 8]);
            cell(kAmount, TextOf(francs));
            cell(kCurrency, "USD");
            cell(kCurrencyAmount, TextOf(usd));
            cell(kRate, "0.9");
            cell(kMultiplier, "1");
        } else if (shape <= 2) {
            // A sale with VAT due, or a purchase with VAT recoverable, gross or net.
            const bool sale = shape == 1;
            cell(kDebit, sale ? "1100" : (random() % 2 == 0 ? "4000" : "4200"));
            cell(kCredit, sale ? "3000" : "2000");
            cell(kAmount, TextOf(amount));
            // Due by the code's own flag, or by the minus that turns a code to the credit.
            const char* recoverable[] = {"V1", "V2"};
            const char* due[] = {"D8", "-V1", "-V2"};
            cell(kVatCode, sale ? due[random() % 3] : recoverable[random() % 2]);
        } else {
            cell(kDebit, basic[random() % 8]);
            cell(kCredit, basic[random() % 8]);
            cell(kAmount, TextOf(amount));
            if (random() % 3 == 0) cell(kCc1, random() % 2 == 0 ? "10" : "-20");
        }
        ledger->AddStoredTransaction(cells);
    }

    // A row counts unless it lies within the lock without being locked, or has no date while
    // a lock date is set.
    bool Counts(const TipoRiga& row) const {
        const std::string date = row.FieldText(kDate).CStr();
        if (date.empty()) return false;
        return date > lockDate || row.FieldText(13).HasText();
    }

    // The figures of every account and cost centre from the rows that count.
    std::map<std::string, Figures> HandFigures() {
        std::map<std::string, Figures> out;
        const KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Ledger::Cell(accounts, r, kAccount);
            if (account.empty()) continue;
            Figures& f = out[account];
            if (!ledger->Currencies()) {
                f.opening = CentsOf(Ledger::Cell(accounts, r, kOpening));
            } else {
                const Cents own = CentsOf(Ledger::Cell(accounts, r, kCurrencyOpen));
                // The account in USD opens at the table's opening rate: 0.95 dollars a franc.
                f.opening = account == "1010" ? std::llround(own * 100.0L / 95.0L) : own;
            }
        }
        const KDTabDati& transactions = ledger->Transactions();
        for (int i = 0; i < transactions.RowCount(); ++i) {
            TipoRiga row;
            transactions.GetRow(i, row);
            if (!Counts(row)) continue;
            auto post = [&](const std::string& account, bool credit, Cents cents) {
                if (account.empty() || cents == 0) return;
                (credit ? out[account].credit : out[account].debit) += cents;
            };
            post(row.FieldText(kDebit).CStr(), false, CentsOf(row.FieldText(kDebitPosting).CStr()));
            post(row.FieldText(kCredit).CStr(), true,
                 CentsOf(row.FieldText(kCreditPosting).CStr()));
            std::string vatAccount = row.FieldText(kVatAccount).CStr();
            const bool vatInCredit = !vatAccount.empty() && vatAccount[0] == '-';
            if (vatInCredit) vatAccount.erase(0, 1);
            std::string vat = row.FieldText(kVatPosted).CStr();
            if (!vat.empty() && vat[0] == '-') vat.erase(0, 1);
            post(vatAccount, vatInCredit, CentsOf(vat));
            std::string centre = row.FieldText(kCc1).CStr();
            const bool centreInCredit = !centre.empty() && centre[0] == '-';
            if (centreInCredit) centre.erase(0, 1);
            if (!centre.empty())
                post("." + centre, centreInCredit, CentsOf(row.FieldText(kAmount).CStr()));
        }
        return out;
    }

    // The accounts a group row sums, by the group field of the rows.
    std::vector<int> Members(const std::string& group) {
        std::vector<int> rows;
        const KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r)
            if (Ledger::Cell(accounts, r, kGr) == group) rows.push_back(r);
        return rows;
    }
    // A row's balance worked out here: an account's from its figures, a group's from its
    // members'.
    Cents HandBalance(int row, const std::map<std::string, Figures>& figures) {
        const KDTabDati& accounts = ledger->Accounts();
        const std::string account = Ledger::Cell(accounts, row, kAccount);
        if (!account.empty()) return figures.at(account).Balance();
        Cents sum = 0;
        for (int member : Members(Ledger::Cell(accounts, row, kGroup)))
            sum += HandBalance(member, figures);
        return sum;
    }

    std::string Where() const { return "seed " + std::to_string(m_seed); }

    std::string lockDate;

protected:
    pl::HeadlessWinHost winHost;
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};

private:
    unsigned m_seed = 0;
};

using Tie = void (*)(Books&);

// Each row's VAT is its code's share of its amount, and the row's postings balance.
void EveryRowsVatIsItsCodesShare(Books& b) {
    const KDTabDati& transactions = b.ledger->Transactions();
    for (int i = 0; i < transactions.RowCount(); ++i) {
        TipoRiga row;
        transactions.GetRow(i, row);
        std::string code = row.FieldText(kVatCode).CStr();
        if (!code.empty() && code[0] == '-') code.erase(0, 1);
        const Cents amount = CentsOf(row.FieldText(kAmount).CStr());
        if (!code.empty()) {
            const bool net = code == "V2";
            const long double rate = code == "V2" ? 2.5L : 8.0L;
            EXPECT_EQ(std::llabs(CentsOf(row.FieldText(kVatAmount).CStr())),
                      VatOf(amount, rate, net))
                << b.Where() << " row " << i << " " << code;
        }
        std::string vat = row.FieldText(kVatPosted).CStr();
        if (!vat.empty() && vat[0] == '-') vat.erase(0, 1);
        const bool vatInCredit = row.FieldText(kVatAccount).CStr()[0] == '-';
        const Cents debits =
            CentsOf(row.FieldText(kDebitPosting).CStr()) + (vatInCredit ? 0 : CentsOf(vat));
        const Cents credits =
            CentsOf(row.FieldText(kCreditPosting).CStr()) + (vatInCredit ? CentsOf(vat) : 0);
        EXPECT_EQ(debits, credits) << b.Where() << " row " << i;
    }
}

// Every account ends on its figures, and every group on the sum of its members.
void BalancesAndGroupsAreTheRows(Books& b) {
    const auto figures = b.HandFigures();
    const KDTabDati& accounts = b.ledger->Accounts();
    for (int r = 0; r < accounts.RowCount(); ++r)
        EXPECT_EQ(CentsOf(Ledger::Cell(accounts, r, kBalance)), b.HandBalance(r, figures))
            << b.Where() << " row " << r;
}

// With the period open at both ends the period columns are the opening, the movements and the
// balance, on accounts and groups alike.
void APeriodOpenAtBothEndsIsTheBalance(Books& b) {
    const auto figures = b.HandFigures();
    b.Kind().CalculatePeriodBalances("", "");
    const KDTabDati& accounts = b.ledger->Accounts();
    for (int r = 0; r < accounts.RowCount(); ++r) {
        const std::string at = b.Where() + " row " + std::to_string(r);
        EXPECT_EQ(CentsOf(Ledger::Cell(accounts, r, kPeriodBalance)), b.HandBalance(r, figures))
            << at;
        EXPECT_EQ(Ledger::Cell(accounts, r, kPeriodBalance), Ledger::Cell(accounts, r, kBalance))
            << at;
        const std::string account = Ledger::Cell(accounts, r, kAccount);
        if (account.empty()) continue;
        const Figures& f = figures.at(account);
        EXPECT_EQ(CentsOf(Ledger::Cell(accounts, r, kPeriodBegin)), f.opening) << at;
        EXPECT_EQ(CentsOf(Ledger::Cell(accounts, r, kPeriodDebit)), f.debit) << at;
        EXPECT_EQ(CentsOf(Ledger::Cell(accounts, r, kPeriodCredit)), f.credit) << at;
    }
}

// Each whole card ends on its account's balance and totals its debit and credit.
void EachCardEndsOnItsBalance(Books& b) {
    const auto figures = b.HandFigures();
    b.Base().campoSortCorrente = kDate;
    b.Base().soloPeriodoCorrente = 0;
    const KDTabDati& card = *b.Kind().GetAccountCardTable();
    for (const auto& [account, f] : figures) {
        BuildAccountCard(b.Kind(), CStringA(account.c_str()));
        const std::string at = b.Where() + " " + account;
        ASSERT_GE(card.RowCount(), 1) << at;
        const int totals = card.RowCount() - 1;
        const Cents last = totals > 0 ? CentsOf(Ledger::Cell(card, totals - 1, kCardBalance)) : 0;
        EXPECT_EQ(last, f.Balance()) << at;
        EXPECT_EQ(CentsOf(Ledger::Cell(card, totals, kCardDebit)), f.debit) << at;
        EXPECT_EQ(CentsOf(Ledger::Cell(card, totals, kCardCredit)), f.credit) << at;
    }
}

// The archive's card of every account is the account's whole card: its rows, and each row's
// running balance in order, whatever card was shown last.
void TheArchivesCardsAreTheCards(Books& b) {
    b.Base().campoSortCorrente = kDate;
    b.Base().soloPeriodoCorrente = 1;  // a card of January was shown last
    b.Base().periodoInizioCorrente = "20250101";
    b.Base().periodoFineCorrente = "20250131";
    const std::string path = b.dir.File(b.Where() + ".html");
    b.ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [path](pl::TDialog& dlg) {
        dlg.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kAccountCards, pl::BST_CHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kVatReport, pl::BST_UNCHECKED);
        dlg.Press(pl::IDOK);
    });
    ASSERT_TRUE(b.Kind().ArchiveAsHtml()) << b.Where();
    EXPECT_EQ(b.Base().periodoFineCorrente, CStringA("20250131")) << b.Where();
    std::string html;
    {
        // Thousands apart: a comma between digits goes, a cost centre's prefix stays.
        const std::string raw = ReadFileBytes(path);
        for (size_t i = 0; i < raw.size(); ++i)
            if (!(raw[i] == ',' && i > 0 && std::isdigit(static_cast<unsigned char>(raw[i - 1])) &&
                  i + 1 < raw.size() && std::isdigit(static_cast<unsigned char>(raw[i + 1]))))
                html += raw[i];
    }
    b.Base().soloPeriodoCorrente = 0;
    const KDTabDati& card = *b.Kind().GetAccountCardTable();
    for (const auto& [account, f] : b.HandFigures()) {
        BuildAccountCard(b.Kind(), CStringA(account.c_str()));
        const std::string at = b.Where() + " " + account;
        const size_t start = html.find("<A NAME=\"LINKCONTO_" + account + "\">");
        ASSERT_NE(start, std::string::npos) << at;
        const std::string part = html.substr(start, html.find("</TABLE>", start) - start);
        size_t rows = 0;
        for (size_t p = part.find("<TR>"); p != std::string::npos; p = part.find("<TR>", p + 1))
            rows += part.compare(p, 8, "<TR><TH>") != 0 ? 1 : 0;
        EXPECT_EQ(rows, static_cast<size_t>(card.RowCount())) << at;
        size_t from = 0;
        for (int r = 0; r < card.RowCount(); ++r) {
            const std::string balance = Ledger::Cell(card, r, kCardBalance);
            if (balance.empty()) continue;
            from = part.find(">" + balance + "<", from);
            ASSERT_NE(from, std::string::npos) << at << " card row " << r << " " << balance;
        }
    }
}

// Reloading last year's balances changes the accounts, their totals and the rates; one undo
// gives every table back as it was. The basic data's parameter rows keep the command's stored
// choices (the last file, the carry choices) by design; the figures among them are compared
// as the book holds them.
void AnUndoOfTheReloadGivesBackEveryTable(Books& b) {
    // Last year's file is a copy of the book, which holds its own file.
    const std::string saved = b.dir.File(b.Where() + ".ac2");
    const std::string path = b.dir.File(b.Where() + " last year.ac2");
    ASSERT_TRUE(b.ledger->doc.SaveToFile(saved.c_str())) << b.Where();
    std::filesystem::copy_file(saved, path);
    // This year opens at 1.00 on every account, so that the reload changes every opening.
    KDTabDati& accounts = b.ledger->Accounts();
    const int opening = b.ledger->Currencies() ? kCurrencyOpen : kOpening;
    for (int r = 0; r < accounts.RowCount(); ++r) {
        CStringA one("1");
        if (!Ledger::Cell(accounts, r, kAccount).empty())
            (void)accounts.SetCellText(r, opening, one);
    }
    b.ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
    b.Recheck();
    std::vector<KDTabDati*> tables;
    for (int i = 0; i < b.ledger->doc.CountDataUnits(); ++i)
        if (auto* t = dynamic_cast<KDTabDati*>(b.ledger->doc.GetDataUnitAt(i));
            t != nullptr && t->IsPersistent() && t->GetId() != kBasicDataTable)
            tables.push_back(t);
    const CStringA differenceBefore = b.Base().DifferenzaSaldiIniziali;
    std::vector<std::vector<std::string>> before;
    for (KDTabDati* t : tables) before.push_back(Ledger::Dump(*t));
    const std::vector<std::string> accountsBefore = Ledger::Dump(accounts);
    const std::vector<std::string> totalsBefore = Ledger::Dump(b.ledger->Totals());
    b.ui.host.AnswerFileDialog(pl::IDOK, path);
    b.ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(b.Kind());
    EXPECT_EQ(b.Said(), std::vector<std::string>()) << b.Where();
    ASSERT_NE(Ledger::Dump(accounts), accountsBefore) << b.Where();
    EXPECT_NE(Ledger::Dump(b.ledger->Totals()), totalsBefore) << b.Where();
    ASSERT_TRUE(b.ledger->doc.GetUndoHistory()->Undo(&accounts)) << b.Where();
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(Ledger::Dump(*tables[i]), before[i])
            << b.Where() << " table " << tables[i]->GetId();
    EXPECT_EQ(b.Base().DifferenzaSaldiIniziali, differenceBefore) << b.Where();
}

const struct {
    const char* name;
    Tie tie;
} kTies[] = {
    {"every row's VAT is its code's share", EveryRowsVatIsItsCodesShare},
    {"balances and groups are the rows", BalancesAndGroupsAreTheRows},
    {"a period open at both ends is the balance", APeriodOpenAtBothEndsIsTheBalance},
    {"each card ends on its balance", EachCardEndsOnItsBalance},
    {"the archive's cards are the cards", TheArchivesCardsAreTheCards},
    {"an undo of the reload gives back every table", AnUndoOfTheReloadGivesBackEveryTable},
};

}  // namespace

TEST_F(Books, EveryTieHoldsOnBooksMadeAtRandom) {
    for (const auto& t : kTies) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(t.name);
            Make(seed);
            t.tie(*this);
            manager->DeleteAll();
            host.Forget();
        }
    }
}
