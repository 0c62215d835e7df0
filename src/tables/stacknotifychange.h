// Guard of the change propagation between tables. A kind pushes each change it is about to
// propagate; a change that is already under way, or a chain that grows too deep, is refused,
// and the user is told once, when the outermost change finishes.
#pragma once
#include "platform/core.h"

class KelDataUnit;

class StackNotifyChange {
public:
    static constexpr int Places = 40;  // place 0 unused; 38 entries at most

    bool Push(KelDataUnit* unit, int row, int column, u8 phase);
    bool Pop();

    int GetDepth() const { return m_depth; }
    bool HasRecurred() const { return m_recurred; }

private:
    struct Entry {
        KelDataUnit* unit = nullptr;
        int row = 0;
        int column = 0;
        u8 phase = 0;  // 1: about to be made, 0: made
        bool operator==(const Entry&) const = default;
    };

    bool m_recurred = false;
    int m_depth = 0;
    Entry m_recurredEntry;
    Entry m_stack[Places];
};

// The application's guard; null before the application-wide objects exist.
StackNotifyChange* GetStackNotifyChange();
StackNotifyChange* SetStackNotifyChange(StackNotifyChange* guard);  // returns the previous one
inline StackNotifyChange* InstallGlobal(StackNotifyChange* guard) { return SetStackNotifyChange(guard); }
