// Start-up is once per process, so every scenario runs in a child process of its own.
#include "base/cstart.h"
#include "base/fontlist.h"
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/cstringref.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "platform/fs.h"
#include "platform/res.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

namespace {

// For use in the child process, where a failed gtest check would not reach the parent's results. A
// false condition prints its text to stderr and ends the child with code 1, which the EXPECT_EXIT
// waiting for code 0 reports as a failure. _Exit runs no destructors or exit handlers, so it can't
// trip over half-built globals.
#define REQUIRE(cond)                                                  \
    do {                                                               \
        if (!(cond)) {                                                 \
            std::fprintf(stderr, "line %d: %s\n", __LINE__, #cond);    \
            std::_Exit(1);                                             \
        }                                                              \
    } while (0)

// True when each global that start-up sets is null; the scenarios use it both before start-up and
// after shutdown.
bool NoGlobals() {
    return StringPool() == nullptr && SharedEmptyBufferA() == nullptr &&
           SharedEmptyBufferW() == nullptr && GetFontListRecord() == nullptr &&
           GetSetupInternazionale() == nullptr && TheLanguageDll() == nullptr &&
           MainModule() == nullptr;
}

// Strings must already work here: without the shared empty buffer, an empty string has a buffer
// object whose data is null.
void BeforeStartUp() {
    REQUIRE(NoGlobals());
    REQUIRE(!LibraryStartedOnce());
    CStringA empty;
    REQUIRE(empty.Buffer() != nullptr && empty.Buffer()->data == nullptr);
    REQUIRE(LoadResString(3059) == "");  // no module yet
    std::_Exit(0);
}

// The first CStart does the work, a nested one finds it done, and one made after the shutdown
// doesn't start the library again.
void RunsOnce() {
    pl::SetExecutableDirectory("/nonexistent-kel");  // no language libraries
    {
        CStart first(pl::ProgramModule());
        REQUIRE(first.Started());
        REQUIRE(StringPool() != nullptr && SharedEmptyBufferA() != nullptr);
        REQUIRE(GetFontListRecord() != nullptr && GetSetupInternazionale() != nullptr);
        REQUIRE(TheLanguageDll() != nullptr && MainModule() == pl::ProgramModule());
        REQUIRE(TheLanguageDll()->ModuleFor(0) == pl::ProgramModule());
        REQUIRE(LoadResString(3059) == "File not found: Cannot load");
        const auto* pool = StringPool();
        const auto* dll = TheLanguageDll();
        {
            // Made while first is still alive; the pointers saved above show that nothing was
            // rebuilt.
            CStart second(pl::ProgramModule());
            REQUIRE(!second.Started());
            REQUIRE(StringPool() == pool && TheLanguageDll() == dll);
        }
        // The second one's end took nothing down.
        REQUIRE(StringPool() == pool && TheLanguageDll() == dll);
    }
    REQUIRE(NoGlobals());
    // The once-per-process mark outlives the first object, so the globals stay null.
    CStart again(pl::ProgramModule());
    REQUIRE(!again.Started());
    REQUIRE(NoGlobals());
    std::_Exit(0);
}

void ShutdownKeepsASharedEmptyBufferInUse() {
    pl::SetExecutableDirectory("/nonexistent-kel");
    CStringA* kept = nullptr;
    CStringA* text = nullptr;
    {
        CStart start(pl::ProgramModule());
        // On the heap, so that both strings outlive the CStart of the inner block.
        kept = new CStringA();
        REQUIRE(kept->Buffer() == SharedEmptyBufferA());
        // Destroyed before start, as locals end in reverse order; its coming and going must leave
        // the fixed count as it is.
        const CStringA copy(*kept);
        REQUIRE(copy.Buffer() == kept->Buffer());
        text = new CStringA("pooled while the library runs");
    }
    REQUIRE(NoGlobals());
    // The buffer lives on for the string that still shares it, and nothing counted it.
    REQUIRE(IsFixedBuffer(kept->Buffer()));
    REQUIRE(kept->RefCount() == CRiferimenti::kFixedCount);
    REQUIRE(kept->Length() == 0);
    *kept = "after";
    REQUIRE(*kept == "after");
    delete kept;
    delete text;  // with no pool, the last release deletes the buffer
    // Made after shutdown, so it gets a buffer of its own with a count of 1, as before start-up.
    CStringA fresh;
    REQUIRE(fresh.Buffer()->data == nullptr && fresh.RefCount() == 1);
    std::_Exit(0);
}

}  // namespace

// EXPECT_EXIT runs its statement in a child process, so what one scenario starts or shuts down
// can't reach the next.
TEST(CStartDeathTest, GlobalsAreNullBeforeStartUp) {
    EXPECT_EXIT(BeforeStartUp(), ::testing::ExitedWithCode(0), "");
}

TEST(CStartDeathTest, RunsOncePerProcess) {
    EXPECT_EXIT(RunsOnce(), ::testing::ExitedWithCode(0), "");
}

TEST(CStartDeathTest, ShutdownKeepsASharedEmptyBufferInUse) {
    EXPECT_EXIT(ShutdownKeepsASharedEmptyBufferInUse(), ::testing::ExitedWithCode(0), "");
}
