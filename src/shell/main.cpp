// The program's entry: the Qt host on a display, then the application object.
#include "platform/qt/qthost.h"
#include "shell/vt2app.h"
#include "shell/vt2app_rules.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const std::string reason = MissingDisplayReason(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                                    std::getenv("WAYLAND_DISPLAY"));
    if (!reason.empty()) {
        std::fprintf(stderr, "kelmor: %s\n", reason.c_str());
        return 1;
    }
    pl::QtHost host(argc, argv);
    return OwlMain(argc, argv);
}
