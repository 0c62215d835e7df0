// The record stream of the oldest files, and the byte inversion that both older layouts share.
#include "documents/tipofilevortanver2.h"

#include "documents/tipofilevortan.h"
#include "support/oldfilewriter.h"
#include "support/stdstring.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the field into a std::string so that the tests can compare it, and print it on failure,
// like an ordinary string.
std::string Field(const ContCampo& r, int tag) {
    CStringA out;
    r.GetField(tag, out);
    return S(out);
}

}  // namespace

TEST(TipoFileVortanVer2, InversionRecordsAreNotDeliveredAndSwitchTheDecoding) {
    oldfile::Records r(6);
    // Record 900 turns the inversion on and 901 turns it off. The first read must therefore pass
    // over 900 and return 7 decoded, and the second must pass over 901 and return 8 as it stands.
    r.Raw(900, 0, "");
    r.Raw(7, 1, oldfile::Complemented(oldfile::Tagged({{1, "ABC"}})));
    r.Raw(901, 0, "");
    r.Value(8, {{2, "plain"}});
    TempDir dir;
    TipoFileVortanVer2 file(dir.Write("v2.ac2", r.bytes).c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    ASSERT_TRUE(file.ReadRecord());
    EXPECT_EQ(file.GetCode(), 7);
    EXPECT_EQ(file.GetLevel(), 1);
    EXPECT_EQ(Field(file.GetRecord(), 1), "ABC");
    ASSERT_TRUE(file.ReadRecord());
    EXPECT_EQ(file.GetCode(), 8);
    EXPECT_EQ(Field(file.GetRecord(), 2), "plain");
    EXPECT_FALSE(file.ReadRecord());  // the end of the file
    // A failed read must clear what the previous one left, so neither code 8 nor its text "plain"
    // can be taken for a new record.
    EXPECT_EQ(file.GetCode(), 0);
    EXPECT_FALSE(file.GetRecord().HasText());
}

TEST(TipoFileVortanVer2, DamagedRecordsFailWithoutReadingPastTheEnd) {
    struct Caso {
        const char* what;
        std::string bytes;
    };
    const std::string payload = oldfile::Tagged({{1, "ABCDEF"}});
    oldfile::Records whole(6);
    whole.Value(1, {{1, "ABCDEF"}});
    const Caso casi[] = {
        {"header cut short", whole.bytes.substr(0, 4)},
        {"payload cut short", whole.bytes.substr(0, whole.bytes.size() - 1)},
        {"length past the end", oldfile::Records(6).Raw(1, 0, payload, 0x7FFF).bytes},
    };
    TempDir dir;
    for (const Caso& c : casi) {
        TipoFileVortanVer2 file(dir.Write("bad.ac2", c.bytes).c_str());
        // Opening succeeds even for a damaged file; the damage shows up at the first read.
        ASSERT_TRUE(file.Open(0, nullptr));
        EXPECT_FALSE(file.ReadRecord()) << c.what;
        EXPECT_FALSE(file.GetRecord().HasText()) << c.what;
    }
}

TEST(TipoFileVortanVer2, ANegativeLengthMeansNoPayload) {
    oldfile::Records r(6);
    // The record declares -2 bytes and stores none. Record 4 reads correctly afterwards only if
    // the reader does not move by that length and takes the next header right where the first one
    // ends.
    r.Raw(3, 0, "", -2);
    r.Value(4, {{1, "x"}});
    TempDir dir;
    TipoFileVortanVer2 file(dir.Write("v2.ac2", r.bytes).c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    ASSERT_TRUE(file.ReadRecord());
    EXPECT_EQ(file.GetCode(), 3);
    EXPECT_FALSE(file.GetRecord().HasText());
    ASSERT_TRUE(file.ReadRecord());
    EXPECT_EQ(Field(file.GetRecord(), 1), "x");
}

// A character 255 is stored inverted as 0; the text after it must still decode.
TEST(OlderLayouts, AByte255InAnInvertedPayloadReadsBackWhole) {
    // The literal is split because a hex escape takes as many hex digits as follow, and b and c
    // are hex digits: "\xFFbc" would be one escape.
    const std::string text =
        "a\xFF"
        "bc";
    // The second field shows that the 0 byte inside the first one does not end the payload early.
    const oldfile::Fields fields = {{1, text}, {2, "tail"}};
    TempDir dir;
    {
        oldfile::Records r(6);
        r.InvertedValue(5, fields);
        TipoFileVortanVer2 file(dir.Write("v2.ac2", r.bytes).c_str());
        ASSERT_TRUE(file.Open(0, nullptr));
        ASSERT_TRUE(file.ReadRecord());
        EXPECT_EQ(Field(file.GetRecord(), 1), text);
        EXPECT_EQ(Field(file.GetRecord(), 2), "tail");
    }
    {
        oldfile::Records r(8);
        r.InvertedValue(5, fields);
        TipoFileVortan file(dir.Write("v300.rec", r.bytes).c_str());
        ASSERT_TRUE(file.Open(0, nullptr));
        // This reader is given its version from outside, after opening and before the first read;
        // the reader in the block above needs no such call.
        file.SetVersion(300);
        ASSERT_TRUE(file.ReadRecord());
        EXPECT_EQ(Field(file.GetRecord(), 1), text);
        EXPECT_EQ(Field(file.GetRecord(), 2), "tail");
    }
}
