/*
 * Checks the dialog templates in the program's resources against the controls that code addresses,
 * then runs real KelDialogWindow objects under a scripted host. A script registered for a template
 * id plays the user once Execute opens that dialog, so it has to be registered before Execute and
 * must press a button that ends the dialog. The language manager and the help host are not passed
 * to the dialogs but installed globally, which the tests do before opening one.
 */
#include "base/keldialogwindow.h"

#include "base/languagedll.h"
#include "platform/res.h"
#include "support/languagefolder.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using pl::ControlClass;

// One control a template must contain. With buttonType left at 0xFF only id and class are checked:
// {1, B} accepts a button of whatever type, {1, B, kDefault} just the default push button.
struct Control {
    int id;
    ControlClass cls;
    unsigned buttonType = 0xFF;  // any
};

constexpr unsigned kPush = pl::BS_PUSHBUTTON, kDefault = pl::BS_DEFPUSHBUTTON,
                   kCheck = pl::BS_AUTOCHECKBOX, kPlainCheck = pl::BS_CHECKBOX,
                   kGroup = pl::BS_GROUPBOX;
constexpr ControlClass B = ControlClass::Button, E = ControlClass::Edit, S = ControlClass::Static,
                       L = ControlClass::ListBox, C = ControlClass::ComboBox;

// The list is a minimum. The test looks up each id named here and ignores further controls of the
// resource, so a template may grow without a change to this table.
struct Template {
    int id;
    std::vector<Control> controls;
};

// Every general dialog's template with the controls its code addresses, and their kinds.
const std::vector<Template>& Templates() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<Template> all = {
        {4001, {{30, B, kGroup}, {100, S}, {1, B}}},
        {4015, {{10, S}, {1, B, kDefault}, {20, B, kPush}, {9, B}, {2, B}, {21, B, kCheck}}},
        {4017, {{101, S}, {20, L}, {102, S}, {21, L}, {103, S}, {22, L}, {23, C}, {24, B}, {1, B}, {2, B}, {9, B}}},
        {4019, {{101, S}, {24, C}, {25, S}, {20, E}, {22, S}, {21, E}, {23, B, kCheck}, {1, B}, {2, B}, {9, B}}},
        {4020, {{10, S}, {12, S}, {11, E}, {1, B, kDefault}, {2, B}, {9, B}}},
        {4021, {{10, S}, {11, E}, {1, B}, {2, B}, {9, B}}},
        {4022, {{10, S}, {13, L}, {1, B}, {2, B}, {9, B}}},
        {4023, {{10, E}, {11, E}, {1, B}, {2, B}, {9, B}}},
        {4024, {{12, E}, {14, E}, {1, B}, {2, B}, {9, B}}},
        {4026, {{101, S}, {24, C}, {102, S}, {23, S}, {1, B}, {2, B}, {9, B}}},
        {4031,
         {{11, C}, {13, C}, {15, S}, {18, B, kCheck}, {19, B, kCheck}, {20, B, kCheck}, {10, B, kDefault},
          {12, B, kPush}, {2, B}, {9, B}}},
        {4032, {{21, S}, {22, E}, {23, B}, {25, B}, {24, B}, {2, B}, {9, B}}},
        {4033,
         {{102, S}, {21, E}, {25, B, kPlainCheck}, {26, E}, {24, B, kPlainCheck}, {103, S}, {22, C}, {104, S},
          {27, E}, {105, S}, {29, E}, {106, S}, {20, C}, {107, S}, {31, E}, {28, B, kCheck}, {32, B, kCheck},
          {101, S}, {33, E}, {34, B, kPush}, {30, B, kPush}, {1, B}, {2, B}, {9, B}}},
        {4043,
         {{22, S}, {11, E}, {13, E}, {18, E}, {23, B, kCheck}, {14, B, kCheck}, {21, B, kCheck}, {19, B, kPush},
          {20, B, kPush}, {16, B, kPush}, {1, B, kDefault}, {2, B}, {9, B}}},
        {4044, {{11, E}, {1, B}, {2, B}, {9, B}}},
    };
    return all;
}

}  // namespace

TEST(DialogTemplates, EveryGeneralDialogHasTheControlsItsCodeAddresses) {
    for (const Template& t : Templates()) {
        const auto loaded = pl::DialogTemplate::Load(t.id, pl::ProgramModule());
        // A template that fails to load ends the whole test here, because the loops below read
        // through the optional.
        ASSERT_TRUE(loaded.has_value()) << t.id;
        for (const Control& c : t.controls) {
            const pl::DialogItemTemplate* found = nullptr;
            // The search does not stop at a match, so if an id occurs twice the last item with it
            // is the one checked.
            for (const pl::DialogItemTemplate& item : loaded->items)
                if (item.id == c.id) found = &item;
            ASSERT_NE(found, nullptr) << t.id << " lacks " << c.id;
            EXPECT_EQ(found->cls, c.cls) << t.id << "/" << c.id;
            if (c.buttonType != 0xFF) {
                // The type bits hold one number, not independent flags. They are masked out and
                // compared for equality, since a test for single bits could accept a different
                // type.
                EXPECT_EQ(found->style & pl::BS_TYPEMASK, c.buttonType) << t.id << "/" << c.id;
            }
        }
    }
    // The multi-line cell text, the hidden password and the hidden Cancel of the warning.
    auto style = [](int dialog, int id) {
        // Read without a check of its own: the dialogs asked for below are all in the table, and
        // the loop above has ended the test if one of them did not load.
        const auto loaded = pl::DialogTemplate::Load(dialog, pl::ProgramModule());
        for (const auto& item : loaded->items)
            if (item.id == id) return item.style;
        // A zero for an absent id would satisfy the check for a hidden Cancel, but the loop above
        // has already shown that control 2 of dialog 4015 exists.
        return 0u;
    };
    EXPECT_TRUE(style(4044, 11) & pl::ES_MULTILINE);
    EXPECT_TRUE(style(4021, 11) & pl::ES_PASSWORD);
    EXPECT_FALSE(style(4015, 2) & pl::WS_VISIBLE);
    // The low two bits of a combo box style hold its kind as one value, so both are compared
    // together.
    EXPECT_EQ(style(4017, 23) & 3u, static_cast<unsigned>(pl::CBS_DROPDOWNLIST));
}

class LanguageDialogs : public LanguageFolderTest {};

// The Italian library brings template 4020 but not 4021, so one dialog must come from the library
// and the other from the program while the same language is selected.
TEST_F(LanguageDialogs, ALibraryGivesItsOwnTemplatesAndTheProgramTheOnesItLacks) {
    AddLibrary("lang_it", "kel4000.ita");
    LanguageDll dll(pl::ProgramModule());
    // The functions below take just a template id and find the manager through this global, so it
    // must be set before they are called.
    SetTheLanguageDll(&dll);
    dll.SelectLanguage(16);
    // Had the selection failed, the current module would be the program's own and both checks
    // below would pass without proving anything.
    ASSERT_NE(dll.CurrentModule(), pl::ProgramModule());
    EXPECT_EQ(DialogTemplateModule(4020), dll.CurrentModule());
    EXPECT_EQ(DialogTemplateModule(4021), pl::ProgramModule());
    ScriptedUi ui;
    std::vector<std::string> captions;
    for (int id : {4020, 4021})
        ui.host.ScriptDialog(id, [&](pl::TDialog& d) {
            // The caption shows which module really supplied the template: Italian for 4020,
            // English for 4021.
            captions.push_back(d.GetCaption());
            d.Press(pl::IDCANCEL);
        });
    for (int id : {4020, 4021}) KelDialogWindow(nullptr, id).Execute();
    EXPECT_EQ(captions, (std::vector<std::string>{"Inserire valore", "Input value"}));
}

namespace {

// Keeps each help request as a pair of command and data, in the order of the calls.
class RecordingHelp : public DialogHelpHost {
public:
    void ShowHelp(unsigned command, unsigned data) override { calls.emplace_back(command, data); }
    std::vector<std::pair<unsigned, unsigned>> calls;
};

}  // namespace

TEST(KelDialogWindow, HelpButtonOpensTheContextOrWithoutOneTheContents) {
    RecordingHelp help;
    // Declared after the recorder, so it goes out of scope first and the installation never
    // outlasts the object it points to.
    ScopedInstall<DialogHelpHost> installed(&help);
    ScriptedUi ui;
    // One script for each of the two Execute calls below.
    for (int i = 0; i < 2; ++i)
        ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
            d.Press(pl::IDHELP);
            EXPECT_FALSE(d.HasEnded());  // help leaves the dialog open
            d.Press(pl::IDCANCEL);
        });
    KelDialogWindow plain(nullptr, 4020);
    plain.Execute();
    KelDialogWindow withContext(nullptr, 4020);
    // This id must arrive unchanged as the data of the context call. The dialog without one asks
    // for the contents with data 0.
    withContext.SetHelpId(2209);
    withContext.Execute();
    using Call = std::pair<unsigned, unsigned>;
    EXPECT_EQ(help.calls, (std::vector<Call>{{DialogHelpHost::kHelpContents, 0u},
                                             {DialogHelpHost::kHelpContext, 2209u}}));
}

TEST(KelDialogWindow, ControlOperationsKeepTheirLimitsAndMissingControlsAreHarmless) {
    ScriptedUi ui;
    ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
        // The cast to a reference throws if the host passes a dialog of another class, so a wrong
        // type cannot go unnoticed.
        auto& k = dynamic_cast<KelDialogWindow&>(d);
        // The control stores all 600 characters; the limit belongs to GetItemText. It returns at
        // most 511 by default and one less than a size it is given, so 10 yields 9, while
        // GetControlText returns the full 600.
        k.SetItemText(11, CStringA(std::string(600, 'x')));
        EXPECT_EQ(k.GetItemText(11).Length(), 511u);
        EXPECT_EQ(k.GetItemText(11, 10).Length(), 9u);
        EXPECT_EQ(GetControlText(k.GetControl(11)).Length(), 600u);
        EXPECT_EQ(GetControlText(nullptr), "");
        k.SetItemText(11, CStringA());
        EXPECT_EQ(k.GetItemText(11), "");
        // The free functions accept a null control: a query answers false or empty text, and a
        // change does nothing.
        EXPECT_FALSE(IsCheckBoxChecked(nullptr));
        SetCheckBox(nullptr, true);
        AddListString(nullptr, "x");
        d.Press(pl::IDCANCEL);
    });
    ui.host.ScriptDialog(4022, [](pl::TDialog& d) {
        auto& k = dynamic_cast<KelDialogWindow&>(d);
        // An empty string enters the list as a single blank, so it still takes up a line.
        AddListString(k.GetControl(13), CStringA());
        AddListString(k.GetControl(13), "Cash");
        EXPECT_EQ(k.GetControl(13)->Items(), (std::vector<std::string>{" ", "Cash"}));
        d.Press(pl::IDCANCEL);
    });
    ui.host.ScriptDialog(4015, [](pl::TDialog& d) {
        auto& k = dynamic_cast<KelDialogWindow&>(d);
        k.CheckButton(21, true);
        EXPECT_TRUE(k.IsButtonChecked(21));
        // The member functions and the free functions must see the same state, so the box is set
        // through one route and read through the other, both ways.
        EXPECT_TRUE(IsCheckBoxChecked(k.GetControl(21)));
        SetCheckBox(k.GetControl(21), false);
        EXPECT_FALSE(k.IsButtonChecked(21));
        d.Press(pl::IDCANCEL);
    });
    // The result IDCANCEL shows that each script ran as far as its last step.
    for (int id : {4020, 4022, 4015}) EXPECT_EQ(KelDialogWindow(nullptr, id).Execute(), pl::IDCANCEL);
}
