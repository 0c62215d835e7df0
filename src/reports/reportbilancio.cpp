/*
 * Lays out a balance sheet and profit and loss report as a list of items: styles, page header,
 * headings and account lines. It works on its own copy of the account rows, where signs are turned
 * and percentages written. The passes depend on each other: class sums first, then the results
 * taken from them, then the shares that divide by those totals, and last the sections that print
 * it all. Results that disagree raise a yes/no question, and a single refusal stops the build
 * before the sections. Items are often written from one reused record, so an attribute stays set
 * until it is replaced or removed.
 */
#include "reports/reportbilancio.h"

#include "base/loadresstring.h"
#include "base/waittool.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "output/reportitem.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kShare = 70;  // the percentage written into the copies of the rows and results
constexpr int kBalance = conto::Balance;
constexpr int kPrior = conto::Prior;
constexpr int kQuestionTotals = 9280, kQuestionReal = 9281, kQuestionPrevious = 9282;
constexpr int kProgramName = 3151, kPreparing = 3130;
// Headings and totals of classes 1 to 6.
constexpr int kHeadingText[7] = {0,
                                 kTextAssets,
                                 kTextLiabilities,
                                 kTextExpenses,
                                 kTextRevenues,
                                 kTextOffBalanceAssets,
                                 kTextOffBalanceLiabilities};
// Indexed by class number like the headings above; entry 0 only keeps the numbering, as the
// sections printed are those of classes 1 to 6.
constexpr int kTotalText[7] = {0,
                               kTextTotalAssets,
                               kTextTotalLiabilities,
                               kTextTotalExpenses,
                               kTextTotalRevenues,
                               kTextTotalOffBalanceAssets,
                               kTextTotalOffBalanceLiabilities};

// A null style leaves the style attribute out altogether. The end flag closes the printed line, so
// the items of one line are added one after another and only the last carries it.
ReportItem Make(int kind, const char* style, const CStringA& text, bool end = false) {
    ReportItem item(kind);
    if (style != nullptr) item.SetAttr(kAttrStyle, style);
    item.SetAttr(kAttrText, text);
    item.endOfBlock = end ? 1 : 0;
    return item;
}

CStringA Field(const ContCampo& record, int field) {
    CStringA out;
    record.GetField(field, out);
    return out;
}

CStringA Field(const TipoRiga& row, int field) {
    CStringA out;
    row.GetFieldText(field, out);
    return out;
}

CStringA WithThousands(CStringA amount) {
    amount.InsertThousands();
    return amount;
}

bool IsNegative(const CStringA& amount) { return amount.ToLongDouble() < 0; }

// a - b in the amount format; zero is empty.
CStringA Difference(const CStringA& a, const CStringA& b, DecimalFormat format) {
    // Field 1 of a scratch record serves as the accumulator, so the subtraction is done and
    // formatted by the same code as the class sums.
    ContCampo work;
    work.CalcFieldText(1, a, format, kCalcSet);
    work.CalcFieldText(1, b, format, kCalcSubtract);
    return Field(work, 1);
}

}  // namespace

ReportBilancio::ReportBilancio(ContDoppiaBase* kind, ReportItemList* target)
    : m_kind(kind), m_target(target), m_options(kind != nullptr ? kind->GetCartella() : nullptr) {
    // Takes a copy of the rows: the sign changes and percentages written later do not reach the
    // document's table.
    if (kind != nullptr && kind->GetAccountsTable() != nullptr)
        m_accounts = kind->GetAccountsTable()->GetRows();
}

void ReportBilancio::Add(const ReportItem& item) { AddReportItem(*m_target, item); }

CStringA ReportBilancio::Text(int tag) const { return Field(m_options.texts, tag); }

// An empty amount, which is also how a zero result is kept, prints as the placeholder from the
// editable texts; any other gets its thousands separators.
CStringA ReportBilancio::AmountOrPlaceholder(const ContCampo& record, int field) const {
    const CStringA amount = Field(record, field);
    return amount.HasText() ? WithThousands(amount) : Text(kTextPlaceholder);
}

CStringA ReportBilancio::SpacingOffset() const {
    return CStringA(m_options.twoPerPage ? "35" : "55");
}

void ReportBilancio::Step() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

void ReportBilancio::Ask(int stringId) {
    CartellaHost* host = GetCartellaHost();
    pl::TWindow* owner = host != nullptr ? host->GetClientWindow() : nullptr;
    const CStringA text = LoadResString(static_cast<u32>(stringId));
    const CStringA title = LoadResString(kProgramName);
    // Any answer but Yes cancels. The flag is only set here, so a later Yes does not undo an
    // earlier refusal.
    if (pl::MessageBox(owner, text.View(), title.View(), pl::MB_YESNO | pl::MB_ICONQUESTION) !=
        pl::IDYES)
        m_cancelled = 1;
}

bool ReportBilancio::Build() {
    int sections = 0;
    // The progress length is one pass over the accounts for the sums plus one for each chosen
    // section of classes 1 to 4: 100 accounts with two of these sections give 300 steps.
    for (bool on :
         {m_options.assets, m_options.liabilities, m_options.expenses, m_options.revenues})
        sections += on ? 1 : 0;
    WaitToolAccess progress(m_accounts.RowCount() * (1 + sections), kPreparing);
    // Has to be settled before the account lines are written, since they print the currency amount
    // by this option.
    if (m_kind == nullptr || !m_kind->GetDatiBase().conDivise) m_options.foreignCurrency = false;
    ApplyMargins();
    DefineStyles();
    if (m_options.firstPage) AddFirstPage();
    AddPageHeader();
    // The order is fixed from here on: the results need the class sums, the totals check needs the
    // balance sheet result, and the shares need the balance sheet total.
    CollectClassSums();
    ComputeResults();
    CheckTotalsTable();
    ComputeShares();
    // Tested once, after all the questions. The margins, styles, first page and page header are
    // already in the target by then, so a false answer leaves it partly filled.
    if (m_cancelled) return false;
    AddSections();
    return true;
}

void ReportBilancio::ApplyMargins() {
    // The right margin and the footer are kept with the options but not passed on.
    ReportItem& settings = m_target->GetSettings();
    const int tags[] = {kMarginTop, kMarginBottom, kMarginLeft, kMarginHeader};
    for (int tag : tags) settings.SetAttr(tag, Field(m_options.margins, tag));
}

void ReportBilancio::DefineStyles() {
    // Column positions for a report without account numbers, with percentages and the previous
    // year. The tests below shift them when a column is added or left out.
    int desc = 0, currency = 650, balance = 1050, percent = 1200, previous = 1500;
    const int descWidth = 750;
    const ReportBilancioOpzioni& o = m_options;
    if (o.accountNumber && o.previousYear && o.percentages) {
        desc = 160, currency = 750, balance = 1150, percent = 1300, previous = 1600;
    } else {
        if (o.accountNumber)
            desc = 160, currency = 810, balance = 1210, percent = 1360, previous = 1660;
        // A column left out gives its room to the others. With account numbers but neither
        // percentages nor previous year, balance goes from 1210 to 1560 and currency from 810 to
        // 1010.
        if (!o.percentages) balance += 150, currency += 100;
        if (!o.previousYear) balance += 200, percent += 200, currency += 100;
    }
    // One record changed from style to style: each keeps what the ones before it set unless
    // it replaces or removes it.
    ReportItem style(kItemStyle);
    // Position 0 removes the attribute instead of writing a zero; this is the case of the
    // description when no account number stands before it.
    auto x = [&style](int at) {
        if (at != 0)
            style.attributes.SetFieldInt(kAttrX, at);
        else
            style.attributes.RemoveField(kAttrX);
    };
    auto define = [&](const char* name) {
        style.SetAttr(kAttrStyle, name);
        Add(style);
    };
    style.SetAttr(kAttrFace, o.fontFace);
    style.SetAttr(kAttrSize, "12");
    define("0");
    // Set only after style "0" has been added, so that "0" itself has no parent and the styles
    // that follow name it as theirs.
    style.SetAttr(kAttrParent, "0");
    style.SetAttr(kAttrWidth, "150");
    style.SetAttr(kAttrSize, "9");
    define("numero");
    style.SetAttr(kAttrSize, "");
    define("desTitolo");
    x(desc);
    // This width stays in the record for all the styles after "des", so the amount columns are 750
    // wide too. Only the alignment changes, to "right" at "saldo", and it then holds through
    // "prec".
    style.attributes.SetFieldInt(kAttrWidth, descWidth);
    style.SetAttr(kAttrAlign, "wordbreak");
    define("des");
    x(balance);
    style.SetAttr(kAttrAlign, "right");
    define("saldo");
    x(currency);
    style.SetAttr(kAttrSize, "10");
    define("saldodiv");
    x(percent);
    style.SetAttr(kAttrSize, "9");
    define("perc");
    x(previous);
    style.SetAttr(kAttrSize, "10");
    define("prec");
}

void ReportBilancio::AddFirstPage() {
    // The first line is empty and only moves the text down by 400; the offset is cleared before
    // the real rows. Rows 1 and 2 are added even when empty, rows 3 and 4 only with text.
    ReportItem line = Make(kItemContent, nullptr, CStringA(), true);
    line.SetAttr(kAttrYOffset, "400");
    line.SetAttr(kAttrSize, "18");
    Add(line);
    line.SetAttr(kAttrYOffset, "");
    line.SetAttr(kAttrText, m_options.row1);
    Add(line);
    line.SetAttr(kAttrSize, "16");
    line.SetAttr(kAttrText, m_options.row2);
    Add(line);
    line.SetAttr(kAttrSize, "14");
    for (const CStringA* row : {&m_options.row3, &m_options.row4}) {
        if (!row->HasText()) continue;
        line.SetAttr(kAttrText, *row);
        Add(line);
    }
    Add(ReportItem(kItemPageBreak));
}

void ReportBilancio::AddPageHeader() {
    // One record for the four lines: "bold" set for Row 1 stays on the lines after it.
    ReportItem line = Make(kItemPageHeader, nullptr, CStringA(), true);
    const struct {
        const CStringA* text;
        const char* size;
    } rows[] = {{&m_options.row1, "16"},
                {&m_options.row2, "14"},
                {&m_options.row3, "12"},
                {&m_options.row4, "12"}};
    for (const auto& r : rows) {
        if (!r.text->HasText()) continue;
        // Compared by address, not by text. When Row 1 is empty it is skipped and bold is not set,
        // so the other rows print plain.
        if (r.text == &m_options.row1) line.SetAttr(kAttrFontStyle, "bold");
        line.SetAttr(kAttrSize, r.size);
        line.SetAttr(kAttrText, *r.text);
        Add(line);
    }
}

void ReportBilancio::CollectClassSums() {
    const DecimalFormat format = m_kind->GetAmountFormat();
    KDTabDati* table = m_kind->GetAccountsTable();
    for (int i = 0; i < m_accounts.RowCount(); ++i) {
        Step();
        TipoRiga* row = m_accounts.RowAt(i);
        TipoContiDoppia account(i);
        m_kind->ReadAccount(table, row, &account);
        const int klass = account.classNumber;
        // Turns the sign of liabilities, revenues and off-balance liabilities, so a balance of
        // -500 is summed and printed as 500. In class 2 only account rows are turned, in classes 4
        // and 6 every row. It must run once per copy of the rows: a second pass would turn the
        // signs back.
        if ((account.isAccount && klass == 2) || klass == 4 || klass == 6) {
            for (int field : {kBalance, static_cast<int>(conto::CurrencyBalance), kPrior})
                row->GetFieldStore().NegateField(field);
        }
        // Only account rows are added, so a group row carrying a total does not count its accounts
        // twice. The range test protects the index into the sums.
        if (account.isAccount && klass >= 0 && klass < kClasses) {
            for (int field : {kBalance, kPrior})
                m_classSums[klass].CalcFieldText(field, Field(*row, field), format, kCalcAdd);
        }
    }
}

void ReportBilancio::ComputeResults() {
    // The balance sheet goes first for both columns, because the profit and loss result is
    // compared with it.
    ComputeBalanceSheetResult(kBalance);
    ComputeBalanceSheetResult(kPrior);
    ComputeProfitLossResult(kBalance);
    ComputeProfitLossResult(kPrior);
}

void ReportBilancio::ComputeBalanceSheetResult(int column) {
    const DecimalFormat format = m_kind->GetAmountFormat();
    const CStringA assets = Field(m_classSums[1], column),
                   liabilities = Field(m_classSums[2], column);
    // Assets 1000 and liabilities 900 give a profit of 100 and a total of 1000; with the sides
    // exchanged, a loss of 100 and again 1000. The total is the larger side, and the result fills
    // the gap on the smaller one.
    CStringA d = Difference(assets, liabilities, format);
    // Stored with its sign, before the loss branch turns it, because the profit and loss result is
    // later compared with the signed figure.
    m_balanceResult.SetField(column, d);
    ContCampo* result = &m_profit;
    if (!IsNegative(d)) {
        m_profit.SetField(column, d);
        m_balanceTotal.SetField(column, assets);
    } else {
        d.ToggleSign();
        m_loss.SetField(column, d);
        m_balanceTotal.SetField(column, liabilities);
        result = &m_loss;
    }
    // The share exists for the current balance only and is measured against the balance sheet
    // total: 100 of 1000 gives 10.0.
    if (column == kBalance)
        result->SetField(kShare, FormatPercent(d, Field(m_balanceTotal, kBalance), 1000));
}

void ReportBilancio::ComputeProfitLossResult(int column) {
    const DecimalFormat format = m_kind->GetAmountFormat();
    const CStringA revenues = Field(m_classSums[4], column);
    // Revenues 900 less expenses 800 give 100, and the share is taken of the revenues: 11.1.
    const CStringA r = Difference(revenues, Field(m_classSums[3], column), format);
    m_profitLossResult.SetField(column, r);
    if (column == kBalance) m_profitLossResult.SetField(kShare, FormatPercent(r, revenues, 1000));
    // Comparing the texts is enough, since both results come from Difference in the same format. A
    // mismatch in the previous year is asked about only when that column is printed.
    if (r == Field(m_balanceResult, column)) return;
    if (column == kBalance)
        Ask(kQuestionReal);
    else if (m_options.previousYear)
        Ask(kQuestionPrevious);
}

void ReportBilancio::CheckTotalsTable() {
    // The totals row of the net result of the balance sheet, found by its group wherever a
    // sort has put it.
    CStringA stored;
    const int row = m_kind->FindTotalsRow(CStringA("01"));
    if (row >= 0 && m_kind->GetTotalsTable() != nullptr)
        m_kind->GetTotalsTable()->GetCellText(row, tot::Balance, stored);
    // With no totals row or no totals table, stored stays empty and agrees only with an empty
    // result, which is how zero is kept.
    if (stored != Field(m_balanceResult, kBalance)) Ask(kQuestionTotals);
}

void ReportBilancio::ComputeShares() {
    KDTabDati* table = m_kind->GetAccountsTable();
    for (int i = 0; i < m_accounts.RowCount(); ++i) {
        TipoRiga* row = m_accounts.RowAt(i);
        TipoContiDoppia account(i);
        m_kind->ReadAccount(table, row, &account);
        const int klass = account.classNumber;
        if (!account.isAccount || klass < 0 || klass >= kClasses) continue;
        // Assets and liabilities are measured against the balance sheet total, other classes
        // against their own sum. An expense of 200 in a class sum of 800 gets 25.0.
        const CStringA total = klass == 1 || klass == 2 ? Field(m_balanceTotal, kBalance)
                                                        : Field(m_classSums[klass], kBalance);
        // Written only into the copied account rows; rows that are not accounts are skipped and
        // get no share here.
        row->SetFieldText(kShare, FormatPercent(Field(*row, kBalance), total, 1000));
    }
}

CStringA ReportBilancio::FormatPercent(const CStringA& numerator, const CStringA& denominator,
                                       int limit) {
    // No figure, or a zero denominator, gives an empty text, which callers take as nothing to
    // print.
    if (!numerator.HasText() || !denominator.HasText()) return CStringA();
    const long double den = denominator.ToLongDouble();
    if (den == 0) return CStringA();
    const long double p = numerator.ToLongDouble() / den * 100;
    // The limit keeps the text within its column: with 1000, a ratio of 12 is 1200 percent and
    // prints as asterisks. A limit of 0 switches both tests off.
    if (limit > 0 && p >= limit) return CStringA("****");
    if (limit > 0 && p <= -limit) return CStringA("-****");
    if (p == 0) return CStringA();
    // Rounds to tenths before printing: 1 of 3 is 33.33, then 333 tenths, then "33.3". An exact
    // zero has already returned empty, while a tiny share prints as 0.0.
    const long double tenths = std::round(p * 10);  // halves away from zero
    if (tenths == 0) return CStringA("0.0");  // a share too small to show, not a negative zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1Lf", tenths / 10);
    return CStringA(buf);
}

// ---- sections ----

void ReportBilancio::AddSections() {
    // The order matters for two sections per page: classes 1 and 2, 3 and 4, 5 and 6 must follow
    // each other, since the first of a pair omits its page break and the second continues on that
    // page.
    if (m_options.assets) AddAssetsSection();
    if (m_options.liabilities) AddLiabilitiesSection();
    if (m_options.expenses) AddExpensesSection();
    if (m_options.revenues) AddRevenuesSection();
    if (m_options.offBalanceAssets) AddOffBalanceAssetsSection();
    if (m_options.offBalanceLiabilities) AddOffBalanceLiabilitiesSection();
}

void ReportBilancio::AddTitledSection(int klass, bool secondOnPage, bool breakAfter) {
    AddSectionHeading(klass, secondOnPage);
    AddAccountRows(klass);
    // The result goes on the side it completes: a loss under the assets, a profit under the
    // liabilities. It stands before the total because that total already includes it.
    if (klass == 1) AddResultLine(1);
    if (klass == 2) AddResultLine(2);
    AddClassTotal(klass);
    if (klass == 4) AddProfitLossResult();
    if (breakAfter) Add(ReportItem(kItemPageBreak));
}

void ReportBilancio::AddAssetsSection() {
    // The break is left out only when the liabilities really follow on the same page; otherwise
    // the next section would start on this one.
    AddTitledSection(1, false, !(m_options.liabilities && m_options.twoPerPage));
}
void ReportBilancio::AddLiabilitiesSection() {
    AddTitledSection(2, m_options.assets && m_options.twoPerPage, true);
}
void ReportBilancio::AddExpensesSection() {
    AddTitledSection(3, false, !(m_options.revenues && m_options.twoPerPage));
}
void ReportBilancio::AddRevenuesSection() {
    AddTitledSection(4, m_options.expenses && m_options.twoPerPage, true);
}
void ReportBilancio::AddOffBalanceAssetsSection() {
    AddTitledSection(5, false, !(m_options.offBalanceLiabilities && m_options.twoPerPage));
}
void ReportBilancio::AddOffBalanceLiabilitiesSection() {
    AddTitledSection(6, m_options.offBalanceAssets && m_options.twoPerPage, true);
}

void ReportBilancio::AddSectionHeading(int klass, bool secondOnPage) {
    const CStringA title = Text(kHeadingText[klass]);
    // Removes the heading of the section before, which would otherwise be joined by the new one.
    Add(ReportItem(kItemClearHeading));
    ReportItem head = Make(kItemHeading, "desTitolo", title);
    head.SetAttr(kAttrFontStyle, "bold");
    head.SetAttr(kAttrSize, "16");
    Add(head);
    auto bold = [](int kind, const char* style, const CStringA& text, bool end = false) {
        ReportItem item = Make(kind, style, text, end);
        item.SetAttr(kAttrFontStyle, "bold");
        return item;
    };
    Add(bold(kItemHeading, "saldo", m_options.balanceColumn));
    if (m_options.percentages) Add(bold(kItemHeading, "perc", CStringA("%")));
    if (m_options.previousYear) Add(bold(kItemHeading, "prec", m_options.previousColumn));
    // An empty item closes the heading line, because which of the optional columns comes last
    // depends on the options. The single space after it makes a line of its own below the
    // headings.
    Add(Make(kItemHeading, nullptr, CStringA(), true));
    Add(bold(kItemHeading, "saldo", CStringA(" "), true));
    if (!secondOnPage) return;
    // The page's heading was drawn for the first section: the title goes in the body.
    Add(Make(kItemContent, nullptr, CStringA(), true));
    ReportItem body = Make(kItemContent, "desTitolo", title, true);
    body.SetAttr(kAttrFontStyle, "bold");
    body.SetAttr(kAttrSize, "16");
    body.SetAttr(kAttrYOffset, "60");
    body.SetAttr(kAttrExtraHeight, "50");
    Add(body);
}

void ReportBilancio::AddAccountRows(int klass) {
    KDTabDati* table = m_kind->GetAccountsTable();
    const CStringA& basic = m_kind->GetDatiBase().DivisaBase;
    const ReportBilancioOpzioni& o = m_options;
    for (int i = 0; i < m_accounts.RowCount(); ++i) {
        Step();
        TipoRiga* row = m_accounts.RowAt(i);
        TipoContiDoppia account(i);
        m_kind->ReadAccount(table, row, &account);
        // Tests the class alone, not whether the row is an account, so group rows of the class are
        // printed as well.
        if (account.classNumber != klass) continue;
        const CStringA balance = Field(*row, kBalance), prior = Field(*row, kPrior);
        const bool moved =
            Field(*row, conto::Debit).HasText() || Field(*row, conto::Credit).HasText();
        // A row without balance is still printed if zero balances are wanted, if the previous year
        // is shown and has an amount, or if rows with transactions are wanted and it has a debit
        // or credit.
        if (!balance.HasText() && !o.zeroBalance && !(o.previousYear && prior.HasText()) &&
            !(o.withTransactions && moved))
            continue;
        const CStringA currency = Field(*row, conto::Currency);
        const CStringA currencyBalance = Field(*row, conto::CurrencyBalance);
        const bool currencyLine =
            o.foreignCurrency && currency != basic && currencyBalance.HasText();
        if (o.accountNumber) Add(Make(kItemContent, "numero", Field(*row, conto::Account)));
        // With a currency amount the description closes its line, so that amount starts the next
        // one and the balance stands beside it. Otherwise the balance follows on the description's
        // own line.
        Add(Make(kItemContent, "des", Field(*row, conto::Description), currencyLine));
        if (currencyLine) {
            CStringA text = currency;
            text += " ";
            text += WithThousands(currencyBalance);
            Add(Make(kItemContent, "saldodiv", text));
        }
        Add(Make(kItemContent, "saldo", AmountOrPlaceholder(row->GetFieldStore(), kBalance)));
        const CStringA share = Field(*row, kShare);
        if (o.percentages && share.HasText())
            Add(Make(kItemContent, "perc", share + CStringA("%")));
        // An empty previous amount stays blank here, while an empty balance gets the placeholder.
        if (o.previousYear) Add(Make(kItemContent, "prec", WithThousands(prior)));
        // Closes the line whichever optional columns were added.
        Add(Make(kItemContent, nullptr, CStringA(), true));
    }
}

void ReportBilancio::AddResultLine(int which) {
    const ContCampo& amount = which == 1 ? m_loss : m_profit;
    // Both results can appear in one report. With a profit of 100 now and a loss of 50 in the
    // previous year, the assets show the loss line with a placeholder and 50, the liabilities the
    // profit line with 100 and a placeholder.
    if (!Field(amount, kBalance).HasText() &&
        !(m_options.previousYear && Field(amount, kPrior).HasText()))
        return;
    ReportItem title = Make(kItemContent, "desTitolo", Text(which == 1 ? kTextLoss : kTextProfit));
    title.SetAttr(kAttrFontStyle, "bold");
    title.SetAttr(kAttrYOffset, SpacingOffset());
    Add(title);
    ReportItem value = Make(kItemContent, "saldo", AmountOrPlaceholder(amount, kBalance));
    value.SetAttr(kAttrFontStyle, "bold");
    Add(value);
    const CStringA share = Field(amount, kShare);
    if (m_options.percentages && share.HasText())
        Add(Make(kItemContent, "perc", share + CStringA("%")));
    // Added even without the previous year, with an empty text, because this item closes the line.
    ReportItem prior =
        Make(kItemContent, "prec",
             m_options.previousYear ? AmountOrPlaceholder(amount, kPrior) : CStringA(), true);
    prior.SetAttr(kAttrFontStyle, "bold");
    Add(prior);
}

void ReportBilancio::AddClassTotal(int klass) {
    // Assets and liabilities both print the balance-sheet total, the larger side.
    const ContCampo& amount = klass == 1 || klass == 2 ? m_balanceTotal : m_classSums[klass];
    auto total = [](const char* style, const CStringA& text, bool end = false) {
        ReportItem item = Make(kItemContent, style, text, end);
        item.SetAttr(kAttrFontStyle, "underline,bold");
        item.SetAttr(kAttrSize, "12");
        return item;
    };
    ReportItem title = total("desTitolo", Text(kTotalText[klass]));
    title.SetAttr(kAttrYOffset, SpacingOffset());
    Add(title);
    Add(total("saldo", AmountOrPlaceholder(amount, kBalance)));
    // As in the result line, the item is needed to close the line even when the previous year is
    // not printed.
    Add(total("prec", m_options.previousYear ? AmountOrPlaceholder(amount, kPrior) : CStringA(),
              true));
}

void ReportBilancio::AddProfitLossResult() {
    const bool previous = m_options.previousYear;
    const CStringA balance = Field(m_profitLossResult, kBalance),
                   prior = Field(m_profitLossResult, kPrior);
    if (!balance.HasText() && !(previous && prior.HasText())) return;
    // With one section per page the expenses are not in view beside the revenues, so their total
    // is repeated above the result.
    if (!m_options.twoPerPage) AddClassTotal(3);
    bool below = balance.ToLongDouble()<0, above = balance.ToLongDouble()> 0;
    if (previous) {
        below = below || prior.ToLongDouble() < 0;
        above = above || prior.ToLongDouble() > 0;
    }
    // The title covers both columns: 100 now and -50 before give the profit and loss text, -100
    // and -50 the loss text, and with no negative amount it is the profit text. The previous year
    // counts only when it is printed.
    const int titleTag = !below ? kTextProfit : (above ? kTextProfitAndLoss : kTextLoss);
    ReportItem title = Make(kItemContent, "desTitolo", Text(titleTag));
    title.SetAttr(kAttrFontStyle, "bold,underline");
    title.SetAttr(kAttrYOffset, SpacingOffset());
    Add(title);
    ReportItem value =
        Make(kItemContent, "saldo", AmountOrPlaceholder(m_profitLossResult, kBalance));
    value.SetAttr(kAttrFontStyle, "bold");
    Add(value);
    const CStringA share = Field(m_profitLossResult, kShare);
    if (m_options.percentages && share.HasText())
        Add(Make(kItemContent, "perc", share + CStringA("%")));
    if (previous) {
        ReportItem p = Make(kItemContent, "prec", AmountOrPlaceholder(m_profitLossResult, kPrior));
        p.SetAttr(kAttrFontStyle, "bold");
        Add(p);
    }
    // The columns before it are optional, so a separate empty item closes the line.
    Add(Make(kItemContent, nullptr, CStringA(), true));
}
