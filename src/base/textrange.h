// A range of character indexes in a text. Every user clamps it to its text first
// (CStringA::ClampRange); what "last" means depends on the user: GetRange takes it
// inclusive, DeleteRange and ReplaceRange stop before it.
#pragma once
#include "platform/core.h"

struct TextRange {
    i32 first = 0;
    i32 last = 0;

    constexpr TextRange() = default;
    constexpr TextRange(i32 f, i32 l) : first(f), last(l) {}
    constexpr i32 First() const { return first; }
    constexpr i32 Last() const { return last; }
    constexpr bool operator==(const TextRange&) const = default;
};
