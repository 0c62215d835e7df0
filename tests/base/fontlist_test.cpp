/*
 * Checks how enumerated fonts become numbered text entries and how such an entry splits back into
 * its parts. The fixture creates the global record and installs a host list through
 * ScopedFontList, so the results rest on five known fonts. The listing calls fill the caller's
 * record and the global one, and the tests look at both. The last two tests use neither the global
 * record nor the host list.
 */
#include "base/fontlist.h"

#include "platform/fonts.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

CStringA Field(const ContCampo& record, int tag) {
    CStringA out;
    record.GetField(tag, out);
    return out;
}

// A host's list with a font of each kind the entries must show.
class HostFonts : public pl::FontList {
public:
    // DEFAULT_CHARSET lets every character set through, and a null or empty face every name. Faces
    // are compared by case. The last answer of proc is returned, or 1 if no font matched.
    int EnumFontFamilies(const char* face, u8 charSet, pl::FontEnumProc proc, void* data) override {
        int answer = 1;
        for (const pl::FontFamily& f : fonts) {
            if (charSet != pl::DEFAULT_CHARSET && f.charSet != charSet) continue;
            if (face && *face && std::strcmp(face, f.faceName) != 0) continue;
            answer = proc(f, data);
        }
        return answer;
    }
    std::vector<pl::FontFamily> fonts;
};

pl::FontFamily Font(const char* face, u8 pitch, u8 charSet) {
    pl::FontFamily f;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    f.pitchAndFamily = pitch;
    f.charSet = charSet;
    return f;
}

// The record lives for the fixture; a test that ends early still leaves none behind.
class FontListRecord : public ::testing::Test {
protected:
    struct Record {
        Record() { CreateFontListRecord(); }
        ~Record() { DestroyFontListRecord(); }
    };
    static HostFonts Hosted() {
        HostFonts h;
        // A request for set 0 drops Wingdings, and the empty face gets no entry, so tags 1 to 3
        // follow without a gap.
        h.fonts = {Font("Arial", 34, 0), Font("", 2, 0), Font("Courier New", 49, 0),
                   Font("Wingdings", 2, 2), Font("Zero Pitch", 0, 0)};
        return h;
    }

    // Destruction runs in reverse: hostList goes before the host it points to, the record last.
    Record record;
    HostFonts host = Hosted();
    ScopedFontList hostList{&host};
};

TEST_F(FontListRecord, EntriesFollowTheEnumerationOrderWithZerosLeftOut) {
    ContCampo out;
    EXPECT_EQ(ListAllFonts(out), 3);
    EXPECT_STREQ(Field(out, 1).CStr(), "Arial;34;");
    EXPECT_STREQ(Field(out, 2).CStr(), "Courier New;49;");  // the nameless font is skipped
    EXPECT_STREQ(Field(out, 3).CStr(), "Zero Pitch;;");     // only ANSI fonts are asked for
    EXPECT_EQ(out.MaxTag(), 3);
    EXPECT_EQ(GetFontListRecord()->MaxTag(), 3);
}

TEST_F(FontListRecord, AFaceThatIsNotInstalledGivesAnEmptyList) {
    ContCampo out;
    // Fills both records first, so the zeros below show clearing.
    ListAllFonts(out);
    EXPECT_EQ(ListInstalledFonts(out, CStringA("Not Installed")), 0);
    EXPECT_EQ(out.MaxTag(), 0);
    EXPECT_EQ(GetFontListRecord()->MaxTag(), 0);  // the global list is emptied first
    EXPECT_EQ(ListInstalledFonts(out, CStringA("Courier New")), 1);
    EXPECT_STREQ(Field(out, 1).CStr(), "Courier New;49;");
}

TEST(FontList, WithoutTheGlobalRecordTheFixedListFillsOut) {
    ContCampo out;
    EXPECT_EQ(ListInstalledFonts(out, CStringA("arial")), 1);
    EXPECT_STREQ(Field(out, 1).CStr(), "Arial;34;");
}

TEST(SplitFontEntry, GivesFacePitchAndCharacterSet) {
    struct Case { const char* entry; const char* face; int pitch; int charSet; };
    const Case cases[] = {
        {"Arial;34;", "Arial", 34, 0},
        {"Symbol;18;2", "Symbol", 18, 2},
        {"Bare", "Bare", 0, 0},
        {";;", "", 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a 0 below proves that a missing part is written too.
        int charSet = -1, pitch = -1;
        CStringA face = SplitFontEntry(CStringA(c.entry), charSet, pitch);
        EXPECT_STREQ(face.CStr(), c.face) << c.entry;
        EXPECT_EQ(pitch, c.pitch) << c.entry;
        EXPECT_EQ(charSet, c.charSet) << c.entry;
    }
}

}  // namespace
