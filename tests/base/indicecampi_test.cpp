/*
 * Checks that an IndiceCampi built over a ContCampo reads the same field texts as the record
 * itself. Records are made through SetField or laid out unit by unit, which allows damaged ones. A
 * helper then reads many tags both ways and compares, so the record's own GetField is the measure
 * and odd records need no expected values of their own.
 */
#include "base/indicecampi.h"

#include "base/contcampo.h"
#include "base/cstringw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bypasses SetField and writes the units as the record's text. A field is its tag, its length in
// two units with the low half first, then the value: 11, 2, 0, 'a', 'b' is tag 11 holding "ab".
ContCampo FromUnits(std::initializer_list<u16> units) {
    std::vector<WChar> v(units.begin(), units.end());
    ContCampo rec;
    CStringW w;
    w.AssignChars(v.data(), static_cast<u32>(v.size()));
    static_cast<CStringWBase&>(rec).Assign(w);
    return rec;
}

ContCampo WithFields(int count, int firstTag) {
    ContCampo rec;
    for (int i = 0; i < count; ++i) {
        CStringA value;
        // Gives 1, 8, 15 and so on, so each field differs and a read of the wrong one shows.
        value.SetInt(i * 7 + 1, false);
        rec.SetField(firstTag + i, value);
    }
    return rec;
}

std::string Text(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

// Every tag read through the index gives what the record's own read gives.
void ExpectSameAsRecord(const ContCampo& rec, const char* name) {
    const IndiceCampi index(rec);
    // Starts with tags outside 1 to 140, among them negative, zero and very large ones; the loop
    // then covers both sides of 128, the first tag not indexed.
    std::vector<int> tags = {-1, 0, 200, 255, 256, 1000, 32768, 32769, 40000};
    for (int tag = 1; tag <= 140; ++tag) tags.push_back(tag);
    for (int tag : tags) {
        CStringA expected, viaIndex;
        rec.GetField(tag, expected);
        index.GetField(tag, viaIndex);
        EXPECT_EQ(Text(viaIndex), Text(expected)) << name << ", tag " << tag;
        EXPECT_EQ(Text(index.FieldText(tag)), Text(expected)) << name << ", tag " << tag;
        // Compared in place, the field equals that text and no other.
        const std::string text = Text(expected);
        EXPECT_TRUE(index.FieldEquals(tag, text)) << name << ", tag " << tag;
        // For "ab" the near misses are "abx", "b" and the lone byte E9.
        for (const std::string& other :
             {text + "x", text.empty() ? "?" : text.substr(1), std::string("\xE9")}) {
            if (other == text) continue;
            EXPECT_FALSE(index.FieldEquals(tag, other)) << name << ", tag " << tag << " " << other;
        }
    }
}

TEST(IndiceCampi, ReadsEveryTagAsTheRecordDoesOnOddRecords) {
    ContCampo longValue;
    longValue.SetField(12, CStringA(std::string(300, 'x').c_str()));
    longValue.SetField(13, "\xE9t\xE9 \x80");  // not ASCII: through the code page
    longValue.SetField(127, "last indexed");
    longValue.SetField(128, "first not indexed");
    longValue.SetField(20, "after the high tags");
    ContCampo duplicated;
    duplicated.SetField(5, "first");
    duplicated.SetField(6, "second");
    // Makes tag 6 a second 5 behind the first.
    duplicated.RetagFields(6, 5);
    struct Caso {
        const char* name;
        ContCampo rec;
    };
    const Caso casi[] = {
        {"empty record", ContCampo()},
        {"one field", WithFields(1, 52)},
        {"an empty value stored", FromUnits({10, 0, 0, 11, 2, 0, 'a', 'b'})},
        {"long, non-ASCII and high tags", longValue},
        {"units outside the code page",
         FromUnits({7, 4, 0, 0x4E2D, 'a', 0x20AC, 0xE9, 8, 2, 0, 0xD83D, 0xDE00})},
        {"a duplicated tag", duplicated},
        {"length beyond the end", FromUnits({5, 100, 0, 'a', 'b'})},
        {"length in the high half", FromUnits({4, 1, 0, 'x', 7, 0xFFFF, 0xFFFF, 'y'})},
        {"header cut short", FromUnits({3, 1, 0, 'z', 9, 1})},
        {"a zero tag ends the walk", FromUnits({2, 1, 0, 'a', 0, 1, 0, 'b', 3, 1, 0, 'c'})},
        {"more fields than the index holds", WithFields(IndiceCampi::kMaxFields + 20, 1)},
        {"many fields past the indexed tags", WithFields(IndiceCampi::kMaxFields + 20, 100)},
    };
    for (const Caso& c : casi) ExpectSameAsRecord(c.rec, c.name);
}

TEST(IndiceCampi, FindsTheFirstOfADuplicatedTagAndValuesBeyondTheIndex) {
    ContCampo rec;
    rec.SetField(5, "first");
    rec.SetField(6, "second");
    rec.RetagFields(6, 5);
    const IndiceCampi duplicated(rec);
    EXPECT_EQ(Text(duplicated.FieldText(5)), "first");
    EXPECT_EQ(Text(duplicated.FieldText(6)), "");

    const ContCampo many = WithFields(IndiceCampi::kMaxFields + 5, 1);
    const IndiceCampi index(many);
    EXPECT_EQ(Text(index.FieldText(1)), "1");
    // The last field has i = kMaxFields + 4, hence the value (kMaxFields + 4) * 7 + 1. It lies
    // beyond what the index holds and must still be found.
    EXPECT_EQ(Text(index.FieldText(IndiceCampi::kMaxFields + 5)),
              std::to_string((IndiceCampi::kMaxFields + 4) * 7 + 1));
}

}  // namespace
