// For the tests whose outcome hangs on the faces installed: which face Qt draws the table font
// with here, and the package ./kel installs for it. Without that package Qt falls back to a
// wider face and the columns' widest values turn into fill marks, which says nothing of why.
#pragma once
#include "platform/qt/qthost.h"

#include <gtest/gtest.h>

#include <string>

inline std::string TableFontNote(const std::string& face = "Arial") {
    return "the table font " + face + " is drawn here with \"" + pl::QtHost::DrawnFamily(face) +
           "\"; ./kel installs fonts-urw-base35, whose Nimbus Sans has Arial's widths";
}

// Held by a fixture: every failure of its tests carries the note.
struct TableFontTrace {
    ::testing::ScopedTrace trace{__FILE__, __LINE__, TableFontNote()};
};
