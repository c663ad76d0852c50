// SPDX-License-Identifier: MIT
// The game in three languages: lookups as the screens call them, the keys the
// code really uses, and the pixel font's coverage of every word we show.
#include <SDL_ttf.h>
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "ui/fonts.h"
#include "ui/text_tables.h"

namespace fs = std::filesystem;

namespace kw {
namespace {

using LocalisationTest = GameTest;

TEST_F(LocalisationTest, LookupIsExactAndFallsBackToTheEnglish) {
    struct Case {
        const char* lang;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        // English shows what it is given, key or not.
        {"en", "CONTINUE", "CONTINUE"},
        {"en", "anything at all", "anything at all"},
        {"zh", "CONTINUE", "继续游戏"},
        {"zh_hant", "CONTINUE", "繼續遊戲"},
        // A trailing space is part of the key, on both sides.
        {"zh", "Level ", "关卡 "},
        {"zh", "Level", "Level"},
        {"zh_hant", "Coins ", "金幣 "},
        {"zh_hant", "Coins", "Coins"},
        // The full stop makes a second key.
        {"zh", "Pull a color to fire %s", "拉任意颜色球发射%s"},
        {"zh", "Pull a color to fire %s.", "拉任意颜色球发射%s。"},
        {"zh_hant", "Pull a color to fire %s.", "拉任意顏色球發射%s。"},
        // So does case.
        {"zh", "continue", "continue"},
        {"zh", "Continue", "Continue"},
        {"zh_hant", "Setting", "Setting"},
        {"zh", "SETTING", "设置"},
        {"zh", "SETTINGS", "设置"},
        {"zh", "T:", "目标"},
        {"zh_hant", "", ""},
        // A code that is never held shows English.
        {"fr", "CONTINUE", "CONTINUE"},
    };
    for (const Case& c : cases) {
        g().settings_language = c.lang;
        EXPECT_EQ(g()._t(c.text), c.shown) << c.lang << " \"" << c.text << "\"";
    }
}

TEST_F(LocalisationTest, WordsForColoursAndSpecialBalls) {
    struct Case {
        const char* lang;
        const char* name;
        const char* colour;   // _color_word
        const char* special;  // _special_word
    };
    const Case cases[] = {
        {"en", "red", "RED", "RED"},
        {"en", "crystal", "CRYSTAL", "CRYSTAL"},
        {"en", "antimatter", "ANTIMATTER", "ANTIMATTER"},
        {"zh", "red", "红", "red"},
        {"zh_hant", "red", "紅", "red"},
        {"zh", "green", "绿", "green"},
        {"zh_hant", "green", "綠", "green"},
        {"zh", "orange", "橙", "orange"},
        {"zh_hant", "orange", "橙", "orange"},
        // No colour word for a special kind: the name passes unchanged.
        {"zh", "crystal", "crystal", "水晶球"},
        {"zh", "antimatter", "antimatter", "反物质"},
        {"zh_hant", "antimatter", "antimatter", "反物質"},
        {"zh_hant", "missile", "missile", "導彈"},
    };
    for (const Case& c : cases) {
        g().settings_language = c.lang;
        EXPECT_EQ(g()._color_word(c.name), c.colour) << c.lang << " " << c.name;
        EXPECT_EQ(g()._special_word(c.name), c.special) << c.lang << " " << c.name;
    }
    for (const char* lang : {"en", "fr", "zh", "zh_hant", "zhx"}) {
        g().settings_language = lang;
        EXPECT_EQ(g()._is_zh_lang(), std::string(lang).rfind("zh", 0) == 0) << lang;
    }
}

TEST_F(LocalisationTest, TemplatesAreTranslatedFirstThenFilled) {
    struct Case {
        const char* lang;
        std::string shown;
    };
    auto no_targets = [&] { return fmt::sprintf(g()._t("No %s targets."), g()._color_word("red")); };
    auto first = [&] {
        return fmt::sprintf(g()._t("%s first."), fmt::sprintf(g()._t("Pull %s down/sideways"), g()._color_word("yellow")));
    };
    auto power = [&] { return fmt::sprintf(g()._t("Release to fire  |  Power %d%%"), 100); };
    auto bomb = [&] { return fmt::sprintf(g()._t("%s bomb incoming!"), g()._color_word("red")); };
    const std::vector<std::tuple<const char*, std::string, std::string, std::string, std::string>> cases = {
        {"en", "No RED targets.", "Pull YELLOW down/sideways first.", "Release to fire  |  Power 100%",
         "RED bomb incoming!"},
        {"zh", "没有红色目标。", "先把黄色球向下或侧向拉。", "松手发射 ｜ 力度 100%", "红炸弹即将引爆！"},
        {"zh_hant", "沒有紅色目標。", "先把黃色球向下或側向拉。", "鬆手發射 ｜ 力度 100%", "紅炸彈即將引爆！"},
    };
    for (const auto& [lang, a, b, c, d] : cases) {
        g().settings_language = lang;
        EXPECT_EQ(no_targets(), a) << lang;
        EXPECT_EQ(first(), b) << lang;
        EXPECT_EQ(power(), c) << lang;
        EXPECT_EQ(bomb(), d) << lang;
    }
}

TEST_F(LocalisationTest, SwitchingScriptsChangesOnlyTheCharactersThatDiffer) {
    g().settings_language = "zh";
    const std::string red = g()._color_word("red"), orange = g()._color_word("orange");
    const std::string purple = g()._color_word("purple");
    g().settings_language = "zh_hant";
    EXPECT_NE(g()._color_word("red"), red);
    EXPECT_EQ(g()._color_word("orange"), orange);
    EXPECT_EQ(g()._color_word("purple"), purple);
    // Praise words, drawn with the same seed in both scripts.
    std::map<std::string, std::vector<std::string>> drawn;
    for (const char* lang : {"zh", "zh_hant"}) {
        g().settings_language = lang;
        g().rng.seed(5);
        for (int i = 0; i < 40; ++i) drawn[lang].push_back(g()._random_perfect_praise_text());
    }
    const std::set<std::string> alike{"夯", "漂亮", "牛"};
    for (std::size_t i = 0; i < drawn["zh"].size(); ++i) {
        const std::string& a = drawn["zh"][i];
        const std::string& b = drawn["zh_hant"][i];
        if (alike.count(a)) {
            EXPECT_EQ(a, b);
        }
        if (a == "帅") {
            EXPECT_EQ(b, "帥");
        }
        if (a == "厉害") {
            EXPECT_EQ(b, "厲害");
        }
    }
}

TEST_F(LocalisationTest, PraiseIsDrawnFromTheWholeListOfTheCurrentLanguage) {
    const std::vector<std::pair<const char*, const std::vector<std::string>*>> langs = {
        {"en", &perfect_praise_texts()}, {"zh", &perfect_praise_texts_zh()},
        {"zh_hant", &perfect_praise_texts_zh_hant()}, {"fr", &perfect_praise_texts()}};
    for (const auto& [lang, list] : langs) {
        g().settings_language = lang;
        std::map<std::string, int> count;
        bool repeated = false;
        std::string last;
        for (int i = 0; i < 500; ++i) {
            const std::string word = g()._random_perfect_praise_text();
            repeated = repeated || word == last;
            last = word;
            ++count[word];
        }
        EXPECT_EQ(count.size(), 5u) << lang;
        for (const std::string& w : *list) EXPECT_GT(count[w], 50) << lang << " " << w;
        // Every hit draws anew: the same word twice in a row happens.
        EXPECT_TRUE(repeated) << lang;
    }
    // The draw uses the game's one generator: the same seed, the same words.
    g().settings_language = "en";
    g().rng.seed(9);
    const std::string a = g()._random_perfect_praise_text() + g()._random_perfect_praise_text();
    g().rng.seed(9);
    EXPECT_EQ(g()._random_perfect_praise_text() + g()._random_perfect_praise_text(), a);
}

// ---- The keys the code really passes -----------------------------------------

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every string literal inside the brackets of each `_t(...)` call of a C++
// source: a plain `_t("X")` and each branch of `_t(cond ? "A" : "B")` alike.
// Adjacent literals are joined as the compiler joins them.
std::vector<std::string> t_literals(const std::string& src, std::vector<std::string>& problems,
                                    const std::string& where) {
    std::vector<std::string> keys;
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = src.find("_t("); at != std::string::npos; at = src.find("_t(", at + 3)) {
        if (at > 0 && ident(src[at - 1])) continue;  // size_t(, uint8_t(, ...
        // A declaration or definition of _t itself is not a call.
        std::size_t i = at + 3, depth = 1;
        std::string current;
        bool in_literal_run = false;
        while (i < src.size() && depth > 0) {
            const char c = src[i];
            if (c == '"') {
                std::string lit;
                ++i;
                while (i < src.size() && src[i] != '"') {
                    if (src[i] == '\\' && i + 1 < src.size()) {
                        const char e = src[i + 1];
                        if (e == 'n') lit += '\n';
                        else if (e == 't') lit += '\t';
                        else if (e == '"' || e == '\\' || e == '\'') lit += e;
                        else problems.push_back(where + ": escape \\" + std::string(1, e) + " not understood");
                        i += 2;
                        continue;
                    }
                    lit += src[i++];
                }
                ++i;
                current += lit;
                in_literal_run = true;
                continue;
            }
            if (c == '\'') {  // a char literal such as ')' must not close the call
                i += (i + 2 < src.size() && src[i + 1] == '\\') ? 4 : 3;
                continue;
            }
            if (!std::isspace(static_cast<unsigned char>(c)) && in_literal_run) {
                keys.push_back(current);
                current.clear();
                in_literal_run = false;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            ++i;
        }
        if (in_literal_run) keys.push_back(current);
    }
    return keys;
}

TEST(LocalisationKeys, EveryTextTheCodePassesIsInBothTables) {
    const fs::path root = fs::path(KWIRLO_SOURCE_DATA_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::map<std::string, std::set<std::string>> used;  // key -> files
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string where = fs::relative(entry.path(), root).string();
        for (const std::string& key : t_literals(read_file(entry.path()), problems, where)) used[key].insert(where);
    }
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // The scan must really find the screens' texts, or it would pass by
    // finding nothing.
    EXPECT_GE(used.size(), 20u);
    for (const char* key : {"CONTINUE", "NEW GAME", "SETTING", "SELECT LEVEL", "Level ", "VOLUME", "BACK"})
        EXPECT_TRUE(used.count(key)) << "the scan missed \"" << key << "\"";
    for (const auto& [key, files] : used) {
        std::string in;
        for (const std::string& f : files) in += " " + f;
        EXPECT_NE(find_text(zh_texts(), key), nullptr) << "\"" << key << "\" (used in" << in << ") not in the Simplified table";
        EXPECT_NE(find_text(zh_hant_texts(), key), nullptr)
            << "\"" << key << "\" (used in" << in << ") not in the Traditional table";
    }
}

TEST(LocalisationKeys, TheScanReadsCallsAsTheCompilerDoes) {
    std::vector<std::string> problems;
    const std::string src =
        "x = _t(\"A\"); y = size_t(3); z = fmt::sprintf(_t(\"B %d\"), n);\n"
        "w = _t(flag ? \"C\" : \"D\"); v = _t(\"E \"\n   \"F\"); u = _t(std::string(\"G\") + (')' ? \"\" : \"\"));\n"
        "q = _t(\"say \\\"hi\\\"\"); std::string Main::_t(const std::string& english) const {}\n";
    const std::vector<std::string> keys = t_literals(src, problems, "sample");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B %d", "C", "D", "E F", "G", "", "", "say \"hi\""}));
}

// ---- The font covers every word ---------------------------------------------

std::vector<char32_t> code_points(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

TEST(LocalisationFont, CoversEveryCharacterTheGameShows) {
    // Both faces: Simplified text is set in the one, everything else in the other.
    for (const char* file : {PIXEL_FONT_FILE, PIXEL_FONT_SIMPLIFIED_FILE}) {
        SCOPED_TRACE(file);
        const fs::path font_path = fs::path(KWIRLO_SOURCE_DATA_DIR) / file;
        ASSERT_TRUE(fs::is_regular_file(font_path)) << "the committed font is missing: " << font_path;
        const bool owned = !TTF_WasInit();
        ASSERT_TRUE(!owned || TTF_Init() == 0) << TTF_GetError();
        TTF_Font* font = TTF_OpenFont(font_path.string().c_str(), 16);
        ASSERT_NE(font, nullptr) << TTF_GetError();

        std::vector<std::string> texts;
        for (const TextTable* table : {&zh_texts(), &zh_hant_texts(), &color_words_zh(), &color_words_zh_hant(),
                                       &special_words_zh(), &special_words_zh_hant()})
            for (const auto& [key, text] : *table) {
                texts.push_back(key);
                texts.push_back(text);
            }
        for (const auto* list : {&perfect_praise_texts(), &perfect_praise_texts_zh(), &perfect_praise_texts_zh_hant()})
            texts.insert(texts.end(), list->begin(), list->end());
        // The settings panel's language names and selection marks, and the words
        // that never pass through a table.
        for (const char* extra : {"ENGLISH", "简体中文", "繁體中文", "»", "«", "0123456789%$+-/x", "MIX BIG BOOM LOCKED"})
            texts.push_back(extra);

        std::set<char32_t> missing;
        std::size_t checked = 0;
        for (const std::string& t : texts)
            for (char32_t cp : code_points(t)) {
                if (cp < 0x20) continue;
                ++checked;
                if (!TTF_GlyphIsProvided32(font, Uint32(cp))) missing.insert(cp);
            }
        TTF_CloseFont(font);
        if (owned) TTF_Quit();
        EXPECT_GT(checked, 2000u);
        std::string list;
        for (char32_t cp : missing) list += fmt::format(" U+{:04X}", std::uint32_t(cp));
        EXPECT_TRUE(missing.empty()) << "the font lacks" << list;
    }
}

// ---- The two Chinese faces -----------------------------------------------

// Where a mark's ink lies in its character box, in font pixels (16 to the
// em) from the box's left edge and from the baseline (up).
struct Ink {
    int left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const Ink&) const = default;
};

TEST_F(LocalisationTest, SimplifiedTextSetsItsCommaAndStopsLowLeftTraditionalKeepsThemCentred) {
    // Each mark drawn alone at 2 screen pixels per font pixel, white on
    // black, and its ink found in the frame.
    constexpr int SIZE = 32, PX = SIZE / 16;
    constexpr double LEFT = 40.0, BASELINE = 100.0;
    const auto ink_of = [&](const char* file, const std::string& mark) {
        Canvas& canvas = p().canvas();
        canvas.clear({0, 0, 0, 1});
        canvas.draw_text(FontRef{file, false}, {LEFT, BASELINE}, mark, SIZE, {1, 1, 1, 1});
        const std::vector<Uint8> px = p().snapshot_pixels();
        const int w = int(canvas.size().x);
        int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            if (px[i] < 128) continue;
            const int x = int(i / 4) % w, y = int(i / 4) / w;
            x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
        EXPECT_GE(x1, 0) << mark << " drew nothing";
        return Ink{(x0 - int(LEFT)) / PX, (x1 - int(LEFT)) / PX, (int(BASELINE) - y1) / PX, (int(BASELINE) - y0) / PX};
    };
    const std::string SC = PIXEL_FONT_SIMPLIFIED_FILE, TC = PIXEL_FONT_FILE;
    for (const char* mark : {"，", "。", "、"}) {
        SCOPED_TRACE(mark);
        const Ink sc = ink_of(SC.c_str(), mark), tc = ink_of(TC.c_str(), mark);
        // Simplified: one pixel from the box's left edge, the foot on or under
        // the baseline, all of it in the lower left quarter of the box.
        EXPECT_EQ(sc.left, 1);
        EXPECT_LE(sc.right, 8);
        EXPECT_LE(sc.bottom, 0);
        EXPECT_LE(sc.top, 6);
        // Traditional, as the font draws it: away from the corner, toward the
        // box's middle; the same ink, moved.
        EXPECT_GE(tc.left, 3);
        EXPECT_GE(tc.left - sc.left, 2);
        EXPECT_EQ(sc.right - sc.left, tc.right - tc.left);
        EXPECT_EQ(sc.top - sc.bottom, tc.top - tc.bottom);
        EXPECT_EQ(p().canvas().text_width(FontRef{SC, false}, mark, SIZE),
                  p().canvas().text_width(FontRef{TC, false}, mark, SIZE));
    }
    // Every other mark is the same in both.
    for (const char* mark : {"：", "；", "！", "？", "（", "）", "中", "A"})
        EXPECT_EQ(ink_of(SC.c_str(), mark), ink_of(TC.c_str(), mark)) << mark;
}

TEST_F(LocalisationTest, SimplifiedChineseIsDrawnInItsOwnFace) {
    const struct {
        const char* lang;
        const char* file;
    } cases[] = {{"zh", PIXEL_FONT_SIMPLIFIED_FILE}, {"zh_hant", PIXEL_FONT_FILE}, {"en", PIXEL_FONT_FILE}};
    for (const auto& c : cases) {
        g()._choose_language(c.lang);
        EXPECT_EQ(g().pixel_font.path, c.file) << c.lang;
        EXPECT_EQ(g().pixel_font_bold.path, c.file) << c.lang;
        EXPECT_TRUE(g().pixel_font_bold.embolden);
    }
    // Set any other way (a test, a loaded file), the next frame follows it.
    g().settings_language = "zh";
    runner->draw_frame();
    EXPECT_EQ(g().pixel_font.path, PIXEL_FONT_SIMPLIFIED_FILE);
}

}  // namespace
}  // namespace kw
