// What the double-entry kind asks of the accounting data exchange, which sits above it: the
// export and import of accounts, transactions and rates, the new year and the reload of last
// year's balances. The exchange subsystem installs its implementation at start-up; without
// one every request answers false and changes nothing.
#pragma once

class ContDoppiaBase;

class ServiziScambioContDoppia {
public:
    virtual ~ServiziScambioContDoppia() = default;
    // The export command: its dialog, then the text file or the HTML archive.
    virtual bool ExportFile(ContDoppiaBase& kind) = 0;
    // The import command: its dialog, then the importer of the chosen type.
    virtual bool ImportFile(ContDoppiaBase& kind) = 0;
    // A new document for the next year with the balances carried forward.
    virtual bool CreateNewYear(ContDoppiaBase& /*kind*/) { return false; }
    // The opening balances taken again from last year's file.
    virtual bool ReloadBalances(ContDoppiaBase& /*kind*/) { return false; }
};

// Not owned; null removes it. Answers the one it replaces.
ServiziScambioContDoppia* SetServiziScambioContDoppia(ServiziScambioContDoppia* services);
ServiziScambioContDoppia* GetServiziScambioContDoppia();
inline ServiziScambioContDoppia* InstallGlobal(ServiziScambioContDoppia* services) {
    return SetServiziScambioContDoppia(services);
}
