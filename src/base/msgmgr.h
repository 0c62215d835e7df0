// The message manager: every problem the program reports while it works becomes a line with
// the table, row and column it concerns, kept newest first, mirrored in the Messages pane,
// announced by a beep and, unless the user switched it off, by the warning dialog.
#pragma once
#include "base/cstringa.h"
#include "base/posizione.h"
#include "platform/core.h"

#include <deque>

class KelDataUnit;
class MsgMgr;

// What the boxes are once a guard that keeps them shut is gone: on or off as the user had them,
// or as the code run under it left them.
enum class BoxPoi { ComeUtente, ComeLasciati };
template <BoxPoi poi>
class SoloNelPannello;
class UnSoloAvviso;
namespace pl {
class TWindow;
}

// The Messages pane as the manager drives it; the shell's pane implements it.
class MsgPane {
public:
    virtual ~MsgPane() = default;
    virtual void InsertLine(const CStringA& text) = 0;  // as the first line
    virtual void DeleteLine(int index) = 0;
    virtual void Clear() = 0;
    virtual void SetMsgMgr(MsgMgr* manager) = 0;  // nullptr when the manager goes
};

// How the manager reaches the tables, documents and windows that sit above it. The
// application installs one; without it messages carry no table name, no table counts as open
// and no window is found.
class MsgMgrLinks {
public:
    virtual ~MsgMgrLinks() = default;
    virtual CStringA GetUnitName(const KelDataUnit& unit) const = 0;
    // The unit still belongs to an open document.
    virtual bool ContainsDataUnit(const KelDataUnit& unit) const = 0;
    // The window the warning dialog is shown over; unit may be null.
    virtual pl::TWindow* FindAlertParent(const KelDataUnit* unit) const = 0;
    // Brings the user to the table at that row and column.
    virtual void ShowTableAt(KelDataUnit& unit, Posizione pos) = 0;
};

struct TipoMessaggio {
    KelDataUnit* unit = nullptr;  // not owned; may be gone once its document closed
    Posizione pos;
    CStringA text;                // the full line, position prefix included
};

class MsgMgr {
public:
    static constexpr int MaxMessages = 30000;
    // The template of the warning box (DlgAvvisaMessaggi), which tests answer by its id.
    static constexpr int WarningDialogId = 4015;

    MsgMgr() = default;
    ~MsgMgr();
    MsgMgr(const MsgMgr&) = delete;
    MsgMgr& operator=(const MsgMgr&) = delete;

    void SetWindow(MsgPane* window) { m_window = window; }
    void ReleaseWindow(MsgPane* window);
    MsgPane* GetWindow() const { return m_window; }
    void SetLinks(MsgMgrLinks* links) { m_links = links; }
    MsgMgrLinks* GetLinks() const { return m_links; }

    bool GetShowDialogs() const { return m_showDialogs; }
    void SetShowDialogs(bool show) { m_showDialogs = show; }
    bool GetBeep() const { return m_beep; }

    void ShowMessage(int resId);
    void ShowMessageAt(KelDataUnit* unit, int resId, Posizione pos);
    void ShowItemMessageAt(KelDataUnit* unit, const CStringA& item, int resId, Posizione pos);
    void ShowItemMessage(const CStringA& item, int resId);
    void ShowItemTextAt(KelDataUnit* unit, const CStringA& item, const CStringA& text,
                        Posizione pos);
    void ShowItemText(const CStringA& item, const CStringA& text);
    void AddMessage(KelDataUnit* unit, const CStringA& text, Posizione pos);
    // What the user typed was refused (a protected cell, a value or a date not read): told at
    // once, at its table and cell, in the Messages pane and in the warning box with its "Don't
    // warn" choice, the same way for every such refusal. typed, when given, is quoted before
    // the message.
    void TellRefusal(KelDataUnit* unit, const CStringA& typed, int resId, Posizione pos);
    void TellRefusal(KelDataUnit* unit, const CStringA& typed, const CStringA& why, Posizione pos);

    // A command put up a box of its own (a question that names what it found): under an
    // UnSoloAvviso that was the one box.
    void NoteBoxShown();

    CStringA FormatPosition(const KelDataUnit* unit, Posizione pos) const;
    void ShowAlert(const KelDataUnit* unit, const CStringA& text);

    void GoToMessage(int index);
    void RefreshWindow();
    void ClearMessages();

    int GetMessageCount() const { return static_cast<int>(m_messages.size()); }
    const TipoMessaggio* GetMessage(int index) const;  // 0 is the newest; nullptr beyond
    const CStringA& GetLast() const { return m_last; }
    // Messages told since the manager was made: whether GetLast is one told since a moment.
    u64 GetToldCount() const { return m_told; }

private:
    template <BoxPoi>
    friend class SoloNelPannello;
    friend class UnSoloAvviso;
    static CStringA ItemPrefix(const CStringA& item);

    MsgPane* m_window = nullptr;
    MsgMgrLinks* m_links = nullptr;
    std::deque<TipoMessaggio> m_messages;  // front is the newest
    CStringA m_last;
    bool m_beep = true;
    bool m_showDialogs = true;
    int m_held = 0;  // SoloNelPannello guards alive
    int m_oneBox = 0;  // UnSoloAvviso guards alive
    bool m_boxSpent = false;   // the box they allow was shown
    bool m_dontWarn = false;   // the user chose "Don't warn" while they lived
    u64 m_told = 0;
};

// While one lives, what the manager is told goes to the Messages pane alone: no warning box,
// also when the code it runs switches the boxes on. Its parameter says what the boxes are
// afterwards, the one thing in which the guards differ.
template <BoxPoi poi>
class SoloNelPannello {
public:
    SoloNelPannello();
    ~SoloNelPannello();
    SoloNelPannello(const SoloNelPannello&) = delete;
    SoloNelPannello& operator=(const SoloNelPannello&) = delete;

private:
    MsgMgr* m_messages;
    bool m_shown = true;
};
extern template class SoloNelPannello<BoxPoi::ComeUtente>;
extern template class SoloNelPannello<BoxPoi::ComeLasciati>;

// For what a command tells of its own: afterwards the boxes are as the user had them.
using AvvisiNelPannello = SoloNelPannello<BoxPoi::ComeUtente>;
// For the rows a long command finds, which would otherwise bring a box each: afterwards the
// boxes are as the code left them (a recheck switches them on for what its command tells next).
using RigheNelPannello = SoloNelPannello<BoxPoi::ComeLasciati>;

// For a command that tells something of many rows or cells (an import, a merge): while one
// lives, everything told goes to the Messages pane, and the first of it to the warning box as
// well, as the boxes are; no further box comes, whatever the code it runs switches on (a recheck
// turns the boxes on for what follows it). "Don't warn", chosen before the command or in its box,
// holds to its end. Nested guards share the one box.
class UnSoloAvviso {
public:
    UnSoloAvviso();
    ~UnSoloAvviso();
    UnSoloAvviso(const UnSoloAvviso&) = delete;
    UnSoloAvviso& operator=(const UnSoloAvviso&) = delete;

private:
    MsgMgr* m_messages;
};

// The application's manager; null before the application-wide objects exist and after they
// went, so callers test it.
MsgMgr* GetMsgMgr();
MsgMgr* SetMsgMgr(MsgMgr* manager);  // returns the previous one
inline MsgMgr* InstallGlobal(MsgMgr* manager) { return SetMsgMgr(manager); }
