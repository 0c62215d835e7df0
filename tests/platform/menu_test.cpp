/*
 * Checks that menus and accelerator tables are read from their binary resource templates, and that
 * the menu model can be searched and edited by command. Intact templates come from one compiled
 * resource file; damaged ones are shortened or altered copies of its bytes, or are built by hand.
 * A template that cannot be read in full must give null, never a partial object.
 */
#include "platform/menu.h"

#include "platform/accel.h"
#include "platform/res.h"
#include "platform/vkeys.h"

#include <gtest/gtest.h>

namespace {

// Read on first use and kept for the rest of the run. Tests get it as const and edit only the
// menus they load from it.
const pl::ResModule& WinModelRes() {
    static const auto module = pl::ResModule::FromFile(KEL_TEST_RES_DIR "/winmodel.res");
    return *module;
}

// Returns a copy, so that a test can cut or change the bytes without touching the shared module.
std::vector<pl::u8> TemplateBytes(pl::u16 type, int id) {
    const auto data = WinModelRes().FindData(pl::ResId(type), pl::ResId(static_cast<pl::u16>(id)));
    return {data.begin(), data.end()};
}

TEST(TMenu, ClassicTemplateGivesPopupsItemsSeparatorsAndStates) {
    const auto menu = pl::TMenu::Load(10, &WinModelRes());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 3);
    EXPECT_EQ(menu->Item(0).text, "&File");
    // A popup has no command of its own, hence -1.
    EXPECT_EQ(menu->GetMenuItemID(0), -1);
    EXPECT_EQ(menu->GetMenuItemID(2), 9);
    EXPECT_TRUE(menu->Item(2).flags & pl::MF_HELP);
    const pl::TMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    // The loaded text still holds the shortcut behind the tab; SplitMenuText separates the two.
    EXPECT_EQ(file->Item(0).text, "&New...\tCtrl+N");
    EXPECT_EQ(file->GetMenuItemID(1), 2142);
    EXPECT_TRUE(file->Item(2).IsSeparator());
    EXPECT_EQ(file->GetMenuItemID(3), 24310);
    // Nested popups and item states, found by command from the bar.
    EXPECT_EQ(menu->GetMenuState(3, pl::MF_BYCOMMAND) & pl::MF_GRAYED, pl::MF_GRAYED);
    // Searching by command goes down into nested popups, so the bar can be asked about an item at
    // any depth.
    EXPECT_EQ(menu->GetMenuState(4, pl::MF_BYCOMMAND) & pl::MF_CHECKED, pl::MF_CHECKED);
    EXPECT_EQ(menu->GetMenuString(24363, pl::MF_BYCOMMAND), "Tile &horizontally");
    EXPECT_EQ(menu->GetMenuState(12345, pl::MF_BYCOMMAND), pl::kMenuItemNotFound);
}

// The extended format lays out its items differently, but separators, greyed and checked items
// must be found through the same calls as with the classic one.
TEST(TMenu, ExtendedTemplateGivesTheSameModel) {
    const auto menu = pl::TMenu::Load(11, &WinModelRes());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 2);
    const pl::TMenu* edit = menu->GetSubMenu(0);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->GetMenuItemCount(), 3);
    EXPECT_EQ(edit->GetMenuItemID(0), 2173);
    EXPECT_TRUE(edit->Item(1).IsSeparator());
    EXPECT_FALSE(edit->Item(2).IsEnabled());
    EXPECT_TRUE(menu->Item(1).IsChecked());
    EXPECT_EQ(menu->GetMenuItemID(1), 6);
}

TEST(TMenu, EveryCutShortTemplateIsRefused) {
    for (int id : {10, 11}) {
        const std::vector<pl::u8> bytes = TemplateBytes(pl::RT_MENU, id);
        ASSERT_FALSE(bytes.empty());
        ASSERT_NE(pl::TMenu::FromTemplate(bytes), nullptr);
        // Alignment padding after the last item may go; no byte of an item may.
        std::size_t shortest = bytes.size();
        while (shortest > 0 && pl::TMenu::FromTemplate({bytes.data(), shortest - 1})) --shortest;
        // Padding to a multiple of four bytes is 3 bytes at most. A larger difference would mean
        // that a template with a damaged item was accepted.
        EXPECT_LE(bytes.size() - shortest, 3u) << id;
        // The loop above stops at the first length refused; this one tries each shorter length as
        // well, down to no bytes at all.
        for (std::size_t n = 0; n < shortest; ++n)
            EXPECT_EQ(pl::TMenu::FromTemplate({bytes.data(), n}), nullptr) << id << " cut at " << n;
    }
}

TEST(TMenu, DeepNestingAndUnknownVersionsAreRefused) {
    std::vector<pl::u8> deep = {0, 0, 0, 0};
    // Each step adds six bytes: the popup flag 0x0010, then the UTF-16 text "x" with its zero. No
    // popup is ever closed, so the nesting reaches 40 levels.
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x10, 0, 'x', 0, 0, 0});  // popups only
    EXPECT_EQ(pl::TMenu::FromTemplate(deep), nullptr);
    // Apart from the version in the first word this is a complete menu: one item with the end flag
    // 0x80, command 1 and no text. The version alone is the reason for the refusal.
    const std::vector<pl::u8> version2 = {2, 0, 0, 0, 0x80, 0, 1, 0, 0, 0};
    EXPECT_EQ(pl::TMenu::FromTemplate(version2), nullptr);
}

// The first of the three characters ends the label and is itself dropped. A text without them is
// all label.
TEST(TMenu, TextSplitsAtTabBackspaceOrBell) {
    struct Case {
        const char* text;
        const char* label;
        const char* shortcut;
    };
    const Case cases[] = {
        {"&New...\tCtrl+N", "&New...", "Ctrl+N"},
        {"&Copy\bCtrl+C", "&Copy", "Ctrl+C"},
        {"&Paste\aCtrl+V", "&Paste", "Ctrl+V"},
        {"&Quit", "&Quit", ""},
        {"\tF1", "", "F1"},
    };
    for (const Case& c : cases) {
        const pl::MenuText t = pl::SplitMenuText(c.text);
        EXPECT_EQ(t.label, c.label) << c.text;
        EXPECT_EQ(t.shortcut, c.shortcut) << c.text;
    }
}

TEST(TMenu, EditingByCommandReachesPopupsAndCopiesAreDeep) {
    auto menu = pl::TMenu::Load(10, &WinModelRes());
    ASSERT_NE(menu, nullptr);
    // Taken before the edits, so that the checks at the end can show that the popups were copied
    // and not shared.
    const pl::TMenu copy = *menu;
    EXPECT_TRUE(menu->InsertMenu(24310, pl::MF_BYCOMMAND, 2164, "&1 a.ac2"));
    EXPECT_TRUE(menu->InsertMenu(24310, pl::MF_BYCOMMAND | pl::MF_SEPARATOR, 0, ""));
    const pl::TMenu* file = menu->GetSubMenu(0);
    EXPECT_EQ(file->GetMenuItemCount(), 6);
    // Both insertions go in front of 24310, which starts at position 3. The first puts 2164 there
    // and moves 24310 to 4; the separator then takes 4 and moves it to 5.
    EXPECT_EQ(file->PositionOf(2164), 3);
    EXPECT_EQ(file->PositionOf(24310), 5);
    // The result is the state before the call; 0 means the item was enabled.
    EXPECT_EQ(menu->EnableMenuItem(2142, pl::MF_GRAYED), 0u);
    EXPECT_FALSE(menu->FindCommand(2142)->IsEnabled());
    EXPECT_TRUE(menu->DeleteMenu(2164, pl::MF_BYCOMMAND));
    EXPECT_EQ(menu->FindCommand(2164), nullptr);
    // The copy kept the loaded state.
    EXPECT_EQ(copy.GetSubMenu(0)->GetMenuItemCount(), 4);
    EXPECT_TRUE(copy.FindCommand(2142)->IsEnabled());
}

// The second flag stands for Ctrl. A modifier too many fails just like a missing one, and -1 means
// that no entry fits.
TEST(TAccelTable, KeysNeedTheirExactModifiers) {
    const auto table = pl::TAccelTable::Load(20, &WinModelRes());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TranslateKey('N', false, true, false), 2141);
    EXPECT_EQ(table->TranslateKey('N', true, true, false), -1);
    EXPECT_EQ(table->TranslateKey('N', false, false, false), -1);
    EXPECT_EQ(table->TranslateKey(pl::VK_F(6), false, false, false), 2553);
    EXPECT_EQ(table->TranslateKey(pl::VK_DECIMAL, true, false, false), 7);
    EXPECT_EQ(table->TranslateKey('Q', false, true, false), 24310);  // "^Q"
    // A character entry answers the character typed, not the key.
    EXPECT_EQ(table->TranslateChar('a', false), 8);
    EXPECT_EQ(table->TranslateChar('a', true), -1);
    // The entry for 'a' is a character entry, so the key with the same letter does not trigger it.
    EXPECT_EQ(table->TranslateKey('A', false, false, false), -1);
}

TEST(TAccelTable, TablesCutShortOrWithoutEndAreRefused) {
    const std::vector<pl::u8> bytes = TemplateBytes(pl::RT_ACCELERATOR, 20);
    // An entry takes 8 bytes, so the table holds six, and the last one starts at byte 40.
    ASSERT_EQ(bytes.size(), 48u);
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(pl::TAccelTable::FromTemplate({bytes.data(), n}), nullptr) << n;
    std::vector<pl::u8> noEnd = bytes;
    // Clears bit 0x80, which marks the last entry. Without it the reader would need a seventh
    // entry, and the bytes end here.
    noEnd[40] &= 0x7F;
    EXPECT_EQ(pl::TAccelTable::FromTemplate(noEnd), nullptr);
    EXPECT_EQ(pl::TAccelTable::Load(99, &WinModelRes()), nullptr);
}

}  // namespace

// A separator can carry a command id, which lets a program find and remove one it inserted itself.
// The second removal fails because the id was used only once, and the count is then back where it
// began.
TEST(TMenu, ASeparatorGivenAnIdIsRemovedByIt) {
    auto menu = pl::TMenu::Load(10, &WinModelRes());
    ASSERT_NE(menu, nullptr);
    const int before = menu->GetSubMenu(0)->GetMenuItemCount();
    EXPECT_TRUE(menu->InsertMenu(24310, pl::MF_BYCOMMAND | pl::MF_SEPARATOR, 2163, ""));
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), before + 1);
    EXPECT_FALSE(menu->DeleteMenu(0, pl::MF_BYCOMMAND));  // the template's own separators have none
    EXPECT_TRUE(menu->DeleteMenu(2163, pl::MF_BYCOMMAND));
    EXPECT_FALSE(menu->DeleteMenu(2163, pl::MF_BYCOMMAND));
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), before);
}
