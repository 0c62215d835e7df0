#include "base/coridelprocesso.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<long long> Number(const std::string& text) {
    const std::string t = Trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return value;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes a space, a tab, a line break and a backslash in a path as \ooo.
std::string Unescaped(const std::string& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && i + 3 < path.size() && IsOctal(path[i + 1]) &&
            IsOctal(path[i + 2]) && IsOctal(path[i + 3])) {
            out += static_cast<char>((path[i + 1] - '0') * 64 + (path[i + 2] - '0') * 8 +
                                     (path[i + 3] - '0'));
            i += 3;
        } else {
            out += path[i];
        }
    }
    return out;
}

// One control-group file system: where it is mounted and which group is its root there.
struct Montaggio {
    std::string root;
    std::string point;
};

enum class Versione { V1Cpu, V2 };

// The mounts of the v2 hierarchy, or of the v1 hierarchy that holds the cpu controller.
std::vector<Montaggio> Mounts(const std::string& mountinfo, Versione version) {
    std::vector<Montaggio> found;
    std::istringstream lines(mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Split(line, ' ');
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
        const std::string& type = dash[1];
        const bool wanted = version == Versione::V2
                                ? type == "cgroup2"
                                : type == "cgroup" && Has(Split(dash[3], ','), "cpu");
        if (wanted) found.push_back({Unescaped(f[3]), Unescaped(f[4])});
    }
    return found;
}

// The process's group in the hierarchy: v2's line is "0::path", v1's names its controllers.
std::optional<std::string> GroupPath(const std::string& cgroup, Versione version) {
    std::istringstream lines(cgroup);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string id = line.substr(0, first);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = version == Versione::V2 ? id == "0" && controllers.empty()
                                                    : Has(Split(controllers, ','), "cpu");
        if (wanted) return Trimmed(line.substr(second + 1));
    }
    return std::nullopt;
}

// Cores a quota of so much time a period allows, rounded up: 1.5 cores' time keeps two busy.
std::optional<int> CoresOf(std::optional<long long> quota, std::optional<long long> period) {
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    const long long cores = (*quota + *period - 1) / *period;
    return static_cast<int>(std::min<long long>(cores, 1 << 20));
}

std::optional<int> QuotaIn(const std::string& dir, Versione version,
                           const CoriDelProcesso::ReadText& read) {
    if (version == Versione::V2) {
        const std::optional<std::string> max = read(dir + "/cpu.max");
        if (!max) return std::nullopt;
        const std::vector<std::string> f = Split(Trimmed(*max), ' ');
        if (f.size() != 2 || f[0] == "max") return std::nullopt;
        return CoresOf(Number(f[0]), Number(f[1]));
    }
    const std::optional<std::string> quota = read(dir + "/cpu.cfs_quota_us");
    const std::optional<std::string> period = read(dir + "/cpu.cfs_period_us");
    if (!quota || !period) return std::nullopt;
    return CoresOf(Number(*quota), Number(*period));
}

// The tightest quota from the process's group up to the root of the mount it is seen in.
std::optional<int> TightestQuota(Versione version, const CoriDelProcesso::ReadText& read) {
    const std::optional<std::string> cgroup = read("/proc/self/cgroup");
    const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
    if (!cgroup || !mountinfo) return std::nullopt;
    const std::optional<std::string> path = GroupPath(*cgroup, version);
    if (!path) return std::nullopt;
    std::optional<int> tightest;
    for (const Montaggio& m : Mounts(*mountinfo, version)) {
        // A group outside the mount's root (a container's view of the host's path) is read
        // at the mount point alone, which is that container's own group.
        std::string below;
        if (m.root == "/")
            below = *path;
        else if (path->compare(0, m.root.size(), m.root) == 0 &&
                 (path->size() == m.root.size() || (*path)[m.root.size()] == '/'))
            below = path->substr(m.root.size());
        for (;;) {
            while (!below.empty() && below.back() == '/') below.pop_back();
            const std::optional<int> cores = QuotaIn(m.point + below, version, read);
            if (cores && (!tightest || *cores < *tightest)) tightest = cores;
            if (below.empty()) break;
            const std::size_t up = below.rfind('/');
            below.erase(up == std::string::npos ? 0 : up);
        }
    }
    return tightest;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int CoriDelProcesso::WithinQuota(int affinityCores, const ReadText& read) {
    int cores = std::max(affinityCores, 1);
    for (Versione version : {Versione::V2, Versione::V1Cpu})
        if (const std::optional<int> quota = TightestQuota(version, read))
            cores = std::min(cores, *quota);
    return std::max(cores, 1);
}

int CoriDelProcesso::AffinityCores() {
    // A fixed cpu_set_t holds 1,024 cores; a larger machine wants a larger set, and the
    // kernel says so with EINVAL.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(cpus), [](cpu_set_t* s) { CPU_FREE(s); });
        if (set == nullptr) return 0;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set.get());
        if (::sched_getaffinity(0, size, set.get()) == 0) return CPU_COUNT_S(size, set.get());
        if (errno != EINVAL) return 0;
    }
    return 0;
}

int CoriDelProcesso::Count() {
    int cores = AffinityCores();
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return WithinQuota(cores, ReadFile);
}
