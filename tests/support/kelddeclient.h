// The keldde client as its own process, for tests of the command service: started at once,
// finished by the loop of the test that serves it. KELDDE_PATH names the built client.
#pragma once
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

inline constexpr int kPollMs = 20;
inline constexpr int kMaxRounds = 1500;  // 30 seconds at most for one client

// One keldde run: started at once, finished by the loop that serves it.
struct KelddeRun {
    pid_t pid = -1;
    int out = -1;
    std::string output;
    int exitCode = -1;

    explicit KelddeRun(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{KELDDE_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, KELDDE_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
        ::fcntl(out, F_SETFL, O_NONBLOCK);
    }
    ~KelddeRun() {
        if (pid > 0 && exitCode < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    void Drain() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out, buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
    }
    // For a client that needs no server's loop: blocks until it has ended.
    bool Wait() {
        if (exitCode >= 0) return true;
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return false;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        Drain();
        return true;
    }
    bool Finished() {
        Drain();
        if (exitCode >= 0) return true;
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid) return false;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        Drain();
        return true;
    }
};

