// Printers on Qt: the default CUPS queue (or, without one, the PDF printer), text measured in
// Qt's fonts, and finished pages played through QPainter on a 600-dpi QPrinter. A PDF is written
// to a temporary file beside the target and renamed into place only once it is complete.
#pragma once
#include "platform/printer.h"

#include <string>

namespace pl::qt {

class QtPrintHost : public PrintHost {
public:
    void DefaultPrinter(PrinterSettings& settings) override;
    std::unique_ptr<TDC> CreateMeasuringDC(const PrinterSettings& settings) override;
    bool Output(const PrinterSettings& settings, std::string_view title,
                const std::vector<DisplayList>& pages) override;
};

// A page drawn into an image of that size and saved as a PNG (previews in tests); false on failure.
bool RenderPageToPng(const DisplayList& page, TSize size, const std::string& utf8Path);

}  // namespace pl::qt
