// Dates and numbers typed into the real dialogs on the Qt host (offscreen), a key at a time into
// the native edit fields, then the native OK clicked or Return pressed, as a user does: what the
// dialog refuses is told in a native message box, the dialog stays open with the focus on the
// field at fault, and nothing is taken; what reads is taken.
#include "platform/qt/qthost.h"

#include "accounting/dlgbloccaregistrazioni.h"
#include "base/datetime.h"
#include "base/dlgdateperiodo.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/qt/qtwinhost.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/scopedglobals.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/defstrutabstampa.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/dlgimpostazionibase.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kIdTransactions = 103;
constexpr int kCmLock = 5000;
constexpr int kCmBasicSetup = 2233;

enum class Confirm { ClickOk, Return };

// What the user met after typing and confirming.
struct Seen {
    bool boxShown = false;
    std::string box;            // the box's text
    bool stayedOpen = false;    // the dialog still on the screen after the box
    bool focusOnField = false;  // the keyboard's focus in the field typed into last
    std::string fieldText;      // what that field shows then
};

QWidget* NativeOf(pl::TDialog& dialog, int id) {
    pl::TControl* control = dialog.GetControl(id);
    return control != nullptr ? pl::qt::QtWinHost::WidgetOf(*control) : nullptr;
}

// Into the dialog's field as a user types: a click into it, Ctrl+A to take what it shows, then
// the keys.
void TypeInto(QLineEdit* edit, const std::string& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (char c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
    pl::QtHost::ProcessEvents();
}

// The dialog up on the screen (the active modal window of the program): types into the field,
// confirms and reports what came; a box that comes is read and answered with Enter, as the
// user reads and closes it.
Seen TypeAndConfirm(pl::TDialog& dialog, int fieldId, const std::string& text, Confirm how) {
    Seen seen;
    QPointer<QWidget> window = pl::qt::QtWinHost::WidgetOf(dialog);
    auto* edit = qobject_cast<QLineEdit*>(NativeOf(dialog, fieldId));
    QWidget* ok = NativeOf(dialog, pl::IDOK);
    if (window == nullptr || edit == nullptr || ok == nullptr) {
        ADD_FAILURE() << "no native field " << fieldId << " or OK";
        return seen;
    }
    window->activateWindow();
    pl::QtHost::ProcessEvents();
    TypeInto(edit, text);
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.boxShown = true;
        seen.box = box->text().toStdString();
        box->activateWindow();
        pl::QtHost::ProcessEvents();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == box ? focus : box, Qt::Key_Return);
        pl::QtHost::ProcessEvents();
        if (box->isVisible()) {
            ADD_FAILURE() << "Enter left the box open";
            box->reject();
        }
    });
    if (how == Confirm::ClickOk) {
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    pl::QtHost::ProcessEvents();
    // The model decides: the native window of an ended dialog goes only when its loop returns.
    seen.stayedOpen = !dialog.HasEnded() && window != nullptr && window->isVisible();
    if (seen.stayedOpen) {
        seen.focusOnField = QApplication::focusWidget() == edit;
        seen.fieldText = edit->text().toStdString();
    }
    return seen;
}

// Escape on the dialog when it is still open.
void CloseIfOpen(pl::TDialog& dialog) {
    QPointer<QWidget> window = pl::qt::QtWinHost::WidgetOf(dialog);
    if (dialog.HasEnded() || window == nullptr || !window->isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && focus->window() == window ? focus : window.data(),
                    Qt::Key_Escape);
    pl::QtHost::ProcessEvents();
}

// Runs the script once the next dialog of the program is up; Escape on what it leaves open.
void OnDialog(std::function<void(pl::TDialog&)> script) {
    QTimer::singleShot(0, [script = std::move(script)] {
        auto* dialog = dynamic_cast<pl::TDialog*>(pl::GetModalWindow());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog came";
            return;
        }
        script(*dialog);
        CloseIfOpen(*dialog);
    });
}

// A date as the regional settings in force show it.
std::string Shown(const char* date) {
    CStringA text(date);
    text.FormatDateLong();
    return std::string(text.View());
}

std::string Quoted(const std::string& typed) { return "\"" + typed + "\" Invalid date "; }

}  // namespace

// The two period dialogs a user meets most besides the lock: the transactions import and the
// reports.
class DateDialogsOnQt : public ::testing::Test {
protected:
    struct DateDialog {
        const char* name;
        int fieldId;
        std::function<std::unique_ptr<pl::TDialog>()> make;
        std::function<std::string(pl::TDialog&)> taken;
    };
    static std::vector<DateDialog> Dialogs() {
        return {
            {"transactions import period", DlgCD_ImportaMov::kStartDate,
             [] {
                 return std::make_unique<DlgCD_ImportaMov>(nullptr, DlgCD_ImportaMov_Parametri(),
                                                           false);
             },
             [](pl::TDialog& d) {
                 return std::string(
                     static_cast<DlgCD_ImportaMov&>(d).GetOptions().startDate.View());
             }},
            {"report period", DlgDatePeriodo::kStartId,
             [] {
                 auto d = std::make_unique<DlgDatePeriodo>(nullptr);
                 d->SetPeriod("20260101", "20261231");
                 return d;
             },
             [](pl::TDialog& d) {
                 return std::string(static_cast<DlgDatePeriodo&>(d).GetStart().View());
             }},
        };
    }

    ProgramStrings strings;
    ScopedSetupInternazionale regional;
    ScopedInstall<pl::UiHost> native{QtEnvironment::Current()->GetUi()};
};

// A word typed as the start of the period is "Invalid date" in a native box; the dialog stays
// open with the focus on the field and the text as typed, and the period takes nothing; the
// date typed over it in the shown form is then taken, with OK clicked or Return.
TEST_F(DateDialogsOnQt, AWordIsRefusedAtItsFieldAndADateInTheShownFormIsTaken) {
    for (const DateDialog& f : Dialogs()) {
        for (Confirm how : {Confirm::ClickOk, Confirm::Return}) {
            const std::string what =
                std::string(f.name) + (how == Confirm::Return ? " Return" : " OK");
            auto dialog = f.make();
            Seen refused, taken;
            QTimer::singleShot(0, [&] {
                refused = TypeAndConfirm(*dialog, f.fieldId, "end of year", how);
                if (refused.stayedOpen)
                    taken = TypeAndConfirm(*dialog, f.fieldId, Shown("20260305"), how);
                CloseIfOpen(*dialog);
            });
            const int result = dialog->Execute();
            EXPECT_TRUE(refused.boxShown) << what;
            EXPECT_EQ(refused.box, Quoted("end of year")) << what;
            EXPECT_TRUE(refused.stayedOpen) << what;
            EXPECT_TRUE(refused.focusOnField) << what;
            EXPECT_EQ(refused.fieldText, "end of year") << what;
            EXPECT_FALSE(taken.boxShown) << what;
            EXPECT_FALSE(taken.stayedOpen) << what;
            EXPECT_EQ(result, pl::IDOK) << what;
            EXPECT_EQ(f.taken(*dialog), "20260305") << what;
        }
    }
}

// Page setup on the native fields: a negative margin is refused naming the field, the focus on
// it and the setup as it was.
TEST(PageSetupOnQt, ANegativeMarginIsRefusedAtItsField) {
    ProgramStrings strings;
    ScopedSetupInternazionale regional;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgDefTabStampa dialog(nullptr, DefStruTabStampa());
    Seen seen;
    QTimer::singleShot(0, [&] {
        seen = TypeAndConfirm(dialog, DlgDefTabStampa::MarginLeft, "-2", Confirm::ClickOk);
        CloseIfOpen(dialog);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_TRUE(seen.boxShown);
    EXPECT_EQ(seen.box, "Left: Must not be negative");
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_TRUE(seen.focusOnField);
    DefStruTabStampa out;
    dialog.GetPageSetup(out);
    EXPECT_EQ(out.marginLeft, 100);
}

// Under a German regional setting the decimal comma is the decimal mark: "2,5" is 2.50 cm,
// never 2.
TEST(PageSetupOnQt, UnderGermanSettingsADecimalCommaIsTaken) {
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    DlgDefTabStampa dialog(nullptr, DefStruTabStampa());
    Seen seen;
    QTimer::singleShot(0, [&] {
        seen = TypeAndConfirm(dialog, DlgDefTabStampa::MarginTop, "2,5", Confirm::Return);
        CloseIfOpen(dialog);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_FALSE(seen.boxShown) << seen.box;
    DefStruTabStampa out;
    dialog.GetPageSetup(out);
    EXPECT_EQ(out.marginTop, 250);
}

// The program started on a book of transactions, its dialogs on the Qt host.
class DialogFieldsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.WriteStartedBefore());
        const std::string path = files.File("books.ac2");
        DoubleEntryLedger books(130);
        books.AddChartOfAccounts();
        books.Transactions().GetRows().RemoveAll();
        books.AddStoredTransaction(
            {{10, "20250301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10.00"}});
        books.doc.SetFirstTableId(kIdTransactions);
        books.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(books.doc, CStringA(path.c_str())));
        ASSERT_TRUE(StartProgram(app.emplace(), {path}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
    }
    void TearDown() override {
        if (doc != nullptr && doc->IsModified()) {
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::No)->click();
            });
        }
        CloseProgram();
    }
    int Protection() const {
        TipoRiga row;
        doc->FindTable(kIdTransactions)->GetRow(0, row);
        return row.GetProtection();
    }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    std::optional<Vt2App> app;  // ended by a test that reads what it left behind
    KelCartella* doc = nullptr;
    ScopedInstall<pl::UiHost> native{QtEnvironment::Current()->GetUi()};
};

// "end of year" typed into Lock transactions is "Invalid date": the dialog stays open with the
// focus on the date and no transaction is locked; a date in the shown form locks up to it.
TEST_F(DialogFieldsInTheProgram, LockTransactionsRefusesAWordAndLocksUpToAShownDate) {
    Seen refused, taken;
    OnDialog([&](pl::TDialog& d) {
        refused =
            TypeAndConfirm(d, DlgBloccaRegistrazioni::kNewDate, "end of year", Confirm::ClickOk);
        if (refused.stayedOpen) { EXPECT_EQ(Protection(), 0) << "locked while the dialog is open"; }
    });
    ASSERT_TRUE(GetFrame()->DispatchCommand(kCmLock));
    pl::QtHost::ProcessEvents();
    EXPECT_TRUE(refused.boxShown);
    EXPECT_EQ(refused.box, Quoted("end of year"));
    EXPECT_TRUE(refused.stayedOpen);
    EXPECT_TRUE(refused.focusOnField);
    EXPECT_EQ(refused.fieldText, "end of year");
    EXPECT_EQ(Protection(), 0) << "a refused date locked the transaction";

    OnDialog([&](pl::TDialog& d) {
        taken =
            TypeAndConfirm(d, DlgBloccaRegistrazioni::kNewDate, Shown("20250331"), Confirm::Return);
    });
    ASSERT_TRUE(GetFrame()->DispatchCommand(kCmLock));
    pl::QtHost::ProcessEvents();
    EXPECT_FALSE(taken.boxShown) << taken.box;
    EXPECT_FALSE(taken.stayedOpen);
    EXPECT_EQ(Protection(), 2);
}

// Basic setup checks a number as typed: one beyond 32 bits is out of the field's range, a word
// is not a number; each told with the field's name, the dialog open with the focus there and
// the settings as they were. The good value typed over it is taken and kept.
TEST_F(DialogFieldsInTheProgram, BasicSetupRefusesANumberAsTypedAndTakesAGoodOne) {
    struct Case {
        int fieldId;
        const char* typed;
        const char* said;
        const char* good;
        int ImpostazioniBase::*kept;
        int taken;
    };
    const Case cases[] = {
        {DlgImpostazioniBase::kZoomId, "4294967396",
         "% Zoom: Value out of range. Allowed: 20 - 300", "150", &ImpostazioniBase::Zoom, 150},
        {DlgImpostazioniBase::kMaxUndoId, "4294967297",
         "Maximum number of undo operations: Value out of range. Allowed: 0 - 100", "7",
         &ImpostazioniBase::MaxUndo, 7},
        {DlgImpostazioniBase::kMaxUndoId, "abc", "Maximum number of undo operations: Not a number",
         "12", &ImpostazioniBase::MaxUndo, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = GetSettings()->*c.kept;
        Seen refused, taken;
        int whileOpen = -1;
        OnDialog([&](pl::TDialog& d) {
            refused = TypeAndConfirm(d, c.fieldId, c.typed, Confirm::ClickOk);
            whileOpen = GetSettings()->*c.kept;
            if (refused.stayedOpen) taken = TypeAndConfirm(d, c.fieldId, c.good, Confirm::ClickOk);
        });
        ASSERT_TRUE(GetFrame()->DispatchCommand(kCmBasicSetup));
        pl::QtHost::ProcessEvents();
        EXPECT_TRUE(refused.boxShown);
        EXPECT_EQ(refused.box, c.said);
        EXPECT_TRUE(refused.stayedOpen);
        EXPECT_TRUE(refused.focusOnField);
        EXPECT_EQ(refused.fieldText, c.typed);
        EXPECT_EQ(whileOpen, before);
        EXPECT_FALSE(taken.boxShown) << taken.box;
        EXPECT_FALSE(taken.stayedOpen);
        EXPECT_EQ(GetSettings()->*c.kept, c.taken);
    }
    // Kept in the settings file the program writes as it ends.
    CloseProgram();
    doc = nullptr;
    app.reset();
    ImpostazioniBase stored;
    stored.Load();
    EXPECT_EQ(stored.Zoom, 150);
    EXPECT_EQ(stored.MaxUndo, 12);
}
