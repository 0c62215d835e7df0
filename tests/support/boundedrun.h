// Runs a piece of a test in a child process with a bound on its memory and its time, so that
// a command that crashes, runs away or allocates without end fails the test instead of ending
// the test program. The piece makes its own checks; a failure among them fails the child.
#pragma once
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace bounded {

// The address space the process holds now, in bytes (what a limit on it is counted against).
inline unsigned long long AddressSpaceNow() {
    unsigned long long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// "" when the piece ran to its end without a failure; else what went wrong.
inline std::string Run(const std::function<void()>& piece, unsigned extraMegabytes = 256,
                       unsigned seconds = 20) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        rlimit memory{};
        memory.rlim_cur = memory.rlim_max = AddressSpaceNow() + (extraMegabytes << 20);
        ::setrlimit(RLIMIT_AS, &memory);
        ::alarm(seconds);
        piece();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "waitpid failed";
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? std::string()
                                        : "failed, exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return sig == SIGALRM ? std::string("out of time")
                              : "ended by signal " + std::to_string(sig);
    }
    return "ended oddly";
}

}  // namespace bounded
