/*
 * Checks how many processor cores a process may count on, given its affinity mask and the CPU time
 * its control groups grant it. The first test feeds WithinQuota made-up texts for the /proc and
 * cgroup files, through a reader function backed by a map, so the results don't depend on the
 * machine. The second test compares AffinityCores and Count with the mask the kernel reports for
 * the running test, where just the bounds of Count can be known.
 */
#include "base/coridelprocesso.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <map>
#include <string>

namespace {

using Files = std::map<std::string, std::string>;

// The returned reader keeps a reference to the map, so the map must outlive it; passing a
// temporary here would leave it dangling. A path that isn't in the map gives nullopt, which stands
// for a file that can't be read and differs from a file that is empty.
CoriDelProcesso::ReadText From(const Files& files) {
    return [&files](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

// Fourth field "/" is the root of the mount within the cgroup tree, fifth is the mount point. With
// root "/", the group /user.slice lies at /sys/fs/cgroup/user.slice; a case with another root has
// to write its own line.
const char* const kV2Mount = "30 22 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// A hybrid machine: v1 controllers each in a folder, v2 beside them without cpu.max.
const char* const kHybridMounts =
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "33 31 0:30 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
    "34 31 0:31 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

}  // namespace

TEST(CoriDelProcesso, AQuotaLeavesTheCoresItsTimeCanKeepBusy) {
    // A case holds the mask's core count, the files that can be read and the expected result; what
    // names the case in a failure message.
    struct Caso {
        const char* what;
        int affinity;
        Files files;
        int cores;
    };
    // The expected number is quota divided by period, rounded up, and held between one and the
    // affinity count. 150000/100000 is 1.5 and gives 2, 50000/100000 is 0.5 and gives 1, while
    // 1600000/100000 is 16 but a mask of 4 keeps it at 4. With several limits the smallest counts:
    // 600000 in v1 and 250000 in v2 are 6 and 2.5 cores, so 3. "max", -1, a word in place of a
    // number or a period of 0 sets no limit.
    const Caso casi[] = {
        {"nothing readable", 8, {}, 8},
        {"v2 without a quota",
         8,
         {{"/proc/self/cgroup", "0::/user.slice\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         8},
        {"v2 quota of 1.5 cores keeps two busy",
         8,
         {{"/proc/self/cgroup", "0::/app.slice/run.scope\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/app.slice/run.scope/cpu.max", "150000 100000\n"}},
         2},
        {"v2 parent tighter than the process's own group",
         8,
         {{"/proc/self/cgroup", "0::/app.slice/run.scope\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/app.slice/run.scope/cpu.max", "400000 100000\n"},
          {"/sys/fs/cgroup/app.slice/cpu.max", "100000 100000\n"}},
         1},
        {"v2 quota above the affinity mask",
         4,
         {{"/proc/self/cgroup", "0::/a\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/a/cpu.max", "1600000 100000\n"}},
         4},
        {"v2 in a container: the host's path, the container's group at the mount point",
         8,
         {{"/proc/self/cgroup", "0::/system.slice/box-1.scope\n"},
          {"/proc/self/mountinfo",
           "30 22 0:26 /system.slice/box-1.scope /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
          {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}},
         3},
        {"v2 group outside the mount's root is read at the mount point",
         8,
         {{"/proc/self/cgroup", "0::/elsewhere\n"},
          {"/proc/self/mountinfo", "30 22 0:26 /box /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         2},
        {"v1 cpu alone, no quota, as on a hybrid machine",
         8,
         {{"/proc/self/cgroup", "3:cpuset:/\n2:cpuacct:/\n1:cpu:/\n0::/\n"},
          {"/proc/self/mountinfo", kHybridMounts},
          {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         8},
        {"v1 half a core's time still runs one",
         8,
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/user.slice\n0::/\n"},
          {"/proc/self/mountinfo",
           "35 31 0:30 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_quota_us", "50000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_period_us", "100000\n"}},
         1},
        {"v1 cpuacct and cpuset are not the cpu controller",
         8,
         {{"/proc/self/cgroup", "3:cpuset:/a\n2:cpuacct:/a\n"},
          {"/proc/self/mountinfo", kHybridMounts},
          {"/sys/fs/cgroup/cpuacct/a/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpuacct/a/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpuset/a/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpuset/a/cpu.cfs_period_us", "100000\n"}},
         8},
        {"v1 and v2 both limit: the tighter wins",
         8,
         {{"/proc/self/cgroup", "1:cpu:/g\n0::/g\n"},
          {"/proc/self/mountinfo", kHybridMounts},
          {"/sys/fs/cgroup/cpu/g/cpu.cfs_quota_us", "600000\n"},
          {"/sys/fs/cgroup/cpu/g/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/unified/g/cpu.max", "250000 100000\n"}},
         3},
        {"a mount point with a space in it",
         8,
         {{"/proc/self/cgroup", "0::/g\n"},
          {"/proc/self/mountinfo", "30 22 0:26 / /srv/cg\\040root rw - cgroup2 cgroup2 rw\n"},
          {"/srv/cg root/g/cpu.max", "100000 100000\n"}},
         1},
        {"texts that are no numbers are passed over",
         8,
         {{"/proc/self/cgroup", "0::/g\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/g/cpu.max", "lots 100000\n"},
          {"/sys/fs/cgroup/cpu.max", "100000 0\n"}},
         8},
        {"a group path without its leading slash still reaches the mount point",
         8,
         {{"/proc/self/cgroup", "0::g\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
         2},
        {"no readable mask still leaves one core", 0, {}, 1},
    };
    // The table outlives each reader made from c.files. EXPECT rather than ASSERT lets the
    // remaining cases run after one has failed.
    for (const Caso& c : casi)
        EXPECT_EQ(CoriDelProcesso::WithinQuota(c.affinity, From(c.files)), c.cores) << c.what;
}

// Works on the real machine, so no fixed numbers can be expected.
TEST(CoriDelProcesso, CountsTheCoresOfTheAffinityMask) {
    cpu_set_t mask;
    // An ASSERT, because the mask has no defined content if the call fails. Pid 0 asks for the
    // calling thread.
    ASSERT_EQ(::sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(CoriDelProcesso::AffinityCores(), CPU_COUNT(&mask));
    // A quota on the group the test runs in may make Count smaller than the mask, so equality
    // would fail in a limited container.
    EXPECT_LE(CoriDelProcesso::Count(), CPU_COUNT(&mask));
    EXPECT_GE(CoriDelProcesso::Count(), 1);
}
