// Gathered row writes must leave the row exactly as the same writes made in turn.
#include "accounting/modificheriga.h"

#include "base/contcampo.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One write. A list of them is played both through the row and through the gathered edit, so the
// two ways get identical input.
struct Passo {
    int field;
    const char* text;  // nullptr removes the field, entered text included
};

TipoRiga RowOf(std::initializer_list<std::pair<int, const char*>> cells) {
    TipoRiga row;
    for (const auto& [field, text] : cells) row.SetFieldText(field, text);
    return row;
}

// The same writes made one by one through the row itself.
void InTurn(TipoRiga& row, const std::vector<Passo>& steps) {
    for (const Passo& s : steps) {
        if (s.text == nullptr)
            row.RemoveField(s.field);
        else
            row.SetFieldText(s.field, s.text);
    }
}

// Returns what Apply reports, which is whether the row was changed.
bool Gathered(TipoRiga& row, const std::vector<Passo>& steps) {
    ModificheRiga edit(row);
    for (const Passo& s : steps) {
        if (s.text == nullptr)
            edit.RemoveField(s.field);
        else
            edit.SetFieldText(s.field, s.text);
    }
    // The row is written here; until then the steps are just collected.
    return edit.Apply();
}

// Takes a copy of the record, because a view would not keep the earlier content once the record is
// rewritten. Comparing the raw units also checks the order of the fields, which reading them one
// by one would miss.
std::u16string Units(const ContCampo& record) { return std::u16string(record.View()); }

struct Caso {
    const char* name;
    std::vector<std::pair<int, const char*>> start;
    std::vector<Passo> steps;
};

TEST(ModificheRiga, LeavesTheRowAsWritesMadeInTurn) {
    const Caso casi[] = {
        {"into an empty row", {}, {{25, "100.00"}, {27, "8"}, {53, "108.00"}}},
        {"a rewrite moves the field to the end", {{25, "1"}, {26, "V1"}, {27, "8"}}, {{25, "1"}}},
        {"the last write decides the order", {{10, "x"}}, {{30, "a"}, {31, "b"}, {30, "c"}}},
        {"an empty text removes", {{25, "1"}, {26, "V1"}}, {{25, ""}, {40, ""}}},
        {"set, then removed", {{10, "x"}}, {{30, "a"}, {30, nullptr}}},
        {"removed, then set", {{30, "a"}, {10, "x"}}, {{30, nullptr}, {30, "b"}}},
        {"values outside ASCII", {{12, "Caf\xE9"}}, {{56, "Z\xFCrich \x80"}, {12, "\xE9t\xE9"}}},
        {"a field of the highest plain tag", {{127, "a"}}, {{127, "b"}, {1, "c"}}},
        {"a tag beyond the plain ones", {{200, "a"}, {10, "x"}}, {{200, "b"}, {10, "y"}}},
        {"same values, same order", {{10, "x"}, {25, "1"}}, {{25, "1"}}},
    };
    // The record rebuilt into a buffer of just its size, into the room it has, or shared.
    enum Room { kExact, kAmple, kShared };
    // Each case runs with the three kinds of storage, because a rebuilt record may or may not fit
    // where the old one was, and may belong to two rows.
    for (const Caso& c : casi)
        for (Room room : {kExact, kAmple, kShared}) {
            TipoRiga expected = RowOf({});
            for (const auto& [f, t] : c.start) expected.SetFieldText(f, t);
            TipoRiga actual(expected);
            // Taken before any write, to tell whether the record changed and whether a sharing
            // copy was left alone.
            const std::u16string before = Units(expected.GetFieldStore());
            const auto n = static_cast<u32>(before.size());
            if (room == kExact) actual.GetFieldStore().AssignExact(before.data(), n);
            // Room for 200 more units, so that the longer record can be written in place.
            if (room == kAmple) actual.GetFieldStore().AssignWithRoom(before.data(), n, n + 200);
            std::optional<TipoRiga> holder;
            // A second row made from the first keeps the record in use elsewhere while the edit is
            // applied.
            if (room == kShared) holder.emplace(actual);
            InTurn(expected, c.steps);
            const bool changed = Gathered(actual, c.steps);
            EXPECT_EQ(Units(actual.GetFieldStore()), Units(expected.GetFieldStore())) << c.name;
            // A new order of the fields is a change too: rewriting field 25 with the same "1"
            // moves it behind 26 and 27 and must give true. In the last case the field is at the
            // end already, the record stays as it was, and the answer is false.
            EXPECT_EQ(changed, Units(expected.GetFieldStore()) != before) << c.name;
            if (holder) {
                EXPECT_EQ(Units(holder->GetFieldStore()), before) << c.name << ": a copy stays";
            }
        }
}

// More writes than are gathered at once are made in several passes with the same outcome.
TEST(ModificheRiga, ManyWritesGiveTheSameRow) {
    std::vector<Passo> steps;
    std::vector<std::string> texts;
    texts.reserve(100);
    // The list of texts is finished before pointers into it are taken, since strings moved by a
    // growing vector could leave those pointers dangling.
    for (int i = 0; i < 100; ++i) texts.push_back(std::to_string(i * 7));
    // The step of 13 has no common factor with 60, so the first 60 writes reach each of the fields
    // 1 to 60 once and the other 40 rewrite some of them. Field 1 gets "0" at i = 0 and "420" at i
    // = 60, and the later text must win.
    for (int i = 0; i < 100; ++i) steps.push_back({1 + (i * 13) % 60, texts[i].c_str()});
    TipoRiga expected = RowOf({{5, "keep"}, {20, "old"}});
    TipoRiga actual(expected);
    InTurn(expected, steps);
    EXPECT_TRUE(Gathered(actual, steps));
    EXPECT_EQ(Units(actual.GetFieldStore()), Units(expected.GetFieldStore()));
}

// A damaged record (a tag twice, a length past its end) is written in turn, as the row would.
TEST(ModificheRiga, DamagedRecordsAreWrittenAsTheRowWould) {
    // Each field is its tag, its length, a 0 and its text. Here tag 30 occurs twice, with tag 10
    // between, so it matters which of the two a write replaces.
    const std::u16string twice = {30, 1, 0, u'a', 10, 1, 0, u'x', 30, 1, 0, u'b'};
    // Tag 10 claims nine characters where one is left, so the length can't be used to step on to a
    // next field.
    const std::u16string cut = {30, 1, 0, u'a', 10, 9, 0, u'x'};
    for (const std::u16string& units : {twice, cut}) {
        TipoRiga expected;
        expected.GetFieldStore().AssignChars(units.data(), static_cast<u32>(units.size()));
        TipoRiga actual(expected);
        // One field that both records hold and one that neither holds, so replacing and adding are
        // both tried.
        const std::vector<Passo> steps = {{30, "c"}, {40, "d"}};
        InTurn(expected, steps);
        // What Apply returns is not checked for these records; just the resulting units count.
        Gathered(actual, steps);
        EXPECT_EQ(Units(actual.GetFieldStore()), Units(expected.GetFieldStore()));
    }
}

TEST(ModificheRiga, ReadsTheWritesSoFar) {
    TipoRiga row = RowOf({{25, "1"}, {26, "V1"}});
    ModificheRiga edit(row);
    edit.SetFieldText(25, "2");
    edit.RemoveField(26);
    edit.SetFieldText(27, "8");
    // Reads through the edit see the pending writes: the new text of 25, nothing for the removed
    // 26, and the added 27.
    EXPECT_STREQ(edit.FieldText(25).CStr(), "2");
    EXPECT_STREQ(edit.FieldText(26).CStr(), "");
    EXPECT_STREQ(edit.FieldText(27).CStr(), "8");
    EXPECT_STREQ(row.FieldText(25).CStr(), "1");  // nothing is written before Apply
    // FieldEquals must follow the pending writes as well. A removed field and one that was never
    // set both equal empty text, and an unset field is not equal to "0".
    const struct {
        int field;
        const char* text;
        bool equal;
    } compared[] = {{25, "2", true}, {25, "1", false}, {26, "", true},  {26, "V1", false},
                    {27, "8", true}, {28, "", true},   {28, "0", false}};
    for (const auto& c : compared)
        EXPECT_EQ(edit.FieldEquals(c.field, c.text), c.equal) << c.field << " " << c.text;
    EXPECT_TRUE(edit.Apply());
    EXPECT_STREQ(row.FieldText(25).CStr(), "2");
    EXPECT_STREQ(row.FieldText(26).CStr(), "");
}

// Removing a field takes its entered text too, and that alone is a change of the row.
TEST(ModificheRiga, RemovingAnEnteredTextIsAChange) {
    TipoRiga row = RowOf({{10, "x"}});
    // Field 27 has an entered text but no field text, so removing it leaves the ordinary fields as
    // they are, and still counts as a change.
    row.SetEnteredText(27, "8%");
    ModificheRiga edit(row);
    edit.RemoveField(27);
    EXPECT_TRUE(edit.Apply());
    CStringA entered;
    row.GetEnteredText(27, entered);
    EXPECT_FALSE(entered.HasText());
    // A second removal finds neither text, so there is nothing to report.
    ModificheRiga again(row);
    again.RemoveField(27);
    EXPECT_FALSE(again.Apply());
}

}  // namespace
