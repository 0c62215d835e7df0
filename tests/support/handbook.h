// A book as a test typed it, as a value, and the figures its rows give worked out from those rows
// alone, never from what the program computed: every account's or category's opening, debit,
// credit and balance (in its own currency and the second one), each row's VAT, postings and
// cash, the rows that count. Books made at random and the command driver keep their books so.
#pragma once
#include "accounting/accountingcolumns.h"
#include "base/cstringa.h"
#include "support/doubleentryledger.h"
#include "support/handfigures.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace randombooks {

using hand::Cents;
using hand::CentsOf;
using hand::TextOf;
using Ledger = DoubleEntryLedger;

constexpr int kCmPeriodDoubleEntry = 9010;
constexpr int kCmPeriodCashBook = 6002;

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

inline constexpr KindOfBook kKinds[] = {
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
inline const std::string kLockDate = "20250331";
struct Period {
    const char* name;
    std::string start, end;
};
inline const Period kYear{"the year", "", ""};
inline const Period kPeriods[] = {
    {"May", "20250501", "20250531"},
    {"from the day after the lock", "20250401", "20251231"},
    {"ending on the lock date", "20250201", "20250331"},
};

// The second currency of the cash books, at a rate of their own.
inline constexpr const char* kCashRate2 = "1.07";
// The dollar of the double-entry books: 0.9 a franc, 0.95 at the opening of a floating rate.
inline constexpr const char* kUsdRate = "0.9";
inline constexpr const char* kUsdOpeningRate = "0.95";

// A date as the user types it into a dialog.
inline std::string Typed(const std::string& stored) {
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
    std::string coverage;       // %CC: the share of the amount that is not the company's
    std::string cc1, cc2, cc3;  // as typed: "-10" is cost centre .10 in credit
    std::string currency;
    Cents currencyAmount = 0;
    std::string rate = kUsdRate;  // a foreign row's rate
    bool locked = false;
    // What the check refuses in the row: an account (or category) or a VAT code no book holds.
    // Such a row counts by its date as any other, and moves only what the book finds: the
    // sides of accounts it holds, and no VAT.
    enum class Refused { No, Account, Code } refused = Refused::No;
    std::map<int, std::string> user;  // the values of the book's own columns, by field
};

// An account, a category and a VAT code that no book of the tests holds.
inline constexpr const char* kUnknownAccount = "9990";
inline constexpr const char* kUnknownCategory = "MISC";
inline constexpr const char* kUnknownCode = "X9";

// A column of the book's own in its transactions; its values are typed into every row.
struct UserColumn {
    int field;
    std::string name;
    bool amount;  // else text
};

// What sets a book apart from another made of the same kind and seed.
struct MakeOptions {
    std::string prefix;  // begins every row's description
    std::string lockDate = kLockDate;  // none when empty: its undated rows count
    std::vector<UserColumn> columns;
    std::string header;  // the first header line; none when empty
    std::string end = "20251231";  // the end of its period
    // Kept to the thousandth (3), every amount typed with a third place; only a kind without
    // currencies.
    int decimals = 2;
    std::string basic = "CHF";  // a double entry's basic currency; only a kind without currencies
    bool lines = false;         // memorized lines of a sale and a purchase
    bool splits = false;        // a transaction of three rows, in double entry
    std::string fixedRate = kUsdRate;  // the dollar's, in double entry at a fixed rate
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

inline std::ostream& operator<<(std::ostream& out, const VatSums& s) {
    return out << "{taxable " << s.taxable << ", vat " << s.vat << ", recoverable " << s.recoverable
               << ", due " << s.due << ", taxable2 " << s.taxable2 << ", recoverable2 "
               << s.recoverable2 << ", due2 " << s.due2 << ", rows " << s.rows << "}";
}

// A double-entry row's postings: its debit and credit amounts after the VAT, as each side of
// the row is posted.
struct Postings {
    Cents debit = 0, credit = 0;
    hand::Vat vat;
    bool withVat = false;
};
// A cash row's cash (gross) and its category's share (net), signed as income.
struct CashAmounts {
    Cents gross = 0, net = 0;
    hand::Vat vat;
};

// An amount as a book at scale 1 (hundredths) or 10 (thousandths) holds it: "12.345" is 12345
// at scale 10.
inline Cents UnitsOf(const std::string& text, int scale) {
    return hand::UnitsOf(text, scale == 10 ? 3 : 2);
}

// A book as the test typed it, and the figures its rows give, worked out here.
struct HandBook {
    bool cash = false, vat = false, currencies = false, fixed = false;
    std::vector<Entry> entries;
    std::vector<hand::Code> codes;
    std::map<std::string, Cents> openings;  // in the account's own currency
    std::string vatAccount;
    std::set<std::string> dollarAccounts;  // double entry: the accounts kept in dollars
    std::string openingRate;               // the dollar's at the opening
    std::string rate2;                     // the second currency: francs times this; "" none
    std::string lockDate = kLockDate;
    std::vector<UserColumn> userColumns;
    std::vector<Entry> lines;  // the memorized lines, as typed
    // Francs in hundredths (1) or thousandths (10); dollars are always in hundredths, and so
    // is what an account holds in its own currency (OwnBalance).
    int scale = 1;
    // The scale the locked rows' VAT was worked out at: a book converted to thousandths keeps
    // the VAT its locked rows were locked with in hundredths.
    int lockedScale = 1;

    // Whether a row needs a date to count: a cash book's setting as a new one has it, a
    // double entry's as the tests set it.
    bool dateObligatory = false;

    // A row counts when it has a date after the lock, or was locked; an undated one only where
    // no lock date is set and the book needs no date.
    bool Counts(const Entry& e) const {
        if (e.date.empty()) return lockDate.empty() && !dateObligatory;
        return lockDate.empty() || e.date > lockDate || e.locked;
    }
    // The check marks the row wrong: a VAT code is read only where the book has VAT.
    bool Refused(const Entry& e) const {
        return e.refused == Entry::Refused::Account || (e.refused == Entry::Refused::Code && vat);
    }

    const hand::Code* CodeOf(std::string code) const {
        if (!code.empty() && code[0] == '-') code.erase(0, 1);
        for (const hand::Code& c : codes)
            if (c.code == code) return &c;
        return nullptr;
    }
    // The row's VAT by its code; none without a code or in a book without VAT. A locked row
    // keeps the VAT it was locked with in hundredths, whatever the book's scale.
    hand::Vat VatOf(const Entry& e) const {
        const hand::Code* code = vat ? CodeOf(e.code) : nullptr;
        if (code == nullptr) return hand::Vat();
        const bool minus = e.code[0] == '-';
        if (scale == lockedScale || !e.locked)
            return hand::VatOf(*code, e.amount, minus, e.exempt, e.coverage);
        const int factor = scale / lockedScale;
        hand::Vat v = hand::VatOf(*code, e.amount / factor, minus, e.exempt, e.coverage);
        v.taxable *= factor;
        v.vat *= factor;
        v.posted *= factor;
        return v;
    }
    Cents ToCurrency2(Cents amount) const { return rate2.empty() ? 0 : hand::Times(amount, rate2); }
    std::string CurrencyOf(const std::string& account) const {
        if (!currencies || cash) return std::string();
        return dollarAccounts.count(account) != 0 ? "USD" : "CHF";
    }
    // Francs of so many dollars (in hundredths) at a rate, at the book's scale.
    Cents FrancsOf(Cents dollars, const std::string& rate) const {
        return hand::DividedBy(dollars * scale, rate);
    }

    Postings PostingsOf(const Entry& e) const {
        Postings p;
        p.debit = p.credit = e.amount;
        const hand::Code* code = vat ? CodeOf(e.code) : nullptr;
        if (code == nullptr) return p;
        p.withVat = true;
        p.vat = VatOf(e);
        const hand::Sides sides = hand::SidesOf(*code, e.amount, p.vat, !e.exempt.empty());
        p.debit = sides.debit;
        p.credit = sides.credit;
        return p;
    }
    CashAmounts CashOf(const Entry& e) const {
        CashAmounts c;
        const Cents a = e.amount;
        c.gross = c.net = a;
        const hand::Code* code = vat ? CodeOf(e.code) : nullptr;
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
    // The cash a double-entry row moves: what the side without the VAT posts.
    Cents CashSideOf(const Entry& e) const {
        const Postings p = PostingsOf(e);
        if (!p.withVat) return e.amount;
        return p.vat.owed ? p.debit : p.credit;
    }

    // An account, category or cost centre no book holds: nothing is posted to it.
    static bool Unknown(std::string account) {
        if (!account.empty() && (account[0] == '.' || account[0] == ',' || account[0] == ';'))
            account.erase(0, 1);
        return account == kUnknownAccount || account == kUnknownCategory;
    }

    // What the row moves, account by account, counting or not.
    Shares SharesOf(const Entry& e) const {
        Shares out;
        auto add = [&](const std::string& account, bool credit, Cents amount, Cents inCurrency) {
            if (account.empty() || Unknown(account) || (amount == 0 && inCurrency == 0)) return;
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
        if (cash) {
            const CashAmounts c = CashOf(e);
            if (!e.category.empty()) add(e.category, c.net < 0, c.net < 0 ? -c.net : c.net, 0);
            if (c.vat.posted != 0) add(vatAccount, !c.vat.owed, c.vat.posted, 0);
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
        if (p.withVat && p.vat.posted != 0) add(vatAccount, p.vat.owed, p.vat.posted, p.vat.posted);
        centre(e.cc1, '.', e.amount);
        centre(e.cc2, ',', e.amount);
        centre(e.cc3, ';', e.amount);
        return out;
    }

    // What each row moves, worked out once; Changed() after the rows change.
    const Shares& SharesAt(size_t i) const {
        if (m_shares.size() != entries.size()) {
            m_shares.clear();
            for (const Entry& e : entries) m_shares.push_back(SharesOf(e));
        }
        return m_shares[i];
    }
    void Changed() {
        m_shares.clear();
        m_year.clear();
    }

    // Every account's opening (as its cells were typed) and the rows that count, up to the
    // end of the period given and split at its start: before it into the opening.
    std::map<std::string, Figures> HandFigures(const Period& period = kYear) const {
        const bool year = period.start.empty() && period.end.empty();
        if (year && !m_year.empty()) return m_year;
        std::map<std::string, Figures> out;
        for (const auto& [account, typed] : openings) {
            Figures& f = out[account];
            f.curOpening = typed;
            const bool dollars = CurrencyOf(account) == "USD";
            f.opening = dollars ? FrancsOf(typed, openingRate) : typed;
            f.cur2Opening = dollars ? typed : ToCurrency2(f.opening);
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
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
        if (year) m_year = out;
        return out;
    }

    // What an account of a book with currencies holds in its own currency, in hundredths.
    // Francs worked out to the thousandth are added into the account's cell, held at the
    // currency's two decimals, one posting after another in the rows' order, each sum rounded.
    Cents OwnBalance(const std::string& account) const {
        const auto figures = HandFigures();
        const auto found = figures.find(account);
        if (scale == 1 || CurrencyOf(account) == "USD")
            return found == figures.end() ? 0 : found->second.CurBalance();
        auto held = [this](Cents hundredths, Cents more) {
            return static_cast<Cents>(hand::Rounded(hundredths * scale + more, scale));
        };
        const auto opening = openings.find(account);
        Cents cell = held(0, opening == openings.end() ? 0 : opening->second);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!Counts(entries[i])) continue;
            const Shares& shares = SharesAt(i);
            const auto s = shares.find(account);
            if (s == shares.end()) continue;
            if (s->second.curDebit != 0) cell = held(cell, s->second.curDebit);
            if (s->second.curCredit != 0) cell = held(cell, -s->second.curCredit);
        }
        return cell;
    }

    // The cash a cash book holds: what the rows that count move.
    Cents HandCash() const {
        Cents total = 0;
        for (const Entry& e : entries)
            if (Counts(e)) total += CashOf(e).gross;
        return total;
    }

private:
    mutable std::vector<Shares> m_shares;
    mutable std::map<std::string, Figures> m_year;
};

// The accounts (or categories) a group row sums, by the group field of the rows.
inline std::vector<int> MembersIn(const KDTabDati& accounts, const std::string& group) {
    std::vector<int> rows;
    for (int r = 0; r < accounts.RowCount(); ++r)
        if (Ledger::Cell(accounts, r, kGr) == group) rows.push_back(r);
    return rows;
}

// A row's figure worked out here: an account's from its figures, a group's from its members'
// as the table groups them. of takes the figures, or the account and its figures.
template <class Of>
Cents HandRowIn(const KDTabDati& accounts, int row, const std::map<std::string, Figures>& figures,
                Of of) {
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
    for (int member : MembersIn(accounts, group)) sum += HandRowIn(accounts, member, figures, of);
    return sum;
}

// Codes due and recoverable, of the gross amount, of the net one and of a share of the gross,
// in two groups, all posting to the account: in the book's table and among its hand figures.
inline void SetStandardCodes(HandBook& book, KDTabDati& table, const std::string& account) {
    book.codes = {
        {"D8", "8", true, false, false, account, "GS", "Due gross"},
        {"DN", "2.5", true, true, false, account, "GS", "Due net"},
        {"V1", "8", false, false, false, account, "GP", "Standard"},
        {"V2", "2.5", false, true, false, account, "GP", "Reduced net"},
        {"VG", "7.7", false, false, true, account, "GP", "Share of gross"},
    };
    RigaList& rows = table.GetRows();
    rows.RemoveAll();
    rows.AddRow(Ledger::Row({{kFieldVatCodeGroup, "GS"}, {12, "Sales"}}));
    rows.AddRow(Ledger::Row({{kFieldVatCodeGroup, "GP"}, {12, "Purchases"}}));
    for (const hand::Code& c : book.codes) {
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

}  // namespace randombooks
