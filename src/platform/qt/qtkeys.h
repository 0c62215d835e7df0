// Qt's keys as the program's virtual-key codes.
#pragma once
#include "platform/core.h"

#include <Qt>

namespace pl::qt {

// 0 for a key the program has no code for.
u32 VirtualKeyFor(int qtKey, Qt::KeyboardModifiers mods);

}  // namespace pl::qt
