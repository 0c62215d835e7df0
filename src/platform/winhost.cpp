/*
 * Answers queries for system metrics: screen sizes come from the current host, the rest are fixed
 * values.
 */
#include "platform/winhost.h"

namespace pl {

int GetSystemMetrics(int index) {
    const WindowHost* host = GetWindowHost();
    // Without a host the size is 1024 by 768, so SM_CYSCREEN then gives 768.
    const TSize screen = host != nullptr ? host->ScreenSize() : TSize(1024, 768);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYMENU: return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

}  // namespace pl
