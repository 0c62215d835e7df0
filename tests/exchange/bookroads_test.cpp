// Every road by which rows or settings cross from one book into another, over books made at
// random: File › Convert to new file into every kind it offers, at the book's decimals, at more
// and at fewer; File › Merge file of every pair of kinds it takes, each of its questions
// answered either way, the header question among them; Create new year followed by Reload
// balances; and Import to accounting of a cash book's rows (one by one and summed by month), of
// another book's accounts, and of exchange rates from another book and from a rate history
// (references written or left empty, Substitute and Add rows). The books hold rows that do not
// count, rows the check refuses (an account, category or VAT code no book holds), a lock in each
// book at dates of their own, columns of their own (in one book, in both at the same number) and
// foreign-currency rows with VAT on the gross and on the net amount; a book may name no basic
// currency, or the euro, which no road takes as francs. The book made holds the money of the
// books it came from, worked out here from the rows the test typed, never from what the program
// computed: every balance and currency balance, every row's VAT, cash, rate, counting and
// refusal, the rows left out, the receiving book's settings; or the command refused, or named
// what changes and asked, before it went on.
#include "randombooks.h"

#include "base/dlgdateperiodo.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "accounting/dlgdatibaseconta.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "exchange/cd_importacambi.h"
#include "exchange/cd_importaconti.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "accounting/storicocambi.h"
#include "base/keldialogwindow.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "platform/dialog.h"
#include "tables/colonnalist.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"
#include "tables/tipocolonna.h"

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace randombooks;

constexpr int kCmConvert = 2235;
constexpr int kCmCashNewYear = 6000;
constexpr int kCmNewYear = 5015;
constexpr int kCmReloadBalances = 9024;
constexpr int kCmImportToAccounting = 9042;
constexpr int kCmRecalculateGroups = 2258;
constexpr int kIdAccounts = 100;
constexpr int kIdTransactions = 103;
constexpr int kPrior = 37;
constexpr int kFieldDescription = 12;
constexpr int kFieldNotRegistered = 23;
constexpr int kMarkError = 2;
constexpr int kMsgInitialBalance = 5107;
constexpr int kMsgCashBalance = 5349;
constexpr int kMsgNotAfterLock = 5262;
constexpr int kMsgNoDate = 5263;
constexpr int kMsgExchangeDifferences = 9440;
constexpr int kMsgImbalances = 9441;
constexpr int kMsgNotSameType = 3134;
constexpr int kMsgCannotUndo = 3120;
constexpr int kMsgTotalImported = 5110;
constexpr int kMsgCopyHeader = 3135;
constexpr int kMsgWouldRound = 9960;
constexpr int kIdMemorizedTitle = 3155;
constexpr int kMsgAmountsWouldRound = 9792;
constexpr int kMsgFiguresChange = 9861;
constexpr int kMsgNotACashBook = 9420;
constexpr int kMsgOtherCurrency = 9426;
constexpr int kMsgOtherMoney = 9993;
constexpr int kMsgProtectedCell = 3013;

const KindOfBook& KindOf(bool cash, int number) {
    for (const KindOfBook& k : kKinds)
        if (k.cash == cash && k.number == number) return k;
    return kKinds[0];
}

std::string Cell(const KDTabDati& table, int row, int field) {
    return Ledger::Cell(table, row, field);
}

std::string Header(const KDTabDati& table, int field) {
    TipoColonna column;
    return table.GetColumnList().GetColumn(field, column) ? column.GetHeader().CStr() : "";
}

// The field numbers of the table's columns, in order.
std::vector<int> ColumnFields(const KDTabDati& table) {
    std::vector<int> out;
    TipoColonna column;
    for (int i = 0; table.GetColumnList().GetColumnAt(i, column); ++i)
        out.push_back(column.GetFieldNumber());
    return out;
}

// The last day of the date's month.
std::string MonthEnd(const std::string& date) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = std::stoi(date.substr(4, 2));
    const int year = std::stoi(date.substr(0, 4));
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return date.substr(0, 6) + std::to_string(days[month - 1] + (month == 2 && leap ? 1 : 0));
}

// Two books keep their money in other currencies when both name one and the names differ: a
// book that names none keeps its figures in the one of the book it meets.
bool OtherBasicCurrencies(std::string a, std::string b) {
    for (std::string* text : {&a, &b})
        for (char& c : *text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return !a.empty() && !b.empty() && a != b;
}

// What a road that takes nothing of a book in another currency says: the file, its currency and
// the one its figures would count as here.
std::string OtherMoneySaid(const std::string& path, const std::string& theirs,
                           const std::string& ours) {
    std::string text = LoadResString(kMsgOtherMoney).CStr();
    text.replace(text.find("@2"), 2, ours);
    text.replace(text.find("@1"), 2, theirs);
    return "\"" + path + "\" " + text;
}

bool IsCostCentre(const std::string& account) {
    return !account.empty() && (account[0] == '.' || account[0] == ',' || account[0] == ';');
}

// ---- what a book made from another holds ----

// The book as a book of the kind holds it: without VAT each row moves the cash it moved (the
// side without the VAT takes it all), without currencies the dollars' accounts open at the
// francs they opened at, and a second currency the book did not have stays without a rate.
HandBook AsKind(const HandBook& from, const KindOfBook& kind) {
    HandBook out = from;
    out.vat = kind.vat;
    out.currencies = kind.currencies;
    out.fixed = kind.fixed;
    if (from.vat && !kind.vat) {
        for (Entry& e : out.entries) {
            if (from.CodeOf(e.code) == nullptr) continue;
            e.amount = from.cash ? from.CashOf(e).gross : from.CashSideOf(e);
            e.code.clear();
            e.exempt.clear();
            e.coverage.clear();
        }
        // A memorized line holds no VAT of its own: it keeps its amount.
        for (Entry& e : out.lines) {
            e.code.clear();
            e.exempt.clear();
            e.coverage.clear();
        }
        out.codes.clear();
    }
    if (from.cash) {
        if (!(from.currencies && kind.currencies)) out.rate2.clear();
    } else if (from.currencies && !kind.currencies) {
        for (const std::string& account : from.dollarAccounts)
            out.openings[account] = from.FrancsOf(from.openings.at(account), from.openingRate);
        out.dollarAccounts.clear();
        for (Entry& e : out.entries) {
            e.currency.clear();
            e.currencyAmount = 0;
        }
    } else if (!from.currencies && kind.currencies) {
        out.dollarAccounts.clear();
    }
    out.Changed();
    return out;
}

// The book in thousandths of a franc: what was typed is the same amount; what the program
// works out (an unlocked row's VAT, a dollar account's francs) is worked out to the thousandth.
HandBook AtScale(HandBook book, int scale) {
    if (scale == 1) return book;
    book.scale = scale;
    for (Entry& e : book.entries) e.amount *= scale;
    for (auto& [account, opening] : book.openings)
        if (book.CurrencyOf(account) != "USD") opening *= scale;
    book.Changed();
    return book;
}

// A book kept to the thousandth as a merge brings it into one kept to the hundredth: every
// amount rounded to the hundredth, half away from zero; the VAT is worked out anew from them.
HandBook AtCents(HandBook book) {
    if (book.scale == 1) return book;
    auto cents = [](Cents units) { return static_cast<Cents>(hand::Rounded(units, 10)); };
    for (Entry& e : book.entries) e.amount = cents(e.amount);
    for (Entry& e : book.lines) e.amount = cents(e.amount);
    for (auto& [account, opening] : book.openings) opening = cents(opening);
    book.scale = book.lockedScale = 1;
    book.Changed();
    return book;
}

// Where each of the other book's own columns comes in this one: under this book's column of its
// number and type, else of its name and type, else under its own number where this book has
// none, else under the first free one; added lists the columns this book gains, in order.
struct OwnColumnPlaces {
    std::map<int, int> into;
    std::vector<int> added;
};
OwnColumnPlaces PlacesOf(const std::vector<UserColumn>& mine,
                         const std::vector<UserColumn>& theirs) {
    OwnColumnPlaces out;
    std::set<int> used, given;
    for (const UserColumn& m : mine) used.insert(m.field);
    auto sameName = [](std::string a, std::string b) {
        for (std::string* t : {&a, &b})
            for (char& c : *t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return a == b;
    };
    for (const UserColumn& c : theirs)
        for (const UserColumn& m : mine)
            if (m.field == c.field && m.amount == c.amount)
                out.into[c.field] = c.field, given.insert(c.field);
    for (const UserColumn& c : theirs)
        for (const UserColumn& m : mine)
            if (out.into.count(c.field) == 0 && sameName(m.name, c.name) && m.amount == c.amount &&
                given.count(m.field) == 0)
                out.into[c.field] = m.field, given.insert(m.field);
    for (const UserColumn& c : theirs)
        if (out.into.count(c.field) == 0 && used.insert(c.field).second) {
            out.into[c.field] = c.field;
            out.added.push_back(c.field);
        }
    for (const UserColumn& c : theirs) {
        if (out.into.count(c.field) != 0) continue;
        int free = kFirstUserField;
        while (used.count(free) != 0) ++free;
        used.insert(free);
        out.into[c.field] = free;
        out.added.push_back(free);
    }
    return out;
}

// The target's own rows and openings, then the other book's rows as the target's kind holds
// them: unlocked, so that those within the target's lock, or without a date, do not count.
// Their memorized lines follow this book's; the values of their own columns come where places
// says.
HandBook Merged(const HandBook& target, const HandBook& source, const KindOfBook& kind,
                const OwnColumnPlaces& places = {}) {
    HandBook out = target;
    const HandBook theirs = AsKind(source, kind);
    auto placed = [&places](Entry e) {
        std::map<int, std::string> user;
        for (const auto& [field, value] : e.user) {
            const auto into = places.into.find(field);
            user[into != places.into.end() ? into->second : field] = value;
        }
        e.user = user;
        e.locked = false;
        return e;
    };
    for (const Entry& e : theirs.entries) out.entries.push_back(placed(e));
    for (const Entry& e : theirs.lines) out.lines.push_back(placed(e));
    out.Changed();
    return out;
}

// A figure that a book made from another holds otherwise, where the user finds it: values in
// francs (or dollars).
struct Difference {
    std::string where;
    long double book = 0, copy = 0;
};

long double ValueOf(Cents units, int scale) {
    return static_cast<long double>(units) / (scale == 10 ? 1000.0L : 100.0L);
}

// What a copy holds otherwise than the book, by hand, figure by figure as a bookkeeper
// compares them: every row's VAT where both have VAT, every account's opening, its balance
// (and its own currency's) where both have VAT or neither, and a cash book's cash.
std::vector<Difference> OtherwiseThan(const HandBook& book, const HandBook& copy,
                                      const KDTabDati& accounts, const KDTabDati& rows) {
    std::vector<Difference> out;
    auto differ = [&](std::string where, Cents b, int bScale, Cents c, int cScale) {
        const long double vb = ValueOf(b, bScale), vc = ValueOf(c, cScale);
        if (vb != vc) out.push_back({std::move(where), vb, vc});
    };
    if (book.vat && copy.vat) {
        for (size_t i = 0; i < book.entries.size(); ++i) {
            if (book.CodeOf(book.entries[i].code) == nullptr) continue;
            differ("Row " + std::to_string(i + 1) + ", " + Header(rows, kFieldVatAmount),
                   book.VatOf(book.entries[i]).vat, book.scale, copy.VatOf(copy.entries[i]).vat,
                   copy.scale);
        }
    }
    const auto mine = book.HandFigures(), theirs = copy.HandFigures();
    const bool balances = book.vat == copy.vat;
    const bool currencyBalances = balances && !book.cash && book.currencies && copy.currencies;
    for (int r = 0; r < accounts.RowCount(); ++r) {
        const std::string account = Cell(accounts, r, kAccount);
        if (account.empty()) continue;
        const std::string where = Header(accounts, kAccount) + " " + account + ", ";
        const Figures none;
        const Figures& b = mine.count(account) ? mine.at(account) : none;
        const Figures& c = theirs.count(account) ? theirs.at(account) : none;
        differ(where + Header(accounts, kOpening), b.opening, book.scale, c.opening, copy.scale);
        if (balances)
            differ(where + Header(accounts, kBalance), b.Balance(), book.scale, c.Balance(),
                   copy.scale);
        if (currencyBalances)
            differ(where + Header(accounts, conto::CurrencyBalance), book.OwnBalance(account), 1,
                   copy.OwnBalance(account), 1);
    }
    if (book.cash)
        differ(LoadResString(kMsgCashBalance).CStr(), book.HandCash(), book.scale, copy.HandCash(),
               copy.scale);
    return out;
}

long double ShownValue(std::string text) {
    std::string plain;
    for (char c : text)
        if (c != ',') plain += c;
    return plain.empty() ? 0 : std::stold(plain);
}

// The question names each figure that changes, with the book's value and the copy's; those
// past the ones named are counted.
void ExpectNamed(const std::string& question, const std::vector<Difference>& changes,
                 const std::string& at) {
    EXPECT_EQ(question.rfind(LoadResString(kMsgFiguresChange).CStr(), 0), 0u) << at;
    size_t named = 0, more = 0;
    size_t from = 0;
    while (from <= question.size()) {
        const size_t end = std::min(question.find('\n', from), question.size());
        const std::string line = question.substr(from, end - from);
        from = end + 1;
        const size_t in = line.find(" in this file, ");
        if (line.rfind("and ", 0) == 0 && line.size() > 9 &&
            line.compare(line.size() - 5, 5, " more") == 0)
            more = std::stoul(line.substr(4));
        if (in == std::string::npos) continue;
        const size_t colon = line.rfind(": ", in);
        ASSERT_NE(colon, std::string::npos) << at << "\n" << line;
        const std::string where = line.substr(0, colon);
        const long double book = ShownValue(line.substr(colon + 2, in - colon - 2));
        const std::string rest = line.substr(in + 15);
        const long double copy = ShownValue(rest.substr(0, rest.find(' ')));
        bool found = false;
        for (const Difference& d : changes)
            found = found || (d.where == where && std::fabs(d.book) == std::fabs(book) &&
                              std::fabs(d.copy) == std::fabs(copy));
        EXPECT_TRUE(found) << at << ": the question names what does not change: " << line;
        ++named;
    }
    EXPECT_EQ(named + more, changes.size()) << at << "\n" << question;
}

class BookRoads : public Books {
protected:
    // A question the road did not expect fails where it is asked, with the road and the seed.
    BookRoads() {
        ui.host.OnUnexpected(
            [](const std::string& what) { ADD_FAILURE() << "unexpected question: " << what; });
    }
    ~BookRoads() override { ui.host.TakeUnexpected(); }

    // ---- the new book holds what was worked out ----

    // Every account's and group's balance, each account's balance in its own currency, each
    // row's cash and VAT, whether it counts and whether it is locked, and a cash book's cash;
    // none of the values of an option the kind has not.
    void ExpectHolds(const HandBook& hand, ContabilitaBase& kind, const std::string& at) {
        KelCartella& doc = *kind.GetCartella();
        const KDTabDati& accounts = *doc.FindTable(kIdAccounts);
        const KDTabDati& rows = *doc.FindTable(kIdTransactions);
        ExpectNoValuesOfOptionsItLacks(hand, accounts, rows, at);
        const auto figures = hand.HandFigures();
        const int scale = hand.scale;
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Cell(accounts, r, kAccount);
            const std::string where = at + ", " + account + Cell(accounts, r, kGroup);
            EXPECT_EQ(UnitsOf(Cell(accounts, r, kBalance), scale),
                      HandRowIn(accounts, r, figures, [](const Figures& f) { return f.Balance(); }))
                << where << " balance";
            if (hand.cash || !hand.currencies || account.empty()) continue;
            EXPECT_EQ(CentsOf(Cell(accounts, r, conto::CurrencyBalance)), hand.OwnBalance(account))
                << where << " balance in its currency";
        }
        ASSERT_GE(rows.RowCount(), static_cast<int>(hand.entries.size())) << at;
        std::vector<int> userFields;
        for (int field : ColumnFields(rows))
            if (field >= kFirstUserField) userFields.push_back(field);
        for (size_t i = 0; i < hand.entries.size(); ++i) {
            const Entry& e = hand.entries[i];
            const int r = static_cast<int>(i);
            const std::string where = at + ", row " + std::to_string(i + 1) + " " + e.code;
            ASSERT_EQ(Cell(rows, r, kFieldDescription), e.description) << where;
            EXPECT_EQ(Cell(rows, r, kFieldNotRegistered) == "1", !hand.Counts(e))
                << where << " left out";
            TipoRiga row;
            rows.GetRow(r, row);
            EXPECT_EQ(row.GetProtection() == kLockedProtection, e.locked) << where << " locked";
            // What the check refuses stays refused: marked wrong, never made good.
            if (hand.Refused(e)) {
                EXPECT_EQ(row.GetStatus(), kMarkError) << where << " refused";
            }
            // The book's own columns hold what was typed into the row, and nothing else.
            for (int field : userFields) {
                const auto typed = e.user.find(field);
                EXPECT_EQ(Cell(rows, r, field), typed != e.user.end() ? typed->second : "")
                    << where << " column " << field;
            }
            if (!hand.Counts(e)) continue;
            if (!hand.cash && hand.currencies && !e.currency.empty()) {
                // The row's rate gives its dollars as its francs: no rate it did not move at.
                const std::string rate = Cell(rows, r, mov::ChangeRate);
                EXPECT_EQ(CentsOf(Cell(rows, r, mov::CurrencyAmt)), e.currencyAmount)
                    << where << " dollars";
                EXPECT_EQ(UnitsOf(Cell(rows, r, mov::Amount), scale),
                          hand.FrancsOf(e.currencyAmount, rate))
                    << where << " rate " << rate;
            }
            if (hand.cash) {
                EXPECT_EQ(UnitsOf(Cell(rows, r, cassa::kTrGross), scale), hand.CashOf(e).gross)
                    << where << " cash";
            } else {
                const Postings p = hand.PostingsOf(e);
                EXPECT_EQ(UnitsOf(Cell(rows, r, mov::DebitPosting), scale), p.debit)
                    << where << " debit";
                EXPECT_EQ(UnitsOf(Cell(rows, r, mov::CreditPosting), scale), p.credit)
                    << where << " credit";
            }
            if (!hand.vat || hand.CodeOf(e.code) == nullptr) continue;
            const hand::Vat vat = hand.VatOf(e);
            auto size = [&](int field) {
                const Cents units = UnitsOf(Cell(rows, r, field), scale);
                return units < 0 ? -units : units;
            };
            EXPECT_EQ(size(kFieldVatTaxable), vat.taxable) << where << " taxable";
            EXPECT_EQ(size(kFieldVatAmount), vat.vat) << where << " VAT";
            EXPECT_EQ(size(kFieldVatPosted), vat.posted) << where << " VAT posted";
            EXPECT_EQ(Cell(rows, r, kFieldVatAccount)[0] == '-', vat.owed)
                << where << " VAT due or recoverable";
        }
        if (hand.cash) {
            EXPECT_EQ(UnitsOf(kind.GetDatiBase().SaldoConto.CStr(), scale), hand.HandCash())
                << at << " cash";
        }
    }

    // The VAT columns, and the currencies and amounts in them, of a kind that has none.
    static void ExpectNoValuesOfOptionsItLacks(const HandBook& hand, const KDTabDati& accounts,
                                               const KDTabDati& rows, const std::string& at) {
        auto held = [](const KDTabDati& table, int r, int first, int last) {
            std::vector<int> fields;
            for (int f = first; f <= last; ++f)
                if (!Cell(table, r, f).empty()) fields.push_back(f);
            return fields;
        };
        const std::vector<int> none;
        for (int r = 0; r < rows.RowCount(); ++r) {
            const std::string where = at + ", row " + std::to_string(r + 1);
            if (!hand.vat) {
                EXPECT_EQ(held(rows, r, kFieldVatTaxable, kFieldVatRateEff), none)
                    << where << " VAT";
            }
            if (!hand.currencies) {
                EXPECT_EQ(hand.cash ? held(rows, r, cassa::kTrCurrency2Amt, cassa::kTrNet2)
                                    : held(rows, r, mov::ChangeCurrency, mov::ChangeRate),
                          none)
                    << where << " currency";
            }
        }
        if (hand.cash || hand.currencies) return;
        for (int r = 0; r < accounts.RowCount(); ++r)
            EXPECT_EQ(held(accounts, r, conto::Currency, conto::CurrencyOpen), none)
                << at << ", " << Cell(accounts, r, kAccount) << " currency";
    }

    // The rows of the table said to be not registered since the count of messages was given.
    std::set<int> RowsSaidLeftOut(const KDTabDati& rows, int since) {
        const std::string lock = LoadResString(kMsgNotAfterLock).CStr();
        const std::string undated = LoadResString(kMsgNoDate).CStr();
        std::set<int> out;
        for (int i = 0; i < msgMgr->GetMessageCount() - since; ++i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            const std::string text = m.text.CStr();
            if (m.unit == &rows &&
                (text.find(lock) != std::string::npos || text.find(undated) != std::string::npos))
                out.insert(m.pos.GetRow());
        }
        return out;
    }
    static std::set<int> LeftOut(const HandBook& hand) {
        std::set<int> out;
        for (size_t i = 0; i < hand.entries.size(); ++i)
            if (!hand.Counts(hand.entries[i])) out.insert(static_cast<int>(i));
        return out;
    }

    ContabilitaBase& KindOfDoc(KelCartella& doc) {
        return *dynamic_cast<ContabilitaBase*>(doc.GetAction());
    }

    // ---- File › Convert to new file ----

    struct Target {
        int line;
        const KindOfBook* kind;
    };
    static std::vector<Target> TargetsOf(const KindOfBook& source) {
        if (source.cash)
            return {{0, &KindOf(true, 100)},
                    {1, &KindOf(true, 110)},
                    {2, &KindOf(true, 140)},
                    {3, &KindOf(true, 150)}};
        std::vector<Target> out = {{0, &KindOf(false, 100)},
                                   {1, &KindOf(false, 110)},
                                   {2, &KindOf(false, 120)},
                                   {3, &KindOf(false, 130)}};
        if (source.fixed) out.push_back({4, &source});  // a fixed rate only into its own type
        return out;
    }

    // The list's line and the decimals typed; the copy's recheck lists the rows it leaves out
    // in the Messages pane, and the question, when one is expected, is answered Yes. The new
    // document, or null.
    KelCartella* Convert(int line, const std::string& decimals, bool asked) {
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [line](pl::TDialog& d) {
            d.GetControl(DlgInputBoxLista::kListId)->UserSelect(line);
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [decimals](pl::TDialog& d) {
            d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(decimals);
            d.Press(pl::IDOK);
        });
        if (asked) ui.host.AnswerMessageBox(pl::IDYES);
        const int before = manager->Count();
        Command(kCmConvert);
        return manager->Count() > before ? manager->GetAt(0) : nullptr;
    }

    void ConvertIntoEveryKind(const KindOfBook& kind, unsigned seed) {
        // Every other book has columns of its own, which the copy keeps with their values.
        MakeOptions options;
        if (seed % 2 == 1)
            options.columns = {{kFirstUserField, "Note", false}, {kFirstUserField + 1, "Charge", true}};
        Make(kind, seed, options);
        ASSERT_TRUE(Made());
        const HandBook book = Hand();
        for (const Target& t : TargetsOf(kind)) {
            for (int decimals : {2, 3}) {
                const std::string at = "Convert to new file, " + Where() + ", into " +
                                       t.kind->name + " at " + std::to_string(decimals) +
                                       " decimals";
                SCOPED_TRACE(at);
                const HandBook expected = AtScale(AsKind(book, *t.kind), decimals == 3 ? 10 : 1);
                const std::vector<Difference> changes =
                    OtherwiseThan(book, expected, Accounts(), Transactions());
                const size_t boxes = ui.host.MessageBoxes().size();
                KelCartella* copy = Convert(t.line, std::to_string(decimals), !changes.empty());
                ASSERT_NE(copy, nullptr) << at;
                EXPECT_EQ(copy->GetBasicData().appDes.number, t.kind->number) << at;
                if (!changes.empty()) {
                    ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1) << at;
                    ExpectNamed(ui.host.MessageBoxes().back().text, changes, at);
                }
                ContabilitaBase& made = KindOfDoc(*copy);
                ExpectHolds(expected, made, at);
                EXPECT_EQ(made.GetDatiBase().DataMaxBloccoRegistrazioni,
                          CStringA(kLockDate.c_str()))
                    << at;
                EXPECT_TRUE(
                    VerifyTransactionLock(made.GetDatiBase(), *copy->FindTable(kIdTransactions)))
                    << at;
                manager->DeleteAll();
                host.Forget();
            }
        }
        // Fewer decimals than the amounts hold: refused with a word, the settings asked again.
        const std::string at = "Convert to new file, " + Where() + " at 1 decimal";
        SCOPED_TRACE(at);
        bool hundredths = false;
        for (const Entry& e : book.entries) hundredths = hundredths || e.amount % 10 != 0;
        ASSERT_TRUE(hundredths) << at;
        const int decimalsBefore = GetSettings()->DecimalAmount;
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBoxLista::kListId)->UserSelect(0);
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText("1");
            d.Press(pl::IDOK);
        });
        ui.host.AnswerMessageBox(pl::IDOK);
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDCANCEL);
        Command(kCmConvert);
        EXPECT_EQ(manager->Count(), 0) << at;
        ASSERT_FALSE(ui.host.MessageBoxes().empty()) << at;
        EXPECT_EQ(ui.host.MessageBoxes().back().text,
                  std::string(LoadResString(kMsgAmountsWouldRound).CStr()))
            << at;
        EXPECT_EQ(GetSettings()->DecimalAmount, decimalsBefore) << at;
    }

    // ---- File › Merge file ----

    // The settings of a book that no row of another may change.
    static std::vector<std::string> SettingsOf(const DatiBaseConta& b) {
        return {b.DataInizio.CStr(),       b.DataFine.CStr(),
                b.DataMaxBloccoRegistrazioni.CStr(), std::to_string(b.DataRegistrazioneObbligatoria),
                b.DivisaBase.CStr(),       b.Divisa2.CStr(),
                b.Divisa2_Molt.CStr(),     b.Divisa2_Cambio.CStr(),
                b.ContoUtiliDiCambio.CStr(), b.ContoPerditeDiCambio.CStr(),
                std::to_string(b.formatoDivise.decimals), std::to_string(b.formatoDivisa2.decimals),
                b.NomeFileAnnoPrecedente.CStr()};
    }

    // The two books of a merge differ by seed: the other book's lock date (before this one's,
    // the same, after it, none), its period, a header or none, its places (the thousandth, where
    // it has no currencies), memorized lines, a transaction split over three rows, and columns
    // of their own in the other book, in this one, or in both at the same number, of the same
    // type or another, a fixed rate of its own, and its basic currency (BasicCurrenciesOf).
    static MakeOptions MergedOptions(unsigned seed, const KindOfBook& kind) {
        MakeOptions o;
        o.prefix = "Merged ";
        const std::string locks[] = {"20250228", kLockDate, "20250430"};
        o.lockDate = seed % 5 == 4 ? std::string() : locks[seed % 3];
        o.end = "20260630";
        if (seed % 3 != 0) o.header = "Merged Trading Ltd";
        if (seed % 4 == 1) o.columns = {{kFirstUserField, "Note", false}, {kFirstUserField + 1, "Charge", true}};
        if (seed % 4 == 3) o.columns = {{kFirstUserField, "Note", false}};
        if (!kind.currencies && (seed % 3 == 1 || (kind.vat && seed % 4 == 0))) o.decimals = 3;
        o.lines = seed % 2 == 0 || o.decimals == 3;
        o.splits = !kind.cash && seed % 3 != 0;
        // A book at a fixed rate of its own, which its rows keep in the book they come into.
        o.fixedRate = "0.8";
        return o;
    }
    // The basic currencies of the other book and of this one: mostly the franc; now and then
    // the other book in euros, and a book without currencies naming none.
    static std::pair<std::string, std::string> BasicCurrenciesOf(unsigned seed,
                                                                 const KindOfBook& source,
                                                                 const KindOfBook& target) {
        const std::string theirs = seed % 6 == 5                           ? "EUR"
                                   : seed % 6 == 2 && !source.currencies ? "EUR"
                                   : seed % 6 == 1 && !source.currencies ? ""
                                                                         : "CHF";
        const std::string ours = seed % 6 == 2 && !target.currencies ? "" : "CHF";
        return {theirs, ours};
    }
    static MakeOptions TargetOptions(unsigned seed) {
        MakeOptions o;
        if (seed % 4 == 1)
            o.columns = {{kFirstUserField, "Cost", true}, {kFirstUserField + 1, "Note", false}};
        if (seed % 4 == 2) o.columns = {{kFirstUserField, "Ref", false}, {kFirstUserField + 2, "Memo", false}};
        if (seed % 4 == 3) o.columns = {{kFirstUserField, "Ref", false}};
        if (seed % 7 == 3) o.lockDate.clear();
        o.lines = seed % 3 == 0;
        return o;
    }

    // The memorized lines hold what was typed into them: their words, amount and own columns.
    static void ExpectLines(const HandBook& hand, const KDTabDati& table, const std::string& at) {
        const RigaList& lines = table.GetSecondRows();
        ASSERT_EQ(lines.RowCount(), static_cast<int>(hand.lines.size())) << at << " lines";
        std::vector<int> userFields;
        for (int field : ColumnFields(table))
            if (field >= kFirstUserField) userFields.push_back(field);
        auto cell = [&lines](int r, int field) {
            CStringA text;
            lines.GetCellText(r, field, text);
            return std::string(text.CStr());
        };
        for (size_t i = 0; i < hand.lines.size(); ++i) {
            const Entry& e = hand.lines[i];
            const int r = static_cast<int>(i);
            const std::string where = at + ", line " + std::to_string(i + 1);
            EXPECT_EQ(cell(r, kFieldDescription), e.description) << where;
            const Cents amount = hand.cash ? UnitsOf(cell(r, cassa::kTrIncrease), hand.scale) -
                                                 UnitsOf(cell(r, cassa::kTrDecrease), hand.scale)
                                           : UnitsOf(cell(r, mov::Amount), hand.scale);
            EXPECT_EQ(amount, e.amount) << where;
            EXPECT_EQ(cell(r, kFieldVatCode), hand.vat ? e.code : std::string()) << where;
            for (int field : userFields) {
                const auto typed = e.user.find(field);
                EXPECT_EQ(cell(r, field), typed != e.user.end() ? typed->second : "")
                    << where << " column " << field;
            }
        }
    }

    // Every figure the rounding question names is the one the book holds after Yes: "Table, Row
    // n, column: theirs in the other file, here here", row n of the other book being the first
    // row or line it brought plus n - 1. A figure the other book keeps where this one has no
    // column (the cash of a row with VAT) is this book's amount.
    void ExpectNamedFiguresHeld(const std::string& question, const KDTabDati& rows, int firstRow,
                                int firstLine, const std::string& at) {
        const std::string lines = LoadResString(kIdMemorizedTitle).CStr();
        auto value = [](std::string text) {
            std::string plain;
            for (char c : text)
                if (c != ',' && c != '\'') plain += c;
            return hand::UnitsOf(plain, 2);
        };
        size_t from = 0;
        int named = 0;
        while (from < question.size()) {
            const size_t end = std::min(question.find('\n', from), question.size());
            const std::string line = question.substr(from, end - from);
            from = end + 1;
            const size_t in = line.find(" in the other file, ");
            if (in == std::string::npos) continue;
            const size_t colon = line.rfind(": ", in);
            const size_t row = line.find(", Row ");
            ASSERT_TRUE(colon != std::string::npos && row != std::string::npos) << at << "\n"
                                                                                << line;
            const size_t comma = line.find(", ", row + 6);
            const int n = std::stoi(line.substr(row + 6, comma - row - 6));
            const std::string header = line.substr(comma + 2, colon - comma - 2);
            const bool isLine = line.rfind(lines, 0) == 0;
            int field = mov::Amount;
            for (int f : ColumnFields(rows))
                if (!header.empty() && Header(rows, f) == header) field = f;
            const int r = (isLine ? firstLine : firstRow) + n - 1;
            CStringA held;
            if (isLine)
                rows.GetSecondRows().GetCellText(r, field, held);
            else
                rows.GetCellText(r, field, held);
            const std::string rest = line.substr(in + 20);
            EXPECT_EQ(value(rest.substr(0, rest.find(' '))), value(held.CStr()))
                << at << ": the question names what the book does not hold: " << line;
            ++named;
        }
        EXPECT_GT(named, 0) << at << "\n" << question;
    }

    // Every figure the merge would name as coming rounded, the first eight and all the others
    // the question only counts: the other book's row (or memorized line), the field this book
    // holds it in, and the figure.
    struct Named {
        bool line;
        int row, field;
        std::string figure;
    };
    std::vector<Named> NamedByMerge(const std::string& path, const OwnColumnPlaces& places) {
        std::vector<Named> out;
        bool open = false;
        KelCartella* other = manager->OpenFile(CStringA(path.c_str()), &open, false);
        const KDTabDati* theirs = other != nullptr ? other->FindTable(kIdTransactions) : nullptr;
        if (theirs == nullptr) return out;
        for (const KDTabDati::AmountRounded& a : Transactions().AmountsRoundedByMerge(*theirs)) {
            int field = a.field;
            if (const auto into = places.into.find(field); into != places.into.end())
                field = into->second;
            out.push_back({a.line, a.row, field, a.merged.CStr()});
        }
        manager->Close(other);
        return out;
    }
    // ... each of which the book holds after the merge, where the other book's row came: a
    // figure the other book keeps where this one has no column (the cash of a row with VAT) is
    // this book's amount.
    void ExpectHeld(const std::vector<Named>& named, int firstRow, int firstLine,
                    const std::string& at) {
        const KDTabDati& rows = Transactions();
        const std::vector<int> fields = ColumnFields(rows);
        for (const Named& n : named) {
            const RigaList& list = n.line ? rows.GetSecondRows() : rows.GetRows();
            const int r = (n.line ? firstLine : firstRow) + n.row;
            int field = n.field;
            CStringA held;
            if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
                field = mov::Amount;
                if (Cash()) {
                    list.GetCellText(r, cassa::kTrIncrease, held);
                    field = held.HasText() ? int{cassa::kTrIncrease} : int{cassa::kTrDecrease};
                }
            }
            list.GetCellText(r, field, held);
            EXPECT_EQ(hand::CentsOf(held.CStr()), hand::CentsOf(n.figure))
                << at << (n.line ? ", line " : ", row ") << n.row + 1 << ", field " << n.field;
        }
    }

    // File › Merge file… of a book of the other kind into a book of this one, each question
    // answered as the seed says: a book in another basic currency is refused before any
    // question, naming both; a No to either of the two that warn refuses, and the book
    // stays as it was; the question naming the amounts that come rounded, asked when the other
    // book keeps finer ones, is answered Yes, and names each as the book then holds it; the
    // header question, asked when the other book has a header and this one none, copies the
    // header alone. The merged rows come as this kind holds them, unlocked, counting by this
    // book's lock, the memorized lines after this book's, the other book's own columns where
    // this book has them by number or by name and type, else under a number of their own; this
    // book keeps its settings, its lock verifies, and nothing is left to undo.
    void Merge(const KindOfBook& target, const KindOfBook& source, unsigned seed) {
        const std::string at = std::string("Merge file, ") + source.name + " into " + target.name +
                               ", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        const MakeOptions theirOptions = MergedOptions(seed, source);
        const auto [theirBasic, ourBasic] = BasicCurrenciesOf(seed, source, target);
        Make(source, seed + 100, theirOptions);
        ASSERT_TRUE(Made());
        Base().DivisaBase = theirBasic.c_str();
        const std::string path =
            dir.File("merged " + std::to_string(source.cash) + std::to_string(source.number) +
                     " into " + std::to_string(target.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        const HandBook theirs = Hand();
        const MakeOptions ourOptions = TargetOptions(seed);
        Make(target, seed, ourOptions);
        ASSERT_TRUE(Made());
        Base().DivisaBase = ourBasic.c_str();
        const bool otherMoney = OtherBasicCurrencies(theirBasic, ourBasic);
        const bool otherType = source.number != target.number;
        const bool refusedAsOtherType = !otherMoney && otherType && seed % 5 == 0;
        const bool refusedAsFinal = !otherMoney && !refusedAsOtherType && seed % 8 == 3;
        const bool refused = otherMoney || refusedAsOtherType || refusedAsFinal;
        const bool rounding = !refused && theirs.scale != 1;
        const bool headerAsked = !refused && !theirOptions.header.empty();
        const bool headerCopied = headerAsked && seed % 2 == 0;
        const OwnColumnPlaces places = PlacesOf(ourOptions.columns, theirs.userColumns);
        // The cash a row with VAT moved is worked out at the other book's places, then rounded.
        const HandBook expected =
            refused ? Hand() : Merged(Hand(), AtCents(AsKind(theirs, target)), target, places);
        ui.host.AnswerFileDialog(pl::IDOK, path);
        const bool asked = !otherMoney;
        if (asked && otherType)
            ui.host.AnswerMessageBox(refusedAsOtherType ? pl::IDNO : pl::IDYES);
        if (asked && !refusedAsOtherType)
            ui.host.AnswerMessageBox(refusedAsFinal ? pl::IDNO : pl::IDYES);
        if (rounding) ui.host.AnswerMessageBox(pl::IDYES);
        if (headerAsked) ui.host.AnswerMessageBox(headerCopied ? pl::IDYES : pl::IDNO);
        const int said = msgMgr->GetMessageCount();
        const size_t boxes = ui.host.MessageBoxes().size();
        const std::vector<int> accountColumns = ColumnFields(Accounts());
        std::vector<int> rowColumns = ColumnFields(Transactions());
        // The other book's own columns come with their values; the kind's never come as
        // columns of their own.
        if (!refused) rowColumns.insert(rowColumns.end(), places.added.begin(), places.added.end());
        const std::vector<std::string> settings = SettingsOf(Base());
        const int firstRow = Transactions().RowCount();
        const int firstLine = Transactions().GetSecondRows().RowCount();
        const int steps = Doc().GetUndoHistory()->CountUndo();
        const std::vector<Named> named =
            rounding ? NamedByMerge(path, places) : std::vector<Named>();
        // As the grid's File › Merge file… asks for the file.
        EXPECT_EQ(Doc().MergeFile(nullptr, true), !refused) << at;
        EXPECT_EQ(ColumnFields(Accounts()), accountColumns) << at;
        EXPECT_EQ(ColumnFields(Transactions()), rowColumns) << at;
        std::vector<std::string> questions;
        if (asked && otherType) questions.push_back(LoadResString(kMsgNotSameType).CStr());
        if (asked && !refusedAsOtherType)
            questions.push_back(LoadResString(kMsgCannotUndo).CStr());
        if (rounding) questions.push_back(LoadResString(kMsgWouldRound).CStr());
        if (headerAsked) questions.push_back(LoadResString(kMsgCopyHeader).CStr());
        std::vector<std::string> shown;
        for (size_t b = boxes; b < ui.host.MessageBoxes().size(); ++b)
            shown.push_back(ui.host.MessageBoxes()[b].text);
        if (otherMoney) {
            ASSERT_GT(msgMgr->GetMessageCount(), said) << at;
            EXPECT_EQ(msgMgr->GetLast(),
                      CStringA(OtherMoneySaid(path, theirBasic, ourBasic).c_str()))
                << at;
        }
        ASSERT_EQ(shown.size(), questions.size()) << at;
        for (size_t q = 0; q < shown.size(); ++q)
            EXPECT_EQ(shown[q].rfind(questions[q], 0), 0u) << at << "\n" << shown[q];
        if (rounding) {
            ExpectNamedFiguresHeld(shown[questions.size() - (headerAsked ? 2 : 1)], Transactions(),
                                   firstRow, firstLine, at);
            ExpectHeld(named, firstRow, firstLine, at);
        }
        EXPECT_EQ(Doc().GetBasicData().Intestazione1,
                  CStringA(headerCopied ? theirOptions.header.c_str() : ""))
            << at;
        EXPECT_EQ(SettingsOf(Base()), settings) << at;
        ExpectHolds(expected, Action(), at);
        ExpectLines(expected, Transactions(), at);
        // What the merge brought that does not count here is said, row by row.
        EXPECT_EQ(RowsSaidLeftOut(Transactions(), said), refused ? std::set<int>() : LeftOut(expected))
            << at;
        EXPECT_TRUE(VerifyTransactionLock(Base(), Transactions())) << at;
        // A merge cannot be undone, nor what came before it; one refused leaves the steps.
        EXPECT_EQ(Doc().GetUndoHistory()->CountUndo(), refused ? steps : 0) << at;
        manager->DeleteAll();
        host.Forget();
    }

    // ---- Create new year, Reload balances ----

    // Where what ran since the message given said a protected cell was left as it was: row and
    // column, in the order said.
    std::vector<std::pair<int, int>> ProtectedCellsSaid(int since) {
        std::vector<std::pair<int, int>> out;
        const std::string left = LoadResString(kMsgProtectedCell).CStr();
        for (int i = msgMgr->GetMessageCount() - since - 1; i >= 0; --i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            if (std::string(m.text.CStr()).find(left) != std::string::npos)
                out.emplace_back(m.pos.GetRow(), m.pos.GetColumn());
        }
        return out;
    }

    // Calculate period… of a period the dialog is given, or of what it proposes; the period
    // proposed comes back. The rows it leaves out are listed in the Messages pane.
    std::pair<std::string, std::string> CalculatePeriod(ContabilitaBase& kind, int command,
                                                        const std::string& end = std::string()) {
        std::pair<std::string, std::string> proposed;
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [&](pl::TDialog& d) {
            proposed = {d.GetDlgItemText(DlgDatePeriodo::kStartId),
                        d.GetDlgItemText(DlgDatePeriodo::kEndId)};
            if (!end.empty()) d.GetControl(DlgDatePeriodo::kEndId)->UserSetText(Typed(end));
            d.Press(pl::IDOK);
        });
        KindCommand run;
        run.id = command;
        if (!kind.Find(run)) {
            ADD_FAILURE() << "no command " << command;
            return proposed;
        }
        run.handler();
        return proposed;
    }

    // The first Calculate period of the new year, as proposed, spans its rows: every
    // account's and group's period balance is its balance.
    void ExpectTheFirstPeriodIsTheYear(const HandBook& year, ContabilitaBase& kind, int command,
                                       const std::string& at) {
        const auto proposed = CalculatePeriod(kind, command);
        const KDTabDati& accounts = *kind.GetCartella()->FindTable(kIdAccounts);
        const auto figures = year.HandFigures();
        for (int r = 0; r < accounts.RowCount(); ++r)
            EXPECT_EQ(UnitsOf(Cell(accounts, r, kPeriodBalance), year.scale),
                      HandRowIn(accounts, r, figures, [](const Figures& f) { return f.Balance(); }))
                << at << ", period " << proposed.first << " - " << proposed.second << ", "
                << Cell(accounts, r, kAccount) << Cell(accounts, r, kGroup);
    }

    // The classes the new year carries, as the user ticks them in the carry dialog.
    struct Carried {
        bool sheet, profitLoss, centres1, centres2, centres3;
        bool Carries(const std::string& account, const std::string& klass) const {
            if (account[0] == '.') return centres1;
            if (account[0] == ',') return centres2;
            if (account[0] == ';') return centres3;
            if (klass == "1" || klass == "2") return sheet;
            return (klass == "3" || klass == "4") && profitLoss;
        }
    };
    static Carried CarriedOn(unsigned seed) {
        switch (seed % 3) {
        case 0: return {true, false, false, false, true};  // as the dialog proposes
        case 1: return {true, true, true, true, true};
        default: return {true, false, true, false, false};
        }
    }
    void TickCarried(const Carried& carried) {
        ui.host.ScriptDialog(DlgCD_RiportaSaldi::kTemplateId, [carried](pl::TDialog& d) {
            const std::pair<int, bool> ticks[] = {
                {DlgCD_RiportaSaldi::kBalanceSheet, carried.sheet},
                {DlgCD_RiportaSaldi::kProfitLoss, carried.profitLoss},
                {DlgCD_RiportaSaldi::kCostCentres1, carried.centres1},
                {DlgCD_RiportaSaldi::kCostCentres2, carried.centres2},
                {DlgCD_RiportaSaldi::kCostCentresThird, carried.centres3}};
            for (const auto& [id, on] : ticks)
                if ((d.IsDlgButtonChecked(id) == pl::BST_CHECKED) != on)
                    d.GetControl(id)->UserClick();
            d.Press(pl::IDOK);
        });
    }

    void NewYearOfDoubleEntry(const KindOfBook& kind, unsigned seed) {
        const std::string at =
            "Create new year, " + std::string(kind.name) + ", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        Make(kind, seed);
        ASSERT_TRUE(Made());
        // Last year's first half was asked for, and is kept with the book.
        CalculatePeriod(Action(), kCmPeriodDoubleEntry, "20250630");
        const std::string path = dir.File("last year " + std::to_string(kind.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        const HandBook old = Hand();
        const auto closing = old.HandFigures();

        // The new year opens the accounts of the classes carried on their closing balances,
        // the dollars' in dollars at the last rate; every account keeps its balance as PRIOR.
        const Carried choices = CarriedOn(seed);
        HandBook year = old;
        year.entries.clear();
        year.openingRate = kUsdRate;
        std::map<std::string, Cents> prior;
        Cents openings = 0, balances = 0, carried = 0;
        bool exchangeDifferences = false;
        const KDTabDati& accounts = Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Cell(accounts, r, kAccount);
            if (account.empty()) continue;
            const Figures& f = closing.at(account);
            const std::string klass = Cell(accounts, r, conto::BClass);
            const bool dollars = old.CurrencyOf(account) == "USD";
            prior[account] = f.Balance();
            if (!IsCostCentre(account)) {
                openings += f.opening;
                balances += f.Balance();
            }
            if (dollars && f.Balance() != old.FrancsOf(f.CurBalance(), kUsdRate))
                exchangeDifferences = true;
            const bool carries = choices.Carries(account, klass);
            year.openings[account] = !carries ? 0 : old.currencies ? f.CurBalance() : f.Balance();
            if (carries && !IsCostCentre(account))
                carried += dollars ? old.FrancsOf(f.CurBalance(), kUsdRate) : f.Balance();
        }
        year.Changed();
        if (exchangeDifferences) ui.host.AnswerMessageBox(pl::IDYES);
        if (openings != 0 || balances != 0) ui.host.AnswerMessageBox(pl::IDYES);
        TickCarried(choices);
        // The profit or loss is not given to an account: the openings differ by it.
        if (carried != 0)
            ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId,
                                 DlgAvvisaMessaggi::kDontWarnResult);
        ui.host.PressInDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, pl::IDOK);
        const size_t boxes = ui.host.MessageBoxes().size();
        Command(kCmNewYear);
        ASSERT_EQ(manager->Count(), 1) << at;
        const auto& asked = ui.host.MessageBoxes();
        ASSERT_EQ(asked.size(),
                  boxes + (exchangeDifferences ? 1 : 0) + (openings != 0 || balances != 0 ? 1 : 0))
            << at;
        if (exchangeDifferences) {
            EXPECT_EQ(asked[boxes].text, std::string(LoadResString(kMsgExchangeDifferences).CStr()))
                << at;
        }
        if (openings != 0 || balances != 0) {
            EXPECT_EQ(asked.back().text, std::string(LoadResString(kMsgImbalances).CStr())) << at;
        }
        auto& next = dynamic_cast<ContDoppiaBase&>(KindOfDoc(*manager->GetAt(0)));
        ExpectHolds(year, next, at);
        KDTabDati& opened = *next.GetAccountsTable();
        for (int r = 0; r < opened.RowCount(); ++r) {
            const std::string account = Cell(opened, r, kAccount);
            if (account.empty()) continue;
            EXPECT_EQ(CentsOf(Cell(opened, r, kPrior)), prior.at(account)) << at << " " << account;
        }

        // A row of the new year, and its first period as proposed.
        Entry row;
        row.date = "20260301";
        row.description = "New year's row";
        row.debit = "1000";
        row.credit = "2800";
        row.amount = 12345;
        year.entries.push_back(row);
        year.Changed();
        KDTabDati& rows = *next.GetTransactionsTable();
        ASSERT_TRUE(rows.GetRows().SetRow(0, Ledger::Row({{mov::Date, "20260301"},
                                                          {mov::Description, "New year's row"},
                                                          {mov::AcctDebit, "1000"},
                                                          {mov::AcctCredit, "2800"},
                                                          {mov::Amount, "123.45"}})));
        next.RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ExpectTheFirstPeriodIsTheYear(year, next, kCmPeriodDoubleEntry, at);

        // The user protects the debtors of the new year: the account keeps what the new year
        // gave it through every reload, and a reload that would change it says so at each cell.
        const int debtors = next.FindAccountRow("1100");
        ASSERT_GE(debtors, 0) << at;
        opened.GetRows().RowAt(debtors)->SetProtection(1);

        // Reloaded from last year's file, the openings are the same.
        // Last year's file, opened, says the rows it leaves out.
        ui.host.AnswerFileDialog(pl::IDOK, path);
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        TickCarried(choices);
        KindCommand reload;
        reload.id = kCmReloadBalances;
        ASSERT_TRUE(next.Find(reload)) << at;
        int said = msgMgr->GetMessageCount();
        reload.handler();
        msgMgr->SetShowDialogs(false);
        ExpectHolds(year, next, at + ", reloaded");
        EXPECT_EQ(ProtectedCellsSaid(said), (std::vector<std::pair<int, int>>{})) << at;

        // Last year changes once the new one is made: a late invoice to a debtor. Reloaded, the
        // openings and PRIOR are last year's as it now stands; Undo gives back those before.
        HandBook changed = old;
        Entry late;
        late.date = "20251230";
        late.description = "Late invoice";
        late.debit = "1100";
        late.credit = "3000";
        late.amount = 54321;
        changed.entries.push_back(late);
        changed.Changed();
        ledger->AddStoredTransaction({{mov::Date, "20251230"},
                                      {mov::Description, "Late invoice"},
                                      {mov::AcctDebit, "1100"},
                                      {mov::AcctCredit, "3000"},
                                      {mov::Amount, "543.21"}});
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        HandBook again = year;
        std::map<std::string, Cents> priorAgain;
        const auto closingAgain = changed.HandFigures();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Cell(accounts, r, kAccount);
            if (account.empty()) continue;
            const Figures& f = closingAgain.at(account);
            priorAgain[account] = f.Balance();
            const bool carries = choices.Carries(account, Cell(accounts, r, conto::BClass));
            again.openings[account] = !carries ? 0 : old.currencies ? f.CurBalance() : f.Balance();
        }
        again.openings["1100"] = year.openings.at("1100");
        priorAgain["1100"] = prior.at("1100");
        again.Changed();
        ui.host.AnswerFileDialog(pl::IDOK, path);
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        TickCarried(choices);
        said = msgMgr->GetMessageCount();
        reload.handler();
        msgMgr->SetShowDialogs(false);
        ExpectHolds(again, next, at + ", reloaded after last year changed");
        const int openingField = old.currencies ? int{conto::CurrencyOpen} : int{kOpening};
        EXPECT_EQ(ProtectedCellsSaid(said),
                  (std::vector<std::pair<int, int>>{{debtors, std::min(openingField, kPrior)},
                                                    {debtors, std::max(openingField, kPrior)}}))
            << at << ", reloaded after last year changed";
        for (const char* account : {"1100", "3000"})
            EXPECT_EQ(CentsOf(Cell(opened, next.FindAccountRow(account), kPrior)),
                      priorAgain.at(account))
                << at << " " << account << ", reloaded after last year changed";
        Undo(*next.GetCartella(), opened, at + ", reloaded after last year changed");
        ExpectHolds(year, next, at + ", reload undone");
        manager->DeleteAll();
        host.Forget();
    }

    void NewYearOfCashBook(const KindOfBook& kind, unsigned seed) {
        const std::string at =
            "New year, " + std::string(kind.name) + ", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        Make(kind, seed);
        ASSERT_TRUE(Made());
        CalculatePeriod(Action(), kCmPeriodCashBook, "20250630");
        const std::string path = dir.File("last year cash " + std::to_string(kind.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        const HandBook old = Hand();
        // The year opens on one row of the cash the old one closed with, on its first day.
        HandBook year = old;
        year.entries.clear();
        year.lockDate.clear();
        Entry opening;
        opening.date = "20260101";
        opening.description = LoadResString(kMsgInitialBalance).CStr();
        opening.amount = old.HandCash();
        year.entries.push_back(opening);
        year.Changed();
        // The user sets the new year's dates.
        ui.host.ScriptDialog(DlgDatiBase_ContCassa::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgDatiBaseConta::kStartDate)->UserSetText(Typed("20260101"));
            d.GetControl(DlgDatiBaseConta::kEndDate)->UserSetText(Typed("20261231"));
            d.Press(pl::IDOK);
        });
        Command(kCmCashNewYear);
        msgMgr->SetShowDialogs(false);
        EXPECT_EQ(UnitsOf(Base().SaldoConto.CStr(), 1), old.HandCash()) << at << " cash";
        ExpectHolds(year, Action(), at);
        EXPECT_EQ(Base().DataMaxBloccoRegistrazioni, CStringA()) << at;
        Entry row;
        row.date = "20260301";
        row.description = "New year's row";
        row.category = "SALES";
        row.amount = 12345;
        year.entries.push_back(row);
        year.Changed();
        KDTabDati& rows = Transactions();
        rows.AddEmptyRow();
        for (const auto& [field, text] : {std::pair<int, const char*>{kFieldTransDate, "20260301"},
                                          {cassa::kTrDescription, "New year's row"},
                                          {cassa::kTrCategory, "SALES"},
                                          {cassa::kTrIncrease, "123.45"}}) {
            CStringA value(text);
            ASSERT_TRUE(rows.SetCellText(1, field, value)) << at << " " << field;
        }
        ExpectTheFirstPeriodIsTheYear(year, Action(), kCmPeriodCashBook, at);
        ExpectHolds(year, Action(), at + ", a row typed");
    }

    // ---- Import to accounting of a cash book's rows ----

    void ImportCashRows(const KindOfBook& cash, const KindOfBook& accounting, unsigned seed) {
        const std::string at = std::string("Import to accounting, ") + cash.name + " into " +
                               accounting.name + ", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        // The cash book's lock before the accounting's, on it or after it; its rows one by
        // one, or summed by month.
        MakeOptions options;
        options.prefix = "Cash ";
        const std::string locks[] = {"20250228", kLockDate, "20250430"};
        options.lockDate = locks[seed % 3];
        const bool byMonth = seed % 2 == 0;
        Make(cash, seed, options);
        ASSERT_TRUE(Made());
        // Each category names the account of the accounting it stands for.
        const std::map<std::string, std::string> accountOf = {{"SALES", "3000"},
                                                              {"FEES", "3000"},
                                                              {"GOODS", "4000"},
                                                              {"RENT", "4200"},
                                                              {"VATACC", "2100"}};
        KDTabDati& categories = Accounts();
        for (int r = 0; r < categories.RowCount(); ++r) {
            const auto found = accountOf.find(Cell(categories, r, kAccount));
            if (found == accountOf.end()) continue;
            TipoRiga row;
            categories.GetRow(r, row);
            row.SetFieldText(cassa::kCatDeAccount, found->second.c_str());
            ASSERT_TRUE(categories.GetRows().SetRow(r, row));
        }
        // A cash book names no currency, the franc or the euro.
        const char* const basics[] = {"", "CHF", "", "EUR"};
        if (!cash.currencies) Base().DivisaBase = basics[seed % 4];
        const std::string cashBasic = Base().DivisaBase.CStr();
        const std::string path = dir.File("cash " + std::to_string(cash.number) + " into " +
                                          std::to_string(accounting.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        const HandBook book = Hand();
        Make(accounting, seed);
        ASSERT_TRUE(Made());
        if (cash.currencies) {
            // A cash book with a second currency is refused, naming the file.
            const int before = Transactions().RowCount();
            const int said = msgMgr->GetMessageCount();
            ChooseImport(DlgCD_ImportaFile::kTransactions, 0, path);
            Command(kCmImportToAccounting);
            EXPECT_EQ(Transactions().RowCount(), before) << at;
            ASSERT_EQ(msgMgr->GetMessageCount(), said + 1) << at;
            EXPECT_EQ(msgMgr->GetLast(),
                      CStringA(("\"" + path + "\" ").c_str()) + LoadResString(kMsgNotACashBook))
                << at;
            return;
        }
        // The rows go to 1000, held in francs, or now and then to 1010, held in dollars: a cash
        // book in another currency than the account's would bring them as the account's, and is
        // refused once the account is chosen, naming both; nothing changes. One that names none
        // keeps its cash in the accounting's francs.
        const bool dollars = accounting.currencies && seed % 3 == 0;
        const std::string destination = dollars ? "1010" : "1000";
        const std::string theirMoney = cashBasic.empty() ? "CHF" : cashBasic;
        const std::string accountMoney = dollars ? "USD" : "CHF";
        if (OtherBasicCurrencies(theirMoney, accountMoney)) {
            const std::vector<std::string> rows = Ledger::Dump(Transactions());
            const int steps = Doc().GetUndoHistory()->CountUndo();
            ChooseImport(DlgCD_ImportaFile::kTransactions, 0, path);
            ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [destination](pl::TDialog& d) {
                d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)
                    ->UserSetText(destination);
                d.Press(pl::IDOK);
            });
            Command(kCmImportToAccounting);
            EXPECT_EQ(msgMgr->GetLast(),
                      CStringA(OtherMoneySaid(path, theirMoney, accountMoney).c_str()))
                << at;
            EXPECT_EQ(Ledger::Dump(Transactions()), rows) << at;
            EXPECT_EQ(Doc().GetUndoHistory()->CountUndo(), steps) << at;
            ExpectHolds(Hand(), Action(), at);
            manager->DeleteAll();
            host.Forget();
            return;
        }

        // The period proposed is the cash book's, open at its start for the rows without a
        // date. Every row the cash book counts comes as one transaction, the cash account on
        // the side the cash moved, the category's account across, with the VAT code and its
        // shares (an accounting without VAT takes the cash the row moved); the rows it leaves
        // out stay out. By month, the rows of one account and one VAT are summed on the
        // month's last day. Undo takes them all out again.
        const HandBook accountingBook = Hand();
        HandBook expected = Hand();
        std::vector<size_t> imported;
        std::map<std::string, size_t> groups;  // account and VAT of a month -> its entry
        for (size_t i = 0; i < book.entries.size(); ++i) {
            const Entry& c = book.entries[i];
            if (!book.Counts(c)) continue;
            const auto found = accountOf.find(c.category);
            const std::string account = found != accountOf.end() ? found->second : c.category;
            const Cents amount = accounting.vat ? c.amount : book.CashOf(c).gross;
            Entry e;
            e.date = byMonth ? MonthEnd(c.date) : c.date;
            e.description = byMonth ? std::string(LoadResString(kMsgTotalImported).CStr()) + " "
                                    : c.description;
            if (accounting.vat) {
                e.code = c.code;
                e.exempt = c.exempt;
                e.coverage = c.coverage;
            }
            // A category no book holds names no account here either; a VAT code no book holds
            // is refused here too.
            if (c.category == kUnknownCategory) e.refused = Entry::Refused::Account;
            if (c.refused == Entry::Refused::Code) e.refused = Entry::Refused::Code;
            const std::string key =
                account + "|" + e.code + "|" + e.exempt + "|" + e.coverage + "|" + e.date;
            if (byMonth && groups.count(key) != 0) {
                expected.entries[groups[key]].amount += amount;
                continue;
            }
            e.debit = account;  // sides and sign once every row is summed
            e.amount = amount;
            if (byMonth) groups[key] = expected.entries.size();
            expected.entries.push_back(e);
            imported.push_back(i);
        }
        for (size_t i = expected.entries.size() - imported.size(); i < expected.entries.size(); ++i) {
            Entry& e = expected.entries[i];
            const std::string account = e.debit;
            e.debit = e.amount >= 0 ? "1000" : account;
            e.credit = e.amount >= 0 ? account : "1000";
            if (e.amount < 0) e.amount = -e.amount;
        }
        expected.Changed();
        ChooseImport(DlgCD_ImportaFile::kTransactions, 0, path);
        ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [byMonth](pl::TDialog& d) {
            d.GetControl(byMonth ? DlgCD_RiprendiCassa::kMonthly
                                 : DlgCD_RiprendiCassa::kAllTransactions)
                ->UserClick();
            d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
            d.Press(pl::IDOK);
        });
        // The rows it leaves out are listed, never in a box each: the host fails on one.
        const int before = Transactions().RowCount();
        const int said = msgMgr->GetMessageCount();
        Command(kCmImportToAccounting);
        msgMgr->SetShowDialogs(false);
        ASSERT_EQ(Transactions().RowCount(), before + static_cast<int>(imported.size())) << at;
        // What the import brought that does not count here is said, row by row.
        std::set<int> leftOutHere;
        for (int r : LeftOut(expected))
            if (r >= before) leftOutHere.insert(r);
        EXPECT_EQ(RowsSaidLeftOut(Transactions(), said), leftOutHere) << at;
        // The groups, as after every posting, wait for the next F9.
        Command(kCmRecalculateGroups);
        ExpectHolds(expected, Action(), at);
        if (byMonth) {
            Undo(Transactions(), at);
            EXPECT_EQ(Transactions().RowCount(), before) << at << ", undone";
            Command(kCmRecalculateGroups);
            ExpectHolds(accountingBook, Action(), at + ", undone");
            manager->DeleteAll();
            host.Forget();
            return;
        }
        // Each imported row that counts moves the cash and holds the VAT of the cash book's.
        const KDTabDati& rows = Transactions();
        for (size_t n = 0; n < imported.size(); ++n) {
            const Entry& c = book.entries[imported[n]];
            const int r = before + static_cast<int>(n);
            if (!expected.Counts(expected.entries[static_cast<size_t>(r)])) continue;
            const std::string where = at + ", cash row " + std::to_string(imported[n] + 1);
            const CashAmounts cashMoved = book.CashOf(c);
            const int cashSide = cashMoved.gross >= 0 ? mov::DebitPosting : mov::CreditPosting;
            EXPECT_EQ(CentsOf(Cell(rows, r, cashSide)),
                      cashMoved.gross >= 0 ? cashMoved.gross : -cashMoved.gross)
                << where << " cash";
            if (!accounting.vat || book.CodeOf(c.code) == nullptr) continue;
            EXPECT_EQ(std::llabs(CentsOf(Cell(rows, r, kFieldVatAmount))), cashMoved.vat.vat)
                << where << " VAT";
            EXPECT_EQ(std::llabs(CentsOf(Cell(rows, r, kFieldVatPosted))), cashMoved.vat.posted)
                << where << " VAT posted";
        }
        Undo(Transactions(), at);
        EXPECT_EQ(Transactions().RowCount(), before) << at << ", undone";
        Command(kCmRecalculateGroups);
        ExpectHolds(accountingBook, Action(), at + ", undone");
        manager->DeleteAll();
        host.Forget();
    }

    // ---- Import to accounting of another book's transactions ----

    // The transactions of another book, locked at a date of its own, over a period open at both
    // ends: the rows it counts come as this kind holds them (without VAT, the cash each moved;
    // without currencies, the francs), counting by this book's lock; the rows it leaves out
    // stay out. A book in another basic currency is refused before the options are asked,
    // naming both, and the book stays as it was.
    void ImportTransactions(const KindOfBook& source, const KindOfBook& target, unsigned seed,
                            const std::string& theirBasic) {
        const std::string at = std::string("Import of transactions, ") + source.name + " in \"" +
                               theirBasic + "\" into " + target.name + ", seed " +
                               std::to_string(seed);
        SCOPED_TRACE(at);
        MakeOptions other;
        other.prefix = "Other ";
        const std::string locks[] = {"20250228", kLockDate, "20250430"};
        other.lockDate = seed % 4 == 3 ? std::string() : locks[seed % 3];
        if (!source.currencies) other.basic = theirBasic;
        if (!source.currencies && seed % 2 == 1) other.decimals = 3;
        other.splits = seed % 3 == 0;
        Make(source, seed + 400, other);
        ASSERT_TRUE(Made());
        // A book with currencies is made in francs; another basic currency is named after.
        Base().DivisaBase = theirBasic.c_str();
        const std::string path = dir.File("transactions " + std::to_string(source.number) +
                                          " into " + std::to_string(target.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        HandBook theirs = Hand();
        std::vector<Entry> counted;
        for (const Entry& e : theirs.entries)
            if (theirs.Counts(e)) counted.push_back(e);
        theirs.entries = counted;
        theirs.Changed();
        Make(target, seed);
        ASSERT_TRUE(Made());
        const HandBook book = Hand();
        // This book takes the rows of one without currencies in that book's currency, at its rate.
        if (!(target.currencies && !source.currencies) &&
            OtherBasicCurrencies(theirBasic, Base().DivisaBase.CStr())) {
            const std::vector<std::string> rows = Ledger::Dump(Transactions());
            const int steps = Doc().GetUndoHistory()->CountUndo();
            ChooseImport(DlgCD_ImportaFile::kTransactions, 1, path);
            Command(kCmImportToAccounting);
            EXPECT_EQ(msgMgr->GetLast(),
                      CStringA(OtherMoneySaid(path, theirBasic, Base().DivisaBase.CStr()).c_str()))
                << at;
            EXPECT_EQ(Ledger::Dump(Transactions()), rows) << at;
            EXPECT_EQ(Doc().GetUndoHistory()->CountUndo(), steps) << at;
            ExpectHolds(book, Action(), at);
            EXPECT_EQ(manager->Count(), 0) << at;
            manager->DeleteAll();
            host.Forget();
            return;
        }
        // A book kept to the thousandth: the cash of a row with VAT is worked out there, the
        // amounts come rounded, once the question naming them is answered Yes.
        const bool rounding = theirs.scale != 1;
        const HandBook expected = Merged(Hand(), AtCents(AsKind(theirs, target)), target);
        ChooseImport(DlgCD_ImportaFile::kTransactions, 1, path);
        ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaMov::kStartDate)->UserSetText("");
            d.GetControl(DlgCD_ImportaMov::kEndDate)->UserSetText("");
            d.Press(pl::IDOK);
        });
        if (rounding) ui.host.AnswerMessageBox(pl::IDYES);
        const size_t boxes = ui.host.MessageBoxes().size();
        const int rows = Transactions().RowCount();
        Command(kCmImportToAccounting);
        msgMgr->SetShowDialogs(false);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + (rounding ? 1 : 0)) << at;
        if (rounding) {
            EXPECT_EQ(
                ui.host.MessageBoxes().back().text.rfind(LoadResString(kMsgWouldRound).CStr(), 0),
                0u)
                << at;
        }
        Command(kCmRecalculateGroups);
        ExpectHolds(expected, Action(), at);
        EXPECT_TRUE(VerifyTransactionLock(Base(), Transactions())) << at;
        Undo(Transactions(), at);
        EXPECT_EQ(Transactions().RowCount(), rows) << at << ", undone";
        Command(kCmRecalculateGroups);
        ExpectHolds(book, Action(), at + ", undone");
        manager->DeleteAll();
        host.Forget();
    }

    // ---- Import to accounting of another book's accounts ----

    // The accounts of another book, which opens its stock otherwise and has an account this
    // book lacks, with the options ticked as the seed says: Replace opening opens every account
    // of both as the other book opens it (in the account's own currency, a cost centre only
    // when cost centres are ticked), but an account the other book holds in another currency
    // keeps its own opening and is named; Add new brings the new account with its opening.
    // A book that names no basic currency holds its figures in the other's; "EUR" and "CHF"
    // are two. Every balance is then the openings and this book's own rows, which count as
    // they did; Undo gives the book back as it was.
    void ImportAccounts(const KindOfBook& source, const KindOfBook& target, unsigned seed,
                        const std::string& theirBasic, const std::string& ourBasic) {
        const std::string at = std::string("Import of accounts, ") + source.name + " in \"" +
                               theirBasic + "\" into " + target.name + " in \"" + ourBasic +
                               "\", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        MakeOptions other;
        other.prefix = "Other ";
        other.lockDate = "20250430";
        other.basic = theirBasic;
        Make(source, seed + 200, other);
        ASSERT_TRUE(Made());
        const bool currencies = source.currencies;
        KDTabDati& chart = Accounts();
        int stock = -1;
        ASSERT_TRUE(chart.GetRows().FindRow(kAccount, CStringA("1200"), stock)) << at;
        TipoRiga row;
        chart.GetRow(stock, row);
        row.SetFieldText(currencies ? int{conto::CurrencyOpen} : int{kOpening}, "777.70");
        ASSERT_TRUE(chart.GetRows().SetRow(stock, row));
        TipoRiga prepaid = Ledger::Row({{kAccount, "1300"}, {kFieldDescription, "Prepaid"},
                                        {conto::BClass, "1"}, {kGr, "11"}});
        prepaid.SetFieldText(currencies ? int{conto::CurrencyOpen} : int{kOpening}, "123.45");
        if (currencies) prepaid.SetFieldText(conto::Currency, "CHF");
        ASSERT_TRUE(chart.InsertRow(stock + 1, prepaid));
        chart.UpdateKeyIndex(true);
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
        HandBook theirs = Hand();
        theirs.openings["1200"] = 77770;
        theirs.openings["1300"] = 12345;
        const std::string path = dir.File("accounts " + std::to_string(source.number) + " into " +
                                          std::to_string(target.number) + ".ac2");
        ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;

        MakeOptions ours;
        ours.basic = ourBasic;
        Make(target, seed, ours);
        ASSERT_TRUE(Made());
        const bool replace = seed % 3 != 0, addNew = seed % 2 == 0, centres = seed % 4 == 1;
        const HandBook book = Hand();
        HandBook expected = Hand();
        // The other book's opening as it keeps it in the field this book takes it from: in the
        // account's own currency where both have currencies, else in francs.
        auto openingOf = [&](const std::string& account) {
            const Cents typed = theirs.openings.at(account);
            if (target.currencies || !currencies || theirs.CurrencyOf(account) != "USD")
                return typed;
            return theirs.FrancsOf(typed, theirs.openingRate);
        };
        // The currency of the figure taken (a book without currencies gives its basic one,
        // this book's where it names none), and the one this book holds the account in; a
        // currency only one of them names is no other.
        auto otherCurrency = [&](const std::string& account) {
            const std::string figure = currencies && target.currencies ? theirs.CurrencyOf(account)
                                       : theirBasic.empty()            ? ourBasic
                                                                       : theirBasic;
            const std::string mine = target.currencies ? expected.CurrencyOf(account) : ourBasic;
            return !figure.empty() && !mine.empty() && figure != mine;
        };
        std::set<std::string> named;
        if (replace)
            for (auto& [account, opening] : expected.openings) {
                if (theirs.openings.count(account) == 0 || (!centres && IsCostCentre(account)))
                    continue;
                // No opening is nothing in any currency.
                if (openingOf(account) != 0 && otherCurrency(account))
                    named.insert(account);
                else
                    opening = openingOf(account);
            }
        // A new account of a book without currencies comes without an opening in another one.
        if (addNew && !target.currencies && otherCurrency("1300"))
            named.insert("1300");
        else if (addNew)
            expected.openings["1300"] = 12345;
        expected.Changed();
        ChooseImport(DlgCD_ImportaFile::kAccounts, 0, path);
        ui.host.ScriptDialog(DlgCD_ImportaConti::kTemplateId, [=](pl::TDialog& d) {
            SetCheckBox(d.GetControl(DlgCD_ImportaConti::kReplaceDescription), false);
            SetCheckBox(d.GetControl(DlgCD_ImportaConti::kReplaceOpening), replace);
            SetCheckBox(d.GetControl(DlgCD_ImportaConti::kAddNew), addNew);
            SetCheckBox(d.GetControl(DlgCD_ImportaConti::kCostCentres), centres);
            d.Press(pl::IDOK);
        });
        const int accounts = Accounts().RowCount();
        // Nothing is refused or left out; an account in another currency is named.
        const int said = msgMgr->GetMessageCount();
        Command(kCmImportToAccounting);
        msgMgr->SetShowDialogs(false);
        std::set<std::string> saidOf;
        const std::string otherCurrencyText = LoadResString(kMsgOtherCurrency).CStr();
        for (int i = 0; i < msgMgr->GetMessageCount() - said; ++i) {
            const std::string text = msgMgr->GetMessage(i)->text.CStr();
            const size_t quote = text.find('"');
            EXPECT_NE(text.find(otherCurrencyText), std::string::npos) << at << ": " << text;
            if (quote != std::string::npos)
                saidOf.insert(text.substr(quote + 1, text.find('"', quote + 1) - quote - 1));
        }
        EXPECT_EQ(saidOf, named) << at;
        EXPECT_EQ(msgMgr->GetMessageCount() - said, static_cast<int>(named.size())) << at;
        EXPECT_EQ(Accounts().RowCount(), accounts + (addNew ? 1 : 0)) << at;
        Command(kCmRecalculateGroups);
        ExpectHolds(expected, Action(), at);
        EXPECT_TRUE(VerifyTransactionLock(Base(), Transactions())) << at;
        if (replace || addNew) {
            Undo(Accounts(), at);
            EXPECT_EQ(Accounts().RowCount(), accounts) << at << ", undone";
            Command(kCmRecalculateGroups);
            ExpectHolds(book, Action(), at + ", undone");
        }
        manager->DeleteAll();
        host.Forget();
    }

    // Edit › Undo in the table's window, as the grid's command does it: the road's one step.
    void Undo(KDTabDati& table, const std::string& at) { Undo(Doc(), table, at); }
    void Undo(KelCartella& doc, KDTabDati& table, const std::string& at) {
        StoriaUndo& history = *doc.GetUndoHistory();
        ASSERT_TRUE(history.CanUndo(&table)) << at << ": nothing to undo";
        EXPECT_TRUE(history.Undo(&table)) << at;
        msgMgr->SetShowDialogs(false);
    }

    // ---- Import to accounting of exchange rates ----

    // This book's rate rows as "currency|reference|multiplier|rate|date", the reference read
    // as the book reads it: empty is its basic currency.
    std::vector<std::string> RatesHeld() {
        std::vector<std::string> out;
        const KDTabDati& t = *Kind().GetExchangeRatesTable();
        for (int r = 0; r < t.RowCount(); ++r) {
            std::string reference = Cell(t, r, kFieldRateReference);
            if (reference.empty()) reference = Base().DivisaBase.CStr();
            std::string line = Cell(t, r, kFieldRateCurrency) + "|" + reference;
            for (int f : {kFieldRateMult, kFieldRate, kFieldRateDate})
                line += "|" + std::to_string(ShownValue(Cell(t, r, f)));
            out.push_back(line);
        }
        return out;
    }
    static std::string RateLine(const char* currency, const char* mult, const char* rate,
                                const char* date) {
        return std::string(currency) + "|CHF|" + std::to_string(ShownValue(mult)) + "|" +
               std::to_string(ShownValue(rate)) + "|" + std::to_string(ShownValue(date));
    }

    // The rates of 30 June 2025 from a rate history or from another book (its own rates, as
    // this one's, and a series of that day), the reference written or left empty in the source
    // and in this book as the seed says, with Substitute and Add rows ticked as it says: the
    // dollar's current rate becomes the day's, the euro is added once, a currency this book
    // rates is never added again, a dated row stays. The rates change no row's money: every
    // balance is its rows'.
    void ImportRates(const KindOfBook& target, bool fromHistory, unsigned seed) {
        const std::string at = std::string("Import of rates from ") +
                               (fromHistory ? "a rate history" : "another book") + " into " +
                               target.name + ", seed " + std::to_string(seed);
        SCOPED_TRACE(at);
        const bool theirReference = seed % 2 == 0, ourReference = (seed / 2) % 2 == 0;
        const bool substitute = seed % 3 != 2, add = seed % 3 != 1;
        const char* const reference = theirReference ? "CHF" : "";
        struct Rate {
            const char *currency, *mult, *rate, *date;
        };
        const Rate series[] = {{"USD", "1", "0.95", ""},
                               {"USD", "1", "0.85", "20250630"},
                               {"EUR", "1", "1.05", "20250630"},
                               {"GBP", "1", "1.12", "20250331"}};
        auto rowOf = [&](const Rate& r) {
            return Ledger::Row({{kFieldRateCurrency, r.currency},
                                {kFieldRateReference, reference},
                                {kFieldRateMult, r.mult},
                                {kFieldRate, r.rate},
                                {kFieldRateDate, r.date}});
        };
        std::string path = dir.File(std::string(fromHistory ? "history" : "rates book") +
                                    " into " + std::to_string(target.number) + ".ac2");
        if (fromHistory) {
            path = SaveDocument(path.substr(path.rfind('/') + 1), CartellaAppDes(100, 200, 100),
                                [&](KelCartella& doc) {
                                    auto* history = dynamic_cast<StoricoCambi*>(doc.GetAction());
                                    ASSERT_NE(history, nullptr);
                                    RigaList& rows = history->GetRateTable()->GetRows();
                                    rows.RemoveAll();
                                    for (const Rate& r : series) rows.AddRow(rowOf(r));
                                });
        } else {
            MakeOptions other;
            other.prefix = "Other ";
            Make(target, seed + 300, other);
            ASSERT_TRUE(Made());
            RigaList& rows = Kind().GetExchangeRatesTable()->GetRows();
            rows.RemoveAll();
            for (const Rate& r : series) rows.AddRow(rowOf(r));
            ASSERT_TRUE(Doc().SaveToFile(CStringA(path.c_str()))) << at;
        }
        Make(target, seed);
        ASSERT_TRUE(Made());
        // This book's own dollar, with or without its reference, and a row of a past day.
        RigaList& own = Kind().GetExchangeRatesTable()->GetRows();
        own.RemoveAll();
        own.AddRow(Ledger::Row({{kFieldRateCurrency, "USD"},
                                {kFieldRateReference, ourReference ? "CHF" : ""},
                                {kFieldRateMult, "1"},
                                {kFieldRate, kUsdRate},
                                {kFieldRateOpening, kUsdOpeningRate}}));
        own.AddRow(Ledger::Row({{kFieldRateCurrency, "USD"},
                                {kFieldRateReference, "CHF"},
                                {kFieldRateMult, "1"},
                                {kFieldRate, "0.8"},
                                {kFieldRateDate, "20250101"}}));
        // Now and then the user protected the book's own dollar: it keeps its rate, and
        // Substitute says so at its cell.
        const bool kept = seed % 4 == 3;
        if (kept) own.RowAt(0)->SetProtection(1);
        Kind().GetExchangeRatesTable()->UpdateKeyIndex(true);
        std::vector<std::string> expected = {
            RateLine("USD", "1", substitute && !kept ? "0.85" : kUsdRate, ""),
            RateLine("USD", "1", "0.8", "20250101")};
        if (add) expected.push_back(RateLine("EUR", "1", "1.05", ""));
        const HandBook book = Hand();
        ChooseImport(DlgCD_ImportaFile::kRates, fromHistory ? 1 : 0, path);
        ui.host.ScriptDialog(DlgCD_ImportaCambi::kTemplateId, [=](pl::TDialog& d) {
            const std::vector<std::string> dates = d.GetControl(DlgCD_ImportaCambi::kDates)->Items();
            const auto day = std::find(dates.begin(), dates.end(), std::string("30.06.2025"));
            ASSERT_NE(day, dates.end());
            d.GetControl(DlgCD_ImportaCambi::kDates)->UserSelect(static_cast<int>(day - dates.begin()));
            SetCheckBox(d.GetControl(DlgCD_ImportaCambi::kSubstitute), substitute);
            SetCheckBox(d.GetControl(DlgCD_ImportaCambi::kAddRows), add);
            d.Press(pl::IDOK);
        });
        const int said = msgMgr->GetMessageCount();
        Command(kCmImportToAccounting);
        msgMgr->SetShowDialogs(false);
        const std::vector<std::pair<int, int>> left =
            kept && substitute ? std::vector<std::pair<int, int>>{{0, kFieldRate}}
                               : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(ProtectedCellsSaid(said), left) << at;
        EXPECT_EQ(msgMgr->GetMessageCount(), said + static_cast<int>(left.size())) << at;
        EXPECT_EQ(RatesHeld(), expected) << at;
        // Rechecked, the book says the rows it leaves out, as before.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
        ExpectHolds(book, Action(), at);
        if ((substitute && !kept) || add) {
            Undo(*Kind().GetExchangeRatesTable(), at);
            EXPECT_EQ(RatesHeld(),
                      (std::vector<std::string>{RateLine("USD", "1", kUsdRate, ""),
                                                RateLine("USD", "1", "0.8", "20250101")}))
                << at << ", undone";
        }
        manager->DeleteAll();
        host.Forget();
    }
};

}  // namespace

TEST_F(BookRoads, ConvertToNewFileKeepsTheMoneyOrNamesWhatChanges) {
    unsigned seed = 1;
    for (const KindOfBook& kind : kKinds) {
        ConvertIntoEveryKind(kind, seed++);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BookRoads, MergeFileBringsTheOtherBooksMoneyAsThisKindHoldsIt) {
    const struct {
        bool cash;
        std::vector<int> kinds;
    } families[] = {
        {true, {100, 110}}, {true, {140}},  {true, {150}}, {false, {100, 110, 120, 130}},
        {false, {140}},     {false, {150}},
    };
    unsigned seed = 1;
    for (const auto& family : families)
        for (int target : family.kinds)
            for (int source : family.kinds) {
                Merge(KindOf(family.cash, target), KindOf(family.cash, source), seed++);
                if (HasFatalFailure()) return;
            }
}

TEST_F(BookRoads, ANewYearOpensOnTheClosingBalances) {
    unsigned seed = 1;
    for (const KindOfBook& kind : kKinds) {
        if (kind.cash)
            NewYearOfCashBook(kind, seed++);
        else
            NewYearOfDoubleEntry(kind, seed++);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BookRoads, ImportedCashRowsHoldTheCashBooksVatAndCash) {
    unsigned seed = 1;
    for (const KindOfBook& cash : kKinds) {
        if (!cash.cash) continue;
        for (const KindOfBook& accounting : kKinds) {
            if (accounting.cash) continue;
            ImportCashRows(cash, accounting, seed++);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(BookRoads, ImportedAccountsOpenAsTheOtherBookAndTheRowsCountAsTheyDid) {
    // A book with currencies names its basic currency; one without may name none, or the euro.
    const struct {
        int source, target;
        const char *theirBasic, *ourBasic;
    } pairs[] = {{130, 100, "CHF", "CHF"}, {120, 110, "CHF", "CHF"}, {110, 120, "", "CHF"},
                 {110, 120, "", "CHF"},    {100, 130, "", "CHF"},    {120, 130, "CHF", "CHF"},
                 {130, 120, "CHF", "CHF"}, {100, 130, "CHF", "CHF"}, {140, 140, "CHF", "CHF"},
                 {150, 150, "CHF", "CHF"}, {110, 100, "EUR", "CHF"}, {100, 110, "EUR", ""},
                 {110, 100, "", ""},       {120, 100, "CHF", ""},    {100, 110, "EUR", "CHF"},
                 {110, 100, "EUR", "CHF"}};
    unsigned seed = 1;
    for (const auto& p : pairs) {
        ImportAccounts(KindOf(false, p.source), KindOf(false, p.target), seed++, p.theirBasic,
                       p.ourBasic);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BookRoads, ImportedRatesReadAnEmptyReferenceAsTheBasicCurrencyAndRateACurrencyOnce) {
    unsigned seed = 0;
    for (int number : {120, 130})
        for (bool fromHistory : {true, false})
            for (int round = 0; round < 4; ++round) {
                ImportRates(KindOf(false, number), fromHistory, seed++);
                if (HasFatalFailure()) return;
            }
}

TEST_F(BookRoads, ImportedTransactionsAreTheRowsTheOtherBookCountsAsThisKindHoldsThem) {
    // A book without currencies may name no basic currency: its amounts are in this book's. One
    // in euros is refused.
    const struct {
        int source, target;
        const char* theirBasic;
    } pairs[] = {{110, 100, "CHF"}, {130, 120, "CHF"}, {120, 130, "CHF"}, {100, 110, "CHF"},
                 {130, 100, "CHF"}, {110, 120, ""},    {150, 140, "CHF"}, {140, 150, "CHF"},
                 {100, 130, ""},    {110, 100, ""},    {110, 110, "CHF"}, {110, 100, "EUR"},
                 {130, 120, "EUR"}, {120, 110, "EUR"}, {150, 140, "EUR"}, {100, 110, "chf"}};
    unsigned seed = 1;
    for (const auto& p : pairs) {
        ImportTransactions(KindOf(false, p.source), KindOf(false, p.target), seed++, p.theirBasic);
        if (HasFatalFailure()) return;
    }
}
