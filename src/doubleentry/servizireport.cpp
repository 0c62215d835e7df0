/*
 * Keeps the pointer through which the double-entry kind reaches the reports, and moves one
 * report's settings between ProspettoParam and the parameter rows. Save also records the report's
 * number as the current one, which Load follows when it is given -1.
 */
#include "doubleentry/servizireport.h"

#include "tables/rigalist.h"

namespace {
ServiziReportContDoppia* g_reports = nullptr;
}

ServiziReportContDoppia* SetServiziReportContDoppia(ServiziReportContDoppia* services) {
    ServiziReportContDoppia* previous = g_reports;
    g_reports = services;
    return previous;
}

ServiziReportContDoppia* GetServiziReportContDoppia() { return g_reports; }

namespace {

const char* const kReportsKey = "PROSPETTI";

CStringA SectionKey(int number) {
    CStringA text;
    text.SetInt(number, true);
    return text;
}

}  // namespace

bool ProspettoParam::Load(const RigaList& parameters, int number) {
    Clear();
    // Without a stored IndexScelta, section 0 is tried. With 3 stored there, Load(-1) reads the
    // same section as Load(3).
    if (number == -1) {
        int current = 0;
        if (parameters.GetParameterInt(current, kReportsKey, "COMUNE", "IndexScelta"))
            number = current;
        else
            number = 0;
    }
    const CStringA section = SectionKey(number);
    CStringA inUse;
    // The number is taken over only past this test, so after a failure reportNumber is the cleared
    // 0, not the number asked for; only the return value tells that apart from a loaded section 0.
    if (!parameters.GetParameter(inUse, kReportsKey, section, "InUse") || !inUse.HasText())
        return false;
    reportNumber = number;
    parameters.GetParameterInt(NcdCampoConti, kReportsKey, section, "NcdCampoConti");
    parameters.GetParameter(fileName, kReportsKey, section, "FileName");
    const struct {
        const char* key;
        u8* option;
    } options[] = {{"OpzioneSaldoZero", &OpzioneSaldoZero},
                   {"OpzioneSenzaMovimento", &OpzioneSenzaMovimento},
                   {"OpzioneSoloTotali", &OpzioneSoloTotali},
                   {"OpzioneSegnalaMancaRagr", &OpzioneSegnalaMancaRagr}};
    // An option whose key is not found keeps its default from Clear: OpzioneSegnalaMancaRagr stays
    // 1, the others 0.
    for (const auto& o : options) {
        CStringA value;
        if (parameters.GetParameter(value, kReportsKey, section, o.key))
            *o.option = value.HasText() ? 1 : 0;
    }
    return true;
}

bool ProspettoParam::Save(RigaList& parameters) const {
    CStringA number;
    number.SetInt(reportNumber, false);
    parameters.SetParameter(number, kReportsKey, "COMUNE", "IndexScelta");
    const CStringA section = SectionKey(reportNumber);
    // Off is written as an empty text, not as "0", because Load takes any text as on.
    auto flag = [](u8 on) { return on ? CStringA("1") : CStringA(); };
    parameters.SetParameter(flag(OpzioneSaldoZero), kReportsKey, section, "OpzioneSaldoZero");
    parameters.SetParameter(flag(OpzioneSenzaMovimento), kReportsKey, section,
                            "OpzioneSenzaMovimento");
    parameters.SetParameter(flag(OpzioneSoloTotali), kReportsKey, section, "OpzioneSoloTotali");
    parameters.SetParameter(flag(OpzioneSegnalaMancaRagr), kReportsKey, section,
                            "OpzioneSegnalaMancaRagr");
    parameters.SetParameter(fileName, kReportsKey, section, "FileName");
    CStringA column;
    column.SetInt(NcdCampoConti, false);
    parameters.SetParameter(column, kReportsKey, section, "NcdCampoConti");
    // Load refuses a section whose InUse has no text, so the settings written above could not be
    // read back without this.
    parameters.SetParameter("1", kReportsKey, section, "InUse");
    return true;
}
