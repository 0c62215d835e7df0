// The base of every dialog of the program: its template comes from the language library in
// use (the program's own when the library lacks it), its "&?" button (command 9) opens its
// help context, and it offers the control operations the dialogs fill and read their
// controls with.
#pragma once
#include "base/cstringa.h"
#include "platform/dialog.h"

#include <utility>
#include <vector>

namespace pl {
class ResModule;
}

// How the help button reaches the help file; the application installs one. Commands keep
// the values the help viewer knows.
class DialogHelpHost {
public:
    static constexpr unsigned kHelpContext = 0x0001;
    static constexpr unsigned kHelpContents = 0x0003;
    virtual ~DialogHelpHost() = default;
    virtual void ShowHelp(unsigned command, unsigned data) = 0;
};

DialogHelpHost* SetDialogHelpHost(DialogHelpHost* host);  // returns the previous one
inline DialogHelpHost* InstallGlobal(DialogHelpHost* host) { return SetDialogHelpHost(host); }
DialogHelpHost* GetDialogHelpHost();

// The module a dialog's template comes from: the current language library's when it holds
// the template, else the program's own.
const pl::ResModule* DialogTemplateModule(int templateId);

class KelDialogWindow : public pl::TDialog {
public:
    KelDialogWindow(pl::TWindow* parent, int templateId);
    ~KelDialogWindow() override;

    void SetHelpId(int id) { m_helpId = id; }
    int GetHelpId() const { return m_helpId; }

    void CheckButton(int id, bool checked);
    bool IsButtonChecked(int id) const;
    // At most maximum - 1 characters; maximum 0 means 512. A longer text is noted, and the
    // dialog then refuses to end at that field while it holds more than was read.
    CStringA GetItemText(int id, int maximum = 0) const;
    // The field's text as a way out of it takes it (another line of a list, Apply, Enter):
    // refused at the field, as OK refuses it, when it holds a typed character the program
    // cannot keep or more than maximum - 1 characters (maximum as GetItemText's). False, text
    // untouched.
    bool TakeItemText(int id, CStringA& text, int maximum = 0);
    // Whether TakeItemText would take the field's text; asks nothing.
    bool ItemTextFits(int id, int maximum = 0) const;
    // Refuses the field's text for a typed character the program cannot keep, as OK would.
    void RefuseUnkeptText(int id);
    void SetItemText(int id, const CStringA& text);
    void ShowItem(int id, bool show);
    // Offers to save under the name in edit id (no must-exist: a new name has to be accepted;
    // the overwrite question comes later) and puts the chosen name there.
    void BrowseSaveFile(int id, int filterId, int defaultExtensionId);
    // A value OK cannot take: says why, naming the field by its label as the dialog shows it,
    // and puts the focus on the field, so that OK never stays without a word.
    void RefuseField(int labelId, int fieldId, const CStringA& why);
    void RefuseField(const CStringA& fieldName, int fieldId, const CStringA& why);
    // The date typed into edit fieldId, read as a typed date cell is (ParseDateInput): the
    // stored form, empty for no date. A text that is no date is refused at its field with
    // "Invalid date", the focus kept there: false, date unchanged.
    bool ReadDateField(int fieldId, CStringA& date, const CStringA& reference = CStringA());
    // A period that ends before it starts holds no day: refused at the end field, named by its
    // label, as an invalid date is. An open end, or one day at both ends, is taken.
    bool AcceptPeriod(int endLabelId, int endFieldId, const CStringA& start, const CStringA& end);
    // Both dates of a period, each read as ReadDateField reads it, then AcceptPeriod: false, the
    // two left as they were, at the first field at fault.
    bool ReadPeriodFields(int startFieldId, int endLabelId, int endFieldId, CStringA& start,
                          CStringA& end);
    // The number typed into edit fieldId, all of it, in the regional form or the stored one;
    // blanks alone read as 0. Any other text is refused at its field, named by the label, with
    // "Not a number", the focus kept there: false, value unchanged.
    bool ReadNumberField(int labelId, int fieldId, long double& value);
    // The same for a whole number within [low, high], checked before any cut to fewer bits; a
    // fraction or a value outside says "Value out of range. Allowed: low - high".
    bool ReadWholeField(int labelId, int fieldId, long long low, long long high, long long& value);
    // A length typed in centimetres (ReadCentimetres); a text that is not one, or a negative
    // length, is refused at its field: false, hundredths unchanged.
    bool ReadCentimetresField(int labelId, int fieldId, i32& hundredths);
    // The label's text as shown: without its shortcut markers.
    CStringA LabelText(int id) const;

protected:
    bool Find(pl::TEventInfo& ev) override;
    // A field holding a typed character the program cannot keep, or more than its reading
    // keeps, refuses the end at that field: what it would give is not what was typed.
    bool CanEnd(int code) override;
    void ShowHelp();

private:
    // The box that refuses a field's value, then the focus on the field.
    void Refuse(const CStringA& text, int fieldId);
    // The same naming the field by the static text right before it, when there is one.
    void RefuseAtField(const pl::TControl& field, const CStringA& why);

    int m_helpId = 0;
    // Fields read shorter than they held: id and the characters kept.
    mutable std::vector<std::pair<int, u32>> m_cutReads;
};

// The control's text; empty for a missing control. length 0 takes the whole text, any other
// at most length - 1 characters.
CStringA GetControlText(const pl::TControl* control, int length = 0);
// A label's text as shown: without its shortcut markers, on one line.
CStringA ShownLabel(const pl::TControl* label);
bool IsCheckBoxChecked(const pl::TControl* check);
void SetCheckBox(pl::TControl* check, bool checked);
// "Value out of range. Allowed: low - high", for RefuseField.
CStringA OutOfRangeText(long low, long high);
// What a length typed in centimetres read as.
enum class Centimetri : u8 { Read, NotANumber, Negative, TwoWays };
// A length typed in centimetres, as the dialogs show it: all of it a number, in the regional form
// or the stored one, " cm" may follow; blanks alone are 0. In hundredths of a centimetre
// (tenths of a millimetre), rounded; one beyond what an i32 holds is held at its largest. A text
// that reads as two numbers ("1.250" under German settings) is none: twoWays, when given, gets
// the words that say so.
Centimetri ReadCentimetres(const CStringA& typed, i32& hundredths, CStringA* twoWays = nullptr);
// A length in centimetres as the dialogs show it, in the regional form: 400 is "4,00 cm" under
// German settings, which ReadCentimetres reads back as 400.
CStringA CentimetresShown(int hundredths);
struct NumeroLetto;
// "Reads as two numbers: type 1250 or 1,25", both in the regional form, for RefuseField.
CStringA TwoReadingsText(const NumeroLetto& regional, const NumeroLetto& stored);
// An empty text is added as one blank, so the line can still be seen and chosen.
void AddListString(pl::TControl* box, const CStringA& text);
