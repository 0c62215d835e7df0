// The accounting commands that other programs send through the command server.
#include "accounting/datarichiesta.h"
#include "accounting/keptcardselection.h"
#include "accounting/riassuntoiva.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "base/paramdde.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/servizireport.h"
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"

#include <climits>

namespace {

constexpr int kIdExternalReport = 151;
constexpr int kIdExternalReportName = 9192;
constexpr int kIdPreparing = 3130;  // "Data preparation"
constexpr u32 kIdBalanceDiffers = 5154;  // the card and the account disagree

// A column by XML name, else by column name, upper-cased first; 0 when neither.
int FindColumn(const KDTabDati* table, CStringA name) {
    name.MakeUpper();
    int field = 0;
    if (table == nullptr) return 0;
    const ColonnaList& columns = table->GetColumnList();
    if (!columns.FindFieldByXmlName(name, field) && !columns.FindFieldByName(name, field)) field = 0;
    return field;
}

// An option is a whole number, true when not 0; empty is false. Anything else is no option:
// the request is refused with the text, not read by its first digits.
bool ReadOption(ParamDDE& request, int n, u8& option) {
    const CStringA text = request.GetParam(n);
    long long value = 0;
    if (!text.HasText()) {
        option = 0;
        return true;
    }
    if (!ReadWholeNumber(text.View(), LLONG_MIN, LLONG_MAX, value)) {
        request.SetError(ParamDDE::kErrArgument, text);
        return false;
    }
    option = value != 0 ? 1 : 0;
    return true;
}

}  // namespace

bool ContDoppiaBase::ExecuteDdeCommand(ParamDDE* request) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || request == nullptr) return false;
    // Only the card choices are put back: what a recalculation produced must stay beside
    // the tables it recalculated.
    const KeptCardSelection kept(m_datiBase);
    const CStringA command = request->GetCommand();
    if (command == "ACC_ACCOUNTCARD") {
        request->SetDone(true);
        CStringA account = request->GetParam(2);
        account.MakeUpper();
        CStringA from, to;
        if (!ReadRequestPeriod(*request, 3, 4, from, to)) return false;
        // A card of no account would be answered as done with a title that says so, which the
        // program that asked never sees.
        int accountRow = -1;
        if (m_conti == nullptr || !m_conti->FindRowByKey(conto::Account, account, accountRow)) {
            request->SetError(ParamDDE::kErrArgument, account);
            return false;
        }
        SelezioneSalvata& one = m_datiBase.schedaUna;
        one.PeriodoDataInizio = from;
        one.PeriodoDataFine = to;
        one.SoloPeriodo = one.PeriodoDataInizio.HasText() || one.PeriodoDataFine.HasText() ? 1 : 0;
        const CStringA sort = request->GetParam(5);
        one.NcdCampoPerSort = sort.HasText() ? FindColumn(m_schedaConto, sort) : mov::Date;
        m_datiBase.UseOneCardSelection();
        if (m_schedaConto != nullptr) m_schedaConto->SetVisible(true);
        // The card's passes and its rows' heights under one bar, which never leaves them and
        // names the account throughout.
        WaitToolAccess progress(0, LoadResString(kIdPreparing) + " : " + account);
        // A card whose balance the account does not show is built all the same, and the
        // answer says so: the pane, where the card tells it, is no one's to read.
        const u8 wasToRecalculate = m_datiBase.DeveRicalcolareTutto;
        m_datiBase.DeveRicalcolareTutto = 0;
        BuildAccountCard(account);
        if (m_datiBase.DeveRicalcolareTutto != 0)
            request->SetError(ParamDDE::kErrArgument, kIdBalanceDiffers, account);
        m_datiBase.DeveRicalcolareTutto |= wasToRecalculate;
        window->ShowTable(kIdAccountCard, -1, -1, -1);
        if (KelDataView* view = window->GetCurrentView()) {
            // The heights take the rest of the bar, whatever the card's passes left of it.
            if (WaitTool* tool = GetWaitTool()) tool->Expect(0);
            view->CalculateRowHeights(0);
        }
        if (KelWinMgr* windows = GetWinMgr())
            windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
        return true;
    }
    if (command == "ACC_EXTERNALREPORT") {
        request->SetDone(true);
        ProspettoParam param;
        if (!ReadOption(*request, 4, param.OpzioneSaldoZero) ||
            !ReadOption(*request, 5, param.OpzioneSenzaMovimento) ||
            !ReadOption(*request, 6, param.OpzioneSoloTotali) ||
            !ReadOption(*request, 7, param.OpzioneSegnalaMancaRagr))
            return false;
        KDTabDati* result = doc->CreateDerivedTable(kIdExternalReport, kIdAccounts);
        if (result != nullptr) {
            if (const KDTabDati* accounts = doc->FindTable(kIdAccounts))
                result->SetReportBase(*accounts);
            result->SetNamesFromResource(kIdExternalReportName);
        }
        param.fileName = request->GetParam(2);
        param.NcdCampoConti = FindColumn(result, request->GetParam(3));
        ServiziReportContDoppia* reports = GetServiziReportContDoppia();
        if (result == nullptr || reports == nullptr) {
            request->SetDone(false);
            return false;
        }
        // A definition that is missing or is no report builds nothing: the request says why
        // rather than answering as done. A report built over a slip is kept, as the window
        // keeps it, but its total is no answer: the slip is named.
        CStringA slip;
        switch (reports->RunExternalReport(*this, param, slip)) {
        case EsitoProspetto::Built:
            if (slip.HasText()) request->SetError(ParamDDE::kErrArgument, slip);
            return true;
        case EsitoProspetto::DefinitionMissing:
            request->SetError(ParamDDE::kErrFileNotFound, CStringA());
            return false;
        case EsitoProspetto::NotADefinition: break;
        }
        request->SetError(ParamDDE::kErrArgument, param.fileName);
        return false;
    }
    // Groups of the accounts that sum into each other are left without totals, which the pane
    // tells: so does the answer.
    m_chartSlip.Clear();
    const auto tellChartSlip = [&] {
        if (m_chartSlip.HasText()) request->SetError(ParamDDE::kErrArgument, m_chartSlip);
        return true;
    };
    if (command == "ACC_BALANCEPERIOD") {
        request->SetDone(true);
        CStringA from, to;
        if (!ReadRequestPeriod(*request, 2, 3, from, to)) return false;
        CalculatePeriodBalances(from, to);
        return tellChartSlip();
    }
    if (command == "ACC_RECALCULATESIMPLE") {
        request->SetDone(true);
        RecalculateAccountGroups();
        return tellChartSlip();
    }
    if (command == "ACC_RECALCULATEALL") {
        request->SetDone(true);
        RecheckAccounting();
        return tellChartSlip();
    }
    if (command == "ACC_VATREPORT") {
        request->SetDone(true);
        RiassuntoIva summary(doc, m_datiBase, CStringA());
        summary.SetContDoppia(this);
        return summary.RunDde(*request);
    }
    return false;
}
