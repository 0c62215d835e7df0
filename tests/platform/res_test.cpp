#include "platform/res.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace pl;

namespace {

std::string ResPath(const char* name) { return std::string(KEL_TEST_RES_DIR) + "/" + name; }

std::vector<u8> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

void PutU32(std::vector<u8>& b, std::size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

std::u16string Str(const ResModule& m, u32 id, u16 lang = 0) {
    std::u16string s;
    return m.FindString(id, lang, s) ? s : u"<missing>";
}

class SampleModule : public ::testing::Test {
protected:
    void SetUp() override {
        module = ResModule::FromFile(ResPath("sample.res"));
        ASSERT_NE(module, nullptr);
    }
    std::unique_ptr<ResModule> module;
};

}  // namespace

TEST_F(SampleModule, FindsStringsAcrossBlockBoundaries) {
    struct Case { u32 id; std::u16string text; };
    const Case cases[] = {
        {0, u"zero"}, {15, u"fifteen"}, {16, u"sixteen"},
        {1301, u"\u00C8uro \u20AC ok"},  // UTF-8 script read as UTF-8
        {0xFFFF, u"last"},
        {17, u""},                       // present but empty
        {18, u""},                       // unset entry of an existing block
        {14, u""},
        {100, u"<missing>"},             // no block at all
        {0x10000, u"<missing>"},         // block id beyond 16 bits
    };
    for (const Case& c : cases) EXPECT_EQ(Str(*module, c.id), c.text) << c.id;
}

TEST_F(SampleModule, LanguageZeroTakesFirstOtherwiseExactMatch) {
    EXPECT_EQ(Str(*module, 16, 0), u"sixteen");
    EXPECT_EQ(Str(*module, 16, 0x0409), u"sixteen");
    EXPECT_EQ(Str(*module, 16, 0x0410), u"sedici");
    EXPECT_EQ(Str(*module, 16, 0x0407), u"<missing>");
    EXPECT_EQ(Str(*module, 0, 0x0410), u"<missing>");  // the Italian block lacks nothing else
}

TEST_F(SampleModule, ExposesEveryResourceKind) {
    struct Case { u16 type; ResId name; std::size_t minSize; };
    const Case cases[] = {
        {RT_MENU, 100, 8}, {RT_ACCELERATOR, 100, 8}, {RT_DIALOG, 200, 20},
        {RT_BITMAP, 300, 40},  // the file without its 14-byte file header
        {RT_GROUP_ICON, 400, 20}, {RT_ICON, 1, 40},
        {RT_GROUP_CURSOR, 500, 14}, {RT_CURSOR, 1, 40},  // icons and cursors are numbered apart
        {RT_VERSION, 1, 20},
    };
    for (const Case& c : cases) {
        const std::span<const u8> data = module->FindData(c.type, c.name);
        EXPECT_GE(data.size(), c.minSize) << "type " << c.type;
    }
    // A bitmap resource is the DIB: it starts with the 40-byte header size, not "BM".
    const std::span<const u8> bmp = module->FindData(RT_BITMAP, 300);
    ASSERT_GE(bmp.size(), 4u);
    EXPECT_EQ(bmp[0], 40);
    EXPECT_TRUE(module->FindData(RT_MENU, 999).empty());
}

TEST_F(SampleModule, NamesMatchWithoutCase) {
    const ResEntry* e = module->Find(ResId(10) /* RCDATA */, ResId(u"nameddata"));
    ASSERT_NE(e, nullptr);
    const std::span<const u8> data = module->Data(*e);
    ASSERT_EQ(data.size(), 6u);  // three 16-bit numbers
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[2], 2);
    EXPECT_EQ(module->Find(ResId(10), ResId(u"OTHER")), nullptr);
    EXPECT_EQ(module->Find(ResId(10), ResId(10)), nullptr);  // an ordinal never matches a name
}

TEST(ResModule, ProgramModuleIsEmbeddedAndCarriesItsIdentity) {
    const ResModule* m = ProgramModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Str(*m, 1235), u"4.00.11");
    EXPECT_EQ(Str(*m, 1264), u"9");
    EXPECT_EQ(Str(*m, 1266), u"1252");
    // Same bytes as the compiled script.
    const std::vector<u8> file = ReadAll(KEL_PROGRAM_RES);
    std::unique_ptr<ResModule> fromFile = ResModule::FromBytes(file);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->Entries().size(), m->Entries().size());
}

// Lookups by number go through an index: each must find the entry a walk of all entries finds.
TEST(ResModule, LookupsByNumberFindWhatAWalkFinds) {
    const std::unique_ptr<ResModule> sample = ResModule::FromFile(ResPath("sample.res"));
    for (const ResModule* m : {ProgramModule(), static_cast<const ResModule*>(sample.get())}) {
        ASSERT_NE(m, nullptr);
        const auto walk = [&](const ResId& type, const ResId& name, u16 language) {
            const ResEntry* first = nullptr;
            for (const ResEntry& e : m->Entries()) {
                if (!e.type.Matches(type) || !e.name.Matches(name)) continue;
                if (e.language == language) return &e;
                if (first == nullptr) first = &e;
            }
            return language == 0 ? first : nullptr;
        };
        int numbered = 0;
        for (const ResEntry& e : m->Entries()) {
            if (!e.type.isOrdinal || !e.name.isOrdinal) continue;
            ++numbered;
            for (u16 language : {u16{0}, e.language, u16{0x0407}, u16{0x0410}})
                EXPECT_EQ(m->Find(e.type, e.name, language), walk(e.type, e.name, language))
                    << e.type.ordinal << "/" << e.name.ordinal << " language " << language;
            const ResId next(static_cast<u16>(e.name.ordinal + 1));
            EXPECT_EQ(m->Find(e.type, next), walk(e.type, next, 0));
        }
        EXPECT_GT(numbered, 0);
    }
}

TEST(ResModule, MissingOrEmptyFileIsRejected) {
    EXPECT_EQ(ResModule::FromFile(ResPath("no-such.res")), nullptr);
    EXPECT_EQ(ResModule::FromFile(KEL_TEST_RES_DIR), nullptr);  // a directory
    EXPECT_EQ(ResModule::FromBytes({}), nullptr);
}

// Every prefix of a valid file is either a well-formed shorter module or rejected, and
// every string lookup on what is accepted stays inside the data.
TEST(ResModule, EveryTruncationIsHandled) {
    const std::vector<u8> full = ReadAll(ResPath("sample.res"));
    ASSERT_GT(full.size(), 100u);
    int accepted = 0;
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::unique_ptr<ResModule> m = ResModule::FromBytes(std::span<const u8>(full.data(), n));
        if (m == nullptr) continue;
        ++accepted;
        for (const ResEntry& e : m->Entries()) EXPECT_LE(e.offset + e.size, n);
        std::u16string s;
        for (u32 id : {0u, 16u, 1301u, 0xFFFFu}) m->FindString(id, 0, s);
    }
    EXPECT_GT(accepted, 0);  // cuts at entry boundaries are valid shorter files
    EXPECT_LT(accepted, static_cast<int>(full.size()) / 2);
}

TEST(ResModule, DamagedSizesAreRejected) {
    const std::vector<u8> good = ReadAll(ResPath("lang_it.res"));
    ASSERT_GT(good.size(), 64u);
    ASSERT_NE(ResModule::FromBytes(good), nullptr);
    struct Case { const char* what; std::size_t at; u32 value; };
    const Case cases[] = {
        {"marker data size", 0, 1},
        {"marker header size", 4, 36},
        {"marker type", 8, 0x0005FFFF},
        {"data size beyond the end", 32, 0xFFFFFFF0u},
        {"data size one past the end", 32, static_cast<u32>(good.size())},
        {"header size below the minimum", 36, 8},
        {"header size beyond the end", 36, 0x7FFFFFFFu},
        {"header too small for its names", 36, 32},
    };
    for (const Case& c : cases) {
        std::vector<u8> bad = good;
        if (std::string(c.what) == "header too small for its names") {
            // A name that runs to the end of the header, with no terminating zero.
            PutU32(bad, 40, 0x00410041);
            PutU32(bad, 44, 0x00410041);
            PutU32(bad, 48, 0x00410041);
            PutU32(bad, 52, 0x00410041);
            PutU32(bad, 56, 0x00410041);
            PutU32(bad, 60, 0x00410041);
        }
        PutU32(bad, c.at, c.value);
        EXPECT_EQ(ResModule::FromBytes(bad), nullptr) << c.what;
    }
}

TEST(ResModule, StringBlockShorterThanItsCountsFindsNothing) {
    std::vector<u8> bytes = ReadAll(ResPath("sample.res"));
    std::unique_ptr<ResModule> m = ResModule::FromBytes(bytes);
    ASSERT_NE(m, nullptr);
    const ResEntry* e = m->Find(RT_STRING, 0 / 16 + 1);
    ASSERT_NE(e, nullptr);
    // Raise entry 0's count ("zero", 4 units) past the block's end.
    bytes[e->offset] = 0xFF;
    bytes[e->offset + 1] = 0x7F;
    m = ResModule::FromBytes(bytes);
    ASSERT_NE(m, nullptr);  // the file's framing is intact
    EXPECT_EQ(Str(*m, 0), u"<missing>");
    EXPECT_EQ(Str(*m, 15), u"<missing>");
    EXPECT_EQ(Str(*m, 16), u"sixteen");  // other blocks are unaffected
}

// Random damage to a valid file, aimed half the time at the entry headers: whatever is
// accepted must keep every entry and every string inside the bytes it was read from.
TEST(ResModule, RandomDamageIsRejectedOrStaysInBounds) {
    const std::vector<u8> good = ReadAll(ResPath("sample.res"));
    ASSERT_GT(good.size(), 64u);
    std::vector<std::size_t> headers;
    for (std::size_t pos = 0; pos + 8 <= good.size();) {
        headers.push_back(pos);
        const std::size_t data = good[pos] | good[pos + 1] << 8 | good[pos + 2] << 16 | good[pos + 3] << 24;
        const std::size_t header = good[pos + 4] | good[pos + 5] << 8 | good[pos + 6] << 16 | good[pos + 7] << 24;
        if (header < 32) break;
        pos = (pos + header + data + 3) & ~static_cast<std::size_t>(3);
    }
    ASSERT_GT(headers.size(), 5u);

    std::mt19937 rng(20261214u);
    const u32 specials[] = {0, 1, 2, 3, 31, 32, 33, 0xFFFF, 0x10000, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFF0u};
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<u8> bad = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            std::size_t at;
            if (rng() % 2 == 0) {
                at = headers[rng() % headers.size()] + rng() % 40;
            } else {
                at = rng() % bad.size();
            }
            if (at + 4 > bad.size()) continue;
            if (rng() % 2 == 0)
                PutU32(bad, at, specials[rng() % std::size(specials)]);
            else
                bad[at] = static_cast<u8>(rng());
        }
        if (rng() % 8 == 0) bad.resize(rng() % bad.size());
        std::unique_ptr<ResModule> m = ResModule::FromBytes(bad);
        if (m == nullptr) continue;
        ++accepted;
        for (const ResEntry& e : m->Entries()) {
            ASSERT_LE(e.offset, bad.size()) << "round " << round;
            ASSERT_LE(e.size, bad.size() - e.offset) << "round " << round;
            EXPECT_EQ(m->Data(e).size(), e.size);
        }
        std::u16string s;
        for (u32 id : {0u, 15u, 16u, 17u, 1301u, 0xFFFFu})
            if (m->FindString(id, 0, s)) {
                const ResEntry* block = m->Find(RT_STRING, static_cast<u16>(id / 16 + 1));
                ASSERT_NE(block, nullptr);
                EXPECT_LE(2 * s.size(), block->size);
            }
        for (u16 type : {RT_MENU, RT_DIALOG, RT_BITMAP, RT_VERSION}) m->FindData(type, 1);
    }
    EXPECT_GT(accepted, 0);  // damage inside the data leaves a well-framed file
}
