/*
 * Exercises dialogs without a screen: reading templates from a resource file, running modal and
 * modeless dialogs, and moving through property sheets. A test queues a script under a template
 * id, and Execute runs it in place of a user, so the script must be queued first. Scripts act on
 * controls by id, and the dialog's response table turns those acts into method calls. The fixture
 * installs its own user interface host for each test and reports whatever that host or the window
 * host did not expect.
 */
#include "platform/dialog.h"

#include "platform/headless/headlesswinhost.h"
#include "platform/headless/scripteduihost.h"
#include "platform/res.h"
#include "platform/vkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const pl::ResModule& WinModelRes() {
    // Loaded at the first call and shared by the tests from then on.
    static const auto module = pl::ResModule::FromFile(KEL_TEST_RES_DIR "/winmodel.res");
    return *module;
}

// Gives a copy of the raw template, so that a test can cut it or overwrite bytes without touching
// the shared module.
std::vector<pl::u8> TemplateBytes(int id) {
    const auto data = WinModelRes().FindData(pl::ResId(pl::RT_DIALOG), pl::ResId(static_cast<pl::u16>(id)));
    return {data.begin(), data.end()};
}

TEST(DialogTemplate, BothFormsGiveControlsByIdWithTheirClassesAndTexts) {
    const auto classic = pl::DialogTemplate::Load(30, &WinModelRes());
    ASSERT_TRUE(classic.has_value());
    EXPECT_FALSE(classic->extended);
    EXPECT_EQ(classic->caption, "Classic");
    EXPECT_EQ(classic->pointSize, 8);
    EXPECT_EQ(classic->face, "MS Sans Serif");
    EXPECT_EQ(classic->cx, 160);
    ASSERT_EQ(classic->items.size(), 9u);
    EXPECT_EQ(classic->items[0].id, -1);
    EXPECT_EQ(classic->items[0].cls, pl::ControlClass::Static);
    EXPECT_EQ(classic->items[1].cls, pl::ControlClass::Edit);
    EXPECT_EQ(classic->items[2].text, "Check");
    // The button kind is a number in the low bits of the style, not a flag, so it has to be masked
    // out before comparing.
    EXPECT_EQ(classic->items[2].style & pl::BS_TYPEMASK, pl::BS_AUTOCHECKBOX);
    EXPECT_EQ(classic->items[5].cls, pl::ControlClass::ComboBox);
    EXPECT_EQ(classic->items[6].style & pl::BS_TYPEMASK, pl::BS_DEFPUSHBUTTON);

    const auto extended = pl::DialogTemplate::Load(31, &WinModelRes());
    ASSERT_TRUE(extended.has_value());
    EXPECT_TRUE(extended->extended);
    // Weight and italic are checked on this form only, since the classic template has no place for
    // them.
    EXPECT_EQ(extended->weight, 700);
    EXPECT_TRUE(extended->italic);
    EXPECT_EQ(extended->face, "MS Shell Dlg");
    ASSERT_EQ(extended->items.size(), 3u);
    EXPECT_EQ(extended->items[0].id, 201);
    EXPECT_EQ(extended->items[0].cls, pl::ControlClass::ListBox);
    EXPECT_EQ(extended->items[2].text, "Go");
}

TEST(DialogTemplate, EveryCutShortTemplateAndAnImpossibleCountAreRefused) {
    for (int id : {30, 31}) {
        const std::vector<pl::u8> bytes = TemplateBytes(id);
        ASSERT_TRUE(pl::DialogTemplate::Parse(bytes).has_value());
        // Steps down to the shortest length that still parses. At most three bytes at the end may
        // be spare, as many as alignment to four bytes can add; below that length every cut must
        // be refused.
        std::size_t shortest = bytes.size();
        while (shortest > 0 && pl::DialogTemplate::Parse({bytes.data(), shortest - 1})) --shortest;
        EXPECT_LE(bytes.size() - shortest, 3u) << id;
        for (std::size_t n = 0; n < shortest; ++n)
            EXPECT_FALSE(pl::DialogTemplate::Parse({bytes.data(), n}).has_value()) << id << " cut at " << n;
    }
    std::vector<pl::u8> huge = TemplateBytes(30);
    // The count is a 16-bit number at offset 8, after two 32-bit style fields. Both bytes at 0xFF
    // claim 65535 items, far more than the data holds.
    huge[8] = 0xFF;  // the item count
    huge[9] = 0xFF;
    EXPECT_FALSE(pl::DialogTemplate::Parse(huge).has_value());
}

// A dialog as the program writes one: fills its controls, refuses OK while the name is
// empty, and ends with 7 from its own button.
class NameDialog : public pl::TDialog {
public:
    explicit NameDialog(pl::TWindow* parent) : pl::TDialog(parent, 30, &WinModelRes()) {}
    bool Find(pl::TEventInfo& ev) override {
        // Built once and shared by all dialogs of this class, so it holds method pointers and no
        // object. What it does not handle goes on to TDialog.
        static const auto table = pl::TResponseTable<NameDialog>()
                                      .Command(7, &NameDialog::CmOther)
                                      .Notify(101, pl::EN_CHANGE, &NameDialog::EnNameChanged)
                                      .Notify(101, pl::EN_SETFOCUS, &NameDialog::EnNameIn)
                                      .Notify(101, pl::EN_KILLFOCUS, &NameDialog::EnNameOut)
                                      .Notify(105, pl::CBN_SETFOCUS, &NameDialog::CbnListIn)
                                      .Notify(105, pl::CBN_KILLFOCUS, &NameDialog::CbnListOut);
        return table.Dispatch(*this, ev) || pl::TDialog::Find(ev);
    }
    // OK asks this before the dialog may end; Cancel and button 7 get through with an empty name.
    bool CanClose() override { return !GetDlgItemText(101).empty(); }
    std::string name;
    int changes = 0;
    std::vector<std::string> focus;  // the focus notifications in order

protected:
    // "pear" goes in before "apple" so that a test can see the combo box sort them. Radio button
    // 103 starts checked, so that choosing 104 has something to clear.
    void SetupWindow() override {
        pl::TDialog::SetupWindow();
        GetControl(105)->AddString("pear");
        GetControl(105)->AddString("apple");
        CheckDlgButton(103, pl::BST_CHECKED);
    }
    // Copies the edit's text before the base class handles OK.
    void CmOk() override {
        name = GetDlgItemText(101);
        pl::TDialog::CmOk();
    }

private:
    // Ends the dialog directly with its own code, so the empty name does not hold it back.
    void CmOther() { EndDialog(7); }
    void EnNameChanged() { ++changes; }
    void EnNameIn() { focus.push_back("edit in"); }
    void EnNameOut() { focus.push_back("edit out"); }
    void CbnListIn() { focus.push_back("combo in"); }
    void CbnListOut() { focus.push_back("combo out"); }
};

class DialogModel : public ::testing::Test {
protected:
    // Turns anything the hosts did not expect into a failure. A test that provokes such an entry
    // on purpose has to take it away first.
    void TearDown() override {
        for (const std::string& u : ui.Unexpected()) ADD_FAILURE() << u;
        for (const std::string& u : host.Unexpected()) ADD_FAILURE() << u;
    }
    pl::HeadlessWinHost host;
    pl::ScriptedUiHost ui;
    // The initialiser installs ui, so this member must stay declared after it.
    pl::UiHost* previous = pl::SetUiHost(&ui);
    // The destructor body runs before the members are destroyed, so the earlier host is back in
    // place while ui still exists.
    ~DialogModel() override { pl::SetUiHost(previous); }
};

TEST_F(DialogModel, ScriptedRunSetsControlsByIdAndOkReadsThemThroughCanClose) {
    NameDialog dlg(nullptr);
    ui.ScriptDialog(30, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetCaption(), "Classic");
        // Only the two together would be wrong: the press may be delivered, but the dialog must
        // not end.
        EXPECT_FALSE(d.Press(pl::IDOK) && d.HasEnded());  // the name is empty: OK refused
        d.GetControl(101)->UserSetText("Rossi");
        d.GetControl(104)->UserClick();  // the other radio button of the group
        d.GetControl(105)->UserSelect(0);
        EXPECT_TRUE(d.Press(pl::IDOK));
    });
    EXPECT_EQ(dlg.Execute(), pl::IDOK);
    EXPECT_EQ(dlg.name, "Rossi");
    EXPECT_EQ(dlg.changes, 1);
    // Clicking 104 has cleared 103, which SetupWindow had checked.
    EXPECT_EQ(dlg.IsDlgButtonChecked(103), pl::BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(104), pl::BST_CHECKED);
    EXPECT_EQ(dlg.GetControl(105)->GetString(0), "apple");  // the sorted combo box
    // Texts and check marks can still be read after the run, although the window is gone.
    EXPECT_EQ(dlg.GetDlgItemText(105), "apple");
    EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(DialogModel, AnyResultCodeAndEscapeIsCancel) {
    struct Case {
        std::function<void(pl::TDialog&)> script;
        int result;
    };
    const Case cases[] = {
        {[](pl::TDialog& d) { d.Press(7); }, 7},
        {[](pl::TDialog& d) { d.Press(pl::IDCANCEL); }, pl::IDCANCEL},
        {[this](pl::TDialog& d) {
             // Escape reaches the dialog through the control that has the focus, and cancels even
             // though the name is empty.
             d.GetControl(101)->SetFocus();
             host.PressKey(pl::VK_ESCAPE);
             (void)d;
         },
         pl::IDCANCEL},
        {[this](pl::TDialog& d) {
             // Return presses the default button, and OK goes through only with a name filled in.
             d.SetDlgItemText(101, "x");
             d.GetControl(101)->SetFocus();
             host.PressKey(pl::VK_RETURN);  // the default button
         },
         pl::IDOK},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so that no text or result carries over from the one
        // before.
        NameDialog dlg(nullptr);
        ui.ScriptDialog(30, c.script);
        EXPECT_EQ(dlg.Execute(), c.result);
    }
    EXPECT_EQ(pl::IDCANCEL, 2);  // the code stored answers quote
}

TEST_F(DialogModel, EditsAndCombosTellTheirParentAsTheFocusComesAndGoes) {
    NameDialog dlg(nullptr);
    ui.ScriptDialog(30, [](pl::TDialog& d) {
        // Moving on to 103 takes the focus from the combo box. The check box has no focus entry in
        // the table, so it adds nothing to the list.
        for (int id : {101, 105, 103}) d.GetControl(id)->SetFocus();  // 103: a check box
        d.Press(pl::IDCANCEL);
    });
    dlg.Execute();
    EXPECT_EQ(dlg.focus,
              (std::vector<std::string>{"edit in", "edit out", "combo in", "combo out"}));
}

// Text arrives from the keyboard as UTF-8. What the code page cannot hold an edit or a combo
// box takes as "?", marked, so that its dialog can refuse it whole instead of keeping other
// characters than were typed; a control that takes no typing refuses it with a beep.
TEST_F(DialogModel, TypedTextTheCodePageLacksIsMarkedOrRefused) {
    struct Case {
        pl::ControlClass cls;
        u32 style;
        const char* typed;
        bool taken;
        const char* text;
        bool unkept;
        size_t beeps;
    };
    // Typed text is UTF-8 and the expected text is in the code page, where é is the single byte E9
    // and Ł has no place. The split literal keeps the d from being read as another hex digit of
    // the escape before it.
    const Case cases[] = {
        {pl::ControlClass::Edit, 0, "caf\u00e9", true, "caf\xE9", false, 0},
        {pl::ControlClass::Edit, 0, "\u0141x", true, "?x", true, 0},
        {pl::ControlClass::ComboBox, 0, "\u0141\u00f3d\u017a", true, "?\xF3" "d?", true, 0},
        {pl::ControlClass::Edit, pl::ES_PASSWORD, "\u0141x", true, "?x", true, 0},
        {pl::ControlClass::Edit, pl::ES_PASSWORD, "caf\u00e9", true, "caf\xE9", false, 0},
        {pl::ControlClass::Static, 0, "\u0141x", false, "before", false, 1},
    };
    for (const Case& c : cases) {
        pl::TControl edit(nullptr, 101, c.cls, c.style);
        edit.SetText("before");
        // The host goes on collecting beeps through the whole loop, so each case counts only those
        // added after this point.
        const size_t beeps = ui.Beeps().size();
        EXPECT_EQ(edit.UserType(c.typed), c.taken) << c.typed;
        EXPECT_EQ(edit.GetText(), c.text) << c.typed;
        EXPECT_EQ(edit.HoldsUnkeptText(), c.unkept) << c.typed;
        EXPECT_EQ(ui.Beeps().size() - beeps, c.beeps) << c.typed;
        // Typing replaces the whole text, so a text the code page can hold also removes the mark.
        edit.UserType("abc");
        EXPECT_FALSE(edit.HoldsUnkeptText()) << c.typed;
        edit.UserType(c.typed);
        // Setting the text from the program clears the mark as well.
        edit.SetText("set");
        EXPECT_FALSE(edit.HoldsUnkeptText()) << c.typed;
    }
}

TEST_F(DialogModel, UnscriptedDialogsAndMissingTemplatesCancel) {
    NameDialog dlg(nullptr);
    EXPECT_EQ(dlg.Execute(), pl::IDCANCEL);
    pl::TDialog missing(nullptr, 999, &WinModelRes());
    EXPECT_EQ(missing.Execute(), pl::IDCANCEL);
    EXPECT_EQ(ui.Dialogs().size(), 1u);  // the missing one never ran
    // Taking the entries empties the list, otherwise TearDown would report the dialog left
    // unscripted on purpose.
    const std::vector<std::string> unexpected = ui.TakeUnexpected();
    ASSERT_EQ(unexpected.size(), 1u);
    EXPECT_EQ(unexpected[0], "dialog 30");
}

TEST_F(DialogModel, ModelessDialogsLiveUntilClosed) {
    NameDialog dlg(nullptr);
    // A modeless dialog needs no script: Create returns at once and the test works on the open
    // window itself.
    ASSERT_TRUE(dlg.Create());
    dlg.Show(pl::SW_SHOW);
    EXPECT_TRUE(dlg.IsWindow());
    dlg.SetDlgItemText(101, "kept");
    // Control 2 is the Cancel button, whose id is also the result code.
    dlg.GetControl(2)->UserClick();
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(dlg.GetResult(), pl::IDCANCEL);
}

TEST_F(DialogModel, ControlsArePlacedInDialogUnitsOfTheFont) {
    NameDialog dlg(nullptr);
    ASSERT_TRUE(dlg.Create());
    // 8 points at 96 dpi: height 11, so the headless font is 13 high and 5 wide on average.
    EXPECT_EQ(dlg.GetBaseUnits(), pl::TSize(5, 13));
    const pl::TControl* edit = dlg.GetControl(101);
    EXPECT_EQ(edit->GetWindowRect(), dlg.MapDialogRect(48, 4, 100, 12));
    // Across, 48*5/4 is 60 and (48+100)*5/4 is 185. Down, 4*13/8 is 6.5, so 7, and (4+12)*13/8 is
    // 26. The edges are converted, not the size: a height of 12*13/8 rounded to 20 would end at
    // 27.
    EXPECT_EQ(edit->GetWindowRect(), pl::TRect(60, 7, 185, 26));  // 6.5 rounds away from zero
    dlg.Destroy();
}

class FirstPage : public pl::TPropertyPage {
public:
    FirstPage(pl::TPropertySheet* sheet) : pl::TPropertyPage(sheet, 40, "First", &WinModelRes()) {}
    // The page may be left only once its edit holds some text.
    bool KillActive() override { return !GetDlgItemText(301).empty(); }
    int Apply() override {
        // Counted so that the test can tell how often the page was applied.
        ++applied;
        return pl::PSNRET_NOERROR;
    }
    int applied = 0;
};

class SecondPage : public pl::TPropertyPage {
public:
    SecondPage(pl::TPropertySheet* sheet) : pl::TPropertyPage(sheet, 41, "Second", &WinModelRes()) {}
    // Refuses to let the sheet close until its box is ticked.
    bool CanClose() override { return IsDlgButtonChecked(401) == pl::BST_CHECKED; }
};

TEST_F(DialogModel, APageRefusingKillActiveOrCanCloseKeepsTheSheetOnIt) {
    pl::TPropertySheet sheet(nullptr, "Options");
    FirstPage& first = sheet.MakePage<FirstPage>();
    SecondPage& second = sheet.MakePage<SecondPage>();
    // The sheet is scripted under 40, the template id of its first page, and arrives as the dialog
    // itself.
    ui.ScriptDialog(40, [&](pl::TDialog& d) {
        auto& s = static_cast<pl::TPropertySheet&>(d);
        EXPECT_EQ(s.GetCurrentIndex(), 0);
        EXPECT_FALSE(s.SelectPage(1));  // the first page's text is empty
        EXPECT_EQ(s.GetCurrentPage(), &first);
        first.GetControl(301)->UserSetText("ok");
        EXPECT_TRUE(s.SelectPage(1));
        // Back to the first page, so that the refused OK has to bring the second one forward.
        EXPECT_TRUE(s.SelectPage(0));
        EXPECT_FALSE(s.PressOk());  // the second page says no and comes to the front
        EXPECT_EQ(s.GetCurrentPage(), &second);
        EXPECT_TRUE(second.IsShown());
        EXPECT_FALSE(first.IsShown());
        second.GetControl(401)->UserClick();
        EXPECT_TRUE(s.Press(pl::IDOK));
    });
    EXPECT_EQ(sheet.Execute(), pl::IDOK);
    // One application in all: the refused OK applied nothing to the first page.
    EXPECT_EQ(first.applied, 1);
}

}  // namespace
