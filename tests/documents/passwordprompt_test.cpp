/*
 * Runs the check and the change of a stored password against scripted dialogs. A test first queues
 * the answers in the order the dialogs will open, then makes the call that consumes them, and last
 * looks at the result, the stored text, the prompts and the messages. Messages go to a message
 * manager owned by the fixture and installed for the length of a test. A derived fixture types
 * character by character, to reach the field's own refusal of letters outside the code page, which
 * appears in a message box instead.
 */
#include "documents/passwordprompt.h"

#include "base/dlgavvisamessaggi.h"
#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "documents/passworddigest.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PasswordPrompt : public ::testing::Test {
protected:
    // The manager is declared before m_previous, so it is already constructed when its address is
    // installed here.
    PasswordPrompt() : m_previous(SetMsgMgr(&messages)) {}
    // Runs before the members are destroyed, so the installed pointer does not outlive the manager
    // it points to.
    ~PasswordPrompt() override { SetMsgMgr(m_previous); }

    void Enter(const char* text) { Answer(text, pl::IDOK); }
    void Cancel() { Answer("", pl::IDCANCEL); }
    // Only queues the answer: the lambda runs when the dialog opens, so text must still be valid
    // then, as string literals are. The prompt is read before the button is pressed, because the
    // press can end the dialog.
    void Answer(const char* text, int button) {
        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [this, text, button](pl::TDialog& d) {
            m_prompts.push_back(d.GetDlgItemText(DlgInputBoxPassword::kPromptId));
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(text);
            d.Press(button);
        });
    }
    void ExpectMessage() { ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK); }

    // The messages shown, oldest first.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // Index 0 is the newest message, so counting down from the last index gives the oldest
        // first.
        for (int i = messages.GetMessageCount() - 1; i >= 0; --i) out.push_back(S(messages.GetMessage(i)->text));
        return out;
    }
    const std::vector<std::string>& Prompts() const { return m_prompts; }

    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;

private:
    MsgMgr* m_previous;
    std::vector<std::string> m_prompts;
};

}  // namespace

// An empty stored text means no password: the check succeeds without a dialog, so no answer is
// queued.
TEST_F(PasswordPrompt, NoPasswordAsksNothing) {
    CStringA stored;
    EXPECT_TRUE(CheckStoredPassword(nullptr, stored));
    EXPECT_TRUE(ui.host.Dialogs().empty());
}

TEST_F(PasswordPrompt, ADigestOpensWithTheEntryInAnyCaseAndStaysAsItIs) {
    const CStringA digest = MakePasswordDigest("SECRET");
    CStringA stored = digest;
    Enter("sEcReT");
    EXPECT_TRUE(CheckStoredPassword(nullptr, stored));
    // Making the digest again would bring a new salt and so another text; equality shows it was
    // left alone.
    EXPECT_EQ(S(stored), S(digest));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Enter password"});
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PasswordPrompt, APlainPasswordOpensInAnyCaseAndIsReplacedByItsDigest) {
    CStringA stored = "SECRET";
    Enter("secret");
    EXPECT_TRUE(CheckStoredPassword(nullptr, stored));
    EXPECT_TRUE(IsPasswordDigest(stored));
    // The upper-cased form is what gets digested, not the "secret" that was typed.
    EXPECT_TRUE(PasswordMatches(stored, "SECRET"));
}

TEST_F(PasswordPrompt, ThreeWrongEntriesThenTheRightOneOpen) {
    CStringA stored = MakePasswordDigest("SECRET");
    // A trailing space, a missing letter and an empty entry confirmed with OK each use up one
    // attempt and bring one message.
    for (const char* wrong : {"secret ", "secre", ""}) {
        Enter(wrong);
        ExpectMessage();
    }
    Enter("Secret");
    EXPECT_TRUE(CheckStoredPassword(nullptr, stored));
    EXPECT_EQ(Shown(), std::vector<std::string>(3, "Invalid password"));
}

TEST_F(PasswordPrompt, TheFourthWrongEntryEndsWith3065) {
    CStringA stored = "SECRET";
    for (int i = 0; i < 4; ++i) {
        Enter("wrong");
        ExpectMessage();
    }
    // The fourth wrong entry brings two messages, its own and then the final one, so five are
    // answered in all.
    ExpectMessage();
    EXPECT_FALSE(CheckStoredPassword(nullptr, stored));
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Invalid password", "Invalid password", "Invalid password", "Invalid password",
                           "Number of possible attempts to introduce password has been reached"}));
    EXPECT_EQ(S(stored), "SECRET");  // a failed check changes nothing
}

TEST_F(PasswordPrompt, CancelAtTheFirstPromptEndsWith3065AtOnce) {
    CStringA stored = "SECRET";
    Cancel();
    // Cancel is not counted as a wrong entry: only the final message appears, without "Invalid
    // password" before it.
    ExpectMessage();
    EXPECT_FALSE(CheckStoredPassword(nullptr, stored));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Number of possible attempts to introduce password has been reached"});
}

TEST_F(PasswordPrompt, ANewPasswordIsStoredAsADigestWithAFreshSaltEachTime) {
    CStringA first, second;
    // One change takes two entries, the new password and its repetition, so the two calls below
    // use four.
    Enter("abc");
    Enter("abc");
    ASSERT_TRUE(ChangeStoredPassword(nullptr, first));
    Enter("abc");
    Enter("abc");
    ASSERT_TRUE(ChangeStoredPassword(nullptr, second));
    EXPECT_TRUE(IsPasswordDigest(first));
    EXPECT_NE(S(first), S(second));
    EXPECT_TRUE(PasswordMatches(first, "ABC"));
    EXPECT_TRUE(PasswordMatches(second, "ABC"));
    // Prompts pile up over both calls, which is why the pair appears twice.
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Enter new password", "Re-enter new password",
                                                    "Enter new password", "Re-enter new password"}));
}

TEST_F(PasswordPrompt, EntriesThatDifferOrACancelChangeNothing) {
    CStringA stored = "OLD";
    Enter("abc");
    // Both would give "ABC" once upper-cased, so this mismatch shows that the comparison comes
    // before the upper-casing.
    Enter("ABC");  // the two entries are compared as typed
    ExpectMessage();
    EXPECT_FALSE(ChangeStoredPassword(nullptr, stored));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid password"});
    Cancel();
    EXPECT_FALSE(ChangeStoredPassword(nullptr, stored));
    Enter("abc");
    // Cancel at the second prompt also drops the first entry, already given.
    Cancel();
    EXPECT_FALSE(ChangeStoredPassword(nullptr, stored));
    EXPECT_EQ(S(stored), "OLD");
}

TEST_F(PasswordPrompt, TwoEmptyEntriesRemoveThePassword) {
    CStringA stored = MakePasswordDigest("X");
    Enter("");
    Enter("");
    EXPECT_TRUE(ChangeStoredPassword(nullptr, stored));
    // The stored text becomes empty rather than the digest of an empty password, which the check
    // would still ask for.
    EXPECT_FALSE(stored.HasText());
    EXPECT_TRUE(CheckStoredPassword(nullptr, stored));  // and nothing is asked any more
}

// Typed as the keyboard gives it: "Łódź9", whose Ł and ź the code page lacks, was kept as
// "ód9", and the book then opened with "Śódż9" too. The field now refuses the entry at OK,
// saying so, and takes nothing until a password it can keep whole is typed.
class PasswordTyped : public PasswordPrompt {
protected:
    static constexpr const char* kPolish = "\u0141\u00f3d\u017a9";  // Łódź9
    // The first text typed and OK pressed; the refusal it must meet is answered, then the
    // second is typed (nullptr: Cancel).
    void TypeThenRetype(const char* first, const char* then) {
        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [this, first, then](pl::TDialog& d) {
            pl::TControl* field = d.GetControl(DlgInputBoxPassword::kEditId);
            // Focus is moved off the field first; otherwise finding it there after the refusal
            // would prove nothing.
            d.GetControl(pl::IDOK)->SetFocus();
            EXPECT_TRUE(field->UserType(first));
            d.Press(pl::IDOK);
            // If the first text was accepted the dialog is over and has no field left to type in;
            // the missing focus entry or box then fails the test.
            if (d.HasEnded()) return;
            focusAfterRefusal.push_back(pl::TWindow::GetFocus() == field);
            if (then == nullptr) {
                d.Press(pl::IDCANCEL);
                return;
            }
            EXPECT_TRUE(field->UserType(then));
            d.Press(pl::IDOK);
        });
        // Queued before the dialog opens, since the box appears while the script is still inside
        // its first press of OK.
        ui.host.AnswerMessageBox(pl::IDOK);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& box : ui.host.MessageBoxes()) out.push_back(box.text);
        return out;
    }
    std::vector<bool> focusAfterRefusal;
};

TEST_F(PasswordTyped, ANewPasswordWithACharacterTheCodePageLacksIsRefusedAtItsField) {
    CStringA stored = MakePasswordDigest("OLD");
    // One script for each of the two prompts; both fields must refuse the text separately.
    TypeThenRetype(kPolish, "Lodz9");
    TypeThenRetype(kPolish, "Lodz9");
    ASSERT_TRUE(ChangeStoredPassword(nullptr, stored));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Enter new password: The password holds a character the program cannot "
                           "keep; use other letters, digits or signs",
                           "Re-enter new password: The password holds a character the program "
                           "cannot keep; use other letters, digits or signs"}));
    EXPECT_EQ(focusAfterRefusal, (std::vector<bool>{true, true}));
    EXPECT_TRUE(PasswordMatches(stored, "LODZ9"));
    // The literal is split because \x takes every hex digit that follows: unsplit, D9 would join
    // the escape.
    EXPECT_FALSE(PasswordMatches(stored, "\xD3" "D9"));  // ÓD9: what the field could keep

    // Given up after the refusal, the old password stays.
    const CStringA old = stored;
    TypeThenRetype(kPolish, nullptr);
    EXPECT_FALSE(ChangeStoredPassword(nullptr, stored));
    EXPECT_EQ(S(stored), S(old));
}

// A book whose password is "ÓD9" does not open with "Śódż9", which the field could only keep as
// that: the entry is refused, never compared.
TEST_F(PasswordTyped, AnEntryWithACharacterTheCodePageLacksOpensNothing) {
    CStringA stored = MakePasswordDigest("\xD3" "D9");
    TypeThenRetype("\u015a\u00f3d\u017c9", nullptr);  // Śódż9
    // The Cancel after the refusal ends the check, and this answers its final message.
    ExpectMessage();
    EXPECT_FALSE(CheckStoredPassword(nullptr, stored));
    // Stops the test here if there is no box, as the next line reads the first one.
    ASSERT_EQ(Boxes().size(), 1u);
    // Finding the text at position 0 with rfind is a starts-with test; the prompt at its head
    // tells which field refused.
    EXPECT_EQ(Boxes()[0].rfind("Enter password: The password holds a character", 0), 0u) << Boxes()[0];
    // No "Invalid password" in the list: the refused entry never reached the comparison or used up
    // an attempt.
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Number of possible attempts to introduce password has been reached"});
}
