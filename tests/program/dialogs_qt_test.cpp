// The general dialogs on the Qt host (offscreen): native controls from the program's own
// templates, run by the dialogs' own code.
#include "platform/qt/qthost.h"

#include "base/dlginputbox.h"
#include "platform/qt/qtwinhost.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

TEST(DialogsOnQt, TheRangeBoxShowsItsRangeNativelyAndEscapeCancels) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgInputBoxMinMax dialog(nullptr, "Rows to insert", "");
    dialog.SetRange(0, 50);
    std::string range;
    bool editFound = false;
    QTimer::singleShot(0, [&] {
        auto* label = qobject_cast<QLabel*>(pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBox::kRangeId)));
        if (label != nullptr) range = label->text().toStdString();
        QWidget* edit = pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBox::kEditId));
        editFound = qobject_cast<QLineEdit*>(edit) != nullptr;
        QWidget* target = edit != nullptr ? edit : pl::qt::QtWinHost::WidgetOf(dialog);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_TRUE(editFound);
    EXPECT_EQ(range, "Max :50");
}
