// Books of every kind made at random from a seed, and the figures their rows give worked out
// here from the rows the test typed, never from what the program computed: double entry
// without VAT, with VAT, with currencies at a floating or a fixed rate, and cash books with and
// without VAT and a second currency. Each book holds groups, openings, VAT codes due and
// recoverable, gross and net and of a share of the gross, credit notes, a share of VAT that is
// not deductible, cost centres, a foreign currency (with VAT on the gross and on the net
// amount where the book has both), rows locked, rows that do not count (within the lock, or
// without a date while a lock date is set) and rows the check refuses (an account, a category or
// a VAT code no book holds: marked wrong, and posted only to what the book finds); a book may be
// made with a lock date, a period's end, a header and columns of its own.
//
// A book's rows and what they give are a value (HandBook, support/handbook.h), so that a test can
// keep one book's figures while it makes another from it, and work out what that one should hold.
#pragma once
#include "accounting/accountingcolumns.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "cashbook/cassafields.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/headless/headlesswinhost.h"
#include "reports/reportcontdoppia.h"
#include "reports/schedaconto.h"
#include "support/cashbookkinds.h"
#include "support/handbook.h"
#include "support/handfigures.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "yearendfixture.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace randombooks {

class Books : public YearEnd {
public:
    using YearEnd::dir;
    using YearEnd::Kind;
    using YearEnd::ledger;
    using YearEnd::Said;
    using YearEnd::ui;
    using Postings = randombooks::Postings;
    using CashAmounts = randombooks::CashAmounts;

    ~Books() override { ForgetCashBook(); }

    // ---- the book ----

    // The book of the kind and seed; prefix begins every row's description, so that the rows
    // of two books never read alike.
    void Make(const KindOfBook& kind, unsigned seed, const std::string& prefix = std::string()) {
        MakeOptions options;
        options.prefix = prefix;
        Make(kind, seed, options);
    }
    void Make(const KindOfBook& kind, unsigned seed, const MakeOptions& options) {
        const std::string& prefix = options.prefix;
        const std::string& lockDate = options.lockDate;
        m_kind = &kind;
        m_seed = seed;
        m_made = false;
        m_prefix = prefix;
        m_book = HandBook();
        m_book.lockDate = lockDate;
        m_book.userColumns = options.columns;
        m_book.scale = m_book.lockedScale = options.decimals == 3 ? 10 : 1;
        m_book.dateObligatory = kind.cash;
        m_book.cash = kind.cash;
        m_book.vat = kind.vat;
        m_book.currencies = kind.currencies;
        m_book.fixed = kind.fixed;
        m_rowRate = kind.fixed && !kind.cash ? options.fixedRate : std::string(kUsdRate);
        m_book.openingRate = kind.fixed ? m_rowRate : kUsdOpeningRate;
        m_book.rate2 = kind.cash ? (kind.currencies ? kCashRate2 : "") : m_rowRate;
        if (!kind.cash && kind.currencies) m_book.dollarAccounts = {"1010"};
        std::vector<Entry>& entries = m_book.entries;
        std::mt19937 random(seed * 7919u + static_cast<unsigned>(kind.number) +
                            (kind.cash ? 1000u : 0u));
        if (kind.cash)
            MakeCashBook(kind, options.decimals);
        else
            MakeDoubleEntry(kind, options.decimals);
        if (!kind.cash) Base().DivisaBase = options.basic.c_str();
        if (kind.fixed && !kind.cash) Base().Divisa2_Cambio = m_rowRate.c_str();
        Base().DataFine = options.end.c_str();
        Doc().GetBasicData().Intestazione1 = options.header.c_str();
        AddUserColumns(options.columns);
        // A cash book opens on the cash carried from last year.
        if (kind.cash) {
            Entry opening;
            opening.date = "20250101";
            opening.description = prefix + "Initial balance";
            opening.amount = 500000 * m_book.scale;
            entries.push_back(opening);
        }
        // Rows to be locked, all dated within the lock, then the lock (a book without one has
        // the same rows).
        const std::string lockDay = lockDate.empty() ? kLockDate : lockDate;
        const int early = 6 + static_cast<int>(random() % 5);
        for (int i = 0; i < early; ++i) Add(random, RandomDate(random, 1, 3));
        // One on the lock date, and one on the first day of a period.
        Add(random, lockDay, Shape::Sale);
        Add(random, "20250201", Shape::Purchase);
        for (Entry& e : entries) e.locked = !e.date.empty() && e.date <= lockDate;
        Enter(0);
        Recheck();
        if (!lockDate.empty()) {
            ASSERT_TRUE(
                ApplyTransactionLock(Base(), Transactions(), CStringA(lockDate.c_str()),
                                     m_kind->cash ? int{cassa::kTrIncrease} : int{mov::Amount},
                                     m_kind->cash ? int{cassa::kTrDecrease} : 0))
                << Where();
        }
        const size_t before = entries.size();
        // Within the lock, and without a date while the lock date is set: neither counts.
        Add(random, RandomDate(random, 1, 3));
        Add(random, lockDay, Shape::Sale);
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
        if (options.splits && !kind.cash) AddSplit(random, RandomDate(random, 4, 12));
        // Rows the check refuses, as typos give them: after the lock, and one within it.
        AddRefused(random, RandomDate(random, 4, 12), Entry::Refused::Account);
        AddRefused(random, RandomDate(random, 4, 12), Entry::Refused::Code);
        AddRefused(random, RandomDate(random, 1, 3), Entry::Refused::Account);
        Enter(before);
        if (options.lines) AddLines();
        m_book.Changed();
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
    const KindOfBook& KindMade() const { return *m_kind; }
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
    const std::vector<Entry>& Entries() const { return m_book.entries; }
    // The book's rows and what they give, as a value that outlives the book.
    const HandBook& Hand() const { return m_book; }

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

    bool Counts(const Entry& e) const { return m_book.Counts(e); }
    const hand::Code* CodeOf(const std::string& code) const { return m_book.CodeOf(code); }
    hand::Vat VatOf(const Entry& e) const { return m_book.VatOf(e); }
    Cents ToCurrency2(Cents amount) const { return m_book.ToCurrency2(amount); }
    std::string CurrencyOf(const std::string& account) const { return m_book.CurrencyOf(account); }
    Postings PostingsOf(const Entry& e) const { return m_book.PostingsOf(e); }
    CashAmounts CashOf(const Entry& e) const { return m_book.CashOf(e); }
    Shares SharesOf(const Entry& e) const { return m_book.SharesOf(e); }
    const Shares& SharesAt(size_t i) { return m_book.SharesAt(i); }
    std::map<std::string, Figures> HandFigures(const Period& period = kYear) {
        return m_book.HandFigures(period);
    }
    Cents HandCash() const { return m_book.HandCash(); }

    std::vector<int> Members(const std::string& group) { return MembersIn(Accounts(), group); }
    template <class Of>
    Cents HandRow(int row, const std::map<std::string, Figures>& figures, Of of) {
        return HandRowIn(Accounts(), row, figures, of);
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
        const std::vector<Entry>& entries = m_book.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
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
        for (const Entry& e : m_book.entries) {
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
        for (const hand::Code& c : m_book.codes) out.push_back(c.code);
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

    void MakeDoubleEntry(const KindOfBook& kind, int decimals) {
        ForgetCashBook();
        ExchangeTest::Open(kind.number, decimals);
        Base().DataInizio = "20250101";
        Base().DataFine = "20251231";
        Base().DataRegistrazioneObbligatoria = 0;
        ledger->Transactions().GetRows().RemoveAll();
        m_book.vatAccount = "2100";
        KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Ledger::Cell(accounts, r, kAccount);
            if (account.empty()) continue;
            m_book.openings[account] = UnitsOf(
                Ledger::Cell(accounts, r, Currencies() ? int{conto::CurrencyOpen} : int{kOpening}),
                m_book.scale);
        }
        if (kind.vat) SetCodes(*ledger->kind->GetVatCodesTable());
    }

    void MakeCashBook(const KindOfBook& kind, int decimals) {
        ForgetCashBook();
        // The columns take the places the program's setting gives a new book.
        ImpostazioniBase& settings = *GetSettings();
        const int before = settings.DecimalAmount;
        settings.DecimalAmount = decimals;
        m_cash = std::make_unique<NewCashBook>(kind.number, DecimalFormat(decimals, true));
        settings.DecimalAmount = before;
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
        m_book.vatAccount = "VATACC";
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
            if (*c.account != '\0') m_book.openings[c.account] = 0;
        }
        categories.UpdateKeyIndex(true);
        Transactions().GetRows().RemoveAll();
        if (kind.vat) SetCodes(*m_cash->kind->GetVatCodesTable());
        msgMgr->SetShowDialogs(false);
    }

    void ForgetCashBook() {
        if (m_cashWindow != nullptr) winMgr->RemoveWindow(m_cashWindow.get());
        if (m_cash != nullptr) m_cash->doc.SetMainWindow(nullptr);
        m_cashWindow.reset();
        m_cash.reset();
    }

    void SetCodes(KDTabDati& table) { SetStandardCodes(m_book, table, m_book.vatAccount); }

    // A purchase now and then of which a share is not the company's, read off its amount so
    // that the books of a seed stay what they were.
    static std::string CoverageOf(Cents amount) {
        return amount % 7 == 0 ? "30" : amount % 11 == 0 ? "12.5" : std::string();
    }

    void Add(std::mt19937& random, const std::string& date, Shape shape = Shape::Any) {
        Entry e;
        e.date = date;
        e.description = m_prefix + "Row " + std::to_string(m_book.entries.size() + 1);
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
                if (Vat()) e.coverage = CoverageOf(amount);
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
                e.rate = m_rowRate;
                e.currencyAmount = hand::Times(francs, m_rowRate);
            } else if ((shape == Shape::Sale || shape == Shape::Purchase) && Vat() &&
                       Currencies() && random() % 4 == 0) {
                // Dollars for a sale, or paid for a purchase, with VAT on the gross amount or
                // on the net: the dollar account is the side without the VAT.
                const Cents francs = 10 * (1 + static_cast<Cents>(random() % 50000));
                if (shape == Shape::Sale) {
                    e.debit = "1010";
                    e.credit = "3000";
                    e.code = pickOf({"D8", "DN", "-V1"});
                } else {
                    e.debit = pickOf({"4000", "4200"});
                    e.credit = "1010";
                    e.code = pickOf({"V1", "V2", "VG"});
                    if (random() % 4 == 0) e.exempt = "50";
                    e.coverage = CoverageOf(francs);
                }
                e.amount = francs;
                e.currency = "USD";
                e.rate = m_rowRate;
                e.currencyAmount = hand::Times(francs, m_rowRate);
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
                    if (Vat()) e.coverage = CoverageOf(amount);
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
        // The book's own columns: a note on every other row, a charge now and then, read off
        // the row's place so that the rows of a seed stay what they were.
        const size_t n = m_book.entries.size() + 1;
        for (const UserColumn& c : m_book.userColumns) {
            const std::string value = c.amount ? TextOf(static_cast<Cents>(125 * (n % 5)))
                                      : n % 2 == 0 ? m_prefix + "note " + std::to_string(n)
                                                   : std::string();
            if (!value.empty()) e.user[c.field] = value;
        }
        m_book.entries.push_back(e);
        Thousandths(m_book.entries.back());
    }

    // In a book kept to the thousandth, an amount gets a third place, read off the row's place
    // (now and then a 5, which rounds away from zero), so that the rows of a seed stay what
    // they were.
    void Thousandths(Entry& e) const {
        if (m_book.scale != 10) return;
        const Cents third = static_cast<Cents>((m_book.entries.size() * 7 + 5) % 10);
        e.amount = e.amount * 10 + (e.amount < 0 ? -third : third);
    }

    // A transaction of three rows, as the user splits one: rent paid from the cash and the
    // bank, each row with one account.
    void AddSplit(std::mt19937& random, const std::string& date) {
        const Cents whole = 1000 + static_cast<Cents>(random() % 100000);
        const Cents cash = whole / 3;
        const struct {
            const char *debit, *credit;
            Cents amount;
        } parts[] = {{"4200", "", whole}, {"", "1000", cash}, {"", "1100", whole - cash}};
        for (const auto& part : parts) {
            Entry e;
            e.date = date;
            e.description = m_prefix + "Split " + std::to_string(m_book.entries.size() + 1);
            e.debit = part.debit;
            e.credit = part.credit;
            e.amount = part.amount;
            m_book.entries.push_back(e);
            Thousandths(m_book.entries.back());
        }
    }

    // A sale and a purchase kept as memorized lines: the first two such rows without their
    // dates and locks, and with their columns of the book's own.
    void AddLines() {
        for (const Entry& e : m_book.entries) {
            if (m_book.lines.size() == 2) break;
            const bool sale = !e.code.empty() ? e.code[0] != 'V' : e.amount > 0;
            if (e.refused != Entry::Refused::No || e.date.empty() || e.currency.size() != 0 ||
                (m_book.lines.size() == 1 && sale == (m_book.lines[0].amount > 0)))
                continue;
            Entry line = e;
            line.date.clear();
            line.locked = false;
            line.description = m_prefix + "Line " + std::to_string(m_book.lines.size() + 1);
            m_book.lines.push_back(line);
            Transactions().GetSecondRows().AddRow(LineRow(line));
        }
    }

    // A purchase whose credit account (a cash book's: category) no book holds, or a sale with
    // a VAT code no book holds (without VAT: a first cost centre no book holds, which the
    // check refuses alike). In francs, so that the sides found move what they would.
    void AddRefused(std::mt19937& random, const std::string& date, Entry::Refused refused) {
        const bool account = refused == Entry::Refused::Account;
        Add(random, date, account ? Shape::Purchase : Shape::Sale);
        Entry& e = m_book.entries.back();
        e.currency.clear();
        e.currencyAmount = 0;
        if (account) {
            (Cash() ? e.category : e.credit) = Cash() ? kUnknownCategory : kUnknownAccount;
            if (!Cash() && e.debit == "1010") e.debit = "4000";
        } else if (Vat()) {
            e.code = kUnknownCode;
            e.exempt.clear();
            e.coverage.clear();
            if (!Cash() && e.debit == "1010") e.debit = "1100";
        } else {
            e.cc1 = Cash() ? kUnknownCategory : kUnknownAccount;
            if (!Cash() && e.debit == "1010") e.debit = "1100";
        }
        e.refused = account || Vat() ? refused : Entry::Refused::Account;
    }

    // The book's own columns, as the user adds them to its transactions.
    void AddUserColumns(const std::vector<UserColumn>& columns) {
        if (columns.empty()) return;
        KDTabDati& t = Transactions();
        ColonnaList list(t.GetColumnList());
        for (const UserColumn& c : columns) {
            TipoDefCampo def(c.amount ? TipoDefCampo::Amount : TipoDefCampo::Text);
            if (c.amount) def.SetDecimalFormat(2, true);
            ASSERT_TRUE(list.InsertColumnAt(TipoColonna(CStringA(c.name.c_str()), c.field, def, 10), -1))
                << c.name;
        }
        t.GetViews().StoreView(list);
        t.ApplyFieldDefinitions(list);
    }

    // The entries from the one given into the transactions table: a double-entry book's as a
    // file brings them, for the recheck to post; a cash book's typed cell by cell, as the
    // user types them.
    void Enter(size_t from) {
        const std::vector<Entry>& entries = m_book.entries;
        for (size_t i = from; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (Cash()) {
                KDTabDati& t = Transactions();
                const int row = t.RowCount();
                ASSERT_TRUE(t.AddEmptyRow());
                ForEachCashCell(e, [&](int field, const std::string& text) {
                    CStringA value(text.c_str());
                    ASSERT_TRUE(t.SetCellText(row, field, value)) << Where() << " " << field;
                });
                continue;
            }
            std::vector<std::string> texts;
            ForEachCell(e, [&](int, const std::string& text) { texts.push_back(text); });
            Ledger::Cells cells;
            size_t k = 0;
            ForEachCell(e, [&](int field, const std::string&) {
                cells.push_back({field, texts[k++].c_str()});
            });
            ledger->AddStoredTransaction(cells);
        }
    }

    // An amount as typed, at the book's places.
    std::string AmountText(Cents units) const {
        if (m_book.scale == 1 || units == 0) return TextOf(units);
        char out[32];
        std::snprintf(out, sizeof out, "%s%lld.%03lld", units < 0 ? "-" : "",
                      std::llabs(units) / 1000, std::llabs(units) % 1000);
        return out;
    }
    // The cells of a cash book's row, in the order the user types them: fn(field, text).
    template <class Fn>
    void ForEachCashCell(const Entry& e, Fn fn) const {
        auto cell = [&](int field, const std::string& text) {
            if (!text.empty()) fn(field, text);
        };
        cell(kFieldTransDate, e.date);
        cell(cassa::kTrDescription, e.description);
        cell(cassa::kTrCategory, e.category);
        cell(kFieldVatCode, e.code);
        cell(kFieldVatPercExempt, e.exempt);
        cell(kFieldVatPercCc, e.coverage);
        cell(cassa::kTrCc1, e.cc1);
        cell(cassa::kTrCc2, e.cc2);
        cell(cassa::kTrCcThird, e.cc3);
        cell(e.amount >= 0 ? cassa::kTrIncrease : cassa::kTrDecrease,
             AmountText(e.amount >= 0 ? e.amount : -e.amount));
        for (const auto& [field, value] : e.user) cell(field, value);
    }
    // The cells of a double entry's row as a file brings them: fn(field, text).
    template <class Fn>
    void ForEachCell(const Entry& e, Fn fn) const {
        auto cell = [&](int field, const std::string& text) {
            if (!text.empty()) fn(field, text);
        };
        cell(mov::Date, e.date);
        cell(mov::Description, e.description);
        cell(mov::AcctDebit, e.debit);
        cell(mov::AcctCredit, e.credit);
        cell(mov::Amount, AmountText(e.amount));
        cell(mov::VatCode, e.code);
        cell(mov::VatPercExempt, e.exempt);
        cell(mov::VatPercCc, e.coverage);
        cell(mov::Cc1, e.cc1);
        cell(mov::Cc2, e.cc2);
        cell(mov::CcThird, e.cc3);
        if (!e.currency.empty()) {
            cell(mov::ChangeCurrency, e.currency);
            cell(mov::CurrencyAmt, TextOf(e.currencyAmount));
            cell(mov::ChangeRate, e.rate);
            cell(mov::ChangeMult, "1");
        }
        for (const auto& [field, value] : e.user) cell(field, value);
    }
    // A memorized line as the book keeps it.
    TipoRiga LineRow(const Entry& e) const {
        TipoRiga row;
        auto set = [&row](int field, const std::string& text) {
            row.SetFieldText(field, CStringA(text.c_str()));
        };
        if (Cash())
            ForEachCashCell(e, set);
        else
            ForEachCell(e, set);
        return row;
    }

    pl::HeadlessWinHost winHost;
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
    ScopedInstall<ServiziReportContCassa> cashReports{std::make_unique<ReportContCassa>()};

private:
    const KindOfBook* m_kind = nullptr;
    unsigned m_seed = 0;
    bool m_made = false;
    std::string m_prefix;
    std::string m_rowRate;  // the rate of the dollars' rows
    HandBook m_book;
    std::unique_ptr<NewCashBook> m_cash;
    std::unique_ptr<RecordingWindow> m_cashWindow;
};

}  // namespace randombooks
