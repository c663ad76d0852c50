// SPDX-License-Identifier: MIT
// Drawing only draws: a dialog is measured when it shows, not every frame it
// stays open, and the caches behind it keep what was used last.
#include <string>

#include "platform/lru_map.h"
#include "test_effects_recorder.h"

namespace kw {
namespace {

class DrawingTest : public RecordedGameTest {};

TEST_F(DrawingTest, AnOpenDialogIsMeasuredOnceNotEveryFrame) {
    g().current_level = 1;
    g()._start_level();  // level 1 opens its intro
    ASSERT_TRUE(g().level_intro_active);
    ASSERT_FALSE(g().level_intro_lines.empty());
    const std::string first_line = g().level_intro_lines.front();
    g().draw();
    EXPECT_GT(canvas().measured[first_line], 0) << "the first draw fits the text";
    canvas().measured.clear();
    canvas().forget();
    for (int i = 0; i < 3; ++i) g().draw();
    for (const std::string& line : g().level_intro_lines) EXPECT_EQ(canvas().measured.count(line), 0u) << line;
    EXPECT_NE(canvas().find_text(g().level_intro_title), nullptr) << "and still draws it";
    // A resize moves the panel: fitted anew, once.
    p().resize(600, 1000);
    g().resized();
    canvas().measured.clear();
    g().draw();
    const int after_resize = canvas().measured[first_line];
    EXPECT_GT(after_resize, 0);
    g().draw();
    EXPECT_EQ(canvas().measured[first_line], after_resize);
}

TEST(LruMap, KeepsTheRecentlyUsedAndDropsTheOldestWhenFull) {
    LruMap<std::string, int> m(2);
    m.put("a", 1);
    m.put("b", 2);
    ASSERT_NE(m.find("a"), nullptr);  // "a" is now the newer of the two
    m.put("c", 3);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.find("b"), nullptr);
    ASSERT_NE(m.find("a"), nullptr);
    EXPECT_EQ(*m.find("a"), 1);
    m.put("c", 30);  // replacing keeps the size
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(*m.find("c"), 30);
}

TEST(LruMap, KeepsWithinItsBytesAndLetsTheIdleGo) {
    LruMap<std::string, int> m(10, 100);
    m.put("a", 1, 40);
    m.put("b", 2, 40);
    m.put("c", 3, 40);  // 120 > 100: the oldest goes
    EXPECT_EQ(m.find("a"), nullptr);
    EXPECT_EQ(m.bytes(), 80u);
    m.put("b", 20, 10);  // replacing reweighs it
    EXPECT_EQ(m.bytes(), 50u);
    m.add_bytes("b", 70);  // "b" grows past the bound: "c" goes, "b" stays
    EXPECT_EQ(m.find("c"), nullptr);
    ASSERT_NE(m.find("b"), nullptr);
    EXPECT_EQ(m.bytes(), 80u);
    m.put("huge", 0, 500);  // heavier than the bound: kept alone
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.bytes(), 500u);
    m.clear();

    // Frames: what is not used for a while goes, most recently used stays.
    m.put("old", 1);
    m.next_frame();
    m.put("new", 2);
    m.next_frame();
    m.drop_idle(1);
    EXPECT_EQ(m.find("old"), nullptr);
    EXPECT_NE(m.find("new"), nullptr);
    m.drop_if([](const std::string& key, int&, std::uint64_t) { return key == "new"; });
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.bytes(), 0u);
}

TEST(AskedTwice, OnlyAKeyAskedForInTwoFramesPasses) {
    AskedTwice<int> asked(2);
    EXPECT_FALSE(asked.again(1, 0));
    EXPECT_FALSE(asked.again(1, 0)) << "twice in one frame is not enough";
    EXPECT_TRUE(asked.again(1, 1));
    EXPECT_FALSE(asked.again(1, 2)) << "passed once, it is asked for afresh";
    asked.again(2, 2);
    asked.again(3, 2);  // past the capacity: all forgotten, 3 remembered
    EXPECT_FALSE(asked.again(1, 3));
    EXPECT_TRUE(asked.again(3, 3));
}

}  // namespace
}  // namespace kw
