// A saved document opened from the command line on the Qt host (offscreen): what the user sees
// of it, and the main window's bars around it.
#include "platform/qt/qthost.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/gadgets.h"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "shell/infowindow.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "shell/vt2mdichild.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A double-entry file that opens on a table of its own with one filled cell.
std::string WriteSample(const TempDir& dir) {
    const std::string path = dir.File("sample.ac2");
    TipoRiga row;
    row.SetFieldText(10, "WWWWWWWW");
    EXPECT_TRUE(WriteBooksWithData(path, {TextColumn("Value", 10, 400)}, {row}, true));
    return path;
}

bool Is(QRgb pixel, pl::TColor c) {
    return qRed(pixel) == c.Red() && qGreen(pixel) == c.Green() && qBlue(pixel) == c.Blue();
}

}  // namespace

TEST(KelmorDocument, ASavedFileOpensInOneChildWithTitlesAndTextPaintedAmongTheBars) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string sample = WriteSample(files);
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {sample}));

    ASSERT_EQ(GetCartMgr()->Count(), 1);
    CStringA caption;
    GetCartMgr()->GetAt(0)->GetCaption(caption);
    std::vector<pl::TMDIChild*> shown;
    for (pl::TMDIChild* child : GetClient()->Children())
        if (child->IsWindowVisible()) shown.push_back(child);
    ASSERT_EQ(shown.size(), 1u);
    auto* sub = qobject_cast<QMdiSubWindow*>(pl::qt::QtWinHost::WidgetOf(*shown[0]));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle().toStdString(), std::string(caption.View()));

    int buttons = 0;
    pl::TControlBar* tools = GetFrame()->GetToolBar();
    for (int i = 0; i < tools->NumGadgets(); ++i)
        if (dynamic_cast<pl::TButtonGadget*>(tools->GadgetAt(i)) != nullptr) ++buttons;
    EXPECT_EQ(buttons, 21);
    const pl::TRect newButton = tools->GadgetWithId(2141)->GetBounds();
    tools->SendMessage(pl::WM_MOUSEMOVE, 0, pl::MAKELPARAM(newButton.left + 2, newButton.top + 2));
    QWidget* bar = pl::qt::QtWinHost::WidgetOf(*tools);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolTip().toStdString(), "New");
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    QWidget* status = pl::qt::QtWinHost::WidgetOf(*GetFrame()->GetStatusBar());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_GT(status->height(), 0);
    auto* window = qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*GetFrame()));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->acceptDrops());

    // The document window as the screen shows it: the title row in the header colour, the
    // cell's letters in the text colour.
    const QImage image = sub->widget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    const pl::TColor header = pl::GetSysColor(pl::COLOR_BTNFACE);
    const pl::TColor text = pl::GetSysColor(pl::COLOR_WINDOWTEXT);
    int bandRow = -1;
    for (int y = 0; y < image.height() / 2 && bandRow < 0; ++y) {
        int inHeader = 0;
        for (int x = 0; x < image.width(); ++x) inHeader += Is(image.pixel(x, y), header) ? 1 : 0;
        if (inHeader > image.width() / 2) bandRow = y;
    }
    EXPECT_GE(bandRow, 0) << "no title band";
    int letters = 0;
    for (int y = bandRow + 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) letters += Is(image.pixel(x, y), text) ? 1 : 0;
    EXPECT_GT(letters, 20) << "no text in a cell";

    CloseProgram();
}

// The information pane under the documents, as the screen shows it: the current account's
// group and the blue note about it.
TEST(KelmorDocument, ThePaneUnderTheDocumentsShowsTheCurrentRowsInformation) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string path = files.File("accounts.ac2");
    {
        KelCartella doc;
        doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
        doc.CreateBasicTable();
        AddDoubleEntryTables(doc);
        TipoRiga account, group;
        account.SetFieldText(11, "1000");  // the account, in group 10
        account.SetFieldText(14, "10");
        group.SetFieldText(10, "10");
        group.SetFieldText(12, "Liquid assets");
        doc.FindTable(100)->GetRows().AddRow(account);
        doc.FindTable(100)->GetRows().AddRow(group);
        doc.SetFirstTableId(100);
        doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    }
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {path}));

    InfoWindow* pane = GetInfoWindow();
    ASSERT_NE(pane, nullptr);
    QWidget* widget = pl::qt::QtWinHost::WidgetOf(*pane);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_GT(image.height(), 2 * pane->GetLineHeight());
    const pl::TColor background = pl::GetSysColor(pl::COLOR_WINDOW);
    int ink = 0, blue = 0;
    for (int y = 0; y < 2 * pane->GetLineHeight(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!Is(p, background)) ++ink;
            if (qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80) ++blue;
        }
    EXPECT_GT(ink, 20) << "the pane is blank";
    EXPECT_GT(blue, 5) << "no blue note";

    CloseProgram();
}

// The Messages pane is hidden until the user shows it: it never becomes the active window,
// neither at the start nor behind the warning of a file that fails to open, so the status bar
// keeps what it showed. With a document open and without one.
TEST(KelmorDocument, TheHiddenMessagesPaneNeverBecomesActiveAndAFailedOpenLeavesTheStatus) {
    for (bool withDocument : {true, false}) {
        SCOPED_TRACE(withDocument);
        ConfigFolder config;
        ASSERT_TRUE(config.WriteStartedBefore());
        ProgramStrings strings;
        TempDir files;
        const std::string sample = WriteSample(files);
        const std::string damaged = files.Write("damaged.ac2", std::string(200, 'x'));
        ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
        Vt2App app;
        std::vector<std::string> named;
        if (withDocument) named.push_back(sample);
        ASSERT_TRUE(StartProgram(app, named));

        pl::TMDIChild* pane = GetClient()->GetMessagesPaneFrame();
        ASSERT_NE(pane, nullptr);
        pl::TMDIChild* active = GetClient()->GetActiveMDIChild();
        EXPECT_NE(active, pane);
        EXPECT_EQ(active != nullptr, withDocument);
        const std::string before = GetFrame()->GetStatusBar()->GetText();
        bool warned = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            warned = box != nullptr;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            if (box != nullptr) QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &press);
        });
        EXPECT_FALSE(GetClient()->OpenFile(CStringA(damaged.c_str())));
        pl::QtHost::ProcessEvents();
        EXPECT_TRUE(warned);
        EXPECT_FALSE(pane->IsWindowVisible());
        EXPECT_EQ(GetClient()->GetActiveMDIChild(), active);
        EXPECT_EQ(GetFrame()->GetStatusBar()->GetText(), before);
        // Some platforms' Qt hands the activation to the hidden child when the dialog closes;
        // the offscreen one does not, so it is told so here as they tell it.
        auto* sub = qobject_cast<QMdiSubWindow*>(pl::qt::QtWinHost::WidgetOf(*pane));
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->mdiArea(), nullptr);
        Q_EMIT sub->mdiArea()->subWindowActivated(sub);
        pl::QtHost::ProcessEvents();
        EXPECT_EQ(GetClient()->GetActiveMDIChild(), active);
        EXPECT_EQ(GetFrame()->GetStatusBar()->GetText(), before);

        CloseProgram();
    }
}
