#include "accounting/riassuntoiva.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/datarichiesta.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/servizicontdoppia.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/numeroletto.h"
#include "base/paramdde.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stileriga.h"
#include "tables/strurigheestrai.h"
#include "tables/strurighesort.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Transactions and the report, beyond the shared columns.
constexpr int kDescription = 12;
constexpr int kCcThird = 22;
constexpr int kErrorMark = 23;
constexpr int kAcctDebit = 50;
constexpr int kAcctCredit = 51;
// Accounts.
constexpr int kAccount = 11;
constexpr int kAccountVatNumber = 40;

constexpr int kIdPreparing = 3130;
constexpr int kIdCodeNotFound = 5150;
constexpr int kIdTotalCode = 5120;
constexpr int kIdPercentageTotal = 5121;
constexpr int kIdTotalDue = 5122;
constexpr int kIdTotalRecoverable = 5123;
constexpr int kIdOverallTotal = 5124;
constexpr int kIdTotalGroup = 5125;
constexpr int kIdGroupNotFound = 5252;
constexpr int kIdKeyOfTwoTotals = 9944;
constexpr u32 kTotalRowKind = 2;
constexpr int kLargeTotalSize = 120;
// The amount columns of the transactions each kind totals.
constexpr int kFieldDoubleEntryAmount = 52;
constexpr int kFieldCashIncrease = 51, kFieldCashDecrease = 52;
constexpr int kFieldDeclarationAmount = 50;

// Marks a code's block at another rate in the codes a pass lists: a system field no column of
// the codes uses, below those a user may add.
constexpr int kOtherRateMark = 511;

const char* const kKeyDue = "_due_";
const char* const kKeyRecoverable = "_rec_";
const char* const kKeyOverall = "_tot_";
const char* const kKeySeparator = "  ";

CStringA WithoutMinus(CStringA code) {
    TakeMinusSign(code, 0);
    return code;
}

void Step() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

void ShowItemMessage(KDTabDati* table, const CStringA& item, int id, Posizione at) {
    if (MsgMgr* msg = GetMsgMgr()) msg->ShowItemMessageAt(table, item, id, at);
}

TipoRiga TotalRow(const CStringA& group, const CStringA& gr, const CStringA& description,
                  int style) {
    TipoRiga row;
    row.SetFieldText(kFieldReportGroup, group);
    row.SetFieldText(kFieldReportGr, gr);
    row.SetFieldText(kDescription, description);
    row.SetStyle(style);
    row.SetKind(kTotalRowKind);
    return row;
}

int LargeBold() { return MakeStyleNumber(kLargeTotalSize, true, false); }

}  // namespace

RiassuntoIva::RiassuntoIva(KelCartella* document, const DatiBaseConta& base, CStringA single)
    : m_document(document), m_base(base) {
    if (single.HasText()) m_base.SingoloText = single;
    if (document != nullptr) {
        m_transactions = document->FindTable(kIdTransactions);
        m_report = document->FindTable(kIdVatReport);
        m_codes = document->FindTable(kIdVatCodes);
        m_format = document->GetBasicData().DecimaliImporto;
    }
}

// The full view for a complete report, "Totals" for the others.
constexpr int kViewFull = 1;
constexpr int kViewTotals = 5;

bool RiassuntoIva::Run() {
    if (m_document == nullptr || m_document->GetMainWindow() == nullptr) return false;
    if (!ShowOptionsDialog()) return false;
    bool built = false;
    {
        // A row of a code the table lacks is listed in the Messages pane, not a box for each.
        const RigheNelPannello pane;
        built = Build();
    }
    if (built) ShowReport(m_base.TipoReport == kVatReportComplete ? kViewFull : kViewTotals);
    return true;
}

// Requests have always shown the views the other way round from the menu command, and
// programs that read the report rely on it.
bool RiassuntoIva::RunDde(ParamDDE& request) {
    if (m_document == nullptr || m_document->GetMainWindow() == nullptr) return false;
    // A book without VAT has no codes to report: said, not answered as done.
    if (m_transactions == nullptr || m_report == nullptr || m_codes == nullptr) {
        request.SetError(ParamDDE::kErrTableNotFound, CStringA());
        return false;
    }
    // Dates as a date cell reads them and a report type that is wholly one of the four; any
    // other text is refused with the request's own error, before anything is built.
    CStringA from, to;
    long long type = kVatReportComplete;
    if (!ReadRequestPeriod(request, 2, 3, from, to)) return false;
    if (const CStringA typed = request.GetParam(4);
        typed.HasText() &&
        !ReadWholeNumber(typed.View(), kVatReportComplete, kVatReportGroups, type)) {
        request.SetError(ParamDDE::kErrArgument, typed);
        return false;
    }
    SelezioneSalvata& options = m_base.riassuntoIva;
    options.PeriodoDataInizio = from;
    options.PeriodoDataFine = to;
    options.SoloPeriodo = options.PeriodoDataInizio.HasText() || options.PeriodoDataFine.HasText();
    m_base.TipoReport = static_cast<i32>(type);
    CStringA sort = request.GetParam(5);
    sort.MakeUpper();
    options.NcdCampoPerSort = kFieldTransDate;
    if (sort.HasText()) {
        int field = 0;
        if (m_report == nullptr ||
            (!m_report->GetColumnList().FindFieldByXmlName(sort, field) &&
             !m_report->GetColumnList().FindFieldByName(sort, field)))
            field = 0;
        options.NcdCampoPerSort = field;
    }
    // The codes or groups as the dialog reads them; one the table does not hold is refused
    // here, since nobody is at the screen to read the Messages pane about it.
    m_base.SingoloText = request.GetParam(6);
    m_base.SingoloText.MakeUpper();
    if (m_base.TipoReport == kVatReportCodes || m_base.TipoReport == kVatReportGroups) {
        const bool byGroup = m_base.TipoReport == kVatReportGroups;
        CStringA item;
        for (u32 i = 0; m_base.SingoloText.GetToken(i, ';', item); ++i) {
            item.Trim(' ');
            if (!item.HasText()) continue;
            int row = -1;
            const bool known =
                byGroup ? NamesGroup(item) : m_codes->FindRowByKey(kFieldVatCodeCode, item, row);
            if (!known) {
                request.SetError(ParamDDE::kErrArgument, item);
                return false;
            }
        }
    }
    if (Build()) ShowReport(m_base.TipoReport == kVatReportComplete ? kViewTotals : kViewFull);
    // A row of a code the table lacks is left out of the whole VAT, which the window tells at
    // the row: the report stays, its totals are no answer. The blocks of the codes or groups
    // asked for hold no such row.
    if (m_codeNotFound.HasText() &&
        (m_base.TipoReport == kVatReportComplete || m_base.TipoReport == kVatReportTotals))
        request.SetError(ParamDDE::kErrArgument, m_codeNotFound);
    // Totals the totalling could not make are none of any report: where it told why, so does
    // the answer.
    else if (m_totalsSlip.HasText())
        request.SetError(ParamDDE::kErrArgument, m_totalsSlip);
    return true;
}

bool RiassuntoIva::ShowOptionsDialog() {
    KelDataWindow* window = m_document->GetMainWindow();
    DlgCalcolaIva dialog(window != nullptr ? window->GetWindow() : nullptr);
    dialog.firstDate = GetColumnMinimum(m_transactions, kFieldTransDate);
    dialog.lastDate = GetColumnMaximum(m_transactions, kFieldTransDate);
    ListTableColumns(m_transactions, &dialog.sortChoices, true);
    SelezioneSalvata& options = m_base.riassuntoIva;
    dialog.codeText = m_base.SingoloText;
    dialog.startDate = options.PeriodoDataInizio;
    dialog.endDate = options.PeriodoDataFine;
    dialog.onlyPeriod = options.SoloPeriodo != 0;
    dialog.sortField = options.NcdCampoPerSort;
    if (dialog.Execute() != pl::IDOK) return false;
    m_base.SingoloText = dialog.codeText;
    m_base.TipoReport = dialog.reportKind;
    options.NcdCampoPerSort = dialog.sortField;
    options.SoloPeriodo = dialog.onlyPeriod ? 1 : 0;
    if (SmartFillPane* pane = GetSmartFillPane()) pane->Clear();
    options.PeriodoDataInizio = dialog.onlyPeriod ? dialog.startDate : dialog.firstDate;
    options.PeriodoDataFine = dialog.onlyPeriod ? dialog.endDate : dialog.lastDate;
    return true;
}

void RiassuntoIva::ShowReport(int viewId) {
    KelDataWindow* window = m_document->GetMainWindow();
    if (window == nullptr) return;
    window->ShowTable(kIdVatReport, viewId, -1, -1);
    if (KelDataView* view = window->GetCurrentView()) view->CalculateRowHeights(0);
}

bool RiassuntoIva::WithCurrency2() const {
    return m_contDoppia != nullptr && m_contDoppia->GetBaseData().conDivise != 0;
}

bool RiassuntoIva::Build() {
    if (m_transactions == nullptr || m_report == nullptr || m_codes == nullptr) return false;
    if (m_contDoppia != nullptr) {
        m_accounts = m_contDoppia->GetAccountsTable();
        m_contDoppia->RefreshCurrency2Rate();
        // The totals round as the rows were converted: with the decimals the rate gives now.
        m_base.formatoDivisa2 = m_contDoppia->GetBaseData().formatoDivisa2;
    }
    m_format2 = m_contDoppia != nullptr ? m_contDoppia->GetBaseData().Currency2FigureFormat()
                                        : m_base.formatoDivisa2;
    PrepareReportTable();
    if (WithCurrency2()) ShowCurrency2Decimals();
    CollectTransactions();
    FillVatNumbers();
    SplitRecoverableDue();
    if (m_base.TipoReport == kVatReportCodes) BuildSpecified(false);
    else if (m_base.TipoReport == kVatReportGroups) BuildSpecified(true);
    else BuildComplete();
    Totalize();
    ForEachRowOf(m_report->GetRows(), [](TipoRiga& row, int) { row.SetProtection(1); });
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(m_document, KelWinMgr::RefreshViewAndCaption, 0, 0);
    return true;
}

void RiassuntoIva::PrepareReportTable() {
    m_report->RemoveAllRows();
    m_report->SetReportBase(*m_transactions);
    m_report->SetVisible(true);
    const SelezioneSalvata& options = m_base.riassuntoIva;
    const CStringA period = FormatPeriod(options.PeriodoDataInizio, options.PeriodoDataFine);
    for (int f : std::initializer_list<int>{kFieldReportRecover, kFieldReportDue, kFieldReportBalance}) m_report->GetViews().SetColumnHeader2(f, period);
    m_report->SetPageTexts(CStringA(), period);
}

// The report has one second currency: its columns hold its figures with the decimals they were
// rounded to, so that whole yen do not read as 106.00 on the screen, on paper, in HTML or to
// another program. The book's foreign-amount format stays as it is.
void RiassuntoIva::ShowCurrency2Decimals() {
    for (int field :
         {kFieldReportTaxable2, kFieldReportRecover2, kFieldReportDue2, kFieldReportBalance2})
        m_report->GetViews().SetColumnDecimals(field, m_format2.decimals);
}

void RiassuntoIva::CollectTransactions() {
    m_collected.RemoveAll();
    m_codeNotFound.Clear();
    const CStringA& start = m_base.riassuntoIva.PeriodoDataInizio;
    const CStringA& end = m_base.riassuntoIva.PeriodoDataFine;
    WaitToolAccess progress(m_transactions->RowCount(), kIdPreparing);
    ForEachRowOf(m_transactions->GetRows(), [&](const TipoRiga& row, int index) {
        Step();
        const CStringA date = row.FieldText(kFieldTransDate);
        const CStringA code = WithoutMinus(row.FieldText(kFieldVatCode));
        if (!code.HasText()) return;
        if (start.HasText() && date.Less(start)) return;
        if (end.HasText() && date.Greater(end)) return;
        int codeRow = -1;
        if (!m_codes->FindRowByKey(kFieldVatCodeCode, code, codeRow)) {
            ShowItemMessage(m_transactions, code, kIdCodeNotFound, Posizione(index, -1));
            if (!m_codeNotFound.HasText()) m_codeNotFound = code;
            return;
        }
        TipoRiga copy(row);
        CStringA gr;
        m_codes->GetCellText(codeRow, kFieldVatCodeGr, gr);
        copy.SetFieldText(kFieldReportGr, gr);
        copy.SetOriginalRow(index);
        copy.SetPageBreak(false);
        m_collected.AddRow(copy);
    });
    if (m_base.riassuntoIva.NcdCampoPerSort > 0) {
        StruRigheSort spec;
        spec.keyField[0] = m_base.riassuntoIva.NcdCampoPerSort;
        m_collected.Sort(spec);
    }
}

// Cost-centre accounts are kept under a ';' in place of the '-' they are entered with.
CStringA RiassuntoIva::VatNumberOf(CStringA account, bool asCostCentre) {
    if (!account.HasText()) return CStringA();
    if (asCostCentre) TakeMinusSign(account, ';');
    CStringA number;
    m_accounts->GetCellTextByKey(kAccount, account, kAccountVatNumber, number);
    return number;
}

void RiassuntoIva::FillVatNumbers() {
    if (m_accounts == nullptr) return;
    WaitToolAccess progress(m_collected.RowCount(), kIdPreparing);
    ForEachRowOf(m_collected, [&](TipoRiga& row, int) {
        Step();
        const CStringA stored = row.FieldText(kFieldVatNumber);
        CStringA number = stored;
        if (!number.HasText()) number = VatNumberOf(row.FieldText(kCcThird), true);
        if (m_contDoppia != nullptr && !number.HasText())
            number = VatNumberOf(row.FieldText(kAcctDebit), false);
        if (m_contDoppia != nullptr && !number.HasText())
            number = VatNumberOf(row.FieldText(kAcctCredit), false);
        if (number.HasText() && number != stored) row.SetFieldText(kFieldVatNumber, number);
    });
}

// A row's VAT was computed, and posted, with the code as it was then: a locked row keeps that
// even when the code's Due flag changed since, so the row's own copy of the flag decides.
// Only a row that holds no computed VAT at all reads the code's flag.
bool RiassuntoIva::RowIsDue(const TipoRiga& row, const CStringA& taxable) const {
    if (row.FieldText(kFieldVatIsDueCopy).HasText()) return true;
    if (taxable.HasText()) return false;
    for (int f : std::initializer_list<int>{kFieldVatAmount, kFieldVatPosted, kFieldVatRate,
                                            kFieldVatAccount})
        if (row.FieldText(f).HasText()) return false;
    CStringA isDue;
    m_codes->GetCellTextByKey(kFieldVatCodeCode, WithoutMinus(row.FieldText(kFieldVatCode)),
                              kFieldVatCodeDue, isDue);
    return isDue.HasText();
}

int RiassuntoIva::OtherRateOf(const TipoRiga& row, int codeAt) {
    if (codeAt < 0) return -1;
    // Read into one buffer for the whole pass, and compared without a copy: the report reads
    // every row's rate, and a text made per row cost it time.
    row.GetFieldText(kFieldVatRate, m_rowRateText);
    std::string_view rate = m_rowRateText.View();
    if (!rate.empty() && rate.front() == '-') rate.remove_prefix(1);
    if (rate.empty()) return -1;
    const CStringA& codeRate = m_codeRates[static_cast<size_t>(codeAt)].rate;
    if (rate == codeRate.View()) return -1;
    const CStringA rateText(std::string(rate).c_str());
    const long double value = rateText.ToLongDouble();
    if (value == codeRate.ToLongDouble()) return -1;
    for (size_t i = 0; i < m_otherRates.size(); ++i)
        if (m_otherRates[i].ToLongDouble() == value) return static_cast<int>(i);
    m_otherRates.push_back(rateText);
    return static_cast<int>(m_otherRates.size()) - 1;
}

void RiassuntoIva::SplitRecoverableDue() {
    WaitToolAccess progress(m_collected.RowCount(), kIdPreparing);
    m_rowDue.assign(static_cast<size_t>(m_collected.RowCount()), 0);
    m_rowRate.assign(static_cast<size_t>(m_collected.RowCount()), -1);
    m_codesWithDue = IndiceTesti();
    m_codesWithRecoverable = IndiceTesti();
    m_codeIndex = IndiceTesti();
    m_codeRates.clear();
    m_otherRates.clear();
    m_otherRateBlocks.clear();
    ForEachRowOf(m_codes->GetRows(), [&](const TipoRiga& codeRow, int) {
        const CStringA code = codeRow.FieldText(kFieldVatCodeCode);
        if (!code.HasText() || m_codeIndex.Find(code.View()) >= 0) return;
        m_codeIndex.Add(code.View(), static_cast<int>(m_codeRates.size()));
        m_codeRates.push_back({codeRow.FieldText(kFieldVatCodePercent)});
    });
    ForEachRowOf(m_collected, [&](TipoRiga& row, int index) {
        Step();
        CStringA taxable = row.FieldText(kFieldVatTaxable);
        CStringA posted = row.FieldText(kFieldVatPosted);
        CStringA code = row.FieldText(kFieldVatCode);
        const bool negative = TakeMinusSign(code, 0);
        const bool due = RowIsDue(row, taxable);
        m_rowDue[static_cast<size_t>(index)] = due ? 1 : 0;
        const int codeAt = m_codeIndex.Find(code.View());
        const int otherRate = OtherRateOf(row, codeAt);
        m_rowRate[static_cast<size_t>(index)] = otherRate;
        if (otherRate < 0) {
            // A code once listed is not looked up again.
            bool* listed = nullptr;
            if (codeAt >= 0) {
                TassoCodice& entry = m_codeRates[static_cast<size_t>(codeAt)];
                listed = due ? &entry.listedDue : &entry.listedRecoverable;
            }
            if (listed == nullptr || !*listed) {
                IndiceTesti& codes = due ? m_codesWithDue : m_codesWithRecoverable;
                if (codes.Find(code.View()) < 0) codes.Add(code.View(), index);
                if (listed != nullptr) *listed = true;
            }
        } else if (std::none_of(m_otherRateBlocks.begin(), m_otherRateBlocks.end(),
                                [&](const BloccoAltroTasso& b) {
                                    return b.rate == otherRate && b.due == due && b.code == code;
                                })) {
            m_otherRateBlocks.push_back({code, otherRate, due});
        }
        // The VAT amount stays as the transaction holds it, due VAT below zero and a credit
        // note's opposite: signed by one rule, each code's total is the VAT of its rows. The
        // due and recoverable columns read what is owed and what is claimed.
        posted.MakePositive();
        if (negative) {
            taxable.MakeNegative();
            row.SetFieldText(kFieldVatTaxable, taxable);
            posted.MakeNegative();
        }
        row.SetFieldText(due ? kFieldReportDue : kFieldReportRecover, posted);
        if (WithCurrency2()) {
            const CStringA& basic = m_contDoppia->GetBaseData().DivisaBase;
            CStringA taxable2, vat2;
            m_contDoppia->ConvertToCurrency2(basic, taxable, taxable, taxable2);
            m_contDoppia->ConvertToCurrency2(basic, posted, posted, vat2);
            // They come written with the foreign-amount format's decimals, zeros past their own.
            DropZerosPast(taxable2, m_format2.decimals);
            DropZerosPast(vat2, m_format2.decimals);
            row.SetFieldText(kFieldReportTaxable2, taxable2);
            row.SetFieldText(due ? kFieldReportDue2 : kFieldReportRecover2, vat2);
        }
        // Rows the checks found in error keep their texts but add nothing up.
        CStringA mark;
        row.GetEnteredText(kErrorMark, mark);
        if (row.FieldText(kErrorMark).HasText() || mark.HasText())
            for (int f : std::initializer_list<int>{kFieldVatTaxable, kFieldVatAmount, kFieldReportDue, kFieldReportRecover, kFieldReportTaxable2, kFieldReportDue2,
                          kFieldReportRecover2})
                row.RemoveField(f);
    });
}

void RiassuntoIva::AppendRow(const TipoRiga& row) { m_report->GetRows().AddRow(row); }

void RiassuntoIva::AppendSeparator() {
    TipoRiga separator;
    separator.SetFieldText(kFieldReportGroup, kKeySeparator);
    AppendRow(separator);
}

bool RiassuntoIva::CollectedIsDue(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_rowDue.size() &&
           m_rowDue[static_cast<size_t>(index)] != 0;
}

int RiassuntoIva::AppendTransactions(const CStringA& key, bool byGroup, int onlyDue,
                                     const CStringA& sumInto, int atRate) {
    CStringA balance, balance2;
    const bool currency2 = WithCurrency2();
    const DecimalFormat format2 = currency2 ? m_format2 : m_format;
    int appended = 0;
    ForEachRowOf(m_collected, [&](const TipoRiga& collected, int index) {
        const bool match = byGroup ? collected.FieldText(kFieldReportGr) == key
                                   : WithoutMinus(collected.FieldText(kFieldVatCode)) == key;
        if (!match) return;
        if (onlyDue >= 0 && CollectedIsDue(index) != (onlyDue != 0)) return;
        if (atRate != kAnyRate && m_rowRate[static_cast<size_t>(index)] != atRate) return;
        TipoRiga row(collected);
        row.SetFieldText(kFieldReportGr, sumInto.HasText() ? sumInto : key);
        row.SetFieldText(kFieldReportBalance, balance);
        row.CalcField(kFieldReportBalance, row.FieldText(kFieldReportRecover), m_format, kCalcAdd);
        row.CalcField(kFieldReportBalance, row.FieldText(kFieldReportDue), m_format, kCalcSubtract);
        balance = row.FieldText(kFieldReportBalance);
        if (currency2) {
            row.SetFieldText(kFieldReportBalance2, balance2);
            row.CalcField(kFieldReportBalance2, row.FieldText(kFieldReportRecover2), format2, kCalcAdd);
            row.CalcField(kFieldReportBalance2, row.FieldText(kFieldReportDue2), format2, kCalcSubtract);
            balance2 = row.FieldText(kFieldReportBalance2);
        }
        AppendRow(row);
        ++appended;
    });
    return appended;
}

void RiassuntoIva::BuildComplete() {
    // A code entered twice is one code: the rows' VAT was computed with its first row, and a
    // second pass over it would count its transactions again.
    RigaList codes;
    IndiceTesti seen;
    ForEachRowOf(m_codes->GetRows(), [&](const TipoRiga& codeRow, int index) {
        const CStringA code = codeRow.FieldText(kFieldVatCodeCode);
        if (code.HasText() && seen.Find(code.View()) >= 0) return;
        if (code.HasText()) seen.Add(code.View(), index);
        codes.AddRow(codeRow);
    });
    StruRigheSort spec;
    spec.keyField[0] = kFieldVatCodeDue;
    spec.ascending[0] = 0;
    spec.keyKind[0] = 5;
    spec.keyField[1] = kFieldVatCodePercent;
    spec.keyKind[1] = 1;
    codes.Sort(spec);
    BuildCompletePass(codes, true);
    BuildCompletePass(codes, false);
    AppendRow(TotalRow(kKeyOverall, CStringA(), m_document->LoadString(kIdOverallTotal),
                       LargeBold()));
    AppendSeparator();
}

void RiassuntoIva::BuildCompletePass(const RigaList& allCodes, bool due) {
    const CStringA prefix = due ? kKeyDue : kKeyRecoverable;
    // A code belongs to the pass of its flag; rows that hold the other flag (locked before the
    // flag changed) are summed where they were posted, under the same code, among its rate.
    RigaList codes;
    ForEachRowOf(allCodes, [&](const TipoRiga& codeRow, int) {
        const CStringA code = codeRow.FieldText(kFieldVatCodeCode);
        if (!code.HasText()) return;
        if (codeRow.FieldText(kFieldVatCodeDue).HasText() == due || HasCollectedRows(code, due))
            codes.AddRow(codeRow);
        // Rows worked out at a rate the code no longer gives are headed by that rate, in a
        // block of the code of their own.
        for (const BloccoAltroTasso& block : m_otherRateBlocks) {
            if (block.due != due || block.code != code) continue;
            TipoRiga atRate(codeRow);
            atRate.SetFieldText(kFieldVatCodePercent,
                                m_otherRates[static_cast<size_t>(block.rate)]);
            CStringA mark;
            mark.SetInt(block.rate + 1, false);
            atRate.SetFieldText(kOtherRateMark, mark);
            codes.AddRow(atRate);
        }
    });
    StruRigheSort byRate;
    byRate.keyField[0] = kFieldVatCodePercent;
    byRate.keyKind[0] = 1;
    codes.Sort(byRate);
    CStringA previousRate = "xxx";
    bool open = false;
    TipoRiga pending;
    auto closeBlock = [&]() {
        AppendRow(pending);
        AppendSeparator();
    };
    ForEachRowOf(codes, [&](const TipoRiga& codeRow, int) {
        const CStringA code = codeRow.FieldText(kFieldVatCodeCode);
        CStringA rate = codeRow.FieldText(kFieldVatCodePercent);
        if (!rate.HasText()) rate = "0.0";
        if (open && rate != previousRate) closeBlock();
        previousRate = rate;
        open = true;
        pending = TotalRow(prefix + rate, prefix,
                           m_document->LoadString(kIdPercentageTotal) + rate + "%",
                           BoldStyleNumber());
        // In the other pass, or at another rate, the code's block needs a key of its own to be
        // totalled apart, and one no rate's total takes (a code named "10" beside codes at
        // 10 %): no rate holds an "@".
        const bool ownPass = codeRow.FieldText(kFieldVatCodeDue).HasText() == due;
        const CStringA mark = codeRow.FieldText(kOtherRateMark);
        const int atRate = mark.HasText() ? mark.ToInt() - 1 : -1;
        CStringA blockKey = ownPass ? code : prefix + code + "@";
        if (atRate >= 0) blockKey = prefix + code + "@" + rate;
        AppendTransactions(code, false, due ? 1 : 0, blockKey, atRate);
        AppendRow(TotalRow(blockKey, prefix + rate,
                           m_document->LoadString(kIdTotalCode) + code + " " +
                               codeRow.FieldText(kFieldVatCodeDescription),
                           BoldStyleNumber()));
    });
    if (open) closeBlock();
    AppendRow(TotalRow(prefix, kKeyOverall,
                       m_document->LoadString(due ? kIdTotalDue : kIdTotalRecoverable),
                       LargeBold()));
    AppendSeparator();
}

bool RiassuntoIva::HasCollectedRows(const CStringA& code, bool due) const {
    return (due ? m_codesWithDue : m_codesWithRecoverable).Find(code.View()) >= 0;
}

// A group is a row of its own, or the Gr of the codes it gathers when that row is missing.
bool RiassuntoIva::NamesGroup(const CStringA& group) const {
    const RigaList& rows = m_codes->GetRows();
    int row = -1;
    return rows.FindRow(kFieldVatCodeGroup, group, row) ||
           rows.FindRow(kFieldVatCodeGr, group, row);
}

void RiassuntoIva::BuildSpecified(bool byGroup) {
    const int keyField = byGroup ? kFieldVatCodeGroup : kFieldVatCodeCode;
    const CStringA totalText = m_document->LoadString(byGroup ? kIdTotalGroup : kIdTotalCode);
    CStringA item;
    bool first = true;
    IndiceTesti reported;
    for (u32 i = 0; m_base.SingoloText.GetToken(i, ';', item); ++i) {
        // "V77; V25" names V25: the blanks around an item are no part of it.
        item.Trim(' ');
        // An empty item (a doubled or trailing ';') names nothing to report.
        if (!item.HasText()) continue;
        // Blocks are totalled by their key: a second block of an item named again would give
        // the first its rows twice and stay empty itself.
        if (reported.Find(item.View()) >= 0) continue;
        reported.Add(item.View(), static_cast<int>(i));
        if (!first) AppendRow(TipoRiga());
        first = false;
        AppendTransactions(item, byGroup);
        CStringA description;
        const bool found =
            m_codes->GetCellTextByKey(keyField, item, kFieldVatCodeDescription, description);
        if (!byGroup && !found) ShowItemMessage(m_codes, item, kIdCodeNotFound, Posizione(-1, -1));
        if (byGroup && !NamesGroup(item))
            ShowItemMessage(m_codes, item, kIdGroupNotFound, Posizione(-1, -1));
        AppendRow(TotalRow(item, CStringA(), totalText + item + " " + description,
                           BoldStyleNumber()));
    }
}

CStringA RiassuntoIva::KeyOfTwoTotals() const {
    IndiceTesti keys, told;
    keys.Add(kKeySeparator, -1);
    CStringA first;
    ForEachRowOf(std::as_const(m_report->GetRows()), [&](const TipoRiga& row, int index) {
        if (row.GetKind() != kTotalRowKind) return;
        const CStringA key = row.FieldText(kFieldReportGroup);
        if (keys.Find(key.View()) < 0) {
            keys.Add(key.View(), index);
            return;
        }
        if (told.Find(key.View()) >= 0) return;
        told.Add(key.View(), index);
        ShowItemMessage(m_report, key, kIdKeyOfTwoTotals, Posizione(-1, -1));
        if (!first.HasText()) first = key;
    });
    return first;
}

void RiassuntoIva::Totalize() {
    TotalizeColumn columns[kTotalizeColumns];
    int n = 0;
    auto add = [&](int field, DecimalFormat format) { columns[n++] = {field, format}; };
    switch (m_base.codiceTipo) {
    case kKindDoubleEntry: add(kFieldDoubleEntryAmount, m_format); break;
    case kKindCashBook:
        add(kFieldCashIncrease, m_format);
        add(kFieldCashDecrease, m_format);
        break;
    case kKindVatDeclaration: add(kFieldDeclarationAmount, m_format); break;
    default: break;
    }
    for (int f : std::initializer_list<int>{kFieldVatTaxable, kFieldVatAmount, kFieldReportRecover, kFieldReportDue}) add(f, m_format);
    for (int f :
         std::initializer_list<int>{kFieldReportTaxable2, kFieldReportDue2, kFieldReportRecover2})
        add(f, m_format2);
    // A code named as one of the report's own totals ("_due_8" beside the codes due at 8 %,
    // "_tot_") shares its key: the code's rows would be summed under that total, or the
    // total's under the code. Other programs read the totals by those keys, so they stay: such
    // a report has no totals, and the code is told, as a loop of groups is.
    const CStringA sharedKey = KeyOfTwoTotals();
    m_totalsSlip = sharedKey.HasText() ? sharedKey
                                       : TotalizeGroups(m_report, kFieldReportGroup,
                                                        kFieldReportGr, columns, true, true, 0);
    if (m_base.TipoReport == kVatReportTotals) {
        StruRigheEstrai withGroup;
        withGroup.field = kFieldReportGroup;
        withGroup.op = StruRigheEstrai::NonVuoto;
        m_report->ExtractRows(withGroup);
    }
    if (sharedKey.HasText()) return;
    int total = -1;
    if (!m_report->FindRowByKey(kFieldReportGroup, kKeyOverall, total)) return;
    // A balance is recoverable less due; when either write is refused the cell is emptied
    // rather than left holding half the sum. The table has said why.
    auto balance = [&](int result, int recover, int due, DecimalFormat format) {
        CStringA text;
        m_report->GetCellText(total, recover, text);
        bool ok = m_report->SetCellText(total, result, text);
        m_report->GetCellText(total, due, text);
        ok = ok && m_report->CalcCell(total, result, text, format, kCalcSubtract);
        if (!ok) (void)m_report->CalcCell(total, result, CStringA(), format, kCalcRemove);
        return ok;
    };
    if (!balance(kFieldReportBalance, kFieldReportRecover, kFieldReportDue, m_format)) return;
    TipoDefCampo def;
    if (m_report->GetFieldDef(kFieldReportBalance2, def))
        (void)balance(kFieldReportBalance2, kFieldReportRecover2, kFieldReportDue2, m_format2);
}
