// The general dialogs on the Qt host (offscreen): native controls from the program's own
// templates, run by the dialogs' own code.
#include "platform/qt/qthost.h"

#include "accounting/dlgcalcolaiva.h"
#include "accounting/kindregistry.h"
#include "accounting/selectionpages.h"
#include "addressbook/datilabeldlg.h"
#include "addressbook/disponicampilabeldlg.h"
#include "addressbook/stampalabeldlg.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlginputbox.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "reports/dlgcd_prospetto.h"
#include "tables/colonnalist.h"
#include "tables/defstrutabstampa.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/dlginputboxlista.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "platform/qt/qtwinhost.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(DialogsOnQt, TheRangeBoxShowsItsRangeNativelyAndEscapeCancels) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgInputBoxMinMax dialog(nullptr, "Rows to insert", "");
    dialog.SetRange(0, 50);
    std::string range;
    bool editFound = false;
    // Queued before Execute and run by the dialog's own event loop, as the native controls are
    // looked at while the dialog is up. The script has to end with Escape, or Execute would not
    // return and the test would hang. The locals it fills by reference are checked after Execute.
    QTimer::singleShot(0, [&] {
        auto* label = qobject_cast<QLabel*>(pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBox::kRangeId)));
        if (label != nullptr) range = label->text().toStdString();
        QWidget* edit = pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBox::kEditId));
        editFound = qobject_cast<QLineEdit*>(edit) != nullptr;
        // Escape goes to the edit field, where a user's keyboard would be, so the field has to let
        // the key through to the dialog. Without a field it goes to the window, so that the dialog
        // still closes and the test can report what is missing.
        QWidget* target = edit != nullptr ? edit : pl::qt::QtWinHost::WidgetOf(dialog);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_TRUE(editFound);
    // The box tells the upper limit alone: of 0 to 50 only the 50 is shown.
    EXPECT_EQ(range, "Max :50");
}

// The external-report dialog on native controls: the accounts' grouping columns offered, the
// defaults checked, the window drawn.
TEST(DialogsOnQt, TheReportDialogOffersTheGroupingColumns) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    KindRegistry kinds;
    RegisterDoubleEntryKinds(kinds);
    KelCartella doc;
    doc.CreateBasicTable();
    CartellaAppDes type(100, 100, 100);
    // The registry hands back the general kind; the cast makes sure that it is a double-entry one,
    // whose account columns the dialog is then given.
    auto* kind = dynamic_cast<ContDoppiaBase*>(kinds.CreateDocumentKind(&doc, type));
    ASSERT_NE(kind, nullptr);
    RigaList parameters;
    DlgCD_Prospetto dialog(nullptr, kind->BuildAccountColumns(), parameters);
    // Copied out of the widgets while the dialog runs, for the checks after it. The zeros are
    // chosen to fail: a column box that is not found leaves columns at 0, below the 4 expected.
    int columns = 0, comboHeight = 0, labelBottom = 0, comboTop = 0;
    std::string shown;
    int ink = 0;
    QTimer::singleShot(0, [&] {
        auto* combo = qobject_cast<QComboBox*>(
            pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgCD_Prospetto::kColumn)));
        if (combo != nullptr) {
            columns = combo->count();
            shown = combo->currentText().toStdString();
            comboTop = combo->geometry().top();
        }
        if (QWidget* files =
                pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgCD_Prospetto::kReportFile))) {
            comboHeight = files->height();
            labelBottom = files->geometry().bottom();
        }
        QWidget* window = pl::qt::QtWinHost::WidgetOf(dialog);
        if (window != nullptr) {
            const QImage image = window->grab().toImage();
            // With KEL_SHOT set in the environment, the picture is also saved under that name, to
            // be looked at by eye. It has no part in the checks.
            if (const char* keep = std::getenv("KEL_SHOT")) image.save(keep);
            // The top left pixel stands for the background. Every second pixel of every second row
            // is compared with it: a window of 300 by 200 gives 150 x 100 = 15000 samples, of
            // which more than 100 must differ for the dialog to count as drawn.
            const QRgb corner = image.pixel(0, 0);
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    ink += image.pixel(x, y) != corner ? 1 : 0;
        }
        QWidget* target = window != nullptr ? window : combo;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        if (target != nullptr) QApplication::sendEvent(target, &press);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_GE(columns, 4);   // BClass, Gr, Gr1 and Gr2
    EXPECT_EQ(shown, "GR");  // a new report groups by GR
    EXPECT_GT(ink, 100) << "the dialog is blank";
    // Closed, the file box ends above the column box instead of covering it.
    EXPECT_GT(comboHeight, 0);
    // bottom() is the last row inside the file box, so strictly less means that the two boxes
    // share no row.
    EXPECT_LT(labelBottom, comboTop);
}

// The label dialogs on native controls: each drawn, the field dialog's lists filled and its
// preview composed.
TEST(DialogsOnQt, TheLabelDialogsAreDrawnWithTheirLists) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    ColonnaList columns(CStringA("Addresses"));
    // The numbers 11 and 18 are what the layout below refers to the columns by.
    columns.InsertColumnAt(TipoColonna(CStringA("Name"), 11, TipoDefCampo(), 250), -1);
    columns.InsertColumnAt(TipoColonna(CStringA("Town"), 18, TipoDefCampo(), 250), -1);
    StruStampaEtichette layout;
    // Three entries but two rows in the preview: 11 and 18 are the columns, while 1010 between
    // them gives no row of its own and shows as the "<return>" after NAME.
    for (int code : {11, 1010, 18}) layout.AppendEntry(code);
    StampaLabelDlg print(nullptr, columns, layout);
    DatiLabelDlg setup(nullptr, layout);
    DisponiCampiLabelDlg fields(nullptr, columns, layout);
    struct Shown {
        pl::TDialog* dialog;
        const char* name;
        int ink = 0;
        // -1 means that no list was found, which a list found empty, with 0 rows, would not say.
        int listRows = -1;
    };
    Shown shown[] = {{&print, "print"}, {&setup, "setup"}, {&fields, "fields"}};
    for (Shown& s : shown) {
        // One script for each dialog, queued just before its Execute. It holds s by reference,
        // which is good as long as it runs within this turn of the loop, as it does inside
        // Execute.
        QTimer::singleShot(0, [&] {
            QWidget* window = pl::qt::QtWinHost::WidgetOf(*s.dialog);
            if (window == nullptr) return;
            const QImage image = window->grab().toImage();
            // KEL_SHOT is a prefix here, as several dialogs are saved: "/tmp/a_" gives
            // "/tmp/a_print.png", "/tmp/a_setup.png" and "/tmp/a_fields.png".
            if (const char* keep = std::getenv("KEL_SHOT")) image.save(QString(keep) + s.name + ".png");
            const QRgb corner = image.pixel(0, 0);
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    s.ink += image.pixel(x, y) != corner ? 1 : 0;
            // Control numbers belong to their dialog, so another one may use the same number for
            // something else; hence the test for the field dialog besides the test for null.
            if (pl::TControl* preview = s.dialog->GetControl(DisponiCampiLabelDlg::Preview);
                preview != nullptr && s.dialog == &fields) {
                if (auto* list = qobject_cast<QListWidget*>(pl::qt::QtWinHost::WidgetOf(*preview)))
                    s.listRows = list->count();
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
        });
        EXPECT_EQ(s.dialog->Execute(), pl::IDCANCEL) << s.name;
        EXPECT_GT(s.ink, 100) << s.name << " is blank";
    }
    EXPECT_EQ(shown[2].listRows, 2);  // "NAME<return>" and "TOWN"
}

// The year-end dialogs on native controls: each drawn, the carry dialog's allocation closed
// when profit and loss is carried, the cash import's proposals in its combo boxes.
TEST(DialogsOnQt, TheYearEndDialogsAreDrawnWithTheirChoices) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    KindRegistry kinds;
    RegisterDoubleEntryKinds(kinds);
    KelCartella doc;
    doc.CreateBasicTable();
    CartellaAppDes type(100, 100, 100);
    auto* kind = dynamic_cast<ContDoppiaBase*>(kinds.CreateDocumentKind(&doc, type));
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->CreateTables());
    DlgCD_RiportaSaldi carry(nullptr, kind);
    // Set before the dialog runs, which takes its first state from them. Carrying profit and loss
    // has to close the allocation even though there is an amount, -272.00, to divide.
    carry.GetParameters().riportaAperturaEconomico = 1;
    carry.SetTotalToDivide("-272.00");
    DlgCD_RiprendiCassa cash(nullptr);
    // The number proposed as the next free one; with the stored number, still blank, it makes the
    // two entries counted in the combo box.
    cash.GetParameters().nextDocumentNumber = "13";
    cash.GetParameters().monthsPerGroup = 3;
    struct Shown {
        pl::TDialog* dialog;
        const char* name;
        int ink = 0;
        // Starts as true, the wrong answer, so that an amount field that is not found fails the
        // test instead of passing for a closed one.
        bool allocationOpen = true;
        int numbers = 0;
    };
    Shown shown[] = {{&carry, "carry"}, {&cash, "cash"}};
    for (Shown& s : shown) {
        QTimer::singleShot(0, [&] {
            QWidget* window = pl::qt::QtWinHost::WidgetOf(*s.dialog);
            if (window == nullptr) return;
            const QImage image = window->grab().toImage();
            if (const char* keep = std::getenv("KEL_SHOT")) image.save(QString(keep) + s.name + ".png");
            const QRgb corner = image.pixel(0, 0);
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    s.ink += image.pixel(x, y) != corner ? 1 : 0;
            if (s.dialog == &carry) {
                if (QWidget* amount = pl::qt::QtWinHost::WidgetOf(*carry.GetControl(DlgCD_RiportaSaldi::kAmount0)))
                    s.allocationOpen = amount->isEnabled();
            } else if (auto* combo = qobject_cast<QComboBox*>(pl::qt::QtWinHost::WidgetOf(
                           *cash.GetControl(DlgCD_RiprendiCassa::kDocumentNumber)))) {
                // Counted on the native combo box, so the proposals must have reached the screen
                // and not just the dialog's parameters.
                s.numbers = combo->count();
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
        });
        EXPECT_EQ(s.dialog->Execute(), pl::IDCANCEL) << s.name;
        EXPECT_GT(s.ink, 100) << s.name << " is blank";
    }
    EXPECT_FALSE(shown[0].allocationOpen);
    EXPECT_EQ(shown[1].numbers, 2);  // the stored number (a blank) and the next free one
}

// Controls that a template leaves without WS_VISIBLE stay hidden on the screen, as they are
// in the model: the message box's Cancel (Escape still gives its code) and the print
// definition's "Standard values".
TEST(DialogsOnQt, ControlsTheTemplateHidesAreNotShown) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgAvvisaMessaggi message(nullptr, "Row 3: date missing");
    DlgDefTabStampa setup(nullptr, DefStruTabStampa());
    // For each dialog, one control that must stay hidden and those that must be seen. The second
    // list guards the first: in a dialog where nothing was shown, the hidden control alone would
    // prove nothing.
    struct Shown {
        pl::TDialog* dialog;
        int hidden;
        std::vector<int> visible;
        std::vector<int> seen = {};
        bool hiddenShown = false;
    };
    Shown shown[] = {{&message, pl::IDCANCEL, {pl::IDOK, DlgAvvisaMessaggi::kDontWarnId}},
                     {&setup, 44, {pl::IDOK, pl::IDCANCEL}}};
    for (Shown& s : shown) {
        QTimer::singleShot(0, [&] {
            QWidget* window = pl::qt::QtWinHost::WidgetOf(*s.dialog);
            if (window == nullptr) return;
            // Lets the events still waiting from the opening of the dialog run, so that visibility
            // is read once the window has settled.
            pl::QtHost::ProcessEvents();
            // isVisible() is true only when the parents are shown too, so this asks what is on the
            // screen. A control that is missing, or has no native widget, counts as not shown.
            const auto shownOnScreen = [&s](int id) {
                pl::TControl* c = s.dialog->GetControl(id);
                QWidget* w = c != nullptr ? pl::qt::QtWinHost::WidgetOf(*c) : nullptr;
                return w != nullptr && w->isVisible();
            };
            s.hiddenShown = shownOnScreen(s.hidden);
            // Gathered in the order of the expected list, so the two are equal exactly when all of
            // the expected controls are shown; in a failure the message tells which one is
            // missing.
            for (int id : s.visible)
                if (shownOnScreen(id)) s.seen.push_back(id);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
        });
        EXPECT_EQ(s.dialog->Execute(), pl::IDCANCEL) << s.hidden;
        EXPECT_FALSE(s.hiddenShown) << s.hidden;
        EXPECT_EQ(s.seen, s.visible) << s.hidden;
    }
}

namespace {

// A label as drawn: without its shortcut marker, "&&" as one '&'.
QString Drawn(const QString& label) {
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // Steps over the marker and takes the next character as it is: "&Close" gives "Close" and
        // "A && B" gives "A & B". A single '&' at the very end has nothing to mark and is kept.
        if (label[i] == u'&' && i + 1 < label.size()) ++i;
        plain.append(label[i]);
    }
    return plain;
}

}  // namespace

// Every push button of the VAT Report dialog shows its label whole, or what fits with "…"
// where it is cut: never a label cut at both ends without a mark.
TEST(DialogsOnQt, AButtonLabelIsWholeOrMarkedWhereCut) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgCalcolaIva dialog(nullptr);
    // label is the text of the dialog's control and text what the native button shows, which may
    // be cut. width is what the shown text needs and room what the style leaves for it, both in
    // pixels.
    struct Shown {
        QString label, text;
        int width = 0, room = 0;
        QKeySequence shortcut;
    };
    std::vector<Shown> buttons;
    QTimer::singleShot(0, [&] {
        // The list needs one type for its elements, hence the int{} around the last.
        for (int id : {DlgCalcolaIva::kButtonComplete, DlgCalcolaIva::kButtonTotals,
                       DlgCalcolaIva::kButtonCodes, DlgCalcolaIva::kButtonGroups, int{pl::IDCANCEL}}) {
            auto* b = qobject_cast<QPushButton*>(pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(id)));
            if (b == nullptr) continue;
            // The room for the text is the style's to tell: the button's width less frame and
            // margins. The option has to describe the button as it is drawn, or the rectangle
            // would be that of another button.
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            // Some styles draw a wider frame around the default button, which leaves less room for
            // its text.
            if (b->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            // The width is measured without the shortcut marker, which takes no room when drawn;
            // measured with it, a label that just fits would seem too wide.
            buttons.push_back({QString::fromStdString(dialog.GetControl(id)->GetText()), b->text(),
                               b->fontMetrics().horizontalAdvance(Drawn(b->text())), room.width(),
                               b->shortcut()});
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pl::qt::QtWinHost::WidgetOf(dialog), &press);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    // A button that was not found is skipped above. The count stops the test here, before
    // buttons[0] is read from a list that may be empty.
    ASSERT_EQ(buttons.size(), 5u);
    // The control's own text must still be whole when the button's is cut, as the loop below
    // compares the two.
    EXPECT_EQ(Drawn(buttons[0].label).toStdString(), "Report: Complete with transtactions");
    for (const Shown& b : buttons) {
        const std::string what = b.label.toStdString() + " shown as " + b.text.toStdString();
        EXPECT_LE(b.width, b.room) << what;
        // Compared without markers, so that a cut which also lost the '&' is judged by the letters
        // the user sees.
        const QString drawn = Drawn(b.text), whole = Drawn(b.label);
        if (drawn != whole) {
            // A cut label is the start of the whole one plus the single character "…": "Report:
            // Com…" without its last character is "Report: Com", which "Report: Complete" begins
            // with. Text missing at the front fails the second check.
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << what;
            EXPECT_TRUE(whole.startsWith(drawn.chopped(1))) << what;
        }
        // The shortcut comes from the whole label, so it has to work even where the marked letter
        // was cut away.
        EXPECT_EQ(b.shortcut, QKeySequence::mnemonic(b.label)) << what;
    }
}

// Each tab of a sheet is named: a page made without a title takes its template's caption,
// which is read only as the page is made, after the tab row was built.
TEST(DialogsOnQt, EveryTabOfASheetShowsItsPagesName) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    ListaContCampo accounts;
    ContCampo cash;
    cash.SetField(1, CStringA("1000"));
    cash.SetField(2, CStringA("1000 Cash"));
    accounts.Add(cash);
    pl::TPropertySheet sheet(nullptr, "Print account cards/ Category");
    // Neither page is given a title here, so the names expected at the end can come only from the
    // pages themselves.
    sheet.MakePage<PP_SchedaContoStampaTutte>(accounts, true, true);
    DatiSelezionaPeriodo period;
    period.firstDate = "20250110";
    period.lastDate = "20250415";
    sheet.MakePage<PP_SelezionaPeriodo>(period, 2430);
    std::vector<std::string> tabs;
    QTimer::singleShot(0, [&] {
        QWidget* window = pl::qt::QtWinHost::WidgetOf(sheet);
        if (window == nullptr) return;
        // The tab row is read after the waiting events have run, so that late captions and the
        // widths that follow from them are in place.
        pl::QtHost::ProcessEvents();
        // The tab row lies somewhere below the sheet's window, so it is looked for by type at any
        // depth.
        if (auto* bar = window->findChild<QTabBar*>()) {
            for (int i = 0; i < bar->count(); ++i) {
                tabs.push_back(bar->tabText(i).toStdString());
                // Named and wide enough to show the name.
                EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                    << bar->tabText(i).toStdString();
            }
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
    });
    EXPECT_EQ(sheet.Execute(), pl::IDCANCEL);
    // Compares number, order and names at once; a tab row that is not found leaves the list empty
    // and fails here.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Account/Category", "Period"}));
}

// The list-choice box shows its prompt whole: Convert to new file names the book's own kind
// on the prompt's second line.
TEST(DialogsOnQt, TheListChoiceShowsEveryLineOfItsPrompt) {
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgInputBoxLista dialog(nullptr, "Create new (copy data)\nDouble-Entry with VAT and foreign currencies");
    ListaContCampo choices;
    for (const char* kind : {"Double-Entry without VAT", "Double-Entry with VAT"}) {
        ContCampo choice;
        choice.SetField(1, CStringA(kind));
        choice.SetField(2, CStringA(kind));
        choices.Add(choice);
    }
    dialog.SetChoices(choices);
    // Left at zero when the label or the list is not found. 0 <= 0 would then pass for a prompt
    // that fits, which is why needed is also checked to be above 0.
    int needed = 0, room = 0, labelBottom = 0, listTop = 0;
    std::string shown;
    QTimer::singleShot(0, [&] {
        auto* label =
            qobject_cast<QLabel*>(pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBoxLista::kPromptId)));
        QWidget* list = pl::qt::QtWinHost::WidgetOf(*dialog.GetControl(DlgInputBoxLista::kListId));
        if (label != nullptr && list != nullptr) {
            shown = label->text().toStdString();
            const QRect box = label->contentsRect();
            // Lays the text out again in the label's width, with its alignment and word wrap, in a
            // height of 10000 that it cannot fill. At 16 pixels a line, a second line that wraps
            // once makes three lines and needs 48, which the label must have.
            needed = label->fontMetrics()
                         .boundingRect(QRect(0, 0, box.width(), 10000), int(label->alignment()) | Qt::TextWordWrap,
                                       label->text())
                         .height();
            room = box.height();
            labelBottom = label->geometry().bottom();
            listTop = list->geometry().top();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pl::qt::QtWinHost::WidgetOf(dialog), &press);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_EQ(shown, "Create new (copy data)\nDouble-Entry with VAT and foreign currencies");
    EXPECT_GT(needed, 0);
    EXPECT_LE(needed, room) << "the prompt is cut";
    // Room made for the prompt must not come from the list's place: the label's last row has to be
    // above the list's first.
    EXPECT_LT(labelBottom, listTop) << "the list covers the prompt";
}
