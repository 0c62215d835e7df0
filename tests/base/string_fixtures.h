// Fixtures for string tests: the library's string globals up (pool and shared empty
// buffers) or down, and a lowered capacity limit to see strings that cannot grow.
#pragma once
#include "base/cstringref.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

// As the library start-up sets things up: pool first, then the shared empty buffers.
class StringsStarted : public ::testing::Test {
    ScopedStringGlobals m_strings{ScopedStringGlobals::Started};
};

// Before start-up and after shutdown: no pool, no shared empty buffers.
class StringsNotStarted : public ::testing::Test {
    ScopedStringGlobals m_strings{ScopedStringGlobals::NotStarted};
};

class CapacityLimit {
public:
    explicit CapacityLimit(u32 limit) : m_old(SetStringCapacityLimit(limit)) {}
    ~CapacityLimit() { SetStringCapacityLimit(m_old); }
    CapacityLimit(const CapacityLimit&) = delete;
    CapacityLimit& operator=(const CapacityLimit&) = delete;
private:
    u32 m_old;
};
