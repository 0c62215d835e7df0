#include "base/waittool.h"

#include "base/loadresstring.h"

namespace {
WaitTool* g_waitTool = nullptr;
}

WaitTool* GetWaitTool() { return g_waitTool; }

WaitTool* SetWaitTool(WaitTool* tool) {
    WaitTool* previous = g_waitTool;
    g_waitTool = tool;
    return previous;
}

WaitTool* WaitTool::Get() { return g_waitTool; }

void WaitTool::Begin(int total, int labelId) {
    if (labelId != 0) m_label = LoadResString(static_cast<u32>(labelId));
    ++m_nesting;
    m_total += total;
    if (m_display != nullptr) m_display->ResetLayout();
}

void WaitTool::End() {
    if (m_nesting > 0) --m_nesting;
    if (m_nesting == 0) {
        m_total = 0;
        m_position = 0;
        m_label.Clear();
        if (m_display != nullptr) m_display->Clear();
    }
    if (m_display != nullptr) m_display->ResetLayout();
}

void WaitTool::Stop() {
    m_nesting = 0;
    m_total = 0;
    m_position = 0;
    m_label.Clear();
    if (m_display != nullptr) {
        m_display->ResetLayout();
        m_display->Clear();
    }
}

void WaitTool::SetPosition(int position) {
    m_position = position;
    Draw();
}

void WaitTool::Step(int n) {
    m_position += n;
    if (m_redrawStep > 0 && m_position % m_redrawStep == 0) Draw();
}

void WaitTool::Draw() {
    if (m_display != nullptr) m_display->Draw(m_label, m_position, m_total);
}

int LabelIfNone(int labelId) {
    const WaitTool* tool = GetWaitTool();
    return tool == nullptr || !tool->GetLabel().HasText() ? labelId : 0;
}

WaitToolAccess::WaitToolAccess(int total, int labelId) {
    if (WaitTool* tool = GetWaitTool(); tool != nullptr) {
        tool->Begin(total, labelId);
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
        m_next = (m_units / steps) * k + ((m_units % steps) * k + steps - 1) / steps;
    }
    if (m_done + 1 >= m_steps) m_next = UINT64_MAX;
}

void PassataAvanzamento::End() {
    while (m_done < m_steps) Step();
    m_next = UINT64_MAX;
}

void PassataAvanzamento::Step() {
    ++m_done;
    if (m_tool != nullptr) m_tool->Step(1);
}
