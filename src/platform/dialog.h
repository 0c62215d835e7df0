// Dialogs as a model: built from a DIALOG or DIALOGEX template into controls addressed by
// id, run modally (any result code; Escape gives IDCANCEL, 2) or modeless, and property
// sheets of pages. The host shows the controls; the program's code and the tests set and read
// them by id and press buttons, and the same code runs either way.
//
//     class DlgName : public pl::TDialog {
//     public:
//         explicit DlgName(pl::TWindow* parent) : pl::TDialog(parent, 4022) {}
//     protected:
//         void SetupWindow() override { TDialog::SetupWindow(); SetDlgItemText(101, "x"); }
//         bool CanClose() override { return !GetDlgItemText(101).empty(); }  // OK refused
//     };
//     int answer = DlgName(frame).Execute();       // IDOK, IDCANCEL or any EndDialog code
//
// Tests script the run: ScriptedUiHost::ScriptDialog(4022, [](pl::TDialog& d) {
//     d.SetDlgItemText(101, "y"); d.Press(pl::IDOK); });
#pragma once
#include "platform/uihost.h"
#include "platform/window.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pl {

class ResModule;

// Styles and notifications keep their values: templates and handlers quote them.
enum : u32 {
    DS_SETFONT = 0x40,
    DS_MODALFRAME = 0x80,
    DS_CENTER = 0x0800,
    DS_SHELLFONT = DS_SETFONT | 0x08,
};
enum : u32 {
    BS_PUSHBUTTON = 0,
    BS_DEFPUSHBUTTON = 1,
    BS_CHECKBOX = 2,
    BS_AUTOCHECKBOX = 3,
    BS_RADIOBUTTON = 4,
    BS_3STATE = 5,
    BS_AUTO3STATE = 6,
    BS_GROUPBOX = 7,
    BS_AUTORADIOBUTTON = 9,
    BS_TYPEMASK = 0x0F,
};
enum : u32 {
    ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008,
    ES_PASSWORD = 0x0020,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
    ES_NUMBER = 0x2000,
};
enum : u32 { LBS_SORT = 0x0002, LBS_MULTIPLESEL = 0x0008, LBS_EXTENDEDSEL = 0x0800 };
enum : u32 { CBS_SIMPLE = 1, CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_SORT = 0x0100 };
enum : u32 { SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_BITMAP = 0x0E };
enum : u32 {
    BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
};
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
inline constexpr int LB_ERR = -1;
inline constexpr int IDHELP = 9;

enum class ControlClass { Button, Edit, Static, ListBox, ScrollBar, ComboBox, Custom };

// --- templates ---------------------------------------------------------------------------

struct DialogItemTemplate {
    u32 style = 0, exStyle = 0, helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int id = 0;
    ControlClass cls = ControlClass::Custom;
    std::string className;  // as written, for custom classes
    std::string text;
    int textOrdinal = -1;  // an icon or bitmap resource instead of a text
};

struct DialogTemplate {
    bool extended = false;
    u32 style = 0, exStyle = 0, helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0, weight = 0;
    bool italic = false;
    std::string face;
    std::vector<DialogItemTemplate> items;

    // Every length and count is checked against the bytes; nullopt when they do not hold.
    static std::optional<DialogTemplate> Parse(std::span<const u8> bytes);
    static std::optional<DialogTemplate> Load(int id, const ResModule* module = nullptr);
};

// --- controls ----------------------------------------------------------------------------

// One control of a dialog, its state held here; the host shows it and reports the user's
// changes through the User... calls, which notify the parent as the system would.
class TControl : public TWindow {
public:
    TControl(TWindow* parent, int id, ControlClass cls, u32 style = 0);
    WindowKind GetKind() const override { return WindowKind::Control; }
    ControlClass GetClass() const { return m_class; }
    u32 ButtonType() const { return Attr.Style & BS_TYPEMASK; }
    bool IsDefaultButton() const {
        return m_class == ControlClass::Button && ButtonType() == BS_DEFPUSHBUTTON;
    }

    // Text of any control (a combo box: its edit text).
    std::string GetText() const { return GetCaption(); }
    void SetText(std::string_view text);
    // Buttons: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE.
    int GetCheck() const { return m_check; }
    void SetCheck(int state);
    // Lists and combo boxes; positions from 0, LB_ERR (-1) when none.
    int AddString(std::string_view s);  // sorted in when the style asks
    int InsertString(std::string_view s, int index);  // -1: at the end
    int DeleteString(int index);  // the count left, or LB_ERR
    void ClearList();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    std::string GetString(int index) const;
    int FindStringExact(std::string_view s, int startAfter = -1) const;  // case ignored
    int GetSelIndex() const { return m_sel; }
    int SetSelIndex(int index);  // -1 clears; LB_ERR when out of range
    void SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;
    // Multiple-selection lists.
    bool GetSel(int index) const;
    void SetSel(int index, bool on);
    std::vector<int> GetSelIndexes() const;
    // Edits.
    void LimitText(int max) { m_limit = max; }
    int GetLimit() const { return m_limit; }
    bool IsModified() const { return m_modified; }
    void ClearModify() { m_modified = false; }
    void SetReadOnly(bool on);
    // Scroll bars.
    void SetRange(int min, int max);
    void SetPosition(int pos);
    int GetPosition() const { return m_pos; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }

    // What the user does, as the host (or a test) reports it.
    void UserSetText(std::string_view text);  // typed into an edit or a combo box
    // Typed as the keyboard gives it, in UTF-8. An edit or a combo box takes a character the
    // code page lacks held as "?" and marked, so that its dialog can refuse the entry rather
    // than keep other text than was typed; any other control refuses it with a beep (false).
    bool UserType(std::string_view utf8);
    // The text holds typed characters the code page could not keep.
    bool HoldsUnkeptText() const { return m_unkept; }
    void UserClick();                         // buttons: toggles what auto styles toggle
    void UserSelect(int index);               // lists and combo boxes
    void UserDoubleClick();

    const std::vector<std::string>& Items() const { return m_items; }

protected:
    void Notify(u32 code);
    void Changed();  // tells the host to show the new state
    void TakeTyped(std::string_view text, bool unkept);
    // Edits and combo boxes tell their parent as they gain and lose the focus, as the
    // system's controls do: dialogs take a typed value when the user moves on.
    void EvSetFocus(TWindow* lost) override;
    void EvKillFocus(TWindow* gets) override;

private:
    struct Entry {
        std::intptr_t data = 0;
        bool selected = false;
    };
    ControlClass m_class;
    int m_check = BST_UNCHECKED;
    std::vector<std::string> m_items;
    std::vector<Entry> m_entries;
    int m_sel = -1;
    int m_limit = 0;
    bool m_modified = false;
    bool m_unkept = false;
    int m_min = 0, m_max = 100, m_pos = 0;
};

// The classes the program's dialogs name, each a control of its kind.
class TStatic : public TControl {
public:
    TStatic(TWindow* parent, int id) : TControl(parent, id, ControlClass::Static) {}
};
class TEdit : public TControl {
public:
    TEdit(TWindow* parent, int id, int textLimit = 0) : TControl(parent, id, ControlClass::Edit) {
        LimitText(textLimit);
    }
};
class TButton : public TControl {
public:
    TButton(TWindow* parent, int id) : TControl(parent, id, ControlClass::Button) {}
};
class TCheckBox : public TControl {
public:
    TCheckBox(TWindow* parent, int id) : TControl(parent, id, ControlClass::Button, BS_AUTOCHECKBOX) {}
};
class TRadioButton : public TControl {
public:
    TRadioButton(TWindow* parent, int id) : TControl(parent, id, ControlClass::Button, BS_AUTORADIOBUTTON) {}
};
class TListBox : public TControl {
public:
    TListBox(TWindow* parent, int id) : TControl(parent, id, ControlClass::ListBox) {}
};
class TComboBox : public TControl {
public:
    TComboBox(TWindow* parent, int id) : TControl(parent, id, ControlClass::ComboBox, CBS_DROPDOWNLIST) {}
};
class TScrollBar : public TControl {
public:
    TScrollBar(TWindow* parent, int id) : TControl(parent, id, ControlClass::ScrollBar) {}
};

// --- dialogs -----------------------------------------------------------------------------

class TDialog : public TWindow {
public:
    // The template comes from the module given, else the current language module, as the
    // dialog is made. Id 0 makes an empty dialog whose controls the code adds.
    TDialog(TWindow* parent, int resId, const ResModule* module = nullptr);
    ~TDialog() override;
    WindowKind GetKind() const override { return WindowKind::Dialog; }

    // Runs the dialog modally; the code it ended with. A template that cannot be loaded
    // gives IDCANCEL and says so on stderr.
    virtual int Execute();
    // Modeless: Create() and Show(SW_SHOW); the dialog ends with CloseWindow or Destroy.
    bool Create() override;
    void EndDialog(int code);
    void CloseWindow(int retVal = 0) override;
    bool IsModal() const { return m_modal; }
    bool HasEnded() const { return m_ended; }
    int GetResult() const { return m_result; }
    // The id scripts and transcripts know the dialog by (the template's, for a sheet its
    // first page's).
    virtual int GetDialogId() const { return m_resId; }
    const DialogTemplate* GetTemplate() const { return m_template ? &*m_template : nullptr; }
    // The dialog's base units (the average character width and height of its font): a
    // dialog unit is a quarter of the first and an eighth of the second.
    TSize GetBaseUnits() const { return m_baseUnits; }
    TRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Controls by id; null when the dialog has none with that id.
    TControl* GetControl(int id) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, std::string_view text);
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void SetDlgItemInt(int id, int value);
    int IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, int state);
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void EnableDlgItem(int id, bool enable);
    // A user's click on the control (a button is pressed, a box toggled): false when there
    // is no such control or it is disabled.
    bool Press(int id);
    int GetDefaultId() const;

    // Enter presses the default button, Escape presses IDCANCEL.
    bool PreProcessKey(u32 vk, bool shift, bool ctrl, bool alt) override;

protected:
    void SetupWindow() override;
    bool Find(TEventInfo& ev) override;
    // OK reads through CanClose and ends with IDOK; Cancel ends with IDCANCEL. A dialog may
    // end its Cancel with a code of its own: Cancel, Escape and the close box still end it.
    virtual void CmOk();
    virtual void CmCancel();
    void EvClose() override { Cancel(); }
    // Asked as the dialog would end with any code but IDCANCEL, unless it is cancelled:
    // false keeps it open.
    virtual bool CanEnd(int) { return true; }

private:
    // Cancel, Escape and the close box: what the fields hold is dropped, so nothing in them
    // can keep the dialog open.
    void Cancel();
    bool BuildFromTemplate();
    int m_resId;
    const ResModule* m_module;
    std::optional<DialogTemplate> m_template;
    TSize m_baseUnits{6, 13};
    bool m_modal = false;
    bool m_ended = false;
    bool m_cancelling = false;
    int m_result = IDCANCEL;
};

// --- property sheets ---------------------------------------------------------------------

enum : int { PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2 };
enum : int { ID_APPLY_NOW = 0x3021 };

class TPropertySheet;

class TPropertyPage : public TDialog {
public:
    TPropertyPage(TPropertySheet* sheet, int resId, std::string_view title = {},
                  const ResModule* module = nullptr);
    TPropertySheet* GetSheet() const { return m_sheet; }
    const std::string& GetTitle() const { return m_title; }

    // The sheet asks as the page comes and goes and as OK or Apply is pressed.
    virtual int SetActive() { return 0; }       // 0 accepts being shown
    virtual bool KillActive() { return true; }  // false keeps the sheet on this page
    virtual int Apply() { return PSNRET_NOERROR; }
    virtual bool QueryCancel() { return true; }
    virtual void Reset() {}
    // Enter and Escape belong to the sheet.
    bool PreProcessKey(u32 vk, bool shift, bool ctrl, bool alt) override;

private:
    TPropertySheet* m_sheet;
    std::string m_title;
};

// The pages belong to the sheet. OK asks the current page's KillActive, then every made
// page's CanClose (a refusing page is selected and the sheet stays), then every page's
// Apply; only then does the sheet end with IDOK.
class TPropertySheet : public TDialog {
public:
    TPropertySheet(TWindow* parent, std::string_view title, int startPage = 0);
    void AddPage(std::unique_ptr<TPropertyPage> page);
    template <class P, class... A>
    P& MakePage(A&&... args) {
        auto p = std::make_unique<P>(this, std::forward<A>(args)...);
        P& ref = *p;
        AddPage(std::move(p));
        return ref;
    }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    TPropertyPage* GetPage(int index) const;
    TPropertyPage* GetCurrentPage() const { return GetPage(m_current); }
    int GetCurrentIndex() const { return m_current; }
    // As the user picks a tab: false when the current page refuses to go or the new one to come.
    bool SelectPage(int index);
    // OK and Apply as the buttons do; false when a page kept the sheet open.
    bool PressOk();
    bool PressApply();
    void PressCancel();
    int GetDialogId() const override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    bool Find(TEventInfo& ev) override;

private:
    bool ApplyAll();
    void CmApply() { PressApply(); }
    std::vector<std::unique_ptr<TPropertyPage>> m_pages;  // made with the sheet, shown one at a time
    int m_start;
    int m_current = -1;
};

}  // namespace pl
