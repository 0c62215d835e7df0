/*
 * Gives dialogs their template, their help button and the reading, checking and refusing of typed
 * values. A typed text goes from GetItemText to a parser for dates, numbers or centimetres; one
 * the parser turns down ends in Refuse, which shows a message box and then puts the focus on the
 * field. GetItemText also notes in m_cutReads the texts it had to shorten, and CanEnd uses these
 * notes to keep the dialog open while such a field is still too long. The free functions that take
 * a control accept a null one.
 */
#include "base/keldialogwindow.h"

#include "base/datetime.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "platform/uihost.h"
#include "platform/res.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
// Not owned here: whoever installs a host keeps it alive until another, or null, replaces it.
// While it is null the help button does nothing.
DialogHelpHost* g_helpHost = nullptr;
constexpr u32 kErrorCaption = 3615;   // "Error"
constexpr u32 kInvalidDate = 3024;
constexpr u32 kOutOfRangeText = 3380;  // "Value out of range. Allowed:"
constexpr u32 kNotANumber = 3381;
constexpr u32 kNegative = 9700;  // "Must not be negative"
constexpr u32 kTwoReadings = 9881;  // "Reads as two numbers: type @1 or @2"
constexpr u32 kUnkeptPassword = 3109;
constexpr u32 kUnkeptCharacter = 9803;
constexpr u32 kTooLong = 9804;

CStringA UnkeptText(const pl::TControl& field) {
    // The class is tested first because the low style bits mean different things in different
    // control classes; the password bit counts on an edit alone.
    const bool password =
        field.GetClass() == pl::ControlClass::Edit && (field.Attr.Style & pl::ES_PASSWORD);
    return LoadResString(password ? kUnkeptPassword : kUnkeptCharacter);
}

// Puts the number of characters that can be kept in place of "@1" in the message.
CStringA TooLongText(u32 kept) {
    CStringA why = LoadResString(kTooLong);
    CStringA count;
    count.SetInt(static_cast<int>(kept), true);
    why.Replace(CStringA("@1"), count);
    return why;
}

// The first control, in the order the dialog holds them, that the test picks; the static text
// right before it names it, if there is one.
template <class Test>
const pl::TControl* FirstField(const pl::TWindow& parent, const pl::TControl*& label, Test test) {
    // Holds a static text just until the next control that is not one. With label, edit, edit in a
    // row, the first edit gets the label and the second gets null, so a field is never named by a
    // label that belongs to its neighbour.
    const pl::TControl* lastStatic = nullptr;
    for (const pl::TWindow* w : parent.GetChildren()) {
        const auto* c = dynamic_cast<const pl::TControl*>(w);
        if (c == nullptr) continue;
        if (c->GetClass() == pl::ControlClass::Static) {
            lastStatic = c;
            continue;
        }
        if (test(*c)) {
            // Written on a match alone, and null when no static text stands right before the
            // control; callers therefore start with a null label.
            label = lastStatic;
            return c;
        }
        lastStatic = nullptr;
    }
    return nullptr;
}
}  // namespace

DialogHelpHost* SetDialogHelpHost(DialogHelpHost* host) {
    DialogHelpHost* previous = g_helpHost;
    g_helpHost = host;
    return previous;
}

DialogHelpHost* GetDialogHelpHost() { return g_helpHost; }

const pl::ResModule* DialogTemplateModule(int templateId) {
    const LanguageDll* languages = TheLanguageDll();
    const pl::ResModule* module = languages != nullptr ? languages->CurrentModule() : nullptr;
    // The range is checked before the cut to 16 bits: 0x10001 would otherwise be looked up as
    // template 1.
    if (module != nullptr && templateId > 0 && templateId <= 0xFFFF &&
        !module->FindData(pl::ResId(pl::RT_DIALOG), pl::ResId(static_cast<u16>(templateId))).empty())
        return module;
    // A library made for an older version may lack a newer dialog: the program's own serves.
    return pl::ProgramModule();
}

KelDialogWindow::KelDialogWindow(pl::TWindow* parent, int templateId)
    : pl::TDialog(parent, templateId, DialogTemplateModule(templateId)) {}

KelDialogWindow::~KelDialogWindow() = default;

bool KelDialogWindow::Find(pl::TEventInfo& ev) {
    // Built at the first call and shared by the dialogs of this class. It is asked before the base
    // class, so IDHELP ends in ShowHelp and the rest falls through to TDialog.
    static const auto table = pl::TResponseTable<KelDialogWindow>().Command(pl::IDHELP, &KelDialogWindow::ShowHelp);
    return table.Dispatch(*this, ev) || pl::TDialog::Find(ev);
}

// Goes over the fields twice: first for characters that cannot be kept, then for texts longer than
// a reading took. The first field at fault is refused and the rest wait for the next attempt, so
// one attempt shows one box.
bool KelDialogWindow::CanEnd(int) {
    const pl::TControl* label = nullptr;
    if (const pl::TControl* field = FirstField(*this, label, [](const pl::TControl& c) { return c.HoldsUnkeptText(); })) {
        RefuseAtField(*field, UnkeptText(*field));
        return false;
    }
    // A text shortened since it was read is taken by the next reading.
    u32 kept = 0;
    // Compares the text the field holds now with the noted limits, as notes are not removed. A
    // field of 40 characters read with maximum 31 is noted with 30: it blocks the end until it
    // holds 30 or fewer. With several notes for one field, the first limit exceeded is the one the
    // message gives.
    const pl::TControl* field = FirstField(*this, label, [this, &kept](const pl::TControl& c) {
        for (const auto& [id, length] : m_cutReads)
            if (id == c.GetId() && c.GetText().size() > length) {
                kept = length;
                return true;
            }
        return false;
    });
    if (field == nullptr) return true;
    RefuseAtField(*field, TooLongText(kept));
    return false;
}

void KelDialogWindow::RefuseAtField(const pl::TControl& field, const CStringA& why) {
    const pl::TControl* label = nullptr;
    // Run for the label alone: the test matches the field by its address, and the control returned
    // is the one already at hand.
    FirstField(*this, label, [&field](const pl::TControl& c) { return &c == &field; });
    CStringA name = label != nullptr ? LabelText(label->GetId()) : CStringA();
    // Blanks go first: in "Name: " the colon is not the last character until the blank is gone.
    name.StripChar(true, ' ');
    name.StripChar(true, ':');  // RefuseField adds its own
    if (name.HasText())
        RefuseField(name, field.GetId(), why);
    else
        Refuse(why, field.GetId());  // the focus shows the field
}

// A missing control counts as fitting, so TakeItemText then succeeds with an empty text.
bool KelDialogWindow::ItemTextFits(int id, int maximum) const {
    const pl::TControl* control = GetControl(id);
    if (control == nullptr) return true;
    // One place is set aside as for a closing zero: maximum 0 becomes 512 and keeps 511, maximum
    // 31 keeps 30. GetItemText and TakeItemText compute the same limit; the three have to change
    // together.
    const u32 kept = static_cast<u32>((maximum > 0 ? maximum : 512) - 1);
    return !control->HoldsUnkeptText() && control->GetText().size() <= kept;
}

// Does not test the text itself: the caller has to know already that the field holds such a
// character. A missing control is passed over without a box.
void KelDialogWindow::RefuseUnkeptText(int id) {
    if (const pl::TControl* control = GetControl(id)) RefuseAtField(*control, UnkeptText(*control));
}

bool KelDialogWindow::TakeItemText(int id, CStringA& text, int maximum) {
    const pl::TControl* control = GetControl(id);
    if (control != nullptr && !ItemTextFits(id, maximum)) {
        // When a text has both faults, the character that cannot be kept is named first, in the
        // order CanEnd follows.
        RefuseAtField(*control,
                      control->HoldsUnkeptText()
                          ? UnkeptText(*control)
                          : TooLongText(static_cast<u32>((maximum > 0 ? maximum : 512) - 1)));
        return false;
    }
    // The text is known to fit by now, so this reading cuts nothing and leaves no note that could
    // later hold up CanEnd.
    text = GetItemText(id, maximum);
    return true;
}

void KelDialogWindow::ShowHelp() {
    DialogHelpHost* host = GetDialogHelpHost();
    if (host == nullptr) return;
    // A help id of 0 means the dialog has no context of its own, and the help opens at its
    // contents.
    if (m_helpId != 0)
        host->ShowHelp(DialogHelpHost::kHelpContext, static_cast<unsigned>(m_helpId));
    else
        host->ShowHelp(DialogHelpHost::kHelpContents, 0);
}

void KelDialogWindow::CheckButton(int id, bool checked) {
    CheckDlgButton(id, checked ? pl::BST_CHECKED : pl::BST_UNCHECKED);
}

// A box in the third, undetermined state counts as not checked.
bool KelDialogWindow::IsButtonChecked(int id) const { return IsDlgButtonChecked(id) == pl::BST_CHECKED; }

CStringA KelDialogWindow::GetItemText(int id, int maximum) const {
    const pl::TControl* control = GetControl(id);
    const int length = maximum > 0 ? maximum : 512;
    const u32 kept = static_cast<u32>(length - 1);
    // Notes the cut before making it. The same field and limit are noted once, so repeated
    // readings don't lengthen the list, while a second limit for the same field gets its own
    // entry.
    if (control != nullptr && control->GetText().size() > kept) {
        const bool noted = std::any_of(m_cutReads.begin(), m_cutReads.end(),
                                       [id, kept](const auto& read) { return read.first == id && read.second == kept; });
        if (!noted) m_cutReads.emplace_back(id, kept);
    }
    return GetControlText(control, length);
}

void KelDialogWindow::SetItemText(int id, const CStringA& text) { SetDlgItemText(id, text.View()); }

void KelDialogWindow::ShowItem(int id, bool show) {
    if (pl::TControl* c = GetControl(id)) c->Show(show ? static_cast<int>(pl::SW_SHOW) : static_cast<int>(pl::SW_HIDE));
}

CStringA GetControlText(const pl::TControl* control, int length) {
    if (control == nullptr) return CStringA();
    std::string text = control->GetText();
    // length 1 gives an empty text; 0 or a negative length leaves it whole.
    if (length > 0 && text.size() > static_cast<size_t>(length - 1)) text.resize(static_cast<size_t>(length - 1));
    return CStringA(text);
}

bool IsCheckBoxChecked(const pl::TControl* check) {
    return check != nullptr && check->GetCheck() == pl::BST_CHECKED;
}

void SetCheckBox(pl::TControl* check, bool checked) {
    if (check != nullptr) check->SetCheck(checked ? pl::BST_CHECKED : pl::BST_UNCHECKED);
}

void AddListString(pl::TControl* box, const CStringA& text) {
    if (box == nullptr) return;
    box->AddString(text.HasText() ? text.View() : std::string_view(" "));
}

void KelDialogWindow::BrowseSaveFile(int id, int filterId, int defaultExtensionId) {
    pl::FileDialogData data;
    data.save = true;
    data.flags = pl::OFN_HIDEREADONLY;
    // Read whole through GetControlText and not GetItemText, so a long path is neither cut nor
    // noted against the dialog's end.
    data.fileName = std::string(GetControlText(GetControl(id)).View());
    data.filter = std::string(LoadResString(static_cast<u32>(filterId)).View());
    data.defaultExt = std::string(LoadResString(static_cast<u32>(defaultExtensionId)).View());
    // A dialog left without OK changes nothing in the field.
    if (pl::ChooseFile(this, data) != pl::IDOK) return;
    SetItemText(id, CStringA(data.fileName));
}

CStringA KelDialogWindow::LabelText(int id) const { return ShownLabel(GetControl(id)); }

CStringA ShownLabel(const pl::TControl* label) {
    const CStringA text = GetControlText(label);
    std::string shown;
    for (u32 i = 0; i < text.Length(); ++i) {
        // Skips the marker and takes the character after it unexamined: "&Save && close" becomes
        // "Save & close". An '&' at the very end marks nothing and stays.
        if (text.CStr()[i] == '&' && i + 1 < text.Length()) ++i;  // "&&" shows one '&'
        const char c = text.CStr()[i];
        // Dropped so that a "\r\n" gives one blank and not two.
        if (c == '\r') continue;
        shown += c == '\n' ? ' ' : c;  // a label of two lines is named on one
    }
    return CStringA(shown);
}

void KelDialogWindow::RefuseField(int labelId, int fieldId, const CStringA& why) {
    RefuseField(LabelText(labelId), fieldId, why);
}

void KelDialogWindow::RefuseField(const CStringA& fieldName, int fieldId, const CStringA& why) {
    CStringA text = fieldName;
    text.StripChar(true, ' ');
    text += ": ";
    text += why;
    Refuse(text, fieldId);
}

void KelDialogWindow::Refuse(const CStringA& text, int fieldId) {
    // The focus is set after the box has closed, so that the user comes back to the field to
    // correct.
    pl::MessageBox(this, text.View(), LoadResString(kErrorCaption).View(), pl::MB_ICONHAND | pl::MB_OK);
    if (pl::TControl* field = GetControl(fieldId)) field->SetFocus();
}

bool KelDialogWindow::ReadDateField(int fieldId, CStringA& date, const CStringA& reference) {
    const CStringA typed = GetItemText(fieldId);
    if (ParseDateInput(typed, date, reference)) return true;
    // Worded as a refused date cell is: "typed" Invalid date.
    Refuse(CStringA("\"") + typed + CStringA("\" ") + LoadResString(kInvalidDate), fieldId);
    return false;
}

bool KelDialogWindow::AcceptPeriod(int endLabelId, int endFieldId, const CStringA& start,
                                   const CStringA& end) {
    if (!EndsBeforeStart(start, end)) return true;
    RefuseField(endLabelId, endFieldId, LoadResString(kInvalidDate));
    return false;
}

bool KelDialogWindow::ReadPeriodFields(int startFieldId, int endLabelId, int endFieldId,
                                       CStringA& start, CStringA& end) {
    // Both dates go into locals first, so start and end change together or not at all. The checks
    // stop at the first failure, which has already shown its box.
    CStringA from, to;
    if (!ReadDateField(startFieldId, from) || !ReadDateField(endFieldId, to) ||
        !AcceptPeriod(endLabelId, endFieldId, from, to))
        return false;
    start = from;
    end = to;
    return true;
}

bool KelDialogWindow::ReadNumberField(int labelId, int fieldId, long double& value) {
    NumeroLetto read, other;
    switch (ReadTypedNumber(GetItemText(fieldId).View(), read, &other)) {
    case Digitato::Number: value = read.value; return true;
    case Digitato::Blank: value = 0; return true;
    // Leaves the switch for the refusal below it; the other cases return on their own.
    case Digitato::NotANumber: break;
    case Digitato::TwoWays: RefuseField(labelId, fieldId, TwoReadingsText(read, other)); return false;
    }
    RefuseField(labelId, fieldId, LoadResString(kNotANumber));
    return false;
}

bool KelDialogWindow::ReadWholeField(int labelId, int fieldId, long long low, long long high,
                                     long long& value) {
    long double read = 0;
    if (!ReadNumberField(labelId, fieldId, read)) return false;
    // Tested on the long double, since converting a value outside the target's range is undefined.
    // With limits 1 to 100, 2.5 is refused as a fraction and 4294967297 as too large, where a cut
    // to 32 bits would have made it 1.
    if (!IsWholeWithin(read, low, high)) {
        RefuseField(labelId, fieldId, OutOfRangeText(low, high));
        return false;
    }
    value = static_cast<long long>(read);
    return true;
}

bool KelDialogWindow::ReadCentimetresField(int labelId, int fieldId, i32& hundredths) {
    CStringA twoWays;
    // The parser writes hundredths when it answers Read and at no other time, so a refused field
    // leaves the caller's value alone.
    switch (ReadCentimetres(GetItemText(fieldId), hundredths, &twoWays)) {
    case Centimetri::Read: return true;
    case Centimetri::Negative: RefuseField(labelId, fieldId, LoadResString(kNegative)); break;
    case Centimetri::NotANumber: RefuseField(labelId, fieldId, LoadResString(kNotANumber)); break;
    case Centimetri::TwoWays: RefuseField(labelId, fieldId, twoWays); break;
    }
    return false;
}

CStringA TwoReadingsText(const NumeroLetto& regional, const NumeroLetto& stored) {
    const CStringA one = ShownReading(regional), two = ShownReading(stored);
    CStringA text = LoadResString(kTwoReadings);
    text.Replace(CStringA("@1"), one);
    text.Replace(CStringA("@2"), two);
    return text;
}

CStringA CentimetresShown(int hundredths) {
    CStringA text;
    text.SetCentimetres(hundredths);
    text.DecimalToRegional();
    return text;
}

Centimetri ReadCentimetres(const CStringA& typed, i32& hundredths, CStringA* twoWays) {
    // A view into typed: trimming moves its ends and copies nothing. "12,5 CM " under German
    // settings loses the blank, then "CM", is read as 12.5 and gives 1250.
    std::string_view v = typed.View();
    if (v.find_first_not_of(' ') == std::string_view::npos) {
        hundredths = 0;
        return Centimetri::Read;
    }
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // The casts are needed because tolower is undefined for negative values, which characters
    // above 127 have where char is signed.
    if (v.size() >= 2 && std::tolower(static_cast<unsigned char>(v[v.size() - 2])) == 'c' &&
        std::tolower(static_cast<unsigned char>(v.back())) == 'm')
        v.remove_suffix(2);
    NumeroLetto read, other;
    switch (ReadTypedNumber(v, read, &other)) {
    case Digitato::Number: break;
    // Blanks alone were answered above, so a blank here means a unit without a number, such as
    // "cm".
    case Digitato::Blank:
    case Digitato::NotANumber: return Centimetri::NotANumber;
    case Digitato::TwoWays:
        if (twoWays != nullptr) *twoWays = TwoReadingsText(read, other);
        return Centimetri::TwoWays;
    }
    // Tested before rounding: -0.001 would otherwise round to 0 and be accepted.
    if (read.value < 0) return Centimetri::Negative;
    // Halves go away from zero; 2.346 gives 234.6 and so 235.
    const long double rounded = std::round(read.value * 100);
    // Converting a value too large for an i32 is undefined, so it is held at the limit: 30000000
    // cm would be 3000000000 and becomes 2147483647.
    hundredths =
        rounded >= static_cast<long double>(INT32_MAX) ? INT32_MAX : static_cast<i32>(rounded);
    return Centimetri::Read;
}

CStringA OutOfRangeText(long low, long high) {
    return LoadResString(kOutOfRangeText) + CStringA(" " + std::to_string(low) + " - " + std::to_string(high));
}
