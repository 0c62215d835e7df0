// The cores this process may keep busy: those its CPU affinity mask names, fewer where a
// control group's CPU quota allows less time than that. A machine's core count says nothing
// of a process pinned to a few cores or run in a container with a quota.
#pragma once

#include <functional>
#include <optional>
#include <string>

class CoriDelProcesso {
public:
    // The cores for the calling thread, at least 1.
    static int Count();

    // The text of a file, or nothing when it cannot be read.
    using ReadText = std::function<std::optional<std::string>(const std::string& path)>;

    // The cores a quota leaves of affinityCores, at least 1. read gives /proc/self/cgroup,
    // /proc/self/mountinfo and the quota files of the control groups they lead to: cgroup v2
    // cpu.max, cgroup v1 cpu.cfs_quota_us and cpu.cfs_period_us. Every group from the
    // process's own up to the root of its mount counts, the tightest quota winning.
    static int WithinQuota(int affinityCores, const ReadText& read);

    // The cores of the calling thread's affinity mask, however many the machine has; 0 when
    // the mask cannot be read.
    static int AffinityCores();
};
