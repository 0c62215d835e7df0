/*
 * Prints finished display lists through a QPrinter, to a system queue or to a PDF file, and
 * renders single pages to PNG. Layout first measures text on a tiny image at the printer's
 * resolution; Output later plays the pages at that same resolution, so measured and printed widths
 * agree. The settings' capabilities supply the resolution in both places, which is why they must
 * not change in between.
 */
#include "platform/qt/qtprinthost.h"

#include "platform/qt/qtdc.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <unistd.h>

namespace pl::qt {

namespace {

// The measuring context owns the tiny image it measures on.
struct MeasureImage {
    QImage image{1, 1, QImage::Format_RGB32};
};
// MeasureImage is a base, listed first, rather than a member: bases are built in order, so the
// image exists before QtDC receives it. A member would be built too late.
class MeasuringDC : private MeasureImage, public QtDC {
public:
    explicit MeasuringDC(int ppi) : QtDC(image, ppi) {}
};

QPageSize::PageSizeId PageSizeFor(int paper) {
    switch (paper) {
    case DMPAPER_LETTER: return QPageSize::Letter;
    case DMPAPER_LEGAL: return QPageSize::Legal;
    case DMPAPER_A3: return QPageSize::A3;
    case DMPAPER_A5: return QPageSize::A5;
    // Any paper code not listed prints as A4.
    default: return QPageSize::A4;
    }
}

}  // namespace

void QtPrintHost::DefaultPrinter(PrinterSettings& settings) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    settings.deviceName = info.isNull() ? std::string(kPdfDevice) : info.printerName().toStdString();
}

std::unique_ptr<TDC> QtPrintHost::CreateMeasuringDC(const PrinterSettings& settings) {
    return std::make_unique<MeasuringDC>(settings.Caps().logPixelsX);
}

bool QtPrintHost::Output(const PrinterSettings& settings, std::string_view title,
                         const std::vector<DisplayList>& pages) {
    const PrinterCaps caps = settings.Caps();
    QPrinter printer(QPrinter::HighResolution);
    const bool pdf = settings.deviceName == kPdfDevice;
    QString temp;
    if (pdf) {
        // For a PDF the port is the target path; without one there is nowhere to write.
        if (settings.port.empty()) return false;
        const QString target = QString::fromUtf8(settings.port.c_str());
        // For /home/out.pdf and process 1234 this is /home/.out.pdf.1234.part. Being in the same
        // directory keeps the rename within one file system. The arg() applies to the suffix
        // alone, so a '%1' in the file name stays as it is.
        temp = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName() +
               QStringLiteral(".%1.part").arg(::getpid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temp);
    } else {
        printer.setPrinterName(QString::fromUtf8(settings.deviceName.c_str()));
    }
    printer.setResolution(caps.logPixelsX);
    // Full page and zero margins together put the origin at the paper's corner, so Qt adds no
    // offset of its own to the pages' coordinates.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(PageSizeFor(settings.paperSize)));
    printer.setPageOrientation(settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Zero or negative counts print one copy.
    printer.setCopyCount(settings.copies > 0 ? settings.copies : 1);
    printer.setDocName(QString::fromUtf8(std::string(title).c_str()));
    bool ok = true;
    {
        // Lives in its own block so that painting has ended before the printer's state and the
        // file's size are checked below.
        QtDC dc(printer, TSize(caps.horzRes, caps.vertRes), caps.logPixelsX);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The printer starts on its first page, so three pages need two calls. A failure
            // abandons the remaining pages.
            if (i > 0 && !printer.newPage()) {
                ok = false;
                break;
            }
            pages[i].Play(dc, pages[i].GetPageSize());
        }
    }
    if (!pdf) return ok && printer.printerState() != QPrinter::Error;
    ok = ok && printer.printerState() != QPrinter::Error && QFileInfo(temp).size() > 0;
    // Reached only with a non-empty file and no printer error; until then an existing target is
    // left alone.
    if (ok) ok = std::rename(QFile::encodeName(temp).constData(), settings.port.c_str()) == 0;
    // Covers a failed print and a failed rename alike, so no partial file stays behind.
    if (!ok) QFile::remove(temp);
    return ok;
}

bool RenderPageToPng(const DisplayList& page, TSize size, const std::string& utf8Path) {
    if (size.cx <= 0 || size.cy <= 0) return false;
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper is painted white first.
    image.fill(Qt::white);
    {
        // Drawn at 96 dots per inch, and closed by its block before the image is saved.
        QtDC dc(image, 96);
        page.Play(dc, size);
    }
    return image.save(QString::fromUtf8(utf8Path.c_str()), "PNG");
}

}  // namespace pl::qt
