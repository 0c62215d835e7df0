/*
 * Measuring takes its resolution and sheet size from the settings' capabilities, and each
 * successful output is stored as a job holding its own settings, title and page list.
 */
#include "platform/headless/recordingprinter.h"

#include "platform/headless/headlessdc.h"

namespace pl {

std::unique_ptr<TDC> RecordingPrinter::CreateMeasuringDC(const PrinterSettings& settings) {
    const PrinterCaps caps = settings.Caps();
    return std::make_unique<HeadlessDC>(caps.logPixelsX, TSize(caps.horzRes, caps.vertRes));
}

bool RecordingPrinter::Output(const PrinterSettings& settings, std::string_view title,
                              const std::vector<DisplayList>& pages) {
    // A failed run leaves no job behind, so a test sees only the runs that succeeded.
    if (m_fail) return false;
    m_jobs.push_back({settings, std::string(title), pages});
    return true;
}

}  // namespace pl
