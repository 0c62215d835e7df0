// What the cash-book kind asks of the reports, which sit above it: the reports subsystem
// installs its implementation at start-up. Without one every request answers false.
#pragma once

class ContCassaBase;

class ServiziReportContCassa {
public:
    virtual ~ServiziReportContCassa() = default;
    // Writes the whole cash book as one HTML file; true when it was written.
    virtual bool ArchiveAsHtml(ContCassaBase& kind) = 0;
};

// Not owned; null removes it. Answers the one it replaces.
ServiziReportContCassa* SetServiziReportContCassa(ServiziReportContCassa* services);
ServiziReportContCassa* GetServiziReportContCassa();
inline ServiziReportContCassa* InstallGlobal(ServiziReportContCassa* services) {
    return SetServiziReportContCassa(services);
}
