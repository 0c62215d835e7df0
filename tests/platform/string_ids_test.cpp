// Every text the code loads by a literal id must be in the program's own table, or the
// user would see an empty message.
#include "platform/res.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

struct Use { std::string where; unsigned id; };

// LoadResString(id), LoadResStringLang(id, ...), LoadResStringFrom(module, id, ...).
std::vector<Use> FindLoadedIds(const std::string& text, const std::string& where) {
    static const std::regex call(
        R"(LoadResString(?:Lang)?\s*\(\s*(\d+)|LoadResStringFrom\s*\((?:[^,()]|\([^()]*\))*,\s*(\d+))");
    std::vector<Use> uses;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::string digits = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        uses.push_back({where, static_cast<unsigned>(std::stoul(digits))});
    }
    return uses;
}

}  // namespace

TEST(StringIds, ScannerFindsEveryFormOfCall) {
    const std::string code =
        "a = LoadResString(3059);\n"
        "b = LoadResStringLang( 1302, lcid);\n"
        "c = LoadResStringFrom(dll.CurrentModule(), 1264, 0);\n"
        "d = LoadResString(id);\n";  // not a literal: nothing to check
    std::vector<unsigned> ids;
    for (const Use& u : FindLoadedIds(code, "x")) ids.push_back(u.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{3059, 1302, 1264}));
}

TEST(StringIds, EveryLiteralIdInTheSourcesIsInTheEnglishTable) {
    const pl::ResModule* module = pl::ProgramModule();
    ASSERT_NE(module, nullptr);
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(KEL_SOURCE_DIR)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (const Use& u : FindLoadedIds(text, e.path().string())) {
            std::u16string s;
            EXPECT_TRUE(module->FindString(u.id, 0, s) && !s.empty())
                << "string " << u.id << " used in " << u.where << " is not in res/strings.rc";
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << KEL_SOURCE_DIR;
}

// Texts added on two branches at once can meet at one id; the compiled table then keeps one of
// them and the other message shows a stranger's words.
TEST(StringIds, NoIdStandsTwiceInTheEnglishTable) {
    std::ifstream in(std::filesystem::path(KEL_SOURCE_DIR) / ".." / "res" / "strings.rc");
    ASSERT_TRUE(in.good());
    static const std::regex entry(R"(^\s*(\d+)\s*,\s*")");
    std::set<unsigned> seen;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, entry)) continue;
        const unsigned id = static_cast<unsigned>(std::stoul(m[1].str()));
        EXPECT_TRUE(seen.insert(id).second) << "string " << id << " stands twice in res/strings.rc";
    }
    // The first and the last entry of the table: the whole file was read.
    EXPECT_TRUE(seen.count(220) == 1 && seen.count(30004) == 1);
}
