/*
 * Exercises a linked list, a hash table and an array container through the objects that reach into
 * them. A creator puts an element in when it commits, a navigator (Ring, MioRing or Table) stands
 * on a node, and a lock pins the element there. Removing a node carries the navigators on it to a
 * following one or leaves them invalid, while a pinned element refuses removal until its lock lets
 * go. Test elements count their destruction through a pointer, so a test can tell a moved element
 * from a destroyed one.
 */
#include "base/container.h"
#include "base/hashtable.h"
#include "base/lock.h"
#include "base/navigator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// An element that reports its destruction, so that tests see what a removal destroyed.
struct Voce {
    int valore;
    // May be null, in which case the end of the element is not counted. Elements are built in
    // place in the container's storage, so no temporary dies and raises the count.
    int* distrutte;
    ~Voce() { if (distrutte) ++*distrutte; }
};
using VoceLock = LockDi<Voce>;
using VoceCreator = CreatorDi<Voce>;

class ListaVoci : public ListaDi<Voce> {
public:
    int distrutte = 0;
    // Nothing is committed by the placement new itself: the element joins the list when the
    // creator goes out of scope at the closing brace.
    void Append(int v) {
        VoceCreator c(*this);
        new (c) Voce{v, &distrutte};
    }
    void Insert(int v, u32 index) {
        VoceCreator c(*this);
        new (c) Voce{v, &distrutte};
        // Commits here, at the given index, so the creator has nothing left to append when it
        // ends.
        c.InsertAt(index);
    }
    // Walks with a ring of its own and pins each element only while its value is read; the lock
    // ends before the ring moves on.
    std::vector<int> Values() {
        std::vector<int> out;
        Ring r(*this);
        for (r.First(); r.IsValid(); r.Next()) {
            VoceLock l(r);
            if (l.IsValid()) out.push_back(l->valore);
        }
        return out;
    }
};

// Each value equals its index, so after later edits a value still tells where the element first
// stood.
ListaVoci* Filled(ListaVoci& list, int n) {
    for (int i = 0; i < n; ++i) list.Append(i);
    return &list;
}

// Returns -1 when the navigator stands on no element, so one comparison checks both validity and
// content.
int ValueAt(const Navigator& nav) {
    VoceLock l(nav);
    return l.IsValid() ? l->valore : -1;
}

// Makes every cached position of the list stale without changing its content.
void ForgetPositions(ListaVoci& list) {
    // Inserting at the front and removing that element again shifts every index up and back down.
    // The removal destroys one element, which tests that count destructions have to allow for.
    list.Insert(-99, 0);
    Ring r(list);
    r.First();
    ASSERT_TRUE(r.RemoveCurrent());
}

TEST(ListContainer, CreatorsAppendInCommitOrderAndInsertAtPlaces) {
    struct Case { std::vector<int> before; int index; std::vector<int> after; };
    const Case cases[] = {
        {{}, 5, {100}},                 // empty list: appended whatever the index
        {{0, 1, 2}, 0, {100, 0, 1, 2}},  // index 0 makes it first
        {{0, 1, 2}, 2, {0, 1, 100, 2}},
        {{0, 1, 2}, 3, {0, 1, 2, 100}},  // index >= count appends
        {{0, 1, 2}, 9, {0, 1, 2, 100}},
    };
    for (const Case& c : cases) {
        ListaVoci list;
        for (int v : c.before) list.Append(v);
        list.Insert(100, c.index);
        EXPECT_EQ(list.Values(), c.after) << "index " << c.index;
        EXPECT_EQ(list.Count(), c.after.size());
    }
}

TEST(ListContainer, PendingElementIsCommittedByTheNextCreate) {
    ListaVoci list;
    {
        VoceCreator c(list);
        new (c) Voce{1, &list.distrutte};
        EXPECT_EQ(list.Count(), 0u);
        // Asking for room for a second element commits the first, so the count goes from 0 to 1
        // here. The second follows when the creator's block ends.
        new (c) Voce{2, &list.distrutte};
        EXPECT_EQ(list.Count(), 1u);
    }
    EXPECT_EQ(list.Values(), (std::vector<int>{1, 2}));
}

TEST(ListContainer, RemovingAPinnedElementFailsUntilTheAccessObjectIsGone) {
    ListaVoci list;
    Filled(list, 3);
    Ring r(list);
    ASSERT_TRUE(r.Goto(1));
    {
        // The inner block limits the life of the pin. While it lasts the removal is refused
        // without destroying anything; after it the same call on the same ring succeeds.
        VoceLock pin(r);
        ASSERT_TRUE(pin.IsValid());
        EXPECT_FALSE(r.RemoveCurrent());
        EXPECT_EQ(list.Count(), 3u);
        EXPECT_EQ(list.distrutte, 0);
        EXPECT_EQ(ValueAt(r), 1);  // the ring keeps its place
    }
    EXPECT_TRUE(r.RemoveCurrent());
    EXPECT_EQ(list.distrutte, 1);
    EXPECT_EQ(list.Values(), (std::vector<int>{0, 2}));
}

TEST(ListContainer, RemoveAllWithAPinnedElementRemovesNothing) {
    // First, middle and last element. With 2 or 4 pinned, a removal that met the pin only on its
    // way would already have destroyed the elements before it, so the pins must be checked before
    // anything goes.
    for (u32 pinned : {0u, 2u, 4u}) {
        ListaVoci list;
        Filled(list, 5);
        {
            Ring r(list);
            r.Goto(pinned);
            VoceLock pin(r);
            EXPECT_FALSE(list.RemoveAll()) << "pinned " << pinned;
            EXPECT_EQ(list.Count(), 5u) << "pinned " << pinned;
            EXPECT_EQ(list.distrutte, 0);
        }
        EXPECT_TRUE(list.RemoveAll());
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(list.distrutte, 5);
        EXPECT_EQ(list.GetFirst(), nullptr);
        EXPECT_EQ(list.GetLast(), nullptr);
    }
}

// Without a navigator RemoveAll frees the nodes in one walk; an element pinned by a walk
// still stops it before anything goes.
TEST(ListContainer, RemoveAllDuringAWalkRemovesNothingAndAfterItEverything) {
    ListaVoci list;
    Filled(list, 4);
    std::vector<bool> removed;
    // The walk pins the element it hands out, so RemoveAll is refused from inside each of the four
    // calls. The results are collected and compared after the walk.
    list.ForEachElement([&](void*) { removed.push_back(list.RemoveAll()); });
    EXPECT_EQ(removed, std::vector<bool>(4, false));
    EXPECT_EQ(list.distrutte, 0);
    EXPECT_TRUE(list.RemoveAll());
    EXPECT_EQ(list.distrutte, 4);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.NodeAt(0), nullptr);
    Filled(list, 3);  // the emptied list works as a new one
    Ring r(list);
    ASSERT_TRUE(r.Goto(2));
    EXPECT_EQ(ValueAt(r), 2);
    EXPECT_EQ(list.Values(), (std::vector<int>{0, 1, 2}));
}

TEST(ListContainer, TakeAllMovesTheElementsToTheEndInOrderWithoutDestroyingThem) {
    // The combinations cover an empty list on either side, on both and on neither, each with the
    // target's cached positions fresh and stale.
    for (int kept : {0, 2})
        for (int moved : {0, 3})
            for (bool stale : {false, true}) {
                const std::string what = std::to_string(kept) + "+" + std::to_string(moved) + (stale ? " stale" : "");
                ListaVoci source;  // declared first: the moved elements count their end in it
                ListaVoci target;
                Filled(target, kept);
                for (int i = 0; i < moved; ++i) source.Append(10 + i);
                if (stale) ForgetPositions(target);
                ASSERT_TRUE(target.TakeAll(source)) << what;
                std::vector<int> expected;
                for (int i = 0; i < kept; ++i) expected.push_back(i);
                for (int i = 0; i < moved; ++i) expected.push_back(10 + i);
                EXPECT_EQ(target.Values(), expected) << what;
                EXPECT_EQ(target.Count(), expected.size()) << what;
                // Values follows the links only. Going to each index from a new ring also checks
                // that positions across the seam between old and moved elements are right.
                for (u32 i = 0; i < expected.size(); ++i) {
                    Ring r(target);
                    ASSERT_TRUE(r.Goto(i)) << what;
                    EXPECT_EQ(ValueAt(r), expected[i]) << what << " at " << i;
                }
                EXPECT_EQ(source.Count(), 0u) << what;
                EXPECT_EQ(source.GetFirst(), nullptr) << what;
                EXPECT_EQ(source.GetLast(), nullptr) << what;
                EXPECT_EQ(source.distrutte + target.distrutte, stale ? 1 : 0) << what;  // the forgotten one
                // Both lists have to work on separately: an element added to the emptied source
                // must not turn up in the target.
                source.Append(20);
                target.Append(99);
                EXPECT_EQ(source.Values(), std::vector<int>{20}) << what;
                EXPECT_EQ(target.Values().back(), 99) << what;
            }
}

// The moved elements live in the blocks of the list they came from, which go with them.
TEST(ListContainer, ElementsTakenFromAListOutliveIt) {
    ListaVoci target;
    Filled(target, 5);
    {
        ListaVoci source;
        for (int i = 0; i < 3000; ++i) {
            VoceCreator c(source);
            new (c) Voce{100 + i, &target.distrutte};  // counted where they end
        }
        ASSERT_TRUE(target.TakeAll(source));
    }
    EXPECT_EQ(target.Count(), 3005u);
    EXPECT_EQ(target.Values()[3004], 3099);
    {
        Ring r(target);  // 2, 3, 4 and 100 to 1999 go
        // RemoveCurrent leaves the ring on the following element, so the loop has no step of its
        // own; a Next here would skip every other element.
        for (r.Goto(2); r.IsValid() && ValueAt(r) < 2000;) ASSERT_TRUE(r.RemoveCurrent());
    }
    for (int i = 0; i < 1000; ++i) target.Append(-i);  // into the slots the removals left
    const std::vector<int> values = target.Values();
    // Of 3005 elements 3 + 1900 were removed, which leaves 0, 1 and the 1100 values 2000 to 3099;
    // the last of these stands at index 2 + 1099 = 1101. The 1000 new ones follow, down to -999.
    ASSERT_EQ(values.size(), 2 + 1100u + 1000u);
    EXPECT_EQ(values[2], 2000);
    EXPECT_EQ(values[1101], 3099);
    EXPECT_EQ(values.back(), -999);
    EXPECT_TRUE(target.RemoveAll());
    // Each element ever created is destroyed exactly once, whether by the ring or by RemoveAll,
    // and whichever list it was created in.
    EXPECT_EQ(target.distrutte, 5 + 3000 + 1000);
    EXPECT_EQ(target.StorageBlocks(), 0u);
}

// An emptied list holds no storage, however it was emptied.
TEST(ListContainer, AnEmptiedListGivesItsBlocksBack) {
    for (bool oneByOne : {false, true}) {
        ListaVoci list;
        Filled(list, 2000);
        EXPECT_GT(list.StorageBlocks(), 0u);
        if (oneByOne) {
            Ring r(list);  // with a navigator, each element goes through the removal protocol
            for (r.First(); r.IsValid();) ASSERT_TRUE(r.RemoveCurrent());
        } else {
            ASSERT_TRUE(list.RemoveAll());
        }
        EXPECT_EQ(list.distrutte, 2000) << oneByOne;
        EXPECT_EQ(list.StorageBlocks(), 0u) << oneByOne;
        // Giving up its storage must not end the list's use: the next element makes it obtain
        // storage again.
        list.Append(1);
        EXPECT_EQ(list.Values(), std::vector<int>{1});
    }
}

// An element larger than the list's own comes from the general allocator and goes back there.
TEST(ListContainer, AnElementOfAnotherSizeIsKeptApart) {
    struct Grande : Voce {
        char extra[200];
    };
    ListaVoci list;
    list.Append(1);
    {
        Creator c(list);
        // Create returns raw storage of the size asked for; the caller constructs the element in
        // it, and the creator commits it at the end of the block.
        auto* big = static_cast<Grande*>(c.Create(sizeof(Grande)));
        ASSERT_NE(big, nullptr);
        new (big) Grande{{2, &list.distrutte}, {}};
        // Filling all the extra bytes shows that the storage is as large as asked. In a slot of
        // the usual size they would run over into whatever lies next to it.
        std::memset(big->extra, 'x', sizeof big->extra);
    }
    list.Append(3);
    EXPECT_EQ(list.Values(), (std::vector<int>{1, 2, 3}));
    Ring r(list);
    ASSERT_TRUE(r.Goto(1));
    ASSERT_TRUE(r.RemoveCurrent());
    EXPECT_EQ(list.Values(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.distrutte, 1);
}

TEST(ListContainer, TakeAllFromAListInUseMovesNothing) {
    ListaVoci source;
    ListaVoci target;
    Filled(source, 3);
    {
        Ring watching(source);  // a navigator would be left on a node of another list
        watching.Goto(1);
        // A ring standing on the source is enough to refuse the move, even with no element pinned.
        // In the walk below it is the pin that refuses it.
        EXPECT_FALSE(target.TakeAll(source));
    }
    std::vector<bool> taken;
    source.ForEachElement([&](void*) { taken.push_back(target.TakeAll(source)); });
    EXPECT_EQ(taken, std::vector<bool>(3, false));
    EXPECT_EQ(source.Values(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.Count(), 0u);
    EXPECT_TRUE(target.TakeAll(target));  // itself: nothing to do
    EXPECT_EQ(target.Count(), 0u);
}

TEST(ListContainer, RemovingTheOnlyElementLeavesNoFirstAndNoLast) {
    ListaVoci list;
    list.Append(7);
    Ring r(list);
    r.First();
    // With no element to follow, the ring becomes invalid, and the first and last pointers both
    // have to be cleared.
    EXPECT_TRUE(r.RemoveCurrent());
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    list.Append(8);  // and the list still works afterwards
    EXPECT_EQ(list.Values(), std::vector<int>{8});
}

// After a removal the ring already stands on the next element under the same index, so Next is
// called only when nothing was removed. When 4 goes, the list begins 1, 3, 4, 5: the ring stays at
// index 2 and now reads 5.
TEST(Ring, RemovingWhileWalkingLeavesTheRingOnTheFollowingElement) {
    ListaVoci list;
    Filled(list, 10);
    Ring r(list);
    r.First();
    while (r.IsValid()) {
        int v = ValueAt(r);
        u32 index = r.GetIndex();
        if (v % 2 == 0) {
            ASSERT_TRUE(r.RemoveCurrent());
            if (r.IsValid()) {
                EXPECT_EQ(ValueAt(r), v + 1);
                EXPECT_EQ(r.GetIndex(), index);
            }
        } else {
            r.Next();
        }
    }
    EXPECT_EQ(list.Values(), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(list.distrutte, 5);
}

TEST(Ring, OtherRingsKeepTheirElementsAndTrueIndexesAcrossChanges) {
    ListaVoci list;
    Filled(list, 6);
    Ring remover(list), before(list), later(list);
    before.Goto(1);
    later.Goto(4);
    remover.Goto(2);
    ASSERT_TRUE(remover.RemoveCurrent());
    EXPECT_EQ(ValueAt(remover), 3);
    EXPECT_EQ(ValueAt(before), 1);
    EXPECT_EQ(before.GetIndex(), 1u);
    EXPECT_EQ(ValueAt(later), 4);
    EXPECT_EQ(later.GetIndex(), 3u);  // its element moved one place down
    // Everything moves one place up: the ring on 1 goes from index 1 to 2 and the ring on 4 from 3
    // back to 4.
    list.Insert(50, 0);
    EXPECT_EQ(before.GetIndex(), 2u);
    EXPECT_EQ(later.GetIndex(), 4u);
    // The indexes are usable: walking on from them reaches the true end.
    int steps = 0;
    while (later.Next()) ++steps;
    // The list is now 50, 0, 1, 3, 4, 5, so from 4 only the step to 5 succeeds and the next one
    // ends the loop.
    EXPECT_EQ(steps, 1);
}

TEST(Ring, RemovingTheLastElementLeavesTheRingOnItInvalid) {
    ListaVoci list;
    Filled(list, 3);
    Ring r(list);
    r.Last();
    EXPECT_TRUE(r.RemoveCurrent());
    // The ring does not fall back to the element before it, so a loop that removes until the ring
    // is invalid stops here and spares 0 and 1.
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(list.Values(), (std::vector<int>{0, 1}));
}

TEST(Ring, AnyNumberOfNavigatorsSurvivesRemovals) {
    ListaVoci list;
    Filled(list, 40);
    // Held by pointer so that each ring keeps its address while the vector grows, and so that one
    // of them can be ended on its own.
    std::vector<std::unique_ptr<Ring>> rings;
    for (u32 i = 0; i < 40; ++i) {
        rings.push_back(std::make_unique<Ring>(list));
        rings.back()->Goto(i);
    }
    rings[7].reset();  // unregistering in the middle keeps the others registered
    Ring remover(list);
    remover.First();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(remover.RemoveCurrent());  // values 0..19
    for (u32 i = 0; i < 40; ++i) {
        if (!rings[i]) continue;
        // Each ring on a removed element has been carried to the first survivor, 20.
        int expected = i < 20 ? 20 : static_cast<int>(i);
        EXPECT_EQ(ValueAt(*rings[i]), expected) << "ring " << i;
        // Twenty elements went from the front, so a surviving element's index drops by 20: the
        // ring on 25 reports 5. The carried rings all stand at index 0.
        EXPECT_EQ(rings[i]->GetIndex(), i < 20 ? 0u : i - 20) << "ring " << i;
    }
}

// Stepping off either end leaves the ring without a current node, and from there Next starts at
// the first element and Prev at the last. Moving past an end therefore costs one failed call
// before the walk starts over.
TEST(Ring, NextPrevAndGotoStopAtTheEnds) {
    ListaVoci list;
    Ring r(list);
    EXPECT_FALSE(r.Goto(0));  // empty
    EXPECT_FALSE(r.First());
    Filled(list, 20);
    EXPECT_TRUE(r.Next());  // without a current node Next is First
    EXPECT_EQ(ValueAt(r), 0);
    EXPECT_FALSE(r.Prev());
    EXPECT_FALSE(r.IsValid());
    EXPECT_TRUE(r.Prev());  // without a current node Prev is Last
    EXPECT_EQ(ValueAt(r), 19);
    EXPECT_EQ(r.GetIndex(), 19u);
    EXPECT_FALSE(r.Next());
    EXPECT_FALSE(r.IsValid());
    ASSERT_TRUE(r.Goto(5));
    // A position past the end takes the current node away but leaves the index at 5, so an index
    // is worth reading only while IsValid holds.
    EXPECT_FALSE(r.Goto(20));
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.GetIndex(), 5u);  // left as it was
    EXPECT_TRUE(r.Goto(19));
    EXPECT_EQ(ValueAt(r), 19);
    for (u32 i : {0u, 1u, 10u, 12u, 18u}) {
        ASSERT_TRUE(r.Goto(i));
        EXPECT_EQ(ValueAt(r), static_cast<int>(i));
        EXPECT_EQ(r.GetIndex(), i);
    }
}

TEST(Ring, GotoWalksFromTheNearerEnd) {
    ListaVoci list;
    Filled(list, 20);
    for (u32 i = 0; i < 20; ++i) {
        // Needed in every round: a position cached by the round before would shorten the walk and
        // upset the exact count.
        ForgetPositions(list);
        Ring r(list);
        u64 before = list.WalkSteps();
        ASSERT_TRUE(r.Goto(i));
        EXPECT_EQ(ValueAt(r), static_cast<int>(i));
        // WalkSteps keeps adding up, so only the difference counts. In 20 elements index 13 is 6
        // steps from the end and 13 from the start, so 6 are expected.
        EXPECT_EQ(list.WalkSteps() - before, std::min<u64>(i, 19 - i)) << "index " << i;
    }
}

TEST(Ring, RepeatedPositioningDoesNotWalkTheListAgain) {
    ListaVoci list;
    Filled(list, 1000);
    ForgetPositions(list);
    Ring r(list);
    r.Goto(600);
    u64 before = list.WalkSteps();
    for (u32 i = 0; i < 1000; ++i) ASSERT_TRUE(r.Goto(i));
    for (u32 i = 1000; i-- > 0;) ASSERT_TRUE(r.Goto(i));
    // Walking from the nearer end for every call would take 249500 steps in each direction. The
    // limit of 2000 for both holds only if known positions are used again.
    EXPECT_LT(list.WalkSteps() - before, 2000u);
}

// Random edits checked against a plain vector: positions, values and rings must agree.
TEST(ListContainer, RandomEditsAgreeWithAPlainSequence) {
    // The fixed seed makes every run repeat the same edits, so a failing step number can be
    // reproduced.
    std::mt19937 rng(12345);
    ListaVoci list;
    std::vector<int> model;
    int next = 0;
    Ring walker(list);
    for (int step = 0; step < 4000; ++step) {
        u32 n = static_cast<u32>(model.size());
        int op = static_cast<int>(rng() % 4);
        // An empty list leaves nothing to remove or go to, so any operation drawn becomes an
        // insertion. Otherwise one step in four inserts, one removes and two position the walker.
        if (op == 0 || n == 0) {
            u32 at = n ? static_cast<u32>(rng() % (n + 1)) : 0;
            list.Insert(next, at);
            model.insert(model.begin() + std::min<u32>(at, n), next++);
        } else if (op == 1) {
            u32 at = static_cast<u32>(rng() % n);
            Ring r(list);
            ASSERT_TRUE(r.Goto(at));
            ASSERT_TRUE(r.RemoveCurrent());
            model.erase(model.begin() + at);
        } else {
            u32 at = static_cast<u32>(rng() % n);
            ASSERT_TRUE(walker.Goto(at));
            ASSERT_EQ(ValueAt(walker), model[at]) << "step " << step;
        }
        // The walker lives through all edits and is checked after each one. It may be invalid,
        // after the last element was removed under it, but while valid its index and its value
        // must both match the model.
        if (walker.IsValid()) {
            ASSERT_LT(walker.GetIndex(), model.size());
            ASSERT_EQ(ValueAt(walker), model[walker.GetIndex()]) << "step " << step;
        }
    }
    EXPECT_EQ(list.Values(), model);
}

// Completed once, the index gives every element by position without a walk, however the
// list was changed before; and it walks nothing more, so readers on other threads may share it.
TEST(ListContainer, ACompletedIndexGivesEveryElementByPosition) {
    ListaVoci list;
    Filled(list, 300);
    // Insertions at the front, in the middle and near the end, followed by a removal, leave the
    // list in a state where a simple append order no longer gives the positions.
    for (u32 at : {0u, 150u, 299u}) list.Insert(1000 + static_cast<int>(at), at);
    ForgetPositions(list);
    Ring r(list);
    ASSERT_TRUE(r.Goto(200));
    ASSERT_TRUE(r.RemoveCurrent());
    const std::vector<int> expected = list.Values();
    list.CompleteIndex();
    // Read after CompleteIndex, which may walk; from here on the count must stand still.
    const u64 steps = list.WalkSteps();
    ASSERT_EQ(expected.size(), list.Count());
    for (u32 i = 0; i < list.Count(); ++i)
        EXPECT_EQ(static_cast<Voce*>(list.ElementAt(i))->valore, expected[i]) << i;
    EXPECT_EQ(list.WalkSteps(), steps);
    list.CompleteIndex();  // already whole: nothing to walk
    EXPECT_EQ(list.WalkSteps(), steps);
    ListaVoci empty;
    empty.CompleteIndex();
    EXPECT_EQ(empty.Count(), 0u);
}

TEST(Lock, MadeFromAnInvalidRingPinsNothing) {
    ListaVoci list;
    Filled(list, 2);
    Ring invalid(list);
    VoceLock none(invalid);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Get(), nullptr);
    // The empty lock and the unpositioned ring are both still alive here, and neither holds the
    // list back.
    EXPECT_TRUE(list.RemoveAll());
}

TEST(Lock, ReleaseUnpinsOnceAndAcquireAgainPins) {
    ListaVoci list;
    Filled(list, 1);
    Ring r(list);
    r.First();
    VoceLock pin(r);
    // If this pinned a second time, the single Release below would leave the node locked and the
    // IsLocked check would fail.
    pin.Acquire();  // a second acquire does not pin twice
    pin.Release();
    EXPECT_FALSE(pin.IsValid());
    EXPECT_FALSE(r.GetCurrentNode()->IsLocked());
    pin.Acquire();
    EXPECT_FALSE(r.RemoveCurrent());
    pin.Release();
    EXPECT_TRUE(r.RemoveCurrent());
}

TEST(ListContainer, ForEachVisitsInOrderAndPinsTheElementItGives) {
    ListaVoci list;
    Filled(list, 4);
    std::vector<int> seen;
    bool removedGiven = false;
    list.ForEachElement([&](void* e) {
        seen.push_back(static_cast<Voce*>(e)->valore);
        // The element asked to go is the very one the walk is handing out, so its pin refuses the
        // removal and the walk goes on to 3.
        if (static_cast<Voce*>(e)->valore == 2) removedGiven = list.Remove(list.NodeAt(2));
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(removedGiven);
    EXPECT_EQ(list.Count(), 4u);
}

TEST(MioRing, ElementsCanBeExchangedBetweenNodes) {
    ListaVoci list;
    Filled(list, 3);
    MioRing a(list), b(list);
    a.First();
    b.Last();
    // Kept aside because the next line overwrites the pointer in the first node. Only the element
    // pointers change places; the nodes keep their order, so the list reads 2, 1, 0.
    void* ea = a.GetNode()->GetElement();
    a.GetNode()->SetElement(b.GetNode()->GetElement());
    b.GetNode()->SetElement(ea);
    EXPECT_EQ(list.Values(), (std::vector<int>{2, 1, 0}));
}

// ---- Hash tables -----------------------------------------------------------------------

struct Chiave {
    // The key lies inside the element and the table reads it there, so it must not change while
    // the element is in a table. It holds 15 characters and the closing zero.
    char testo[16];
    int riga;
};

const void* KeyOfChiave(const void* e) { return static_cast<const Chiave*>(e)->testo; }
u32 HashChiave(const void* k) { return HashString(static_cast<const char*>(k)); }

class TabellaChiavi : public HashTable {
public:
    explicit TabellaChiavi(u32 buckets = 101) : HashTable(&KeyOfChiave, nullptr, &HashChiave, buckets) {}
    // Elements are destroyed through the virtual DestroyElement. Once the base destructor runs,
    // this class's override is no longer reached, so the table has to be emptied here.
    ~TabellaChiavi() override { RemoveAll(); }
    void Add(const char* key, int row) {
        CreatorDi<Chiave> c(*this);
        Chiave* k = new (c) Chiave{};
        // At most 15 characters are copied into a zeroed element, so the key stays terminated even
        // when it is cut. It is filled in before the creator ends, since the commit needs the key
        // to choose the bucket.
        std::strncpy(k->testo, key, sizeof k->testo - 1);
        k->riga = row;
    }
    using HashTable::Add;

protected:
    void DestroyElement(void* e) override { static_cast<Chiave*>(e)->~Chiave(); }
};

int RowAt(const Table& t) {
    LockDi<Chiave> l(t);
    return l.IsValid() ? l->riga : -1;
}

// Each step shifts the hash left by one and xors the next byte in. For "AB" that is 65, then 130
// xor 66 = 192.
TEST(HashString, ShiftsAndXorsSignedBytes) {
    EXPECT_EQ(HashString(""), 0u);
    EXPECT_EQ(HashString("A"), 65u);
    EXPECT_EQ(HashString("AB"), (65u << 1) ^ 66u);
    // A byte of 128 or more enters as a negative value: all high bits set.
    EXPECT_EQ(HashString("\xE9"), 0xFFFFFFE9u);
}

TEST(HashTable, BucketComesFromTheUnsignedHash) {
    TabellaChiavi t;
    // 4294967273 modulo 101 is bucket 45. Taken as a signed number the hash would be -23, and its
    // remainder a negative bucket.
    EXPECT_EQ(t.BucketOf("\xE9"), 0xFFFFFFE9u % 101u);
    t.Add("\xE9", 3);
    Table nav(t);
    ASSERT_TRUE(nav.Find("\xE9"));
    EXPECT_EQ(RowAt(nav), 3);
}

TEST(HashTable, EmptyTableHasNoFirstAndNoLast) {
    TabellaChiavi t;
    EXPECT_EQ(t.GetFirst(), nullptr);
    EXPECT_EQ(t.GetLast(), nullptr);
    Table nav(t);
    EXPECT_FALSE(nav.Find("x"));
    EXPECT_FALSE(nav.Next());
}

// In a hash table a removal carries the navigator to the next entry with the same key, not to the
// next in the chain. The chain is 1, 2, 3 by row: from row 1 it goes to 3, and then it is invalid
// although "b" is still there.
TEST(HashTable, EqualKeysAreKeptInOrderAndRemovalMovesToTheNextEqual) {
    TabellaChiavi t(1);  // one bucket: every key shares the chain
    t.Add("a", 1);
    t.Add("b", 2);
    t.Add("a", 3);
    Table nav(t);
    ASSERT_TRUE(nav.Find("a"));
    EXPECT_EQ(RowAt(nav), 1);
    ASSERT_TRUE(nav.RemoveCurrent());
    EXPECT_EQ(RowAt(nav), 3);  // "b" is skipped: only the same key is next
    ASSERT_TRUE(nav.RemoveCurrent());
    EXPECT_FALSE(nav.IsValid());
    EXPECT_EQ(t.Count(), 1u);
}

TEST(HashTable, WalkVisitsBucketsInOrderThenChains) {
    TabellaChiavi t(3);
    // Single letters hash to their code: 'a'=97 -> 1, 'b'=98 -> 2, 'c'=99 -> 0.
    t.Add("a", 1);
    t.Add("b", 2);
    t.Add("c", 3);
    t.Add("d", 4);  // 100 -> 1, after "a"
    std::vector<int> rows;
    Table nav(t);
    for (nav.First(); nav.IsValid(); nav.Next()) rows.push_back(RowAt(nav));
    // Bucket 0 gives row 3, bucket 1 gives 1 and then 4 in the order they were added, and bucket 2
    // gives 2.
    EXPECT_EQ(rows, (std::vector<int>{3, 1, 4, 2}));
    // Removing the head of a chain keeps the chain and the rest of the walk intact.
    ASSERT_TRUE(nav.Find("a"));
    ASSERT_TRUE(nav.RemoveCurrent());
    rows.clear();
    for (nav.First(); nav.IsValid(); nav.Next()) rows.push_back(RowAt(nav));
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 2}));
    LockDi<Chiave> last(nav);
    EXPECT_EQ(static_cast<Chiave*>(t.GetLast()->GetElement())->riga, 2);
}

TEST(HashTable, PinnedEntryBlocksRemoveAll) {
    TabellaChiavi t;
    t.Add("x", 1);
    t.Add("y", 2);
    Table nav(t);
    nav.Find("x");
    {
        LockDi<Chiave> pin(nav);
        // The entry "y" is not pinned but has to stay as well: the table is emptied whole or not
        // at all.
        EXPECT_FALSE(t.RemoveAll());
        EXPECT_EQ(t.Count(), 2u);
    }
    EXPECT_TRUE(t.RemoveAll());
    EXPECT_FALSE(nav.IsValid());
}

// ---- Array container -------------------------------------------------------------------

class ArrayVoci : public ArrayContainer {
public:
    int distrutte = 0;
    explicit ArrayVoci(u32 capacity) : ArrayContainer(capacity) {}
    // Empties the array while this class's DestroyElement override and its counter still exist; in
    // the base destructor the override would no longer be called.
    ~ArrayVoci() override { RemoveAll(); }
    void Insert(int v, u32 index) {
        CreatorDi<Voce> c(*this);
        new (c) Voce{v, &distrutte};
        c.InsertAt(index);
    }

protected:
    void DestroyElement(void* e) override { static_cast<Voce*>(e)->~Voce(); }
};

TEST(ArrayContainer, GrowsByHalfAndKeepsNavigatorsOnTheirElements) {
    ArrayVoci a(2);
    a.Insert(0, 0);
    a.Insert(1, 1);
    Ring r(a);
    r.Last();
    // Two elements fill the capacity of 2, and half of it more makes 3. The elements shift for the
    // insertion at the front, yet the ring stays on value 1, now at index 2.
    a.Insert(2, 0);  // full: grows to 3
    EXPECT_EQ(a.Capacity(), 3u);
    EXPECT_EQ(ValueAt(r), 1);
    EXPECT_EQ(r.GetIndex(), 2u);
    EXPECT_FALSE(a.Grow(2));  // below the count
    Ring remover(a);
    remover.First();
    // The array 2, 0, 1 loses its first element. The remover keeps its slot and finds 0 in it,
    // while the other ring follows its element down to index 1.
    ASSERT_TRUE(remover.RemoveCurrent());
    EXPECT_EQ(ValueAt(remover), 0);  // the slot now holds the following element
    EXPECT_EQ(ValueAt(r), 1);
    EXPECT_EQ(r.GetIndex(), 1u);
    EXPECT_EQ(a.distrutte, 1);
}

}  // namespace

namespace {

TEST(Ring, OnAConstListWalksAndPinsButNeverRemoves) {
    ListaVoci list;
    Filled(list, 3);
    const ListaVoci& view = list;
    // A ring made from a const list may walk and pin but not remove. What counts is how the ring
    // was made: the list itself is not const, and the ring made from it below does remove.
    Ring r(view);
    ASSERT_TRUE(r.Goto(1));
    {
        LockDi<const Voce> l(r);
        EXPECT_EQ(l->valore, 1);
        EXPECT_FALSE(list.Remove(r.GetCurrentNode()));  // pinned through the const walk
    }
    EXPECT_FALSE(r.RemoveCurrent());
    EXPECT_EQ(list.Count(), 3u);
    Ring writer(list);
    writer.Goto(1);
    EXPECT_TRUE(writer.RemoveCurrent());
    EXPECT_EQ(ValueAt(r), 2);  // the const walk is moved like any other
}

}  // namespace

namespace {

TEST(HashTable, WalksBackwardThroughChainsAndBuckets) {
    TabellaChiavi t(3);
    t.Add("c", 1);  // bucket 0
    t.Add("a", 2);  // bucket 1
    t.Add("d", 3);  // bucket 1
    t.Add("a", 4);  // bucket 1
    // Bucket 2 is empty, so the last entry is the end of the chain in bucket 1. Going back gives
    // rows 4, 3, 2 there and then row 1 in bucket 0.
    KeyNode* node = static_cast<KeyNode*>(t.GetLast());
    std::vector<int> rows;
    for (; node; node = node->PrevInOrder()) rows.push_back(static_cast<Chiave*>(node->GetElement())->riga);
    EXPECT_EQ(rows, (std::vector<int>{4, 3, 2, 1}));
    KeyNode* lastA = static_cast<KeyNode*>(t.GetLast());
    // Passes over "d", which shares the bucket but not the key, and lands on the "a" in row 2.
    // NextEqual takes the same jump forward again.
    KeyNode* firstA = lastA->PrevEqual("a");
    ASSERT_NE(firstA, nullptr);
    EXPECT_EQ(static_cast<Chiave*>(firstA->GetElement())->riga, 2);
    EXPECT_EQ(firstA->PrevEqual("a"), nullptr);
    EXPECT_EQ(firstA->NextEqual("a"), lastA);
}

TEST(Navigator, OutlivingItsContainerIsHarmless) {
    // Held by pointer so that the list can be ended before the ring; two plain locals in this
    // order would end the other way round.
    auto list = std::make_unique<ListaVoci>();
    Filled(*list, 3);
    Ring r(*list);
    r.Goto(1);
    // The ring was on an element when its container went. From here on its calls report failure
    // and do not reach for the old nodes.
    list.reset();
    EXPECT_FALSE(r.IsValid());
    EXPECT_FALSE(r.Next());
    EXPECT_FALSE(r.RemoveCurrent());
}

}  // namespace
