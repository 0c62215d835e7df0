// Any bytes, given a header whose checksum holds, fed to the document loader: it must fail
// or succeed, never crash, read out of bounds or allocate what the file cannot hold.
#include "base/lavoroinblocchi.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/storagetype.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// On a memory file system where there is one: a file rewritten for every input must not
// wait for a disk.
const std::string& InputPath() {
    static const std::string path = [] {
        std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return dir + "/kel_fuzz_" + std::to_string(::getpid()) + ".ac2";
    }();
    return path;
}

// Inputs loaded, and those of them read in part on helper threads: a run that never reaches
// the helpers tells nothing of them.
long g_inputs = 0;
long g_onHelpers = 0;

void SayRuns() {
    std::fprintf(stderr, "v400_load: %ld inputs, %ld of them read rows on helper threads\n",
                 g_inputs, g_onHelpers);
}

}  // namespace

// A few helpers, whatever the machine: enough to interleave, few enough to start quickly.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LavoroInBlocchi::SetHelperThreads(3);
    std::atexit(SayRuns);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // Mutations of the header would almost never keep its checksum, and the tree behind it
    // is what needs the exercise: the checksum is made right before every load.
    if (bytes.size() >= FileHeader::kSize) {
        FileHeader header;
        u8 raw[FileHeader::kSize];
        std::memcpy(raw, bytes.data(), FileHeader::kSize);
        header.Decode(raw);
        header.checksum = header.Checksum();
        header.Encode(raw);
        std::memcpy(bytes.data(), raw, FileHeader::kSize);
    }
    std::FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (f == nullptr) return 0;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const int started = LavoroInBlocchi::HelpersStarted();
    {
        KelCartella document;
        LoadDocumentFile(document, InputPath().c_str());
    }
    ++g_inputs;
    if (LavoroInBlocchi::HelpersStarted() != started) ++g_onHelpers;
    return 0;
}
