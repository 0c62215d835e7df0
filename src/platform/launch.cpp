#include "platform/launch.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pl {

namespace {
LaunchHost* g_launcher = nullptr;
}

LaunchHost* SetLaunchHost(LaunchHost* host) {
    LaunchHost* previous = g_launcher;
    g_launcher = host;
    return previous;
}

bool LaunchDocument(const std::string& utf8Target) {
    // A leading '-' would be taken for an option of the opener.
    if (g_launcher == nullptr || utf8Target.empty() || utf8Target.front() == '-') return false;
    return g_launcher->Launch(utf8Target);
}

// Started from a short-lived child, so the opener is nobody's zombie when it ends.
bool DesktopLauncher::Launch(const std::string& utf8Target) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        std::string opener = "xdg-open";
        std::string target = utf8Target;
        char* argv[] = {opener.data(), target.data(), nullptr};
        pid_t pid = 0;
        const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
        ::_exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pl
