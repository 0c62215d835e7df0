#include "platform/opener.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pl {

namespace {

OpenerHost* g_opener = nullptr;

// The opener's full path from PATH, found before forking: the forked child may only make
// calls that are safe there.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// The opener runs on its own: a grandchild in a session of its own, so that no zombie is left
// behind when it ends and the program never waits for the desktop.
bool SpawnDetached(const std::string& target) {
    const std::string program = FindProgram("xdg-open");
    if (program.empty()) return false;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(argv[0], argv, environ);
            ::_exit(127);
        }
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

OpenerHost* SetOpenerHost(OpenerHost* host) {
    OpenerHost* previous = g_opener;
    g_opener = host;
    return previous;
}

bool OpenWithDesktop(const std::string& utf8Target) {
    if (utf8Target.empty()) return false;
    if (g_opener != nullptr) return g_opener->Open(utf8Target);
    return SpawnDetached(utf8Target);
}

}  // namespace pl
