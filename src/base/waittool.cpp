/*
 * Drives one progress bar through nested operations. The outermost Begin starts a job and its End
 * finishes it; sections between them add their steps to the same total. When the total changes
 * midway, the share already reached is kept and the rest of the bar is spread over the steps that
 * remain, so the bar does not move back. WaitToolAccess ties a section to a scope, and
 * PassataAvanzamento turns a count of units into a fixed number of steps.
 */
#include "base/waittool.h"

#include "base/loadresstring.h"

#include <algorithm>

namespace {
WaitTool* g_waitTool = nullptr;
}

WaitTool* GetWaitTool() { return g_waitTool; }

// The previous tool is handed back, not deleted, so the caller can put it back later.
WaitTool* SetWaitTool(WaitTool* tool) {
    WaitTool* previous = g_waitTool;
    g_waitTool = tool;
    return previous;
}

WaitTool* WaitTool::Get() { return g_waitTool; }

void WaitTool::StartJob() {
    m_total = 0;
    m_position = 0;
    m_expected = 0;
    m_from = 0;
    m_fromPosition = 0;
    m_shown = 0;
    m_drawn = false;
}

void WaitTool::Begin(int total, int labelId) {
    if (labelId != 0) m_label = LoadResString(static_cast<u32>(labelId));
    Begin(total, m_label);
}

void WaitTool::Begin(int total, const CStringA& label) {
    if (&label != &m_label) m_label = label;
    const bool job = m_nesting == 0;
    if (job) StartJob();
    ++m_nesting;
    // Steps announced by Expect are already in the total and are not added twice. After Expect(50)
    // on a total of 100, a section of 30 leaves 150 and 20 still expected; one of 60 takes all 50
    // and makes it 160.
    const int taken = std::clamp(total, 0, m_expected);
    m_expected -= taken;
    ChangeTotal(m_total + total - taken);
    if (m_display != nullptr) m_display->ResetLayout();
    // A named job shows itself at once, before its first step.
    if (job && m_label.HasText()) Draw();
}

void WaitTool::End() {
    if (m_nesting > 0) --m_nesting;
    if (m_nesting == 0) {
        // The job is done: its bar ends full, in plain counts while they are plain.
        if (m_drawn && m_shown < kWhole && m_display != nullptr) {
            if (m_from == 0 && m_fromPosition == 0 && m_total > 0)
                m_display->Draw(m_label, m_total, m_total);
            else
                m_display->Draw(m_label, static_cast<int>(kWhole), static_cast<int>(kWhole));
        }
        // Only after the full bar is drawn, which still needs m_total.
        StartJob();
        m_label.Clear();
        if (m_display != nullptr) m_display->Clear();
    }
    if (m_display != nullptr) m_display->ResetLayout();
}

// Closes all open sections at once, without filling the bar; an End that comes later leaves the
// depth at zero.
void WaitTool::Stop() {
    m_nesting = 0;
    StartJob();
    m_label.Clear();
    if (m_display != nullptr) {
        m_display->ResetLayout();
        m_display->Clear();
    }
}

void WaitTool::SetTotal(int total) { ChangeTotal(total); }

void WaitTool::Expect(int units) {
    if (m_nesting == 0) return;
    units = std::max(units, 0);
    // A new announcement replaces what is left of the last one: on a total of 100, Expect(50)
    // gives 150 and Expect(20) after it 120.
    ChangeTotal(m_total + units - m_expected);
    m_expected = units;
}

std::int64_t WaitTool::Share() const {
    const std::int64_t rest = std::int64_t{m_total} - m_fromPosition;
    // With no steps left to spread, the bar stays where the last change of total put it.
    if (rest <= 0) return m_from;
    const std::int64_t done =
        std::clamp<std::int64_t>(std::int64_t{m_position} - m_fromPosition, 0, rest);
    // (kWhole - m_from) * done fits: both are under 2^31. Rounded up, so that a share never
    // reads less than the plain counts it follows.
    return m_from + ((kWhole - m_from) * done + rest - 1) / rest;
}

void WaitTool::ChangeTotal(int total) {
    if (total == m_total) return;
    if (m_nesting > 0 && (m_position != 0 || m_from != 0)) {
        // At 50 of 100 the bar is half full. If the total grows to 150, that half is kept and the
        // other half covers the 100 steps left, so position 100 shows three quarters.
        m_from = std::max(Share(), m_shown);
        m_fromPosition = m_position;
    }
    m_total = total;
}

void WaitTool::SetPosition(int position) {
    m_position = position;
    Draw();
}

void WaitTool::Step(int n) {
    m_position += n;
    // Redraws only when the position lands on a multiple of m_redrawStep; at zero, steps are
    // counted without drawing.
    if (m_redrawStep > 0 && m_position % m_redrawStep == 0) Draw();
}

void WaitTool::Draw() {
    const std::int64_t share = Share();
    const bool plain = m_from == 0 && m_fromPosition == 0 && share >= m_shown;
    // Within a job the bar only grows, even when SetPosition goes back.
    m_shown = std::max(share, m_shown);
    if (m_display == nullptr) return;
    m_drawn = true;
    // Plain counts while they tell the bar as they are; else the share it stands at.
    if (plain)
        m_display->Draw(m_label, m_position, m_total);
    else
        m_display->Draw(m_label, static_cast<int>(m_shown), static_cast<int>(kWhole));
}

int LabelIfNone(int labelId) {
    const WaitTool* tool = GetWaitTool();
    // Zero tells Begin to keep the label that is already there.
    return tool == nullptr || !tool->GetLabel().HasText() ? labelId : 0;
}

WaitToolAccess::WaitToolAccess(int total, int labelId) {
    // Without a tool m_open stays false, so End will not close a section this object never opened.
    if (WaitTool* tool = GetWaitTool(); tool != nullptr) {
        tool->Begin(total, labelId);
        m_open = true;
    }
}

WaitToolAccess::WaitToolAccess(int total, const CStringA& label) {
    if (WaitTool* tool = GetWaitTool(); tool != nullptr) {
        tool->Begin(total, label);
        m_open = true;
    }
}

WaitToolAccess::~WaitToolAccess() { End(); }

// Ending twice would close the section of an enclosing operation as well.
void WaitToolAccess::End() {
    if (!m_open) return;
    m_open = false;
    if (WaitTool* tool = GetWaitTool(); tool != nullptr) tool->End();
}

PassataAvanzamento::PassataAvanzamento(WaitTool* tool, int steps, std::uint64_t units)
    : m_tool(tool), m_steps(steps > 0 ? steps : 0), m_units(units) {
    // Units per step, rounded up: 10 units in 4 steps make the first due at 3. With one step or
    // none, Catch has nothing to give.
    m_next = m_steps > 1 ? (m_units + static_cast<std::uint64_t>(m_steps) - 1) /
                               static_cast<std::uint64_t>(m_steps)
                         : UINT64_MAX;
}

// Step k is due after units * k / steps units, rounded up; the last waits for the end.
void PassataAvanzamento::Catch(std::uint64_t done) {
    const auto steps = static_cast<std::uint64_t>(m_steps);
    while (m_done + 1 < m_steps && done >= m_next) {
        Step();
        const auto k = static_cast<std::uint64_t>(m_done) + 1;
        // Quotient and remainder are taken apart because units * k could overflow. For 10 units in
        // 4 steps, the second is due at 5 and the third at 8.
        m_next = (m_units / steps) * k + ((m_units % steps) * k + steps - 1) / steps;
    }
    if (m_done + 1 >= m_steps) m_next = UINT64_MAX;
}

// Gives the steps still owed, so the tool gets the full number however few units were reported; a
// second call adds none.
void PassataAvanzamento::End() {
    while (m_done < m_steps) Step();
    m_next = UINT64_MAX;
}

void PassataAvanzamento::Step() {
    ++m_done;
    if (m_tool != nullptr) m_tool->Step(1);
}
