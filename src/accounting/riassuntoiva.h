// The VAT summary: fills the VAT report table from the transactions and the VAT codes, as
// a complete report, its totals only, or the blocks of some codes or groups. One object per
// run, on the caller's stack; the options are the RIASSUNTOIVA values of the base data.
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "base/indicetesti.h"
#include "tables/rigalist.h"

#include <vector>

class KDTabDati;
class KelCartella;
class ParamDDE;
class ServiziContDoppia;
class TipoRiga;

// Report kinds.
enum : int {
    kVatReportComplete = 0,
    kVatReportTotals = 1,
    kVatReportCodes = 2,
    kVatReportGroups = 3,
};

class RiassuntoIva {
public:
    // A non-empty single text replaces the codes or groups to report.
    RiassuntoIva(KelCartella* document, const DatiBaseConta& base, CStringA single);
    RiassuntoIva(const RiassuntoIva&) = delete;
    RiassuntoIva& operator=(const RiassuntoIva&) = delete;

    // Only the double-entry kind sets it: then the accounts give the VAT numbers and the
    // amounts are also converted into the second currency.
    void SetContDoppia(ServiziContDoppia* kind) { m_contDoppia = kind; }

    // The options dialog, the report, the report table shown. False when there is no window
    // or the dialog was cancelled.
    bool Run();
    // The options of a command-server request; false without a window or when the request
    // was refused (a book without VAT, an argument not valid, a code not in the table): its
    // error says why. A complete or totals report that left out a row of a code the table
    // lacks is built, and the request's error names the code.
    bool RunDde(ParamDDE& request);
    // Table 111 from the current options; false when a table it needs is missing.
    bool Build();

    // The options as the last run left them; callers keep them with the document.
    const DatiBaseConta& GetBaseData() const { return m_base; }
    DatiBaseConta& GetBaseData() { return m_base; }

private:
    bool ShowOptionsDialog();
    void ShowReport(int viewId);
    void PrepareReportTable();
    void CollectTransactions();
    void FillVatNumbers();
    CStringA VatNumberOf(CStringA account, bool asCostCentre);
    void SplitRecoverableDue();
    // taxable: the row's, as the pass read it.
    bool RowIsDue(const TipoRiga& row, const CStringA& taxable) const;
    bool CollectedIsDue(int index) const;
    bool HasCollectedRows(const CStringA& code, bool due) const;
    bool NamesGroup(const CStringA& group) const;
    // The rate the row's VAT was worked out at, when its code (codeAt, into m_codeRates) gives
    // another now (a row locked or protected before the code's rate changed): its place in
    // m_otherRates; -1 otherwise.
    int OtherRateOf(const TipoRiga& row, int codeAt);
    // onlyDue: -1 every row, else only the rows whose VAT is due (1) or recoverable (0);
    // sumInto: the total row they add into, when not the key; atRate: kAnyRate every row,
    // -1 the rows worked out at their code's rate, else those at that other rate.
    static constexpr int kAnyRate = -2;
    int AppendTransactions(const CStringA& key, bool byGroup, int onlyDue = -1,
                           const CStringA& sumInto = CStringA(), int atRate = kAnyRate);
    void BuildComplete();
    void BuildCompletePass(const RigaList& codes, bool due);
    void BuildSpecified(bool byGroup);
    void Totalize();
    // The first key two total rows of the report share, each such key told; empty when none.
    CStringA KeyOfTwoTotals() const;
    void AppendRow(const TipoRiga& row);
    void AppendSeparator();
    bool WithCurrency2() const;
    void ShowCurrency2Decimals();

    RigaList m_collected;
    std::vector<char> m_rowDue;  // per collected row: its VAT is due
    IndiceTesti m_codesWithDue;  // the codes of the collected rows at their rate, by their flag
    IndiceTesti m_codesWithRecoverable;
    std::vector<int> m_rowRate;          // per collected row: OtherRateOf
    IndiceTesti m_codeIndex;             // each code's first row, into m_codeRates
    struct TassoCodice {
        CStringA rate;                                      // the rate the code gives now
        bool listedDue = false, listedRecoverable = false;  // in m_codesWith…
    };
    std::vector<TassoCodice> m_codeRates;
    std::vector<CStringA> m_otherRates;  // the rates rows were worked out at that no code gives
    CStringA m_rowRateText;              // OtherRateOf's buffer
    struct BloccoAltroTasso {
        CStringA code;
        int rate;  // into m_otherRates
        bool due;
    };
    std::vector<BloccoAltroTasso> m_otherRateBlocks;  // each that has rows, as first met
    KDTabDati* m_transactions = nullptr;
    KDTabDati* m_report = nullptr;
    KDTabDati* m_codes = nullptr;
    KelCartella* m_document = nullptr;
    KDTabDati* m_accounts = nullptr;
    ServiziContDoppia* m_contDoppia = nullptr;
    DatiBaseConta m_base;
    DecimalFormat m_format;
    DecimalFormat m_format2;  // the second currency's figures, as they were rounded
    CStringA m_codeNotFound;  // the first code of a transaction left out for it
    CStringA m_totalsSlip;    // the first key the totalling told of (no such group, a loop)
};
