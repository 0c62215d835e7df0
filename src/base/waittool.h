// The one progress indicator of the program and the scoped section through which code uses it.
#pragma once
#include "base/cstringa.h"

#include <cstdint>

// Where the indicator is shown. The status bar implements it in the application; the
// engine only counts, so every subsystem runs without a window.
class WaitToolDisplay {
public:
    virtual ~WaitToolDisplay() = default;
    // Paint the label and a bar filled position/total.
    virtual void Draw(const CStringA& label, int position, int total) = 0;
    // The last section ended: the status bar repaints its own contents.
    virtual void Clear() = 0;
    // A section began or ended: the next drawing lays the label and the bar out afresh.
    virtual void ResetLayout() {}
};

class WaitTool {
public:
    WaitTool() = default;
    explicit WaitTool(WaitToolDisplay* display) : m_display(display) {}

    static WaitTool* Get();

    // Sections nest: an operation that calls another one that shows progress adds its total.
    // The sections of one job are one bar that only moves forward: when the work still to
    // come grows or shrinks, what the bar shows stays and the rest of it stands for the rest
    // of the work.
    void Begin(int total, int labelId);
    void Begin(int total, const CStringA& label);  // a label made at run time
    void End();
    void Stop();
    void SetTotal(int total);
    void SetPosition(int position);
    void Step(int n = 1);
    void Draw();

    // What the sections a running job still opens will bring, as far as it knows: counted in
    // the total now, so that the bar keeps room for them; each section then takes its total
    // from it first. Replaces the units still expected; nothing without a running job.
    void Expect(int units);
    int GetExpected() const { return m_expected; }

    void SetDisplay(WaitToolDisplay* display) { m_display = display; }
    // A label made at run time, such as a step's name followed by what it works on.
    void SetLabel(const CStringA& label) {
        m_label = label;
        if (m_display != nullptr) m_display->ResetLayout();
    }
    const CStringA& GetLabel() const { return m_label; }
    int GetNesting() const { return m_nesting; }
    int GetTotal() const { return m_total; }
    int GetPosition() const { return m_position; }

    // The share of the bar shown, in parts of kWhole.
    static constexpr std::int64_t kWhole = std::int64_t{1} << 30;

private:
    std::int64_t Share() const;
    // The total changes while the job runs: the bar stays where it is.
    void ChangeTotal(int total);
    void StartJob();

    CStringA m_label;
    int m_nesting = 0;
    int m_total = 0;
    int m_position = 0;
    int m_expected = 0;
    // The bar stood at m_from when the work still to do was last counted afresh, at
    // m_fromPosition; both zero while the bar is plainly position / total.
    std::int64_t m_from = 0;
    int m_fromPosition = 0;
    std::int64_t m_shown = 0;  // the most the bar has shown of this job
    bool m_drawn = false;
    int m_redrawStep = 15;
    WaitToolDisplay* m_display = nullptr;
};

// The application-wide indicator; null until the application makes one. The caller owns it
// and installs it here; the previous one is returned.
WaitTool* GetWaitTool();
WaitTool* SetWaitTool(WaitTool* tool);
inline WaitTool* InstallGlobal(WaitTool* tool) { return SetWaitTool(tool); }

// The label of a section that a step of many jobs opens (a sort, an extraction): its own when
// nothing names the job yet, else none, so that the label of the job it is part of stays.
int LabelIfNone(int labelId);

// One progress section for the life of the object. Without an indicator it does nothing, so
// the engine's long operations run the same in tests and tools.
class WaitToolAccess {
public:
    explicit WaitToolAccess(int total, int labelId = 0);
    WaitToolAccess(int total, const CStringA& label);
    ~WaitToolAccess();
    WaitToolAccess(const WaitToolAccess&) = delete;
    WaitToolAccess& operator=(const WaitToolAccess&) = delete;

    // Ends the section now; the destructor then leaves the indicator alone.
    void End();

private:
    bool m_open = false;
};

// One pass of a long job as a number of steps of the indicator, made as the pass goes through
// its units of work (bytes, rows, comparisons), whatever their number: At(done) makes the
// steps due once done units of units are through, all but the last, and the end of the pass
// (End, or the object's end) makes those not yet made. A pass whose work is not known to the
// unit gives an estimate; the bar then moves evenly up to the estimate and takes the rest at
// the end. Stepped only on the thread that shows the progress; At costs one comparison
// between steps, so a loop may call it for every unit.
class PassataAvanzamento {
public:
    // Without an indicator the steps are only counted.
    PassataAvanzamento(WaitTool* tool, int steps, std::uint64_t units);
    ~PassataAvanzamento() { End(); }
    PassataAvanzamento(const PassataAvanzamento&) = delete;
    PassataAvanzamento& operator=(const PassataAvanzamento&) = delete;

    void At(std::uint64_t done) {
        if (done >= m_next) Catch(done);
    }
    void End();
    int Done() const { return m_done; }

private:
    void Catch(std::uint64_t done);
    void Step();

    WaitTool* m_tool;
    const int m_steps;
    const std::uint64_t m_units;
    int m_done = 0;
    std::uint64_t m_next = 0;  // the units after which the next step is due
};
