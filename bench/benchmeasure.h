// Measures the benchmarks report beside their times.
#pragma once
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <system_error>

// Peak resident memory of this process so far.
inline double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// -1 when the file cannot be read.
inline double FileMegabytes(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}
