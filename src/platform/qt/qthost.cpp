/*
 * Puts the program's platform interfaces onto Qt Widgets, with one QApplication and a host each
 * for windows, questions, drawing, printing, the clipboard and launching. Constructing a QtHost
 * installs these hosts and remembers the ones they displace; destroying it puts the old ones back
 * before its own objects go. Questions, print set-up and file choosing run as modal Qt dialogs,
 * and their outcome is translated back into the program's Windows-style ids and settings. Text
 * crosses between the program's 8-bit strings and Qt's on the way.
 */
#include "platform/qt/qthost.h"

#include "platform/dialog.h"
#include "platform/launch.h"
#include "platform/printer.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtprinthost.h"
#include "platform/qt/qttext.h"
#include "platform/qt/qtwinhost.h"
#include "platform/uihost.h"
#include "platform/window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QScreen>

#include <cstdlib>

namespace pl {

namespace {

QMessageBox::Icon IconFor(unsigned style) {
    // The icon sits in the second hex digit of the style, apart from the button set in the lowest:
    // MB_YESNO | MB_ICONQUESTION is 0x24, and the mask leaves 0x20.
    switch (style & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton ButtonFor(int answer) {
    switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

// The top-level window a dialog should sit over: a child window is widened to the window that
// holds it. Without a parent, or with one that has no widget, the active window serves, and that
// may be null too.
QWidget* ParentWidget(TWindow* parent) {
    if (parent == nullptr) return QApplication::activeWindow();
    QWidget* w = qt::QtWinHost::WidgetOf(*parent);
    return w != nullptr ? w->window() : QApplication::activeWindow();
}

// "description|patterns|..." as Qt's filters "description (patterns)". Qt shows the whole
// filter, so a description that already ends with its patterns in brackets, as the program's
// texts do ("Kelmor (*.ac2)"), is taken as it is.
QString FiltersFor(const std::string& filter) {
    QStringList parts = qt::ToQ(filter).split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs and drops an unpaired last one, so the empty part after a closing
    // '|' makes no filter. "Text|*.txt;*.log|All|*" becomes "Text (*.txt *.log);;All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString named = QStringLiteral("(") + patterns + QLatin1Char(')');
        out << (parts[i].endsWith(named) ? parts[i] : parts[i] + QLatin1Char(' ') + named);
    }
    return out.join(QStringLiteral(";;"));
}

class QtUiHost : public UiHost {
public:
    int MessageBox(TWindow* parent, std::string_view text, std::string_view caption, unsigned style) override {
        QMessageBox box(IconFor(style), qt::ToQ(caption), qt::ToQ(text), QMessageBox::NoButton,
                        ParentWidget(parent));
        struct B { QMessageBox::StandardButton b; int id; };
        std::vector<B> buttons;
        // Keeps each button beside its id, because exec() answers with Qt's button value and the
        // caller expects the IDxxx code.
        for (int id : MessageBoxAnswers(style)) buttons.push_back({ButtonFor(id), id});
        for (const B& b : buttons) box.addButton(b.b);
        const int preferred = DefaultAnswer(style);
        for (const B& b : buttons)
            if (b.id == preferred) box.setDefaultButton(b.b);
        // Guarded, since exec() runs an event loop in which the owner may be deleted; the pointer
        // then reads as null.
        const QPointer<QWidget> owner = box.parentWidget();
        const int answer = box.exec();
        // The keyboard goes back to the window the box was asked over, as the system gives it
        // back to a box's owner; otherwise a dialog that puts the focus on a field it refused
        // waits for a click when no window manager activates it again.
        if (owner != nullptr && owner->isVisible() && QApplication::activeWindow() == nullptr)
            owner->activateWindow();
        for (const B& b : buttons)
            if (answer == b.b) return b.id;
        // Closed with Escape or the close box: as the system answers then.
        for (const B& b : buttons)
            if (b.id == IDCANCEL) return IDCANCEL;
        // Reached when no button matched and the box has no Cancel. A lone button counts as
        // pressed, Yes/No answers No, and other sets such as Abort/Retry/Ignore answer IDCANCEL.
        return buttons.size() == 1 ? IDOK : (style & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
    }
    // The system's page set-up dialog over the settings' printer, paper and orientation.
    int PrintSetup(TWindow* parent, PrinterSettings& s) override {
        QPrinter printer(QPrinter::HighResolution);
        // The PDF printer is no system queue: it is chosen by output format, and its port field
        // holds the target file's path. An empty device name leaves Qt's own choice of printer.
        if (s.deviceName == kPdfDevice) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromUtf8(s.port.c_str()));
        } else if (!s.deviceName.empty()) {
            printer.setPrinterName(QString::fromUtf8(s.deviceName.c_str()));
        }
        printer.setPageOrientation(s.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The two arrays are parallel: sizes[i] and codes[i] name the same paper, and both loops
        // below run over exactly these five. A new paper size needs an entry in each and a new
        // bound in both loops.
        const QPageSize::PageSizeId sizes[] = {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5};
        const int codes[] = {DMPAPER_A4, DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A3, DMPAPER_A5};
        for (int i = 0; i < 5; ++i)
            if (codes[i] == s.paperSize) printer.setPageSize(QPageSize(sizes[i]));
        QPageSetupDialog dialog(&printer, ParentWidget(parent));
        if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
        // Asks the printer again instead of trusting the old settings, as the user may have
        // switched between PDF and a real queue in the dialog.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            s.deviceName = kPdfDevice;
            s.port = printer.outputFileName().toUtf8().toStdString();
        } else {
            s.deviceName = printer.printerName().toStdString();
        }
        s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        const QPageSize::PageSizeId chosen = printer.pageLayout().pageSize().id();
        // A paper outside the table matches nothing, so paperSize keeps its former value.
        for (int i = 0; i < 5; ++i)
            if (sizes[i] == chosen) s.paperSize = codes[i];
        return IDOK;
    }
    void MessageBeep(u32) override { QApplication::beep(); }
    int ChooseFile(TWindow* parent, FileDialogData& data) override {
        // A file name already given wins over the initial directory; Qt accepts either as the
        // starting point.
        const QString start = qt::ToQ(!data.fileName.empty() ? data.fileName : data.initialDir);
        FileChooser dialog(ParentWidget(parent), start, FiltersFor(data.filter), parent, data);
        dialog.setAcceptMode(data.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(data.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!data.defaultExt.empty()) dialog.setDefaultSuffix(qt::ToQ(data.defaultExt));
        // Qt asks before overwriting unless told not to, so the option is set just when saving
        // without OFN_OVERWRITEPROMPT.
        if (data.save && !(data.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // Runs until a name is taken or the user cancels. The same dialog object is shown again
        // after a refusal, so it keeps its settings between rounds.
        for (;;) {
            const int result = dialog.exec();
            if (result == FileChooser::kRefused) continue;
            if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
            if (TakeChosenFile(parent, data, dialog.selectedFiles().front().toStdString()))
                return IDOK;
        }
    }

private:
    // A name the code page cannot hold is refused as the user confirms it; the dialog stays
    // open for another. A native dialog has closed by then and is shown again.
    class FileChooser : public QFileDialog {
    public:
        // Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), so that ChooseFile can
        // tell a refused name from a cancelled dialog.
        static constexpr int kRefused = 2;
        FileChooser(QWidget* parent, const QString& start, const QString& filters, TWindow* owner,
                    FileDialogData& fileData)
            : QFileDialog(parent, QString(), start, filters), m_owner(owner), m_data(fileData) {}
        void accept() override {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !TakeChosenFile(m_owner, m_data, files.front().toStdString())) {
                // A dialog still on the screen just stays open. One already hidden has to end its
                // exec() with kRefused, which sends ChooseFile's loop round to show it again.
                if (!isVisible()) done(kRefused);
                return;
            }
            QFileDialog::accept();
        }

    private:
        // Owner and data belong to the caller of ChooseFile; the chooser is a local there and so
        // never outlives them.
        TWindow* m_owner;
        FileDialogData& m_data;
    };
};

class QtGdiHost : public GdiHost {
public:
    std::unique_ptr<TDC> CreateScreenDC() override {
        const QScreen* s = QGuiApplication::primaryScreen();
        // Adding 0.5 before the cut rounds to the nearest whole number: 95.6 gives 96. Without a
        // screen, 96 is assumed.
        const int ppi = s != nullptr ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
        return std::make_unique<qt::QtDC>(m_painter, m_measure, ppi);
    }

private:
    // Screen DCs measure; several may be open at once.
    QImage m_measure{1, 1, QImage::Format_RGB32};
    // Declared after m_measure because it is built on that image, and members are initialised in
    // order of declaration.
    qt::SharedPainter m_painter{m_measure};
};

}  // namespace

// Everything that needs Qt, kept out of the header. The order of members matters: app comes first,
// so the QApplication exists before the hosts that use it and is destroyed after them.
struct QtHost::Impl {
    // argc is passed by reference because QApplication holds on to it; the caller's argc and argv
    // must stay valid as long as the host does.
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    qt::QtWinHost win;
    QtUiHost ui;
    QtGdiHost gdi;
    qt::QtPrintHost print;
    qt::QtClipboard clipboard;
    DesktopLauncher launcher;
    // The hosts that were installed before, not owned here; null where there was none.
    WindowHost* previousWin = nullptr;
    ClipboardHost* previousClipboard = nullptr;
    LaunchHost* previousLauncher = nullptr;
    UiHost* previousUi = nullptr;
    GdiHost* previousGdi = nullptr;
    PrintHost* previousPrint = nullptr;
};

QtHost::QtHost(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {
    // Each setter returns the host it replaces, kept for the destructor. Impl is already complete
    // here, so no half-built host is ever installed.
    m_impl->previousWin = SetWindowHost(&m_impl->win);
    m_impl->previousUi = SetUiHost(&m_impl->ui);
    m_impl->previousGdi = SetGdiHost(&m_impl->gdi);
    m_impl->previousPrint = SetPrintHost(&m_impl->print);
    m_impl->previousClipboard = SetClipboardHost(&m_impl->clipboard);
    m_impl->previousLauncher = SetLaunchHost(&m_impl->launcher);
}

// The pointer is into Impl and dies with this QtHost.
UiHost* QtHost::GetUi() { return &m_impl->ui; }

QtHost::~QtHost() {
    // Runs before m_impl is freed, so the program never holds a pointer to a destroyed host.
    // Nested QtHosts must go in reverse order of creation, or an older one's address would be put
    // back after its end.
    SetWindowHost(m_impl->previousWin);
    SetUiHost(m_impl->previousUi);
    SetGdiHost(m_impl->previousGdi);
    SetPrintHost(m_impl->previousPrint);
    SetClipboardHost(m_impl->previousClipboard);
    SetLaunchHost(m_impl->previousLauncher);
}

bool QtHost::DisplayAvailable() {
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(v);
        // A variable that is set but empty counts as not set.
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

bool QtHost::GrabToPng(TWindow& window, const std::string& utf8Path) {
    QWidget* w = qt::QtWinHost::WidgetOf(window);
    if (w == nullptr) return false;
    // Grabs the whole top-level window, even when the window passed in is a child of it.
    return w->window()->grab().save(QString::fromUtf8(utf8Path.c_str()), "PNG");
}

std::string QtHost::DrawnFamily(const std::string& face) {
    return QFontInfo(QFont(QString::fromUtf8(face.c_str()))).family().toStdString();
}

void QtHost::ProcessEvents() {
    // Handlers run in the first pass may post further events, so these are sent and a second pass
    // handles what followed from them.
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

}  // namespace pl
