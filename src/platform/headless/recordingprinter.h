// The test host's printer: a virtual sheet (A4 at 600 dpi unless the settings say otherwise)
// whose printed pages are kept as display lists, one job per run. Tests name its device
// (empty: no printer), make it abort after a page, or make its output fail.
#pragma once
#include "platform/printer.h"

#include <string>
#include <vector>

namespace pl {

class RecordingPrinter : public PrintHost {
public:
    struct Job {
        PrinterSettings settings;
        std::string title;
        std::vector<DisplayList> pages;
    };

    void SetDevice(std::string device) { m_device = std::move(device); }
    // The user cancels from the abort box once that many pages are done (0: never).
    void AbortAfterPage(int pages) { m_abortAfter = pages; }
    void FailOutput(bool fail) { m_fail = fail; }
    const std::vector<Job>& Jobs() const { return m_jobs; }

    void DefaultPrinter(PrinterSettings& settings) override { settings.deviceName = m_device; }
    std::unique_ptr<TDC> CreateMeasuringDC(const PrinterSettings& settings) override;
    bool QueryAbort(int pagesDone) override { return m_abortAfter > 0 && pagesDone >= m_abortAfter; }
    bool Output(const PrinterSettings& settings, std::string_view title,
                const std::vector<DisplayList>& pages) override;

private:
    std::string m_device;
    int m_abortAfter = 0;
    bool m_fail = false;
    std::vector<Job> m_jobs;
};

}  // namespace pl
