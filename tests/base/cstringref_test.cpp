#include "base/cstringref.h"

#include "base/cstringa.h"
#include "base/cstringw.h"
#include "string_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RoundStringCapacity, RoundsUpToMultiplesOf64) {
    struct Case { u32 request, capacity; };
    const Case cases[] = {{0, 0}, {1, 64}, {63, 64}, {64, 64}, {65, 128}, {128, 128},
                          {129, 192}, {1024, 1024}, {1025, 1088}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundStringCapacity(c.request), c.capacity) << c.request;
        CStringRefA a(c.request);
        CStringRefW w(c.request);
        EXPECT_EQ(a.capacity, c.capacity) << c.request;
        EXPECT_EQ(w.capacity, c.capacity) << c.request;
        EXPECT_EQ(a.data == nullptr, c.capacity == 0) << c.request;
        EXPECT_EQ(a.length, 0u);
        EXPECT_EQ(a.GetCount(), 1);
    }
}

TEST(CStringRefA, FromTextCopiesTextOrHasNoStorage) {
    CStringRefA none(static_cast<const char*>(nullptr)), empty(""), abc("abc");
    EXPECT_EQ(none.capacity, 0u);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(empty.capacity, 0u);
    EXPECT_EQ(abc.capacity, 64u);
    EXPECT_EQ(abc.length, 3u);
    EXPECT_STREQ(abc.data, "abc");

    CStringRefA copy(abc);
    EXPECT_NE(copy.data, abc.data);
    EXPECT_EQ(copy.capacity, 64u);
    EXPECT_STREQ(copy.data, "abc");
    EXPECT_EQ(copy.GetCount(), 1);
}

TEST(CStringRefA, ResizeKeepsTheTextAndRefusesAllBits) {
    CStringRefA buf("hello");
    EXPECT_FALSE(buf.Resize(~0u));
    EXPECT_EQ(buf.capacity, 64u);
    const char* before = buf.data;
    EXPECT_TRUE(buf.Resize(64));
    EXPECT_EQ(buf.data, before);
    EXPECT_TRUE(buf.Resize(200));
    EXPECT_EQ(buf.capacity, 256u);
    EXPECT_STREQ(buf.data, "hello");
    EXPECT_EQ(buf.length, 5u);
    EXPECT_TRUE(buf.Resize(0));
    EXPECT_EQ(buf.data, nullptr);
    EXPECT_EQ(buf.capacity, 0u);
    EXPECT_EQ(buf.length, 0u);
}

TEST(CStringRefA, StorageBeyondTheLimitCannotBeHad) {
    CapacityLimit limit(128);
    CStringRefA buf("abc");
    EXPECT_FALSE(buf.Resize(129));
    EXPECT_EQ(buf.capacity, 64u);
    EXPECT_STREQ(buf.data, "abc");
    CStringRefA big(1000);
    EXPECT_EQ(big.capacity, 0u);
    EXPECT_EQ(big.data, nullptr);
}

// A pool filled by hand: buffers of the given capacities, count 0 as strings hand them back.
class Pool : public ::testing::Test {
protected:
    void GiveA(u32 cap, int n = 1) {
        for (int i = 0; i < n; ++i) {
            auto* b = new CStringRefA(cap);
            b->count = 0;
            pool.GiveBackA(b);
        }
    }
    void GiveW(u32 cap, int n = 1) {
        for (int i = 0; i < n; ++i) {
            auto* b = new CStringRefW(cap);
            b->count = 0;
            pool.GiveBackW(b);
        }
    }
    ListaCStringRefSalvati pool;
};

TEST_F(Pool, AcceptsSmallBuffersOnlyUpToAHundredHeld) {
    GiveA(64, 100);
    EXPECT_EQ(pool.Held(), 100);
    GiveA(64);  // 100 held: still kept
    EXPECT_EQ(pool.Held(), 101);
    GiveA(64);  // 101 held: too small now
    EXPECT_EQ(pool.Held(), 101);
    GiveA(128);
    EXPECT_EQ(pool.Held(), 102);
    EXPECT_EQ(pool.Releases(), 103);
    EXPECT_EQ(pool.Keeps(), 102);
}

TEST_F(Pool, DeletesEverythingOnceTwoHundredAreHeldOfEitherKind) {
    GiveA(128, 120);
    GiveW(128, 80);
    EXPECT_EQ(pool.Held(), 200);
    GiveA(1024);
    GiveW(256);
    EXPECT_EQ(pool.Held(), 200);
}

TEST_F(Pool, KeepsAtMost1024Characters) {
    GiveA(1025);  // capacity 1088
    EXPECT_EQ(pool.Held(), 0);
    GiveA(1024);
    EXPECT_EQ(pool.Held(), 1);
    GiveW(1025);
    EXPECT_EQ(pool.Held(), 1);
}

TEST_F(Pool, TakeSkipsBuffersTooSmallAndEmptiesWhatItReturns) {
    GiveA(64);
    GiveA(200);  // 256
    GiveA(128);
    CStringRefA* big = pool.TakeA(100);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->capacity, 256u);  // the first large enough, not the best fit
    EXPECT_EQ(big->GetCount(), 1);
    EXPECT_EQ(big->length, 0u);
    EXPECT_EQ(big->data[0], 0);
    EXPECT_EQ(pool.Held(), 2);
    EXPECT_EQ(pool.Hits(), 1);
    delete big;

    CStringRefA* any = pool.TakeA(0);
    EXPECT_EQ(any->capacity, 64u);
    EXPECT_EQ(pool.Held(), 1);
    delete any;

    CStringRefA* fresh = pool.TakeA(500);  // nothing fits: a new buffer
    EXPECT_EQ(fresh->capacity, 512u);
    EXPECT_EQ(pool.Held(), 1);
    EXPECT_EQ(pool.Requests(), 3);
    EXPECT_EQ(pool.Hits(), 2);
    delete fresh;
}

TEST_F(Pool, ReturnedBufferHasItsTextEmptied) {
    auto* b = new CStringRefA("leftover");
    b->count = 0;
    pool.GiveBackA(b);
    CStringRefA* again = pool.TakeA(10);
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->length, 0u);
    EXPECT_STREQ(again->data, "");
    delete again;
}

TEST_F(Pool, WideAndNarrowSlotsAreSeparate) {
    GiveW(64);
    CStringRefA* a = pool.TakeA(0);
    EXPECT_EQ(pool.Held(), 1);  // not served from the wide slot
    delete a;
    CStringRefW* w = pool.TakeW(0);
    EXPECT_EQ(pool.Held(), 0);
    EXPECT_EQ(w->capacity, 64u);
    delete w;
}

TEST_F(Pool, ABusyPoolIsBypassed) {
    GiveA(64);
    ASSERT_TRUE(pool.TryLock());
    EXPECT_FALSE(pool.TryLock());
    GiveA(64);  // deleted, not kept
    EXPECT_EQ(pool.Held(), 1);
    CStringRefA* b = pool.TakeA(10);  // new, the pooled one stays
    EXPECT_EQ(pool.Held(), 1);
    delete b;
    pool.Unlock();
    delete pool.TakeA(10);
    EXPECT_EQ(pool.Held(), 0);
}

// Against a plain model of the slots: a request takes the buffer in the first slot that is
// large enough, a kept buffer goes into the first empty slot; over a long mixed run the pool
// hands out exactly the buffers the model names and holds what the model holds.
TEST_F(Pool, ServesTheFirstSlotLargeEnoughAndRefillsTheFirstEmptyOne) {
    std::vector<CStringRefA*> model(ListaCStringRefSalvati::kSlots, nullptr);
    std::mt19937 rng(5);
    for (int step = 0; step < 5000; ++step) {
        const u32 cap = 1 + rng() % 1100;
        if (rng() % 2 == 0) {
            auto* b = new CStringRefA(cap);
            b->count = 0;
            int held = 0;
            for (CStringRefA* m : model) held += m != nullptr;
            const bool kept = b->capacity <= ListaCStringRefSalvati::kMaxKeptCapacity &&
                              !(held > ListaCStringRefSalvati::kSmallLimit && b->capacity < ListaCStringRefSalvati::kSmallCapacity) &&
                              held < ListaCStringRefSalvati::kSlots;
            if (kept) *std::find(model.begin(), model.end(), nullptr) = b;
            pool.GiveBackA(b);  // deletes b when not kept
        } else {
            auto fits = std::find_if(model.begin(), model.end(), [&](CStringRefA* m) { return m != nullptr && m->capacity >= cap; });
            CStringRefA* expected = fits != model.end() ? *fits : nullptr;
            if (fits != model.end()) *fits = nullptr;
            CStringRefA* got = pool.TakeA(cap);
            if (expected != nullptr) ASSERT_EQ(got, expected) << "step " << step;
            else ASSERT_GE(got->capacity, cap) << "step " << step;
            delete got;
        }
        int held = 0;
        for (CStringRefA* m : model) held += m != nullptr;
        ASSERT_EQ(pool.Held(), held) << "step " << step;
    }
}

TEST_F(Pool, FreeAllEmptiesBothKinds) {
    GiveA(64, 3);
    GiveW(64, 2);
    pool.FreeAll();
    EXPECT_EQ(pool.Held(), 0);
    delete pool.TakeA(0);
    EXPECT_EQ(pool.Hits(), 0);
}

TEST(StringPool, CreateReplacesAndDestroyClears) {
    CreateStringPool();
    ListaCStringRefSalvati* first = StringPool();
    ASSERT_NE(first, nullptr);
    { CStringA s("kept in the pool"); }
    EXPECT_EQ(StringPool()->Held(), 1);
    CreateStringPool();
    EXPECT_EQ(StringPool()->Held(), 0);
    DestroyStringPool();
    EXPECT_EQ(StringPool(), nullptr);
}

TEST(StringPool, AfterDestroyTheLastReleaseDeletesTheBuffer) {
    CreateStringPool();
    auto* s = new CStringA("outlives the pool");
    DestroyStringPool();
    delete s;  // must not reach the destroyed pool (the sanitizer build checks the memory)
    CreateStringPool();
    EXPECT_EQ(StringPool()->Held(), 0);
    DestroyStringPool();
}

TEST_F(StringsStarted, ReleasedStringBuffersAreReusedByTheNextString) {
    const CStringRefA* first;
    {
        CStringA s("some text");
        first = s.Buffer();
    }
    EXPECT_EQ(StringPool()->Held(), 1);
    CStringA t("other text");
    EXPECT_EQ(t.Buffer(), first);
    EXPECT_EQ(StringPool()->Held(), 0);
}

TEST(SharedEmptyBuffers, SurviveShutdownWhileAStringStillSharesThem) {
    CreateStringPool();
    CreateSharedEmptyBuffers();
    auto* s = new CStringA();
    const CStringRefA* shared = SharedEmptyBufferA();
    EXPECT_EQ(s->Buffer(), shared);
    DestroyStringPool();
    ReleaseSharedEmptyBuffers();
    EXPECT_EQ(SharedEmptyBufferA(), nullptr);
    EXPECT_EQ(s->Buffer(), shared);  // still there for the string
    EXPECT_EQ(s->Length(), 0u);
    EXPECT_STREQ(s->CStr(), "");
    *s = "written after shutdown";
    EXPECT_EQ(*s, "written after shutdown");
    delete s;
    CStringA fresh;
    EXPECT_NE(fresh.Buffer(), shared);  // a new empty text owns its own buffer again
}

// Every empty text of every thread shares one buffer; were it counted, threads would write
// its count at once. Copies, assignments and drops leave it as it was, on any thread.
TEST_F(StringsStarted, SharedEmptyBuffersAreNeverCounted) {
    const CStringRefA* narrow = SharedEmptyBufferA();
    const CStringRefW* wide = SharedEmptyBufferW();
    ASSERT_TRUE(narrow != nullptr && wide != nullptr);
    auto work = [] {
        std::vector<CStringA> texts(500);
        std::vector<CStringW> units(500);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            CStringA copy(texts[i]);
            texts[(i + 1) % texts.size()] = copy;
            units[i] = CStringW(units[(i + 7) % units.size()]);
            texts[i] = "not empty for a moment";
            texts[i].Clear();
        }
        return texts.size() + units.size();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work);
    const std::vector<CStringA> held(1000);
    EXPECT_EQ(held.front().Buffer(), narrow);
    EXPECT_EQ(narrow->GetCount(), CRiferimenti::kFixedCount);
    EXPECT_EQ(work(), 1000u);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(narrow->GetCount(), CRiferimenti::kFixedCount);
    EXPECT_EQ(wide->GetCount(), CRiferimenti::kFixedCount);
    EXPECT_TRUE(IsFixedBuffer(held.back().Buffer()));
}

// The pool is the starting thread's: other threads neither take from it nor fill it, while a
// text they made and handed over joins it when the starting thread drops it.
TEST_F(StringsStarted, ThePoolServesOnlyTheThreadThatMadeIt) {
    ListaCStringRefSalvati* pool = StringPool();
    auto made = std::make_unique<CStringA>("made on the main thread");
    { CStringA kept("a buffer for the pool"); }
    ASSERT_EQ(pool->Held(), 1);
    const i32 requests = pool->Requests();
    std::unique_ptr<CStringA> handed;
    std::thread other([&] {
        EXPECT_EQ(StringPool(), nullptr);
        CStringA local("made and dropped here");
        handed = std::make_unique<CStringA>("made here, dropped by the main thread");
        made.reset();  // straight back to the allocator
    });
    other.join();
    EXPECT_EQ(pool->Requests(), requests);
    EXPECT_EQ(pool->Held(), 1);
    handed.reset();
    EXPECT_EQ(pool->Held(), 2);
}

TEST(ScopedStringGlobals, PutsBackWhatWasThereBefore) {
    using G = ScopedStringGlobals;
    auto expectState = [](G::State state, const char* when) {
        EXPECT_EQ(StringPool() != nullptr, state == G::Started) << when;
        EXPECT_EQ(SharedEmptyBufferA() != nullptr, state == G::Started) << when;
        EXPECT_EQ(SharedEmptyBufferW() != nullptr, state == G::Started) << when;
    };
    for (G::State outer : {G::Started, G::NotStarted}) {
        G before(outer);
        for (G::State inner : {G::Started, G::NotStarted}) {
            {
                G scope(inner);
                expectState(inner, "inside");
            }
            expectState(outer, "after");
        }
    }
}

// A buffer made with its storage in its own block keeps and gives back the text like any
// other: it grows out of its block, goes to the pool and comes back from it, and is freed
// whole; the sanitizer builds see every byte of it.
template <class Fixture>
class ExactBuffers : public Fixture {};
using StringSetups = ::testing::Types<StringsStarted, StringsNotStarted>;
TYPED_TEST_SUITE(ExactBuffers, StringSetups);

TYPED_TEST(ExactBuffers, KeepTheirTextAsTheyGrowAndAreRecycled) {
    CStringRefW* bare = CStringRefW::NewExact(11);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->InlineCapacity(), 11u);
    EXPECT_EQ(bare->capacity, 11u);
    EXPECT_EQ(bare->length, 0u);
    EXPECT_EQ(bare->GetCount(), 1);
    for (u32 i = 0; i < 10; ++i) bare->data[i] = static_cast<WChar>(u'a' + i);
    bare->SetLen(10);
    ASSERT_TRUE(bare->Resize(300));
    EXPECT_EQ(bare->capacity, 320u);
    EXPECT_EQ(std::u16string(bare->data, bare->length), u"abcdefghij");
    delete bare;
    delete CStringRefA::NewExact(1);
    EXPECT_EQ(CStringRefA::NewExact(0), nullptr);

    std::vector<CStringW> texts(40);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string units(5 + i, static_cast<char16_t>(u'A' + i));
        WChar* into = texts[i].FillInExact(static_cast<u32>(units.size()));
        ASSERT_NE(into, nullptr);
        std::copy(units.begin(), units.end(), into);
    }
    for (std::size_t i = 0; i < texts.size(); i += 2) texts[i].Append(CStringW(u"-grown"));  // out of their blocks
    for (std::size_t i = 1; i < texts.size(); i += 4) texts[i] = CStringW();  // to the pool, if any
    std::vector<CStringW> later;
    for (int i = 0; i < 20; ++i) later.emplace_back(u"from the pool or not");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 4 == 1) {
            EXPECT_FALSE(texts[i].HasText());
            continue;
        }
        std::u16string want(5 + i, static_cast<char16_t>(u'A' + i));
        if (i % 2 == 0) want += u"-grown";
        EXPECT_EQ(std::u16string(texts[i].View()), want) << i;
    }
    for (const CStringW& t : later) EXPECT_EQ(std::u16string(t.View()), u"from the pool or not");
}

TEST_F(StringsNotStarted, EmptyStringsOwnABufferWithoutStorage) {
    EXPECT_EQ(StringPool(), nullptr);
    EXPECT_EQ(SharedEmptyBufferA(), nullptr);
    CStringA a, b;
    EXPECT_NE(a.Buffer(), b.Buffer());
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_STREQ(a.CStr(), "");
    a = "works without the pool";
    EXPECT_EQ(a, "works without the pool");
}

// Released storage is handed out again: a block must go only to a request of its own size,
// so texts of every length made and dropped in a mixed order never overlap and keep every
// character, however often their blocks change hands; and a thread's texts may be dropped
// by another thread and after the first one has ended.
TEST_F(StringsNotStarted, RecycledStorageIsNeverHandedToTwoLiveTexts) {
    const u32 lengths[] = {1, 5, 63, 64, 65, 127, 128, 200, 511, 1000, 2047, 2048, 2100, 5000};
    struct Texts {
        std::unique_ptr<CStringA> narrow;
        std::unique_ptr<CStringW> wide;
    };
    std::vector<Texts> texts(400);
    // Text i, made afresh; shift varies its length from one round to the next.
    auto make = [&](std::size_t i, std::size_t shift) {
        const u32 n = lengths[(i + shift) % std::size(lengths)];
        texts[i].narrow = std::make_unique<CStringA>(std::string(n, static_cast<char>('a' + i % 26)));
        std::vector<WChar> units(n, static_cast<WChar>(0x100 + i));
        texts[i].wide = std::make_unique<CStringW>();
        texts[i].wide->AssignChars(units.data(), n);
    };
    auto intact = [&](std::size_t i, std::size_t shift) {
        const u32 n = lengths[(i + shift) % std::size(lengths)];
        const CStringW& w = *texts[i].wide;
        if (texts[i].narrow->View() != std::string(n, static_cast<char>('a' + i % 26)) || w.Length() != n)
            return false;
        for (u32 k = 0; k < n; ++k)
            if (w.CharAt(k) != static_cast<WChar>(0x100 + i)) return false;
        return true;
    };
    std::vector<std::size_t> shifts(texts.size(), 0);
    for (std::size_t i = 0; i < 300; ++i) make(i, 0);
    for (std::size_t round = 1; round <= 4; ++round) {
        // Every other text is dropped and made again at another length; the rest stay.
        for (std::size_t i = round % 2; i < 300; i += 2) texts[i] = Texts{};
        for (std::size_t i = round % 2; i < 300; i += 2) make(i, shifts[i] = round);
        for (std::size_t i = 0; i < 300; ++i) ASSERT_TRUE(intact(i, shifts[i])) << "text " << i << " round " << round;
    }
    std::thread worker([&] {
        for (std::size_t i = 300; i < 400; ++i) make(i, 0);
        for (std::size_t i = 0; i < 100; ++i) texts[i] = Texts{};  // made by the main thread
        for (std::size_t i = 0; i < 100; ++i) make(i, shifts[i] = 7);
    });
    worker.join();
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(intact(i, shifts[i])) << "text " << i;
    texts.clear();  // storage made by the thread that has ended
    CStringA after("still fine");
    EXPECT_EQ(after, "still fine");
}

}  // namespace
