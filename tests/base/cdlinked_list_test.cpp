/*
 * Drives a linked list of untyped pointers through its one built-in cursor. Adding and the Get
 * calls move that cursor, and RemoveCurrent takes out the entry under it and steps to the next, so
 * the order of calls decides what is removed. The fixture adds a, b and c at the head, which makes
 * the list read "cba"; Walk checks the content and leaves the cursor past the end.
 */
#include "base/cdlinked_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Walk(CDLinked_List& list) {
    std::string out;
    for (void* p = list.GetFirst(); p; p = list.GetNext()) out += *static_cast<char*>(p);
    return out;
}

struct Abc : ::testing::Test {
    char a = 'a', b = 'b', c = 'c';
    CDLinked_List list;
    void SetUp() override {
        list.AddHead(&a);
        list.AddHead(&b);
        list.AddHead(&c);
    }
};

TEST_F(Abc, WalkReadsNewestFirst) {
    EXPECT_EQ(Walk(list), "cba");
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(Abc, AddHeadPutsTheCursorOnTheNewHead) {
    list.GetLast();
    char d = 'd';
    list.AddHead(&d);
    // GetLast had put the cursor on a; d goes instead only because AddHead moved it.
    list.RemoveCurrent();
    EXPECT_EQ(Walk(list), "cba");
}

TEST_F(Abc, RemovingAfterLastDropsTheTailAndEndsTheCursor) {
    EXPECT_EQ(list.GetLast(), &a);
    list.RemoveCurrent();
    EXPECT_EQ(list.Count(), 2u);
    list.RemoveCurrent();  // no cursor: nothing happens
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(Walk(list), "cb");
}

TEST_F(Abc, RemovingTheHeadMakesItsNextTheHead) {
    list.GetFirst();
    list.RemoveCurrent();
    EXPECT_EQ(list.GetNext(), &a);  // the cursor stood on b
    EXPECT_EQ(Walk(list), "ba");
}

TEST_F(Abc, RemovingInTheMiddleJoinsTheNeighbours) {
    list.GetFirst();
    list.GetNext();
    list.RemoveCurrent();
    EXPECT_EQ(list.First()->GetData(), &c);
    EXPECT_EQ(Walk(list), "ca");
    // Pruning every entry in one walk, as owners do.
    for (list.GetFirst(); list.Count() && list.First();) list.RemoveCurrent();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST_F(Abc, NextAfterTheEndKeepsReturningNull) {
    list.GetLast();
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    // The cursor is past the end, so nothing is removed.
    list.RemoveCurrent();
    EXPECT_EQ(list.Count(), 3u);
}

TEST(CDLinked_List, EmptyListMovesToNothing) {
    CDLinked_List list;
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    list.RemoveCurrent();
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
