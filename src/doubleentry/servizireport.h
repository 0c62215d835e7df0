// What the double-entry kind asks of the accounting reports, which sit above it: the reports
// subsystem installs its implementation at start-up. Without one every request answers false
// and changes nothing.
#pragma once
#include "base/cstringa.h"

class ContDoppiaBase;
class RigaList;

// The settings of one external report; stored among the document's parameter rows under
// "PROSPETTI", one numbered section per report.
struct ProspettoParam {
    CStringA fileName;
    int reportNumber = 0;   // -1: not tied to a stored section
    int NcdCampoConti = 0;  // the account column that holds the grouping
    u8 OpzioneSaldoZero = 0;
    u8 OpzioneSenzaMovimento = 0;
    u8 OpzioneSoloTotali = 0;
    u8 OpzioneSegnalaMancaRagr = 1;

    void Clear() { *this = ProspettoParam(); }
    // Section number, or -1 for the current report; false (and cleared) when that section
    // does not exist.
    bool Load(const RigaList& parameters, int number);
    // Writes the section and makes it the current report.
    bool Save(RigaList& parameters) const;
};

// What became of a run of an external report.
enum class EsitoProspetto : u8 { Built, DefinitionMissing, NotADefinition };

class ServiziReportContDoppia {
public:
    virtual ~ServiziReportContDoppia() = default;
    // Writes the whole accounting as one HTML file; true when it was written.
    virtual bool ArchiveAsHtml(ContDoppiaBase& kind) = 0;
    // Fills the account card (table 120) for an account or a cost centre.
    virtual bool BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) = 0;
    // Asks for the account when it is empty, builds its card and shows it.
    virtual bool ShowAccountCard(ContDoppiaBase& kind, const CStringA& account) = 0;
    // Recomputes the period columns of the accounts from the transactions of the period.
    virtual bool CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start,
                                       const CStringA& end) = 0;
    // A report or year-end command of the kind's menus (external report, balance sheets,
    // export, import, new year, reloading last year's balances); false when not done.
    virtual bool RunCommand(ContDoppiaBase& /*kind*/, int /*commandId*/) { return false; }
    // Loads the report definition into the result table 151 and fills it from the accounts;
    // when the file is missing or not a report (a file that cannot be read as a definition),
    // says so after the loader's message and builds nothing. slip gets the first group or
    // account that a built report told as leaving a total wrong, else is emptied.
    virtual EsitoProspetto RunExternalReport(ContDoppiaBase& /*kind*/,
                                             const ProspettoParam& /*param*/, CStringA& slip) {
        slip.Clear();
        return EsitoProspetto::NotADefinition;
    }
};

// Not owned; null removes it. Answers the one it replaces.
ServiziReportContDoppia* SetServiziReportContDoppia(ServiziReportContDoppia* services);
ServiziReportContDoppia* GetServiziReportContDoppia();
inline ServiziReportContDoppia* InstallGlobal(ServiziReportContDoppia* services) {
    return SetServiziReportContDoppia(services);
}
