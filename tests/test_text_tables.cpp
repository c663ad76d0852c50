// SPDX-License-Identifier: MIT
#include "ui/text_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
namespace {

// Checks the tables that map English templates to simplified and traditional Chinese, both row by
// row and through exact lookup. Several tests walk CHINESE_LANGUAGES and fetch each table through
// its function pointer, so one loop body covers both scripts and the name tells a failure apart.
// placeholders() and without_placeholders() split a template into its printf directives and its
// visible rest, so format and wording can be judged separately. Tests of fixed wording go through
// find_text(), which gives a pointer to the text or null for an absent key. The tests only read
// the tables and do not depend on each other's order.
struct Language {
    const char* name;
    // Kept as a function pointer, so building the array below only takes addresses and no table
    // has to exist before a test asks for it.
    const TextTable& (*table)();
};

// A language added here joins the loops over this array. The side-by-side tests name zh and
// zh_hant directly and would need their own change.
const Language CHINESE_LANGUAGES[] = {{"zh", &zh_texts}, {"zh_hant", &zh_hant_texts}};

// The printf directives of a template, in order. Anything after a '%' other
// than d, s or % is kept as is, so a stray percent sign shows up as a mismatch.
std::vector<std::string> placeholders(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // substr() stops at the end of the text, so a '%' in last place gives the one-character
        // entry "%" instead of reading past it.
        found.emplace_back(text.substr(i, 2));
        // Steps over the second character, so "%d%%" gives "%d" and "%%". Without the step the
        // last '%' would be found again and add a third entry.
        ++i;
    }
    return found;
}

// The text with its directives taken out, to look at what the reader sees.
std::string without_placeholders(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' in last place has nothing after it to skip, so it is copied as visible text: "5%"
        // stays "5%", while "%d%%" vanishes entirely.
        if (text[i] == '%' && i + 1 < text.size()) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Directives go first, otherwise the d of "%d" would count as English: "BUY +%d" has letters,
// "+%d" has none. The plain range test keeps UTF-8 bytes and the locale out of the answer.
bool has_ascii_letter(std::string_view text) {
    for (char c : without_placeholders(text)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

TEST(TextTables, BothTablesHoldTheSameDistinctKeysInTheSameOrder) {
    const TextTable& zh = zh_texts();
    const TextTable& hant = zh_hant_texts();
    // These must be ASSERTs, because the loop below indexes both tables by the size of the first.
    // The literal count also catches a row added to or dropped from both tables at once, so it
    // changes with the list.
    ASSERT_EQ(zh.size(), 146u);
    ASSERT_EQ(hant.size(), 146u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < zh.size(); ++i) {
        EXPECT_EQ(zh[i].first, hant[i].first) << "row " << i;
        // insert() reports false in .second when the key was already there. Only zh keys are
        // collected; the line above ties each zh_hant key to the same row, so duplicates there
        // show up too.
        EXPECT_TRUE(seen.insert(zh[i].first).second) << "duplicate key \"" << zh[i].first << "\"";
    }
}

// Order matters as much as content, since printf arguments are matched by position: a translation
// that swapped "%s" and "%d" would read each argument as the other's type.
TEST(TextTables, TranslationsKeepTheirKeysPlaceholdersInOrder) {
    for (const Language& lang : CHINESE_LANGUAGES) {
        for (const auto& [key, text] : lang.table()) {
            EXPECT_EQ(placeholders(text), placeholders(key)) << lang.name << " \"" << key << "\" -> \"" << text << "\"";
        }
    }
    // The parser itself: "%ds" is one whole-number directive followed by an "s".
    EXPECT_EQ(placeholders("Release %s  |  Power %d%%"), (std::vector<std::string>{"%s", "%d", "%%"}));
    EXPECT_EQ(placeholders("Black hole returns in %ds"), (std::vector<std::string>{"%d"}));
}

// Chinese text is full-width: the only ASCII a reader meets is digits, spaces
// and the signs $ % + / =. An English word or ASCII comma left behind would be
// an untranslated fragment on screen.
TEST(TextTables, TranslationsAreChineseWithFullWidthPunctuation) {
    const std::string_view allowed_ascii = "0123456789 $%+/=";
    for (const Language& lang : CHINESE_LANGUAGES) {
        for (const auto& [key, text] : lang.table()) {
            const std::string shown = without_placeholders(text);
            // Catches a translation made of directives alone, which would have no wording of its
            // own.
            EXPECT_FALSE(shown.empty()) << lang.name << " \"" << key << "\"";
            // Only a key with visible letters can be left in English. A key without them skips
            // this comparison but must still pass the non-ASCII check below.
            if (has_ascii_letter(key)) {
                EXPECT_NE(text, key) << lang.name << " \"" << key << "\" left in English";
            }
            bool has_non_ascii = false;
            for (char c : shown) {
                // char may be signed, and then a byte such as 0xE8, the first of "设", would be
                // negative and never reach 0x80. In UTF-8 each byte of a multi-byte character is
                // 0x80 or above, so part of a Chinese character cannot pass for ASCII.
                const auto byte = static_cast<unsigned char>(c);
                if (byte >= 0x80) {
                    has_non_ascii = true;
                } else {
                    EXPECT_NE(allowed_ascii.find(c), std::string_view::npos)
                        << lang.name << " \"" << key << "\" -> \"" << text << "\" has ASCII '" << c << "'";
                }
            }
            EXPECT_TRUE(has_non_ascii) << lang.name << " \"" << key << "\" -> \"" << text << "\"";
        }
    }
}

// A label that a number follows directly keeps its space; nothing else gains
// or loses one at either end.
TEST(TextTables, EdgeSpacesFollowTheKey) {
    for (const Language& lang : CHINESE_LANGUAGES) {
        for (const auto& [key, text] : lang.table()) {
            // front() and back() are undefined on an empty string, so the test has to stop here
            // rather than carry on.
            ASSERT_FALSE(text.empty());
            // Compares two yes/no answers, so it works in both directions: "Level " needs "关卡 "
            // with its space, and "T:" needs "目标" without one.
            EXPECT_EQ(text.back() == ' ', key.back() == ' ') << lang.name << " \"" << key << "\"";
            // A leading space is refused whatever the key looks like.
            EXPECT_NE(text.front(), ' ') << lang.name << " \"" << key << "\"";
        }
    }
}

TEST(TextTables, FixedTranslationsAreExact) {
    struct Case {
        const char* key;
        const char* zh;
        const char* zh_hant;
    };
    // Pins choices the general checks cannot judge, such as whether 色 follows the inserted word:
    // "%s BOMB" has it, "Pull a color to fire %s" does not. Keys that differ only in a final full
    // stop are separate rows with separate translations.
    const Case cases[] = {
        {"SETTING", "设置", "設定"},
        {"SETTINGS", "设置", "設定"},
        {"Level ", "关卡 ", "關卡 "},
        {"Coins ", "金币 ", "金幣 "},
        {"BALANCE ", "余额 ", "餘額 "},
        {"T:", "目标", "目標"},
        {"S:", "出手", "出手"},
        {"P:", "完美", "完美"},
        {"Turn your phone upright", "请把手机竖过来", "請把手機豎過來"},
        {"Cost $%d", "花费 $%d", "花費 $%d"},
        {"%s cancelled - $%d back.", "%s已取消，返还 $%d。", "%s已取消，返還 $%d。"},
        {"Release %s %s", "松手发射 %s（%s色）", "鬆手發射 %s（%s色）"},
        {"Release %s  |  Power %d%%", "松手发射 %s ｜ 力度 %d%%", "鬆手發射 %s ｜ 力度 %d%%"},
        {"Release to fire  |  Power %d%%", "松手发射 ｜ 力度 %d%%", "鬆手發射 ｜ 力度 %d%%"},
        {"Pull a color to fire %s", "拉任意颜色球发射%s", "拉任意顏色球發射%s"},
        {"Pull a color to fire %s.", "拉任意颜色球发射%s。", "拉任意顏色球發射%s。"},
        {"Black hole returns in %ds", "黑洞 %d 秒后回归", "黑洞 %d 秒後回歸"},
        {"Buy +%d shots for $%d", "购买 +%d 次出手（$%d）", "購買 +%d 次出手（$%d）"},
        {"Extra shots cost $%d.", "补充出手需要 $%d。", "補充出手需要 $%d。"},
        {"BUY +%d", "购买 +%d", "購買 +%d"},
        {"+%d shots bought.", "已购买 +%d 次出手。", "已購買 +%d 次出手。"},
        {"Pull %s down/sideways", "把%s色球向下或侧向拉", "把%s色球向下或側向拉"},
        {"%s first.", "先%s。", "先%s。"},
        {"No %s target for missile.", "导弹没有%s色目标。", "導彈沒有%s色目標。"},
        {"No %s target path yet.", "%s色球暂时没有可打目标。", "%s色球暫時沒有可打目標。"},
        {"%s shots match target count.", "%s色出手数已与目标数量持平。", "%s色出手數已與目標數量持平。"},
        {"%s is already fired.", "%s色已经发射过了。", "%s色已經發射過了。"},
        {"One %s prediction shot only.", "%s色预测弹只能发一枚。", "%s色預測彈只能發一枚。"},
        {"No %s targets.", "没有%s色目标。", "沒有%s色目標。"},
        {"%s bomb destroyed %d.", "%s色炸弹消灭 %d 个目标。", "%s色炸彈消滅 %d 個目標。"},
        {"%s bomb incoming!", "%s炸弹即将引爆！", "%s炸彈即將引爆！"},
        {"%s BOMB", "%s色炸弹", "%s色炸彈"},
        {"Need %d coins.", "需要 %d 金币。", "需要 %d 金幣。"},
        {"Aimer equipped - %d pulls left.", "瞄准器已装备，剩 %d 次。", "瞄準器已裝備，剩 %d 次。"},
        {"Aimer unequipped - %d pulls kept.", "已取消装备，保留 %d 次。", "已取消裝備，保留 %d 次。"},
        {"Aim guide ready for %d pulls!", "瞄准辅助线就绪，可用 %d 次！", "瞄準輔助線就緒，可用 %d 次！"},
        {"You've cleared the KWIRLO! demo. Thank you for playing!", "您已通关奇趣滚滚试玩版，感谢支持！",
         "您已通關奇趣滾滾試玩版，感謝支持！"},
    };
    for (const Case& c : cases) {
        const std::string* zh = find_text(zh_texts(), c.key);
        const std::string* hant = find_text(zh_hant_texts(), c.key);
        // A missing key would be dereferenced below, so it ends the whole test and the remaining
        // cases are not reached.
        ASSERT_NE(zh, nullptr) << c.key;
        ASSERT_NE(hant, nullptr) << c.key;
        EXPECT_EQ(*zh, c.zh) << c.key;
        EXPECT_EQ(*hant, c.zh_hant) << c.key;
    }
}

// Characters that exist only in one script. Finding one on the wrong side
// means a row was pasted into the wrong column or never converted.
TEST(TextTables, EachScriptUsesItsOwnCharacters) {
    // Entries at the same position in the two lists are the two forms of one character. A
    // character both scripts share, such as 橙 or 紫, must stay out of both lists, or correct rows
    // would fail.
    const std::vector<std::string> simplified_only = {"设", "关", "币", "发", "这", "个", "时", "为", "们",
                                                      "击", "弹", "导", "准", "标", "颜", "续", "戏", "选",
                                                      "购", "买", "费", "还", "数", "会", "护", "让", "墙",
                                                      "红", "黄", "蓝", "绿", "么", "没", "点", "并"};
    const std::vector<std::string> traditional_only = {"設", "關", "幣", "發", "這", "個", "時", "為", "們",
                                                       "擊", "彈", "導", "準", "標", "顏", "續", "戲", "選",
                                                       "購", "買", "費", "還", "數", "會", "護", "讓", "牆",
                                                       "紅", "黃", "藍", "綠", "麼", "沒", "點", "並"};
    auto check = [](const TextTable& table, const std::vector<std::string>& foreign, const char* name) {
        for (const auto& [key, text] : table) {
            for (const std::string& ch : foreign) {
                // Each entry is a string because one character takes several bytes. A UTF-8 match
                // cannot begin in the middle of another character, so a byte search gives no false
                // hits.
                EXPECT_EQ(text.find(ch), std::string::npos) << name << " \"" << key << "\" -> \"" << text << "\" has " << ch;
            }
        }
    };
    // The lists are crossed on purpose: each table is searched for the characters of the other
    // script.
    check(zh_texts(), traditional_only, "zh");
    check(zh_hant_texts(), simplified_only, "zh_hant");
    check(color_words_zh(), traditional_only, "zh colours");
    check(color_words_zh_hant(), simplified_only, "zh_hant colours");
    check(special_words_zh(), traditional_only, "zh specials");
    check(special_words_zh_hant(), simplified_only, "zh_hant specials");

    // And the two tables really are two scripts, not one copied twice.
    std::size_t differing = 0;
    // Each comparison adds 0 or 1, which counts the rows whose texts differ.
    for (std::size_t i = 0; i < zh_texts().size(); ++i) differing += zh_texts()[i].second != zh_hant_texts()[i].second;
    // With 146 rows at least 74 must differ. Asking for all would be wrong, since rows such as
    // "完美" read the same in both scripts.
    EXPECT_GT(differing, zh_texts().size() / 2);
}

TEST(TextTables, LookupIsExact) {
    struct Case {
        const char* key;
        bool present;
    };
    // The absent keys are near misses: a lost trailing space, another letter case, and "No RED
    // targets.", which is the template "No %s targets." already filled in. Lookup therefore has to
    // come before formatting.
    const Case cases[] = {
        {"Pull a color to fire %s", true},  {"Pull a color to fire %s.", true}, {"Level ", true},
        {"Level", false},                   {"BALANCE", false},                 {"setting", false},
        {"Setting", false},                 {"No RED targets.", false},         {"", false},
    };
    // For present keys the last check compares addresses, so a hit has to be the string inside the
    // table's own row; an equal copy would not do.
    for (const Language& lang : CHINESE_LANGUAGES) {
        for (const Case& c : cases) {
            EXPECT_EQ(find_text(lang.table(), c.key) != nullptr, c.present) << lang.name << " \"" << c.key << "\"";
        }
        // The index and the list agree on every row.
        for (const auto& entry : lang.table()) EXPECT_EQ(find_text(lang.table(), entry.first), &entry.second);
    }
    // A table the game doesn't own is still searched.
    const TextTable own{{"a", "1"}, {"b", "2"}};
    ASSERT_NE(find_text(own, "b"), nullptr);
    EXPECT_EQ(*find_text(own, "b"), "2");
    EXPECT_EQ(find_text(own, "c"), nullptr);
}

TEST(TextTables, ColourAndSpecialWords) {
    struct Case {
        const TextTable& (*zh)();
        const TextTable& (*hant)();
        const char* name;
        const char* zh_word;
        const char* hant_word;
    };
    // Each case carries its own pair of tables, which lets colours and specials share one loop.
    // The keys are lower-case names.
    const Case cases[] = {
        {&color_words_zh, &color_words_zh_hant, "red", "红", "紅"},
        {&color_words_zh, &color_words_zh_hant, "yellow", "黄", "黃"},
        {&color_words_zh, &color_words_zh_hant, "blue", "蓝", "藍"},
        {&color_words_zh, &color_words_zh_hant, "orange", "橙", "橙"},
        {&color_words_zh, &color_words_zh_hant, "green", "绿", "綠"},
        {&color_words_zh, &color_words_zh_hant, "purple", "紫", "紫"},
        {&special_words_zh, &special_words_zh_hant, "crystal", "水晶球", "水晶球"},
        {&special_words_zh, &special_words_zh_hant, "antimatter", "反物质", "反物質"},
        {&special_words_zh, &special_words_zh_hant, "missile", "导弹", "導彈"},
    };
    for (const Case& c : cases) {
        const std::string* zh = find_text(c.zh(), c.name);
        const std::string* hant = find_text(c.hant(), c.name);
        ASSERT_NE(zh, nullptr) << c.name;
        ASSERT_NE(hant, nullptr) << c.name;
        EXPECT_EQ(*zh, c.zh_word) << c.name;
        EXPECT_EQ(*hant, c.hant_word) << c.name;
    }
    // The sizes equal the number of cases of each kind, six colours and three specials, so a word
    // added to a table without a case above fails here.
    EXPECT_EQ(color_words_zh().size(), 6u);
    EXPECT_EQ(color_words_zh_hant().size(), 6u);
    EXPECT_EQ(special_words_zh().size(), 3u);
    EXPECT_EQ(special_words_zh_hant().size(), 3u);
    // A special kind is not a colour: the colour table has no word for it.
    EXPECT_EQ(find_text(color_words_zh(), "crystal"), nullptr);
    EXPECT_EQ(find_text(color_words_zh_hant(), "crystal"), nullptr);
}

TEST(TextTables, PraiseWordsLineUpAcrossLanguages) {
    // Vector equality checks length and order, so one index means the same praise in each
    // language: index 2 is "Incredible", "帅" and "帥".
    const std::vector<std::vector<std::string>> expected = {
        {"Bulls' Eye", "Nice Shot", "Incredible", "Touchez", "Perfect"},
        {"夯", "漂亮", "帅", "牛", "厉害"},
        {"夯", "漂亮", "帥", "牛", "厲害"},
    };
    EXPECT_EQ(perfect_praise_texts(), expected[0]);
    EXPECT_EQ(perfect_praise_texts_zh(), expected[1]);
    EXPECT_EQ(perfect_praise_texts_zh_hant(), expected[2]);
}

}  // namespace
}  // namespace kw
