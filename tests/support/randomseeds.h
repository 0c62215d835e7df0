// The seeds a test of random steps runs, and a seed's run in a bounded child that writes its
// steps to a file as it goes: a crash, a runaway or a failed check still leaves the steps that
// replay it, which the failure prints with its seed.
#pragma once
#include "support/boundedrun.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace randomseeds {

// first..last unless KEL_RANDOM_SEEDS names others: "first-last" or one seed, to hunt or to
// replay one.
inline std::vector<unsigned> SeedsToRun(unsigned first, unsigned last) {
    if (const char* range = std::getenv("KEL_RANDOM_SEEDS")) {
        char* end = nullptr;
        first = static_cast<unsigned>(std::strtoul(range, &end, 10));
        last = *end == '-' ? static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10)) : first;
    }
    std::vector<unsigned> seeds;
    for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
    return seeds;
}

// The outcome of a bounded run ("" when it passed) and the steps it wrote.
struct Traced {
    std::string outcome, steps;
};

// piece runs in a child bounded in memory and time, given the path of the file it writes its
// steps to.
inline Traced RunTraced(const std::function<void(const std::string& tracePath)>& piece,
                        unsigned extraMegabytes, unsigned seconds) {
    char path[] = "/tmp/kelrandomstepsXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {"mkstemp failed", {}};
    ::close(fd);
    Traced out;
    out.outcome = bounded::Run([&] { piece(path); }, extraMegabytes, seconds);
    std::ifstream in(path);
    std::stringstream steps;
    steps << in.rdbuf();
    out.steps = steps.str();
    ::unlink(path);
    return out;
}

}  // namespace randomseeds
