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
#include "randombooks.h"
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

using namespace randombooks;

constexpr int kBasicDataTable = 50;
constexpr int kCmVatReport = 5004;
constexpr int kPeriodView = 5;
constexpr int kSeeds = 2;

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
        if (b.Vat() && !e.code.empty() && b.CodeOf(e.code) == nullptr) {
            // A code the book lacks gives no VAT, and the row is marked wrong.
            for (int field : {kFieldVatTaxable, kFieldVatAmount, kFieldVatPosted, kFieldVatAccount})
                EXPECT_EQ(Cell(t, i, field), "") << at << " " << field;
            TipoRiga row;
            t.GetRow(i, row);
            EXPECT_EQ(row.GetStatus(), 2) << at;
        } else if (b.Vat() && !e.code.empty()) {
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
        if (b.Counts(e)) running += b.CashOf(e).gross;
        const std::string at = b.Where() + " row " + std::to_string(i);
        EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrBalance)), running) << at;
        if (b.Currencies()) {
            EXPECT_EQ(CentsOf(Cell(t, i, cassa::kTrCurrency2Balance)), b.ToCurrency2(running))
                << at;
        }
    }
}

// A command as the program starts it, the warning boxes on: what it finds of the rows (those
// that do not count among them) is listed in the Messages pane, no box comes up for a row, and
// the boxes are on after it.
void WithBoxesOn(Books& b, const std::string& at, const std::function<void()>& run) {
    GetMsgMgr()->SetShowDialogs(true);
    run();
    for (const std::string& asked : b.ui.host.TakeUnexpected()) ADD_FAILURE() << at << " " << asked;
    EXPECT_TRUE(GetMsgMgr()->GetShowDialogs()) << at;
    GetMsgMgr()->SetShowDialogs(false);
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
        WithBoxesOn(b, b.Where() + ", " + p->name, [&b] {
            b.Command(b.Cash() ? kCmPeriodCashBook : kCmPeriodDoubleEntry);
        });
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
        WithBoxesOn(b, b.Where() + ", " + p.name, [&b] { b.Command(kCmVatReport); });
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
// the book, the user's choices stay as he left them, his VAT report and his card are his
// again, and what its recheck finds of the rows is listed without a box for any.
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
    const std::vector<std::string> reportBefore =
        b.Vat() ? Ledger::Dump(b.Report()) : std::vector<std::string>();
    const std::vector<std::string> cardBefore = Ledger::Dump(b.Card());
    const std::string cardTitle = b.Card().GetName().CStr();

    const std::string path = b.dir.File(b.Where() + ".html");
    b.ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [path](pl::TDialog& dlg) {
        dlg.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_CHECKED);
        dlg.Press(pl::IDOK);
    });
    b.ui.host.AnswerMessageBox(pl::IDYES);  // "Recalculate entire account?"
    bool archived = false;
    WithBoxesOn(b, b.Where() + " archive", [&] { archived = b.Action().ArchiveAsHtml(); });
    ASSERT_TRUE(archived) << b.Where();
    if (b.Vat()) {
        EXPECT_EQ(Ledger::Dump(b.Report()), reportBefore) << b.Where();
    }
    EXPECT_EQ(Ledger::Dump(b.Card()), cardBefore) << b.Where();
    EXPECT_EQ(b.Card().GetName().CStr(), cardTitle) << b.Where();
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
