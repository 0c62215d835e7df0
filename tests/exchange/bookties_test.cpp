// Books of every kind made at random over many seeds, each tie every bookkeeper relies on
// checked against figures worked out here from the rows the test typed, never from what the
// program computed: double entry without VAT, with VAT, with currencies at a floating or a
// fixed rate, and cash books with and without VAT and a second currency. Each book holds
// groups, openings, VAT codes due and recoverable, gross and net and of a share of the gross,
// credit notes, a share of VAT that is not deductible, cost centres, a foreign currency, rows
// locked and rows that do not count (within the lock, or without a date while a lock date is
// set). A tie is one function over a book, which it leaves with the rows and figures it found;
// adding one is adding it to kTies.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlgdateperiodo.h"
#include "base/paramdde.h"
#include "cashbook/cassafields.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/annonuovo.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "platform/headless/headlesswinhost.h"
#include "reports/dlgcd_archiviahtml.h"
#include "reports/reportcontdoppia.h"
#include "reports/schedaconto.h"
#include "support/cashbookkinds.h"
#include "support/handfigures.h"
#include "tables/colonnalist.h"
#include "tables/tipovistelist.h"
#include "yearendfixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using hand::Cents;
using hand::CentsOf;
using hand::TextOf;
using Ledger = DoubleEntryLedger;

constexpr int kBasicDataTable = 50;
constexpr int kCmVatReport = 5004;
constexpr int kCmPeriodDoubleEntry = 9010;
constexpr int kCmPeriodCashBook = 6002;
constexpr int kPeriodView = 5;
constexpr int kSeeds = 2;

// The fields of the accounts and the categories that share their numbers.
enum : int {
    kGroup = 10,
    kAccount = 11,
    kGr = 14,
    kOpening = 24,
    kBalance = 25,
    kDebit = 26,   // a category's increase
    kCredit = 27,  // its decrease
    kPeriodBegin = 30,
    kPeriodDebit = 31,
    kPeriodCredit = 32,
    kPeriodBalance = 33,
    kPeriodTotal = 34,
};

struct KindOfBook {
    const char* name;
    bool cash;
    int number;
    bool vat, currencies, fixed;
};

const KindOfBook kKinds[] = {
    {"double entry", false, 100, false, false, false},
    {"double entry with VAT", false, 110, true, false, false},
    {"double entry with currencies", false, 120, false, true, false},
    {"double entry with VAT and currencies", false, 130, true, true, false},
    {"double entry with currencies at a fixed rate", false, 140, false, true, true},
    {"double entry with VAT and currencies at a fixed rate", false, 150, true, true, true},
    {"cash book", true, 100, false, false, false},
    {"cash book with VAT", true, 110, true, false, false},
    {"cash book with a second currency", true, 140, false, true, true},
    {"cash book with VAT and a second currency", true, 150, true, true, true},
};

// The lock date of every book, and the periods asked: a month, one starting the day after
// the lock, one ending on it, and the year open at both ends.
const std::string kLockDate = "20250331";
struct Period {
    const char* name;
    std::string start, end;
};
const Period kYear{"the year", "", ""};
const Period kPeriods[] = {
    {"May", "20250501", "20250531"},
    {"from the day after the lock", "20250401", "20251231"},
    {"ending on the lock date", "20250201", "20250331"},
};

// The second currency of the cash books, at a rate of their own.
const char* const kCashRate2 = "1.07";
// The dollar of the double-entry books: 0.9 a franc, 0.95 at the opening of a floating rate.
const char* const kUsdRate = "0.9";

// A date as the user types it into a dialog.
std::string Typed(const std::string& stored) {
    CStringA date(stored.c_str());
    date.FormatDateLong();
    return date.CStr();
}

// A transaction as the test typed it.
struct Entry {
    std::string date, description;
    std::string debit, credit;  // double entry
    std::string category;       // cash book
    Cents amount = 0;           // double entry: AMOUNT; cash book: income less expense
    std::string code;           // as typed: "-D8" is D8 turned to the other side
    std::string exempt;         // the share of the VAT that is not deductible
    std::string cc1, cc2, cc3;  // as typed: "-10" is cost centre .10 in credit
    std::string currency;
    Cents currencyAmount = 0;
    bool locked = false;
};

// What one row moves on one account: in the book's currency, in the account's own and in the
// second currency. A cash book's increase is a debit, its decrease a credit.
struct Share {
    Cents debit = 0, credit = 0;
    Cents curDebit = 0, curCredit = 0;
    Cents cur2Debit = 0, cur2Credit = 0;
};
using Shares = std::map<std::string, Share>;

struct Figures {
    Cents opening = 0, debit = 0, credit = 0;
    Cents curOpening = 0, curDebit = 0, curCredit = 0;
    Cents cur2Opening = 0;
    Cents Balance() const { return opening + debit - credit; }
    Cents CurBalance() const { return curOpening + curDebit - curCredit; }
};

// A card line worked out here: the row it shows, what it moves and the running balance after it.
struct CardLine {
    int row = -1;
    std::string date;
    Cents debit = 0, credit = 0, curDebit = 0, curCredit = 0, cur2Debit = 0, cur2Credit = 0;
};
// An account's card worked out here: the lines of the period and what it brings forward
// into them (the opening and every line before the period), in each of its currencies.
struct HandCardOf {
    std::vector<CardLine> lines;
    Cents balance = 0, curBalance = 0, cur2Balance = 0;
    bool anyBefore = false;  // a line before the period, or an opening
};

// A VAT report block's figures, as the rows give them.
struct VatSums {
    Cents taxable = 0, vat = 0, recoverable = 0, due = 0;
    Cents taxable2 = 0, recoverable2 = 0, due2 = 0;
    int rows = 0;
    bool operator==(const VatSums&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VatSums& s) {
    return out << "{taxable " << s.taxable << ", vat " << s.vat << ", recoverable " << s.recoverable
               << ", due " << s.due << ", taxable2 " << s.taxable2 << ", recoverable2 "
               << s.recoverable2 << ", due2 " << s.due2 << ", rows " << s.rows << "}";
}

// The cells of one table of the archive, row by row, tags and thousands marks taken out.
std::vector<std::vector<std::string>> HtmlRows(const std::string& html, const std::string& anchor) {
    std::vector<std::vector<std::string>> rows;
    const size_t start = html.find("<A NAME=\"" + anchor + "\">");
    if (start == std::string::npos) return rows;
    const size_t end = html.find("</TABLE>", start);
    const std::string part = html.substr(start, end - start);
    for (size_t tr = part.find("<TR>"); tr != std::string::npos; tr = part.find("<TR>", tr + 1)) {
        if (part.compare(tr, 8, "<TR><TH>") == 0) continue;
        const size_t close = part.find("</TR>", tr);
        const std::string line = part.substr(tr, close - tr);
        std::vector<std::string> cells;
        auto isCell = [&line](size_t at) {
            return at + 3 <= line.size() && line[at] == '<' &&
                   std::toupper(static_cast<unsigned char>(line[at + 1])) == 'T' &&
                   std::toupper(static_cast<unsigned char>(line[at + 2])) == 'D';
        };
        for (size_t td = line.find('<'); td != std::string::npos; td = line.find('<', td + 1)) {
            if (!isCell(td)) continue;
            const size_t open = line.find('>', td) + 1;
            size_t stop = line.find("</TD>", open);
            stop = std::min(stop, line.find("</td>", open));
            std::string text, raw = line.substr(open, stop - open);
            bool tag = false;
            for (char c : raw) {
                if (c == '<')
                    tag = true;
                else if (c == '>')
                    tag = false;
                else if (!tag)
                    text += c;
            }
            if (text == "&nbsp;") text.clear();
            std::string plain;
            for (size_t i = 0; i < text.size(); ++i)
                if (!(text[i] == ',' && i > 0 && i + 1 < text.size() &&
                      std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                      std::isdigit(static_cast<unsigned char>(text[i + 1]))))
                    plain += text[i];
            cells.push_back(plain);
        }
        rows.push_back(cells);
    }
    return rows;
}

class Books : public YearEnd {
public:
    using YearEnd::dir;
    using YearEnd::Kind;
    using YearEnd::ledger;
    using YearEnd::Said;
    using YearEnd::ui;

    ~Books() override { ForgetCashBook(); }

    // ---- the book ----

    void Make(const KindOfBook& kind, unsigned seed) {
        m_kind = &kind;
        m_seed = seed;
        m_made = false;
        m_entries.clear();
        m_shares.clear();
        m_year.clear();
        std::mt19937 random(seed * 7919u + static_cast<unsigned>(kind.number) +
                            (kind.cash ? 1000u : 0u));
        if (kind.cash)
            MakeCashBook(kind);
        else
            MakeDoubleEntry(kind);
        // A cash book opens on the cash carried from last year.
        if (kind.cash) {
            Entry opening;
            opening.date = "20250101";
            opening.description = "Initial balance";
            opening.amount = 500000;
            m_entries.push_back(opening);
        }
        // Rows to be locked, all dated within the lock, then the lock.
        const int early = 6 + static_cast<int>(random() % 5);
        for (int i = 0; i < early; ++i) Add(random, RandomDate(random, 1, 3));
        // One on the lock date, and one on the first day of a period.
        Add(random, kLockDate, Shape::Sale);
        Add(random, "20250201", Shape::Purchase);
        for (Entry& e : m_entries) e.locked = !e.date.empty() && e.date <= kLockDate;
        Enter(0);
        Recheck();
        ASSERT_TRUE(ApplyTransactionLock(Base(), Transactions(), CStringA(kLockDate.c_str()),
                                         m_kind->cash ? int{cassa::kTrIncrease} : int{mov::Amount},
                                         m_kind->cash ? int{cassa::kTrDecrease} : 0))
            << Where();
        const size_t before = m_entries.size();
        // Within the lock, and without a date while the lock date is set: neither counts.
        Add(random, RandomDate(random, 1, 3));
        Add(random, kLockDate, Shape::Sale);
        Add(random, std::string(), Shape::Purchase);
        // The first and last days of the periods asked, with VAT where the book has it.
        Add(random, "20250401", Shape::Sale);
        Add(random, "20250501", Shape::Purchase);
        Add(random, "20250531", Shape::CreditNote);
        Add(random, "20250531", Shape::Plain);
        Add(random, "20251231", Shape::Sale);
        const int later = 10 + static_cast<int>(random() % 8);
        for (int i = 0; i < later; ++i) {
            const unsigned pick = random() % 12;
            Add(random, pick == 0   ? RandomDate(random, 1, 3)
                        : pick == 1 ? std::string()
                                    : RandomDate(random, 4, 12));
        }
        Enter(before);
        // The rows that do not count are said, and the box's first answer stops the rest.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
        m_made = true;
    }
    bool Made() const { return m_made; }

    void Recheck() {
        Action().RecheckAll();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
    }

    std::string Where() const {
        return std::string(m_kind->name) + ", seed " + std::to_string(m_seed);
    }
    // The dated period the book is asked for its cards and the lists of its VAT report,
    // besides the year: each in turn, over the kinds and the seeds.
    const Period& DatedPeriod() const {
        const size_t kind = static_cast<size_t>(m_kind - kKinds);
        return kPeriods[(kind + m_seed) % std::size(kPeriods)];
    }
    bool Cash() const { return m_kind->cash; }
    bool Vat() const { return m_kind->vat; }
    bool Currencies() const { return m_kind->currencies; }

    ContabilitaBase& Action() {
        if (Cash()) return *m_cash->kind;
        return Kind();
    }
    KelCartella& Doc() { return Cash() ? m_cash->doc : ledger->doc; }
    DatiBaseConta& Base() { return Action().GetDatiBase(); }
    KDTabDati& Table(int id) { return *Doc().FindTable(id); }
    KDTabDati& Accounts() { return Table(100); }
    KDTabDati& Transactions() { return Table(103); }
    KDTabDati& Report() { return Table(111); }
    KDTabDati& Card() { return Table(120); }
    const std::vector<Entry>& Entries() const { return m_entries; }

    void Command(int id) {
        KindCommand command;
        command.id = id;
        ASSERT_TRUE(Action().Find(command)) << id;
        command.handler();
    }

    // The card of an account, kept to a period or whole, in date order.
    void BuildCard(const std::string& account, const Period& period) {
        DatiBaseConta& base = Base();
        base.campoSortCorrente = kFieldTransDate;
        base.soloPeriodoCorrente = period.start.empty() && period.end.empty() ? 0 : 1;
        base.periodoInizioCorrente = period.start.c_str();
        base.periodoFineCorrente = period.end.c_str();
        if (Cash())
            m_cash->kind->BuildAccountCard(CStringA(account.c_str()));
        else
            BuildAccountCard(Kind(), CStringA(account.c_str()));
    }
    int CardField(int which) const {
        // debit, credit, balance
        static const int de[] = {card::Debit, card::Credit, card::Balance};
        static const int cash[] = {cassa::kTrIncrease, cassa::kTrDecrease, cassa::kTrBalance};
        return Cash() ? cash[which] : de[which];
    }

    // ---- figures worked out here ----

    // A row counts when it has a date after the lock, or was locked.
    static bool Counts(const Entry& e) {
        return !e.date.empty() && (e.date > kLockDate || e.locked);
    }

    const hand::Code* CodeOf(std::string code) const {
        if (!code.empty() && code[0] == '-') code.erase(0, 1);
        for (const hand::Code& c : m_codes)
            if (c.code == code) return &c;
        return nullptr;
    }
    // The row's VAT by its code; none without a code or in a book without VAT.
    hand::Vat VatOf(const Entry& e) const {
        const hand::Code* code = Vat() ? CodeOf(e.code) : nullptr;
        if (code == nullptr) return hand::Vat();
        return hand::VatOf(*code, e.amount, e.code[0] == '-', e.exempt);
    }
    Cents ToCurrency2(Cents amount) const {
        return hand::Times(amount, Cash() ? kCashRate2 : kUsdRate);
    }
    std::string CurrencyOf(const std::string& account) const {
        if (!Currencies() || Cash()) return std::string();
        return account == "1010" ? "USD" : "CHF";
    }

    // A double-entry row's postings: its debit and credit amounts after the VAT, as each side
    // of the row is posted.
    struct Postings {
        Cents debit = 0, credit = 0;
        hand::Vat vat;
        bool withVat = false;
    };
    Postings PostingsOf(const Entry& e) const {
        Postings p;
        p.debit = p.credit = e.amount;
        const hand::Code* code = Vat() ? CodeOf(e.code) : nullptr;
        if (code == nullptr) return p;
        p.withVat = true;
        p.vat = VatOf(e);
        const hand::Sides sides = hand::SidesOf(*code, e.amount, p.vat, !e.exempt.empty());
        p.debit = sides.debit;
        p.credit = sides.credit;
        return p;
    }
    // A cash row's cash (gross) and its category's share (net), signed as income.
    struct CashAmounts {
        Cents gross = 0, net = 0;
        hand::Vat vat;
    };
    CashAmounts CashOf(const Entry& e) const {
        CashAmounts c;
        const Cents a = e.amount;
        c.gross = c.net = a;
        const hand::Code* code = Vat() ? CodeOf(e.code) : nullptr;
        if (code == nullptr) return c;
        c.vat = VatOf(e);
        const Cents p = c.vat.posted, v = c.vat.vat;
        if (!code->net) {
            c.net = a >= 0 ? a - p : a + p;
        } else if (e.exempt.empty()) {
            c.gross = a >= 0 ? a + p : a - p;
        } else {
            c.gross = a >= 0 ? a + v : a - v;
            c.net = a >= 0 ? c.gross - p : c.gross + p;
        }
        return c;
    }

    // What the row moves, account by account, counting or not.
    Shares SharesOf(const Entry& e) const {
        Shares out;
        auto add = [&](const std::string& account, bool credit, Cents amount, Cents inCurrency) {
            if (account.empty() || (amount == 0 && inCurrency == 0)) return;
            Share& s = out[account];
            (credit ? s.credit : s.debit) += amount;
            (credit ? s.curCredit : s.curDebit) += inCurrency;
            const Cents second = CurrencyOf(account) == "USD" ? inCurrency : ToCurrency2(amount);
            (credit ? s.cur2Credit : s.cur2Debit) += second;
        };
        auto centre = [&](const std::string& typed, char prefix, Cents amount) {
            if (typed.empty()) return;
            const bool credit = typed[0] == '-';
            add(std::string(1, prefix) + (credit ? typed.substr(1) : typed), credit, amount,
                amount);
        };
        if (Cash()) {
            const CashAmounts c = CashOf(e);
            if (!e.category.empty()) add(e.category, c.net < 0, c.net < 0 ? -c.net : c.net, 0);
            if (c.vat.posted != 0) add(m_vatAccount, !c.vat.owed, c.vat.posted, 0);
            const Cents gross = c.gross < 0 ? -c.gross : c.gross;
            centre(e.cc1, '.', gross);
            centre(e.cc2, ',', gross);
            centre(e.cc3, ';', gross);
            return out;
        }
        const Postings p = PostingsOf(e);
        const bool foreign = !e.currency.empty();
        add(e.debit, false, p.debit,
            foreign && CurrencyOf(e.debit) == "USD" ? e.currencyAmount : p.debit);
        add(e.credit, true, p.credit,
            foreign && CurrencyOf(e.credit) == "USD" ? e.currencyAmount : p.credit);
        if (p.withVat && p.vat.posted != 0)
            add(m_vatAccount, p.vat.owed, p.vat.posted, p.vat.posted);
        centre(e.cc1, '.', e.amount);
        centre(e.cc2, ',', e.amount);
        centre(e.cc3, ';', e.amount);
        return out;
    }

    // Every account's opening (as its cells were typed) and the rows that count, up to the
    // end of the period given and split at its start: before it into the opening.
    std::map<std::string, Figures> HandFigures(const Period& period = kYear) {
        if (period.start.empty() && period.end.empty() && !m_year.empty()) return m_year;
        std::map<std::string, Figures> out;
        for (const auto& [account, typed] : m_openings) {
            Figures& f = out[account];
            f.curOpening = typed;
            f.opening = CurrencyOf(account) == "USD"
                            ? hand::DividedBy(typed, m_kind->fixed ? kUsdRate : "0.95")
                            : typed;
            f.cur2Opening = CurrencyOf(account) == "USD" ? typed : ToCurrency2(f.opening);
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            if (!Counts(e)) continue;
            if (!period.end.empty() && e.date > period.end) continue;
            const bool before = !period.start.empty() && e.date < period.start;
            for (const auto& [account, s] : SharesAt(i)) {
                Figures& f = out[account];
                if (before) {
                    f.opening += s.debit - s.credit;
                    f.curOpening += s.curDebit - s.curCredit;
                } else {
                    f.debit += s.debit;
                    f.credit += s.credit;
                    f.curDebit += s.curDebit;
                    f.curCredit += s.curCredit;
                }
            }
        }
        if (period.start.empty() && period.end.empty()) m_year = out;
        return out;
    }

    // What each row moves, worked out once: the rows do not change while the ties run.
    const Shares& SharesAt(size_t i) {
        if (m_shares.size() != m_entries.size()) {
            m_shares.clear();
            for (const Entry& e : m_entries) m_shares.push_back(SharesOf(e));
        }
        return m_shares[i];
    }

    // The cash a cash book holds: what the rows that count move.
    Cents HandCash() const {
        Cents cash = 0;
        for (const Entry& e : m_entries)
            if (Counts(e)) cash += CashOf(e).gross;
        return cash;
    }

    // The accounts a group row sums, by the group field of the rows.
    std::vector<int> Members(const std::string& group) {
        std::vector<int> rows;
        KDTabDati& accounts = Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r)
            if (Ledger::Cell(accounts, r, kGr) == group) rows.push_back(r);
        return rows;
    }
    // A row's figure worked out here: an account's from its figures, a group's from its
    // members'. of takes the account and its figures.
    template <class Of>
    Cents HandRow(int row, const std::map<std::string, Figures>& figures, Of of) {
        KDTabDati& accounts = Accounts();
        const std::string account = Ledger::Cell(accounts, row, kAccount);
        if (!account.empty()) {
            const auto found = figures.find(account);
            if (found == figures.end()) return 0;
            if constexpr (std::is_invocable_v<Of, const std::string&, const Figures&>)
                return of(account, found->second);
            else
                return of(found->second);
        }
        Cents sum = 0;
        const std::string group = Ledger::Cell(accounts, row, kGroup);
        if (group.empty()) return 0;
        for (int member : Members(group)) sum += HandRow(member, figures, of);
        return sum;
    }

    // The card of an account kept to the period (the whole card when it is open at both
    // ends): the rows that name it, by date, each with what it moves when it counts.
    HandCardOf HandCard(const std::string& account, const Period& period) {
        HandCardOf card;
        if (!Cash()) {
            const Figures f = HandFigures().at(account);
            card.balance = f.opening;
            card.curBalance = f.curOpening;
            card.cur2Balance = f.cur2Opening;
            card.anyBefore = f.opening != 0 || f.curOpening != 0;
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            const Shares& shares = SharesAt(i);
            const auto found = shares.find(account);
            if (found == shares.end()) continue;
            CardLine line;
            line.row = static_cast<int>(i);
            line.date = e.date;
            if (Counts(e)) {
                const Share& s = found->second;
                line.debit = s.debit;
                line.credit = s.credit;
                line.curDebit = s.curDebit;
                line.curCredit = s.curCredit;
                line.cur2Debit = s.cur2Debit;
                line.cur2Credit = s.cur2Credit;
            }
            if (!period.start.empty() && e.date < period.start) {
                card.balance += line.debit - line.credit;
                card.curBalance += line.curDebit - line.curCredit;
                card.cur2Balance += line.cur2Debit - line.cur2Credit;
                card.anyBefore = true;
            } else if (period.end.empty() || e.date <= period.end) {
                card.lines.push_back(line);
            }
        }
        std::stable_sort(card.lines.begin(), card.lines.end(),
                         [](const CardLine& a, const CardLine& b) { return a.date < b.date; });
        return card;
    }

    // The VAT the report gives a code's rows (or a group's) dated within the period.
    VatSums HandVat(const Period& period, const std::string& code, const std::string& group) {
        VatSums s;
        for (const Entry& e : m_entries) {
            const hand::Code* c = CodeOf(e.code);
            if (c == nullptr) continue;
            if (!code.empty() && c->code != code) continue;
            if (!group.empty() && c->gr != group) continue;
            if (!period.start.empty() && (e.date.empty() || e.date < period.start)) continue;
            if (!period.end.empty() && e.date > period.end) continue;
            if (!Counts(e)) continue;
            const hand::Vat v = VatOf(e);
            const bool minus = e.code[0] == '-';
            const Cents taxable = minus ? -v.taxable : v.taxable;
            const Cents posted = minus ? -v.posted : v.posted;
            s.taxable += taxable;
            s.vat += v.owed ? -v.vat : v.vat;
            (c->due ? s.due : s.recoverable) += posted;
            if (!Cash() && Currencies()) {
                s.taxable2 += ToCurrency2(taxable);
                (c->due ? s.due2 : s.recoverable2) += ToCurrency2(posted);
            }
        }
        return s;
    }

    std::vector<std::string> CodesOfBook() const {
        std::vector<std::string> out;
        for (const hand::Code& c : m_codes) out.push_back(c.code);
        return out;
    }

protected:
    enum class Shape { Any, Sale, Purchase, CreditNote, Plain };

    // The first or last day of a month now and then, as real books have them.
    static std::string RandomDate(std::mt19937& random, int firstMonth, int lastMonth) {
        const int month = firstMonth + static_cast<int>(random() % (lastMonth - firstMonth + 1));
        const int pick = static_cast<int>(random() % 30);
        const int day = pick == 0 ? 1 : pick == 1 ? 28 : 1 + pick % 28;
        char date[9];
        std::snprintf(date, sizeof date, "2025%02d%02d", month, day);
        return date;
    }

    void MakeDoubleEntry(const KindOfBook& kind) {
        ForgetCashBook();
        ExchangeTest::Open(kind.number);
        Base().DataInizio = "20250101";
        Base().DataFine = "20251231";
        Base().DataRegistrazioneObbligatoria = 0;
        ledger->Transactions().GetRows().RemoveAll();
        m_vatAccount = "2100";
        m_openings.clear();
        KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Ledger::Cell(accounts, r, kAccount);
            if (account.empty()) continue;
            m_openings[account] = CentsOf(
                Ledger::Cell(accounts, r, Currencies() ? int{conto::CurrencyOpen} : int{kOpening}));
        }
        m_codes.clear();
        if (kind.vat) SetCodes(*ledger->kind->GetVatCodesTable());
    }

    void MakeCashBook(const KindOfBook& kind) {
        ForgetCashBook();
        m_cash = std::make_unique<NewCashBook>(kind.number);
        ASSERT_NE(m_cash->kind, nullptr);
        m_cashWindow = std::make_unique<RecordingWindow>(&m_cash->doc);
        winMgr->AddWindow(m_cashWindow.get());
        m_cash->doc.SetMainWindow(m_cashWindow.get());
        m_cash->doc.GetUndoHistory()->SetMaxLevels(20);
        DatiBaseConta& base = Base();
        base.DataInizio = "20250101";
        base.DataFine = "20251231";
        if (kind.currencies) {
            base.DivisaBase = "CHF";
            base.Divisa2 = "EUR";
            base.Divisa2_Molt = "1";
            base.Divisa2_Cambio = kCashRate2;
            base.formatoDivisa2.decimals = 2;
        }
        m_vatAccount = "VATACC";
        m_openings.clear();
        KDTabDati& categories = Accounts();
        categories.GetRows().RemoveAll();
        const struct {
            const char *group, *account, *description, *gr;
        } chart[] = {
            {"", "SALES", "Sales", "IN"},  {"", "FEES", "Fees", "IN"},
            {"", "GOODS", "Goods", "OUT"}, {"", "RENT", "Rent", "OUT"},
            {"", "VATACC", "VAT", "TAX"},  {"", ".ADMIN", "Administration", ""},
            {"", ",SHOP", "Shop", ""},     {"", ";CLIENT", "Client", ""},
            {"IN", "", "Income", "ALL"},   {"OUT", "", "Expenses", "ALL"},
            {"TAX", "", "Taxes", "ALL"},   {"ALL", "", "Result", ""},
        };
        for (const auto& c : chart) {
            categories.GetRows().AddRow(Ledger::Row(
                {{kGroup, c.group}, {kAccount, c.account}, {12, c.description}, {kGr, c.gr}}));
            if (*c.account != '\0') m_openings[c.account] = 0;
        }
        categories.UpdateKeyIndex(true);
        Transactions().GetRows().RemoveAll();
        m_codes.clear();
        if (kind.vat) SetCodes(*m_cash->kind->GetVatCodesTable());
        msgMgr->SetShowDialogs(false);
    }

    void ForgetCashBook() {
        if (m_cashWindow != nullptr) winMgr->RemoveWindow(m_cashWindow.get());
        if (m_cash != nullptr) m_cash->doc.SetMainWindow(nullptr);
        m_cashWindow.reset();
        m_cash.reset();
    }

    // Codes due and recoverable, of the gross amount, of the net one and of a share of the
    // gross, in two groups.
    void SetCodes(KDTabDati& table) {
        m_codes = {
            {"D8", "8", true, false, false, m_vatAccount, "GS", "Due gross"},
            {"DN", "2.5", true, true, false, m_vatAccount, "GS", "Due net"},
            {"V1", "8", false, false, false, m_vatAccount, "GP", "Standard"},
            {"V2", "2.5", false, true, false, m_vatAccount, "GP", "Reduced net"},
            {"VG", "7.7", false, false, true, m_vatAccount, "GP", "Share of gross"},
        };
        RigaList& rows = table.GetRows();
        rows.RemoveAll();
        rows.AddRow(Ledger::Row({{kFieldVatCodeGroup, "GS"}, {12, "Sales"}}));
        rows.AddRow(Ledger::Row({{kFieldVatCodeGroup, "GP"}, {12, "Purchases"}}));
        for (const hand::Code& c : m_codes) {
            TipoRiga row = Ledger::Row({{kFieldVatCodeCode, c.code.c_str()},
                                        {kFieldVatCodeDescription, c.description.c_str()},
                                        {kFieldVatCodeGr, c.gr.c_str()},
                                        {kFieldVatCodePercent, c.rate.c_str()},
                                        {kFieldVatCodeAccount, c.account.c_str()}});
            if (c.due) row.SetFieldText(kFieldVatCodeDue, "1");
            if (c.net) row.SetFieldText(kFieldVatCodeNet, "1");
            if (c.ofGross) row.SetFieldText(kFieldVatCodeGross, "1");
            rows.AddRow(row);
        }
        table.UpdateKeyIndex(true);
    }

    void Add(std::mt19937& random, const std::string& date, Shape shape = Shape::Any) {
        Entry e;
        e.date = date;
        e.description = "Row " + std::to_string(m_entries.size() + 1);
        const Cents amount = 100 + static_cast<Cents>(random() % 250000);
        if (shape == Shape::Any) {
            const unsigned pick = random() % 8;
            shape = pick < 2    ? Shape::Sale
                    : pick < 4  ? Shape::Purchase
                    : pick == 4 ? Shape::CreditNote
                                : Shape::Plain;
        }
        auto pickOf = [&](std::initializer_list<const char*> options) {
            return std::string(options.begin()[random() % options.size()]);
        };
        if (Cash()) {
            switch (shape) {
            case Shape::Sale:
                e.category = pickOf({"SALES", "FEES"});
                e.amount = amount;
                if (Vat()) e.code = pickOf({"D8", "DN"});
                break;
            case Shape::Purchase:
                e.category = pickOf({"GOODS", "RENT"});
                e.amount = -amount;
                if (Vat()) e.code = pickOf({"V1", "V2", "VG"});
                if (Vat() && random() % 4 == 0) e.exempt = "50";
                break;
            case Shape::CreditNote:
                e.category = "SALES";
                e.amount = -amount / 4;
                if (Vat()) e.code = pickOf({"-D8", "-DN"});
                break;
            default:
                e.category = pickOf({"SALES", "FEES", "GOODS", "RENT"});
                e.amount = random() % 2 == 0 ? amount : -amount;
                break;
            }
            if (random() % 3 == 0) e.cc1 = pickOf({"ADMIN", "-ADMIN"});
            if (random() % 5 == 0) e.cc2 = pickOf({"SHOP", "-SHOP"});
            if (random() % 7 == 0) e.cc3 = "CLIENT";
        } else {
            static const char* const basic[] = {"1000", "1100", "1200", "2000",
                                                "2800", "3000", "4000", "4200"};
            if (shape == Shape::Plain && Currencies() && random() % 3 == 0) {
                // Cash in dollars against a franc account, at the dollar's rate.
                const Cents francs = 10 * (1 + static_cast<Cents>(random() % 50000));
                const bool in = random() % 2 == 0;
                (in ? e.debit : e.credit) = "1010";
                (in ? e.credit : e.debit) = basic[random() % 8];
                e.amount = francs;
                e.currency = "USD";
                e.currencyAmount = francs * 9 / 10;
            } else {
                switch (shape) {
                case Shape::Sale:
                    e.debit = pickOf({"1100", "1000"});
                    e.credit = "3000";
                    if (Vat()) e.code = pickOf({"D8", "DN", "-V1"});
                    break;
                case Shape::Purchase:
                    e.debit = pickOf({"4000", "4200"});
                    e.credit = pickOf({"2000", "1000"});
                    if (Vat()) e.code = pickOf({"V1", "V2", "VG"});
                    if (Vat() && random() % 4 == 0) e.exempt = "50";
                    break;
                case Shape::CreditNote:
                    e.debit = "3000";
                    e.credit = "1100";
                    if (Vat()) e.code = pickOf({"-D8", "-DN"});
                    break;
                default:
                    e.debit = basic[random() % 8];
                    e.credit = basic[random() % 8];
                    break;
                }
                e.amount = shape == Shape::CreditNote ? amount / 4 : amount;
                if (random() % 3 == 0) e.cc1 = pickOf({"10", "-20"});
                if (random() % 6 == 0) e.cc2 = pickOf({"30", "-30"});
                if (random() % 8 == 0) e.cc3 = "40";
            }
        }
        m_entries.push_back(e);
    }

    // The entries from the one given into the transactions table: a double-entry book's as a
    // file brings them, for the recheck to post; a cash book's typed cell by cell, as the
    // user types them.
    void Enter(size_t from) {
        for (size_t i = from; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            if (Cash()) {
                KDTabDati& t = Transactions();
                const int row = t.RowCount();
                ASSERT_TRUE(t.AddEmptyRow());
                auto type = [&](int field, const std::string& text) {
                    if (text.empty()) return;
                    CStringA value(text.c_str());
                    ASSERT_TRUE(t.SetCellText(row, field, value)) << Where() << " " << field;
                };
                type(kFieldTransDate, e.date);
                type(cassa::kTrDescription, e.description);
                type(cassa::kTrCategory, e.category);
                type(kFieldVatCode, e.code);
                type(kFieldVatPercExempt, e.exempt);
                type(cassa::kTrCc1, e.cc1);
                type(cassa::kTrCc2, e.cc2);
                type(cassa::kTrCcThird, e.cc3);
                type(e.amount >= 0 ? cassa::kTrIncrease : cassa::kTrDecrease,
                     TextOf(e.amount >= 0 ? e.amount : -e.amount));
                continue;
            }
            std::vector<std::string> texts;
            texts.reserve(16);
            Ledger::Cells cells;
            auto cell = [&](int field, const std::string& text) {
                if (text.empty()) return;
                texts.push_back(text);
                cells.push_back({field, texts.back().c_str()});
            };
            cell(mov::Date, e.date);
            cell(mov::Description, e.description);
            cell(mov::AcctDebit, e.debit);
            cell(mov::AcctCredit, e.credit);
            cell(mov::Amount, TextOf(e.amount));
            cell(mov::VatCode, e.code);
            cell(mov::VatPercExempt, e.exempt);
            cell(mov::Cc1, e.cc1);
            cell(mov::Cc2, e.cc2);
            cell(mov::CcThird, e.cc3);
            if (!e.currency.empty()) {
                cell(mov::ChangeCurrency, e.currency);
                cell(mov::CurrencyAmt, TextOf(e.currencyAmount));
                cell(mov::ChangeRate, kUsdRate);
                cell(mov::ChangeMult, "1");
            }
            ledger->AddStoredTransaction(cells);
        }
    }

    pl::HeadlessWinHost winHost;
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
    ScopedInstall<ServiziReportContCassa> cashReports{std::make_unique<ReportContCassa>()};

private:
    const KindOfBook* m_kind = nullptr;
    unsigned m_seed = 0;
    bool m_made = false;
    std::vector<Entry> m_entries;
    std::vector<Shares> m_shares;
    std::map<std::string, Figures> m_year;
    std::vector<hand::Code> m_codes;
    std::map<std::string, Cents> m_openings;  // in the account's own currency
    std::string m_vatAccount;
    std::unique_ptr<NewCashBook> m_cash;
    std::unique_ptr<RecordingWindow> m_cashWindow;
};

using Tie = void (*)(Books&);

std::string Cell(KDTabDati& table, int row, int field) { return Ledger::Cell(table, row, field); }

// Each row holds the VAT its amount and code give, and posts its sides as worked out here.
void EveryRowPostsWhatItsAmountAndCodeGive(Books& b) {
    KDTabDati& t = b.Transactions();
    ASSERT_EQ(t.RowCount(), static_cast<int>(b.Entries().size())) << b.Where();
    for (int i = 0; i < t.RowCount(); ++i) {
        const Entry& e = b.Entries()[static_cast<size_t>(i)];
        const std::string at = b.Where() + " row " + std::to_string(i) + " " + e.code;
        const hand::Vat vat = b.VatOf(e);
        if (b.Vat() && !e.code.empty()) {
            auto magnitude = [&](int field) {
                const Cents c = CentsOf(Cell(t, i, field));
                return c < 0 ? -c : c;
            };
            EXPECT_EQ(magnitude(kFieldVatTaxable), vat.taxable) << at;
            EXPECT_EQ(magnitude(kFieldVatAmount), vat.vat) << at;
            EXPECT_EQ(magnitude(kFieldVatPosted), vat.posted) << at;
            const std::string account = Cell(t, i, kFieldVatAccount);
            EXPECT_EQ(account, (vat.owed ? "-" : "") + std::string(b.Cash() ? "VATACC" : "2100"))
                << at;
        }
        if (b.Cash()) {
            const Books::CashAmounts c = b.CashOf(e);
            EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrGross)), c.gross) << at;
            EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrNet)), c.net) << at;
            if (b.Currencies()) {
                EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrCurrency2Amt)), b.ToCurrency2(e.amount))
                    << at;
                EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrGross2)), b.ToCurrency2(c.gross)) << at;
                EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrNet2)), b.ToCurrency2(c.net)) << at;
            }
        } else {
            const Books::Postings p = b.PostingsOf(e);
            EXPECT_EQ(CentsOf(Cell(t, i, mov::DebitPosting)), p.debit) << at;
            EXPECT_EQ(CentsOf(Cell(t, i, mov::CreditPosting)), p.credit) << at;
        }
    }
}

// Every account ends on its figures, in its own currency and in the second one too, and
// every group on the sum of its members; a cash book's cash is the cash its rows move.
void BalancesAndGroupsAreTheRows(Books& b) {
    const auto figures = b.HandFigures();
    using Of = std::function<Cents(const std::string& account, const Figures&)>;
    std::vector<std::pair<int, Of>> columns = {
        {kBalance, [](const std::string&, const Figures& f) { return f.Balance(); }},
        {kDebit, [](const std::string&, const Figures& f) { return f.debit; }},
        {kCredit, [](const std::string&, const Figures& f) { return f.credit; }},
    };
    if (!b.Cash())
        columns.push_back(
            {kOpening, [](const std::string&, const Figures& f) { return f.opening; }});
    if (b.Cash() && b.Currencies()) {
        // Each category's figures converted; a group sums its members' conversions.
        columns.push_back({cassa::kCatCur2Balance, [&b](const std::string&, const Figures& f) {
                               return b.ToCurrency2(f.Balance());
                           }});
        columns.push_back({cassa::kCatCur2Increase, [&b](const std::string&, const Figures& f) {
                               return b.ToCurrency2(f.debit);
                           }});
        columns.push_back({cassa::kCatCur2Decrease, [&b](const std::string&, const Figures& f) {
                               return b.ToCurrency2(f.credit);
                           }});
    }
    // The balance the dollars give at today's rate, and what the rate has moved since the
    // francs were posted; all that it moved goes to the exchange loss (or profit) account.
    const auto dollars = [&b](const std::string& a) { return b.CurrencyOf(a) == "USD"; };
    const auto difference = [&](const std::string& a, const Figures& f) {
        return dollars(a) ? f.Balance() - hand::DividedBy(f.CurBalance(), kUsdRate) : 0;
    };
    Cents moved = 0;
    for (const auto& [a, f] : figures) moved += difference(a, f);
    const auto calculated = [&](const std::string& a, const Figures& f) {
        const Cents calc = f.Balance() - difference(a, f);
        return moved != 0 && a == (moved > 0 ? "4100" : "3100") ? calc + moved : calc;
    };
    if (!b.Cash() && b.Currencies()) {
        // In the second currency: the dollars themselves, or the francs converted.
        columns.push_back({conto::Cur2Balance, [&](const std::string& a, const Figures& f) {
                               return dollars(a) ? f.CurBalance() : b.ToCurrency2(f.Balance());
                           }});
        columns.push_back({conto::Cur2Open, [&](const std::string& a, const Figures& f) {
                               return dollars(a) ? f.curOpening : b.ToCurrency2(f.opening);
                           }});
        columns.push_back({conto::Cur2Debit, [&b](const std::string&, const Figures& f) {
                               return b.ToCurrency2(f.debit);
                           }});
        columns.push_back({conto::Cur2Credit, [&b](const std::string&, const Figures& f) {
                               return b.ToCurrency2(f.credit);
                           }});
        columns.push_back({conto::BalanceCalc, calculated});
        columns.push_back({conto::ExchangeDiff, difference});
        columns.push_back({conto::Cur2BalanceCalc, [&](const std::string& a, const Figures& f) {
                               return b.ToCurrency2(calculated(a, f));
                           }});
    }
    KDTabDati& accounts = b.Accounts();
    for (int r = 0; r < accounts.RowCount(); ++r) {
        const std::string account = Cell(accounts, r, kAccount);
        const std::string at = b.Where() + " " + account + Cell(accounts, r, kGroup);
        for (const auto& [field, of] : columns)
            EXPECT_EQ(CentsOf(Cell(accounts, r, field)), b.HandRow(r, figures, of))
                << at << " field " << field;
        // Amounts of several currencies never add up: a group has none.
        if (!b.Cash() && b.Currencies() && !account.empty()) {
            EXPECT_EQ(CentsOf(Cell(accounts, r, conto::CurrencyBalance)),
                      figures.at(account).CurBalance())
                << at;
        }
    }
    if (!b.Cash()) return;
    const Cents cash = b.HandCash();
    EXPECT_EQ(CentsOf(b.Base().SaldoConto.CStr()), cash) << b.Where();
    // Each row's running balance is the cash after it, in table order.
    KDTabDati& t = b.Transactions();
    Cents running = 0;
    for (int i = 0; i < t.RowCount(); ++i) {
        const Entry& e = b.Entries()[static_cast<size_t>(i)];
        if (Books::Counts(e)) running += b.CashOf(e).gross;
        const std::string at = b.Where() + " row " + std::to_string(i);
        EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrBalance)), running) << at;
        if (b.Currencies()) {
            EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrCurrency2Balance)), b.ToCurrency2(running))
                << at;
        }
    }
}

// Calculate period… of each period, as the user asks it: the opening of the period, its
// movements and its balance on every account and group.
void EachPeriodsTotalsAreTheRowsOfThePeriod(Books& b) {
    KDTabDati& accounts = b.Accounts();
    for (const Period* p : {&kYear, &kPeriods[0], &kPeriods[1], &kPeriods[2]}) {
        b.ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [p](pl::TDialog& dlg) {
            dlg.GetControl(DlgDatePeriodo::kStartId)
                ->UserSetText(p->start.empty() ? "" : Typed(p->start));
            dlg.GetControl(DlgDatePeriodo::kEndId)
                ->UserSetText(p->end.empty() ? "" : Typed(p->end));
            dlg.Press(pl::IDOK);
        });
        b.Command(b.Cash() ? kCmPeriodCashBook : kCmPeriodDoubleEntry);
        const auto figures = b.HandFigures(*p);
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string at = b.Where() + ", " + p->name + ", " + Cell(accounts, r, kAccount) +
                                   Cell(accounts, r, kGroup);
            EXPECT_EQ(CentsOf(Cell(accounts, r, kPeriodBegin)),
                      b.HandRow(r, figures, [](const Figures& f) { return f.opening; }))
                << at;
            EXPECT_EQ(CentsOf(Cell(accounts, r, kPeriodDebit)),
                      b.HandRow(r, figures, [](const Figures& f) { return f.debit; }))
                << at;
            EXPECT_EQ(CentsOf(Cell(accounts, r, kPeriodCredit)),
                      b.HandRow(r, figures, [](const Figures& f) { return f.credit; }))
                << at;
            EXPECT_EQ(CentsOf(Cell(accounts, r, kPeriodBalance)),
                      b.HandRow(r, figures, [](const Figures& f) { return f.Balance(); }))
                << at;
            EXPECT_EQ(CentsOf(Cell(accounts, r, kPeriodTotal)),
                      b.HandRow(r, figures, [](const Figures& f) { return f.debit - f.credit; }))
                << at;
        }
    }
}

// Every card, whole and kept to a period: the balance brought forward, every row of the
// period with what it moves and its running balance, in each of the card's currencies, and
// the totals of the period.
void EachCardIsItsRowsWholeAndKeptToAPeriod(Books& b) {
    KDTabDati& card = b.Card();
    const bool currencies = b.Currencies();
    // Where the account's own currency and the second currency stand on the card.
    const int curDebit = card::CurDebit, curCredit = card::CurCredit, curBalance = card::CurBalance;
    const int cur2Debit = card::Cur2Debit, cur2Credit = card::Cur2Credit;
    const int cur2Balance = b.Cash() ? int{cassa::kTrCurrency2Balance} : int{card::Cur2Balance};
    for (const auto& [account, f] : b.HandFigures()) {
        for (const Period* p : {&kYear, &b.DatedPeriod()}) {
            const std::string at = b.Where() + ", " + account + ", " + p->name;
            b.BuildCard(account, *p);
            const HandCardOf hand = b.HandCard(account, *p);
            // A line that opens the card, then the transactions, then the totals.
            ASSERT_GE(card.RowCount(), 1) << at;
            std::vector<int> rows;
            int first = 0;
            bool opened = false;
            for (int r = 0; r + 1 < card.RowCount(); ++r) {
                TipoRiga row;
                card.GetRow(r, row);
                if (row.GetOriginalRow() < 0) {
                    EXPECT_EQ(r, 0) << at;
                    opened = true;
                    first = r + 1;
                    EXPECT_EQ(CentsOf(Cell(card, r, b.CardField(2))), hand.balance) << at;
                    if (currencies) {
                        if (!b.Cash()) {
                            EXPECT_EQ(CentsOf(Cell(card, r, curBalance)), hand.curBalance) << at;
                        }
                        EXPECT_EQ(CentsOf(Cell(card, r, cur2Balance)), hand.cur2Balance) << at;
                    }
                    continue;
                }
                rows.push_back(row.GetOriginalRow());
            }
            std::vector<int> expected;
            for (const CardLine& l : hand.lines) expected.push_back(l.row);
            std::vector<int> sortedRows = rows;
            std::sort(sortedRows.begin(), sortedRows.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(sortedRows, expected) << at;
            // The whole card opens on the account's opening; a card kept to a period that
            // holds no line of it opens on what it brings forward.
            const bool period = !p->start.empty() || !p->end.empty();
            EXPECT_EQ(opened, period ? hand.lines.empty() && hand.anyBefore : hand.anyBefore) << at;
            // Each line's running balance, in the card's own order of equal dates.
            std::map<int, CardLine> byRow;
            for (const CardLine& l : hand.lines) byRow[l.row] = l;
            Cents running = hand.balance, runningCur = hand.curBalance,
                  runningCur2 = hand.cur2Balance;
            Cents debits = 0, credits = 0;
            std::string previous;
            for (size_t k = 0; k < rows.size(); ++k) {
                const int r = first + static_cast<int>(k);
                const CardLine& l = byRow.at(rows[k]);
                const std::string line = at + " line " + std::to_string(k);
                EXPECT_LE(previous, l.date) << line;
                previous = l.date;
                EXPECT_EQ(CentsOf(Cell(card, r, b.CardField(0))), l.debit) << line;
                EXPECT_EQ(CentsOf(Cell(card, r, b.CardField(1))), l.credit) << line;
                running += l.debit - l.credit;
                EXPECT_EQ(CentsOf(Cell(card, r, b.CardField(2))), running) << line;
                debits += l.debit;
                credits += l.credit;
                if (!currencies) continue;
                runningCur2 += l.cur2Debit - l.cur2Credit;
                EXPECT_EQ(CentsOf(Cell(card, r, cur2Balance)), runningCur2) << line;
                if (b.Cash()) {
                    EXPECT_EQ(CentsOf(Cell(card, r, cassa::kTrCurrency2Amt)),
                              l.cur2Debit - l.cur2Credit)
                        << line;
                    continue;
                }
                runningCur += l.curDebit - l.curCredit;
                EXPECT_EQ(CentsOf(Cell(card, r, curDebit)), l.curDebit) << line;
                EXPECT_EQ(CentsOf(Cell(card, r, curCredit)), l.curCredit) << line;
                EXPECT_EQ(CentsOf(Cell(card, r, curBalance)), runningCur) << line;
                EXPECT_EQ(CentsOf(Cell(card, r, cur2Debit)), l.cur2Debit) << line;
                EXPECT_EQ(CentsOf(Cell(card, r, cur2Credit)), l.cur2Credit) << line;
            }
            const int totals = card.RowCount() - 1;
            EXPECT_EQ(CentsOf(Cell(card, totals, b.CardField(0))), debits) << at;
            EXPECT_EQ(CentsOf(Cell(card, totals, b.CardField(1))), credits) << at;
            // The card closes on the account's balance at the period's end.
            EXPECT_EQ(running, b.HandFigures(Period{"", "", p->end}).at(account).Balance()) << at;
        }
    }
}

// A VAT report… of each period, complete and of its totals only, and of a list of codes and
// of groups that names one twice: each block is its rows' VAT, once; due, recoverable and the
// overall total are the period's.
void EachVatReportIsItsRowsVat(Books& b) {
    if (!b.Vat()) return;
    KDTabDati& report = b.Report();
    auto totalOf = [&](const std::string& key) {
        VatSums s;
        int found = 0;
        for (int r = 0; r < report.RowCount(); ++r) {
            if (Cell(report, r, kFieldReportGroup) != key) continue;
            ++found;
            s.taxable = CentsOf(Cell(report, r, kFieldVatTaxable));
            s.vat = CentsOf(Cell(report, r, kFieldVatAmount));
            s.recoverable = CentsOf(Cell(report, r, kFieldReportRecover));
            s.due = CentsOf(Cell(report, r, kFieldReportDue));
            s.taxable2 = CentsOf(Cell(report, r, kFieldReportTaxable2));
            s.recoverable2 = CentsOf(Cell(report, r, kFieldReportRecover2));
            s.due2 = CentsOf(Cell(report, r, kFieldReportDue2));
        }
        s.rows = found;
        return s;
    };
    auto run = [&](const Period& p, int button, const std::string& items) {
        b.ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&p, button, items](pl::TDialog& dlg) {
            if (p.start.empty() && p.end.empty()) {
                dlg.Press(DlgCalcolaIva::kRadioAll);
            } else {
                dlg.Press(DlgCalcolaIva::kRadioPeriod);
                dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText(Typed(p.start));
                dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText(Typed(p.end));
            }
            dlg.GetControl(DlgCalcolaIva::kCodeText)->UserSetText(items);
            dlg.Press(button);
        });
        b.Command(kCmVatReport);
        for (const std::string& asked : b.ui.host.TakeUnexpected())
            ADD_FAILURE() << b.Where() << " " << asked;
    };
    auto expect = [&](const std::string& key, VatSums hand, const std::string& at) {
        hand.rows = 1;
        EXPECT_EQ(totalOf(key), hand) << at << " " << key;
    };
    for (const Period* p : {&kYear, &kPeriods[0], &kPeriods[1], &kPeriods[2]}) {
        const std::string at = b.Where() + ", " + p->name;
        run(*p, DlgCalcolaIva::kButtonComplete, "");
        const VatSums all = b.HandVat(*p, "", "");
        for (const std::string& code : b.CodesOfBook()) expect(code, b.HandVat(*p, code, ""), at);
        const VatSums overall = totalOf("_tot_");
        EXPECT_EQ(overall.due, all.due) << at;
        EXPECT_EQ(overall.recoverable, all.recoverable) << at;
        int overallRow = -1;
        ASSERT_TRUE(report.GetRows().FindRow(kFieldReportGroup, "_tot_", overallRow)) << at;
        EXPECT_EQ(CentsOf(Cell(report, overallRow, kFieldReportBalance)), all.recoverable - all.due)
            << at;
    }
    for (const Period* p : {&kYear, &b.DatedPeriod()}) {
        const std::string at = b.Where() + ", " + p->name;
        const VatSums all = b.HandVat(*p, "", "");
        run(*p, DlgCalcolaIva::kButtonTotals, "");
        const VatSums totals = totalOf("_tot_");
        EXPECT_EQ(totals.due, all.due) << at << " totals only";
        EXPECT_EQ(totals.recoverable, all.recoverable) << at << " totals only";
        for (const std::string& code : b.CodesOfBook())
            expect(code, b.HandVat(*p, code, ""), at + " totals only");
        // Codes and groups, one of them named twice: each block once, with its own rows.
        run(*p, DlgCalcolaIva::kButtonCodes, "D8;V2;D8");
        for (const char* code : {"D8", "V2"}) expect(code, b.HandVat(*p, code, ""), at);
        run(*p, DlgCalcolaIva::kButtonGroups, "GP;GS;GP");
        for (const char* group : {"GP", "GS"}) expect(group, b.HandVat(*p, "", group), at);
    }
    // A request through the command server, of a month's codes.
    const Period& may = kPeriods[0];
    ParamDDE request(CStringA(
        ("ACC_VATREPORT;book;" + may.start + ";" + may.end + ";2;;VG&SEMICOLON&DN&SEMICOLON&VG")
            .c_str()));
    EXPECT_TRUE(b.Action().ExecuteDdeCommand(&request)) << b.Where();
    for (const char* code : {"VG", "DN"})
        expect(code, b.HandVat(may, code, ""), b.Where() + " request");
}

// The archive after a VAT report of a month, Calculate period… of the months after the lock
// and the accounts shown in their period view: its accounts, its VAT page and its cards state
// the book, and the user's choices stay as he left them.
void TheArchiveStatesTheBookWhateverWasShown(Books& b) {
    if (b.Vat()) {
        const Period& may = kPeriods[0];
        b.ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&may](pl::TDialog& dlg) {
            dlg.Press(DlgCalcolaIva::kRadioPeriod);
            dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText(Typed(may.start));
            dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText(Typed(may.end));
            dlg.Press(DlgCalcolaIva::kButtonComplete);
        });
        b.Command(kCmVatReport);
    }
    const Period& after = kPeriods[1];
    b.ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [&after](pl::TDialog& dlg) {
        dlg.GetControl(DlgDatePeriodo::kStartId)->UserSetText(Typed(after.start));
        dlg.GetControl(DlgDatePeriodo::kEndId)->UserSetText(Typed(after.end));
        dlg.Press(pl::IDOK);
    });
    b.Command(b.Cash() ? kCmPeriodCashBook : kCmPeriodDoubleEntry);
    KDTabDati& accounts = b.Accounts();
    accounts.GetViews().SetCurrentView(kPeriodView);
    // A card of January was shown last.
    b.BuildCard(b.Cash() ? "SALES" : "1000", Period{"January", "20250101", "20250131"});

    const std::string path = b.dir.File(b.Where() + ".html");
    b.ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [path](pl::TDialog& dlg) {
        dlg.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_UNCHECKED);
        dlg.Press(pl::IDOK);
    });
    ASSERT_TRUE(b.Action().ArchiveAsHtml()) << b.Where();
    const std::string html = ReadFileBytes(path);

    // Where a field stands among the cells of the table's base view, as the archive writes it.
    auto columnOf = [](KDTabDati& table, int field) {
        ColonnaList columns;
        table.GetViews().GetView(columns, 1);
        columns.RemoveHiddenColumns();
        int index = -1;
        return columns.FindColumn(field, index) ? index : -1;
    };
    const auto figures = b.HandFigures();
    {
        const auto rows = HtmlRows(html, "LINKTAB_" + std::string(accounts.GetName().CStr()));
        const int account = columnOf(accounts, kAccount), group = columnOf(accounts, kGroup);
        const int balance = columnOf(accounts, kBalance);
        const int opening = b.Cash() ? -1 : columnOf(accounts, kOpening);
        ASSERT_GE(balance, 0) << b.Where();
        ASSERT_EQ(rows.size(), static_cast<size_t>(accounts.RowCount())) << b.Where();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const auto& cells = rows[static_cast<size_t>(r)];
            const std::string at =
                b.Where() + " archive " + Cell(accounts, r, kAccount) + Cell(accounts, r, kGroup);
            ASSERT_GT(cells.size(), static_cast<size_t>(balance)) << at;
            EXPECT_EQ(cells[static_cast<size_t>(account)] +
                          (group >= 0 ? cells[static_cast<size_t>(group)] : ""),
                      Cell(accounts, r, kAccount) + (group >= 0 ? Cell(accounts, r, kGroup) : ""))
                << at;
            EXPECT_EQ(CentsOf(cells[static_cast<size_t>(balance)]),
                      b.HandRow(r, figures, [](const Figures& f) { return f.Balance(); }))
                << at;
            if (opening >= 0) {
                EXPECT_EQ(CentsOf(cells[static_cast<size_t>(opening)]),
                          b.HandRow(r, figures, [](const Figures& f) { return f.opening; }))
                    << at;
            }
        }
    }
    if (b.Vat()) {
        KDTabDati& report = b.Report();
        const auto rows = HtmlRows(html, "LINKTAB_" + std::string(report.GetName().CStr()));
        const int recoverable = columnOf(report, kFieldReportRecover);
        const int due = columnOf(report, kFieldReportDue);
        const int description = columnOf(report, 12);
        const VatSums year = b.HandVat(kYear, "", "");
        int overall = 0;
        std::set<std::string> codes;
        const std::string codeTotal = b.Doc().LoadString(5120).CStr();  // "Total code:"
        for (const auto& cells : rows) {
            if (cells.size() <= static_cast<size_t>(std::max(recoverable, due))) continue;
            const std::string& text = cells[static_cast<size_t>(description)];
            VatSums hand;
            if (text.rfind("Overall total", 0) == 0) {
                ++overall;
                hand = year;
            } else if (text.rfind(codeTotal, 0) == 0) {
                const std::string code = text.substr(
                    codeTotal.size(), text.find(' ', codeTotal.size()) - codeTotal.size());
                codes.insert(code);
                hand = b.HandVat(kYear, code, "");
            } else {
                continue;
            }
            EXPECT_EQ(CentsOf(cells[static_cast<size_t>(recoverable)]), hand.recoverable)
                << b.Where() << " " << text;
            EXPECT_EQ(CentsOf(cells[static_cast<size_t>(due)]), hand.due)
                << b.Where() << " " << text;
        }
        EXPECT_EQ(overall, 1) << b.Where();
        const std::vector<std::string> all = b.CodesOfBook();
        EXPECT_EQ(codes, std::set<std::string>(all.begin(), all.end())) << b.Where();
        // The report the user chose is still his.
        EXPECT_EQ(b.Base().riassuntoIva.PeriodoDataInizio, CStringA(kPeriods[0].start.c_str()));
    }
    {
        // Every card: its lines and its closing balance are the year's.
        KDTabDati& card = b.Card();
        const int balance = columnOf(card, b.CardField(2));
        for (const auto& [account, f] : figures) {
            const std::string at = b.Where() + " archive card " + account;
            const auto rows = HtmlRows(html, "LINKCONTO_" + account);
            const HandCardOf hand = b.HandCard(account, kYear);
            ASSERT_EQ(rows.size(), hand.lines.size() + (hand.anyBefore ? 1 : 0) + 1) << at;
            if (rows.size() > 1) {
                EXPECT_EQ(CentsOf(rows[rows.size() - 2][static_cast<size_t>(balance)]), f.Balance())
                    << at;
            }
        }
    }
    EXPECT_EQ(accounts.GetViews().GetCurrentViewId(), kPeriodView) << b.Where();
    EXPECT_EQ(b.Base().periodoFineCorrente, CStringA("20250131")) << b.Where();
}

// Reloading last year's balances changes the accounts, their totals and the rates; one undo
// gives every table back as it was. The basic data's parameter rows keep the command's stored
// choices (the last file, the carry choices) by design; the figures among them are compared
// as the book holds them.
void AnUndoOfTheReloadGivesBackEveryTable(Books& b) {
    if (b.Cash()) return;
    // Last year's file is a copy of the book, which holds its own file.
    const std::string saved = b.dir.File(b.Where() + ".ac2");
    const std::string path = b.dir.File(b.Where() + " last year.ac2");
    ASSERT_TRUE(b.ledger->doc.SaveToFile(saved.c_str())) << b.Where();
    std::filesystem::copy_file(saved, path);
    // This year opens at 1.00 on every account, so that the reload changes every opening.
    KDTabDati& accounts = b.ledger->Accounts();
    const int opening = b.ledger->Currencies() ? int{conto::CurrencyOpen} : int{kOpening};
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
    {"every row posts what its amount and code give", EveryRowPostsWhatItsAmountAndCodeGive},
    {"balances and groups are the rows", BalancesAndGroupsAreTheRows},
    {"each period's totals are the rows of the period", EachPeriodsTotalsAreTheRowsOfThePeriod},
    {"each card is its rows, whole and kept to a period", EachCardIsItsRowsWholeAndKeptToAPeriod},
    {"each VAT report is its rows' VAT", EachVatReportIsItsRowsVat},
    {"the archive states the book whatever was shown", TheArchiveStatesTheBookWhateverWasShown},
    {"an undo of the reload gives back every table", AnUndoOfTheReloadGivesBackEveryTable},
};

}  // namespace

TEST_F(Books, EveryTieHoldsOnBooksMadeAtRandom) {
    for (const KindOfBook& kind : kKinds) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            Make(kind, seed);
            if (!Made()) return;
            // Each tie leaves the book's rows and figures as it found them; the undo of the
            // reload, which changes them and gives them back, comes last.
            for (const auto& t : kTies) {
                SCOPED_TRACE(t.name);
                t.tie(*this);
            }
            manager->DeleteAll();
            host.Forget();
        }
    }
}
