// How the book benchmarks run and what they leave behind.
//
// Each timed run happens in a child process of its own, so the peak memory reported is that
// run's alone, whatever ran before it in the same program. Google Benchmark repeats a run
// three times (KEL_BENCH_RUNS) and prints each one with their median.
//
// KEL_BENCH_DIR names a folder for the benchmarks' own files (text files, saved books),
// named there without the process id and left there: a document that remembers the file it
// was imported from is then the same whichever build made it. The variable the benchmark names (the
// import's KEL_IMPORT_SAVE, the recheck's KEL_RECHECK_SAVE) is a path prefix: the last run of
// each benchmark saves its document as <prefix>.<book>.ac2 and the messages it collected, in
// the order they came, as <prefix>.<book>.messages, so that two builds can be compared byte
// for byte (bench/byteidentity.sh).
#pragma once
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "tables/keldataunit.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace benchrun {

// Three runs unless KEL_BENCH_RUNS says otherwise (a comparison needs one).
inline int Repetitions() {
    const char* n = std::getenv("KEL_BENCH_RUNS");
    const int runs = n != nullptr ? std::atoi(n) : 0;
    return runs > 0 ? runs : 3;
}

// A benchmark whose every run is a child of its own: one iteration timed by the child,
// Repetitions() times.
inline benchmark::internal::Benchmark* OneRunPerChild(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(Repetitions());
}

// What one run measured; filled in the child, read back by the parent.
struct Figures {
    double seconds[3] = {};  // the run's phases, as each benchmark names them
    long faults = 0;         // page faults taken while timed: fresh memory touched, page by page
    double loadedMB = 0;     // peak resident memory before the timed part, where a run sets it
    double count = 0;        // what the run made (rows), where a benchmark reports it
    bool ok = false;
    char error[120] = {};

    void Fail(const char* why) {
        ok = false;
        std::snprintf(error, sizeof error, "%s", why);
    }
};

inline double Since(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline long PageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// fn(Figures&) runs in a child process; peakMB gets the child's peak resident memory.
// False, with the reason in the figures, when the child failed or could not be started.
template <class Fn>
bool RunInChild(Fn&& fn, Figures& figures, double& peakMB) {
    figures = Figures();
    int channel[2];
    if (::pipe(channel) != 0) {
        figures.Fail("no pipe to a child");
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        Figures measured;
        measured.ok = true;
        fn(measured);
        const bool sent = ::write(channel[1], &measured, sizeof measured) ==
                          static_cast<ssize_t>(sizeof measured);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        figures.Fail("no child process");
        return false;
    }
    const bool read =
        ::read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        figures.Fail("the child process died");
        return false;
    }
    return figures.ok;
}

// <KEL_BENCH_DIR or TMPDIR or /tmp>/kel_<name>[_<pid>].<extension>
inline std::string FilePath(const std::string& name, const std::string& extension) {
    const char* fixed = std::getenv("KEL_BENCH_DIR");
    if (fixed != nullptr && *fixed != 0)
        return std::string(fixed) + "/kel_" + name + "." + extension;
    const char* base = std::getenv("TMPDIR");
    const std::string dir = base != nullptr && *base != 0 ? base : "/tmp";
    return dir + "/kel_" + name + "_" + std::to_string(::getpid()) + "." + extension;
}

// A file that goes when the program ends, unless it was made in KEL_BENCH_DIR: that folder
// is the user's, and the made books are compared too.
struct TemporaryFile {
    std::string path;
    TemporaryFile() = default;
    explicit TemporaryFile(std::string p) : path(std::move(p)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        const char* fixed = std::getenv("KEL_BENCH_DIR");
        if (!path.empty() && (fixed == nullptr || *fixed == 0)) std::remove(path.c_str());
    }
};

// The file <name>.<extension> (see FilePath), made on the first call for that name by
// write(path) in a child process, so that this process never holds what made it; empty when
// it could not be made.
template <class Write>
const std::string& FileMadeInChild(const std::string& name, const std::string& extension,
                                   Write write) {
    static std::map<std::string, TemporaryFile> files;
    TemporaryFile& file = files[name + "." + extension];
    if (file.path.empty()) {
        const std::string path = FilePath(name, extension);
        Figures made;
        double peak = 0;
        auto run = [&](Figures& f) {
            if (!write(path)) f.Fail("the file could not be made");
        };
        if (RunInChild(run, made, peak)) file.path = path;
    }
    return file.path;
}

// The messages, oldest first: table id, row, column and the full line, tab-separated.
inline bool WriteMessages(const MsgMgr& messages, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    for (int i = messages.GetMessageCount() - 1; i >= 0; --i) {
        const TipoMessaggio* m = messages.GetMessage(i);
        std::fprintf(f, "%d\t%d\t%d\t%s\n", m->unit != nullptr ? m->unit->GetId() : 0,
                     m->pos.GetRow(), m->pos.GetColumn(), m->text.CStr());
    }
    return std::fclose(f) == 0;
}

// When the variable is set: the document and the messages kept for comparison.
inline bool KeepResults(const char* variable, const char* book, KelCartella& doc,
                        const MsgMgr* messages) {
    const char* prefix = std::getenv(variable);
    if (prefix == nullptr || *prefix == 0) return true;
    const std::string base = std::string(prefix) + "." + book;
    if (!doc.SaveToFile((base + ".ac2").c_str())) return false;
    return messages == nullptr || WriteMessages(*messages, base + ".messages");
}

}  // namespace benchrun
