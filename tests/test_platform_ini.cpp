// The progress file's text format and its atomic replacement on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "platform/dir_file_store.h"
#include "platform/file_store.h"

namespace fs = std::filesystem;
using kw::DirFileStore;
using kw::IniData;

namespace {

std::optional<IniData> round_trip(const IniData& d) { return IniData::parse(d.serialize()); }

}  // namespace

TEST(IniData, TextsSurviveARoundTrip) {
    const std::vector<std::string> texts = {
        "", "fr", "plain words", "say \"hi\"", "a=b=c", "line1\nline2\r\n", "back\\slash\\",
        "semi;colon ; comment?", "# not a comment", "[not a section]", "  padded  ", "tab\there",
        "\x01\x7f control", "zh 中文 繁體", "\"", "\\", "=", ";"};
    IniData d;
    for (std::size_t i = 0; i < texts.size(); ++i) d.set_text("t", "k" + std::to_string(i), texts[i]);
    auto back = round_trip(d);
    ASSERT_TRUE(back.has_value()) << d.serialize();
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back->get_text("t", "k" + std::to_string(i)), texts[i]) << "text #" << i;
}

TEST(IniData, NumbersAndBoolsSurviveARoundTrip) {
    const std::vector<double> reals = {0.0, -0.0, 0.1, 1.0 / 3.0, 1e-300, -2.5e300, 123456789.125,
                                       std::numeric_limits<double>::denorm_min(), 2.0, -7.0};
    const std::vector<long long> ints = {0, 1, -1, 42, std::numeric_limits<long long>::max(),
                                         std::numeric_limits<long long>::min()};
    IniData d;
    for (std::size_t i = 0; i < reals.size(); ++i) d.set_real("r", "k" + std::to_string(i), reals[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) d.set_int("i", "k" + std::to_string(i), ints[i]);
    d.set_bool("b", "yes", true);
    d.set_bool("b", "no", false);
    auto back = round_trip(d);
    ASSERT_TRUE(back.has_value());
    for (std::size_t i = 0; i < reals.size(); ++i) {
        auto v = back->get_real("r", "k" + std::to_string(i));
        ASSERT_TRUE(v.has_value()) << reals[i];
        EXPECT_EQ(*v, reals[i]);  // bit-exact, not approximately
        EXPECT_EQ(std::signbit(*v), std::signbit(reals[i]));
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(back->get_int("i", "k" + std::to_string(i)), ints[i]);
    EXPECT_EQ(back->get_bool("b", "yes"), true);
    EXPECT_EQ(back->get_bool("b", "no"), false);
}

TEST(IniData, KeepsOrderAndOverwritesInPlace) {
    IniData d;
    d.set_int("progress", "level", 3);
    d.set_int("settings", "volume", 5);
    d.set_int("progress", "coins", 10);
    d.set_int("progress", "level", 4);
    ASSERT_EQ(d.sections().size(), 2u);
    EXPECT_EQ(d.sections()[0].first, "progress");
    ASSERT_EQ(d.sections()[0].second.size(), 2u);
    EXPECT_EQ(d.sections()[0].second[0], (std::pair<std::string, std::string>{"level", "4"}));
    EXPECT_EQ(d.sections()[0].second[1].first, "coins");
    EXPECT_EQ(d.serialize(), "[progress]\nlevel=4\ncoins=10\n\n[settings]\nvolume=5\n");
}

struct TypedCase {
    const char* raw;
    std::optional<long long> as_int;
    std::optional<double> as_real;
    std::optional<bool> as_bool;
    std::optional<std::string> as_text;
};

TEST(IniData, TypedGettersRejectOtherTypes) {
    const TypedCase cases[] = {
        {"12", 12, 12.0, std::nullopt, "12"},
        {"-3", -3, -3.0, std::nullopt, "-3"},
        {"+7", 7, 7.0, std::nullopt, "+7"},
        {"1.5", std::nullopt, 1.5, std::nullopt, "1.5"},
        {"abc", std::nullopt, std::nullopt, std::nullopt, "abc"},
        {"fr", std::nullopt, std::nullopt, std::nullopt, "fr"},
        {"true", std::nullopt, std::nullopt, true, "true"},
        {"false", std::nullopt, std::nullopt, false, "false"},
        {"12abc", std::nullopt, std::nullopt, std::nullopt, "12abc"},
        {"99999999999999999999", std::nullopt, 1e20, std::nullopt, "99999999999999999999"},
        {"\"quoted\"", std::nullopt, std::nullopt, std::nullopt, "quoted"},
        {"\"bad\\q\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},   // unknown escape
        {"\"open", std::nullopt, std::nullopt, std::nullopt, std::nullopt},       // no closing quote
        {"\"a\"b\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},     // bare quote inside
        {"\"\\x4\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},     // short hex escape
        {"", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto parsed = IniData::parse(std::string("[s]\nk=") + c.raw + "\n");
        ASSERT_TRUE(parsed.has_value()) << c.raw;
        EXPECT_EQ(parsed->get_int("s", "k"), c.as_int) << c.raw;
        EXPECT_EQ(parsed->get_real("s", "k"), c.as_real) << c.raw;
        EXPECT_EQ(parsed->get_bool("s", "k"), c.as_bool) << c.raw;
        EXPECT_EQ(parsed->get_text("s", "k"), c.as_text) << c.raw;
    }
    IniData empty;
    EXPECT_FALSE(empty.get_int("s", "missing").has_value());
    EXPECT_FALSE(empty.get_text("s", "missing").has_value());
    EXPECT_EQ(empty.get_raw("s", "missing"), nullptr);
}

TEST(IniData, ParsesHandWrittenFiles) {
    auto d = IniData::parse("\xEF\xBB\xBF; saved by hand\n[progress]\n level = 5 \r\n# note\n[settings]\nlanguage=zh\n");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->get_int("progress", "level"), 5);
    EXPECT_EQ(d->get_text("settings", "language"), "zh");
    // Indented keys are keys, not continuations of the line above.
    auto indented = IniData::parse("[s]\n  a = 1\n\tb = 2\n");
    ASSERT_TRUE(indented.has_value());
    EXPECT_EQ(indented->get_int("s", "a"), 1);
    EXPECT_EQ(indented->get_int("s", "b"), 2);
    auto empty = IniData::parse("");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->sections().empty());
}

TEST(IniData, ReadsTheDialectOfCommonIniFiles) {
    struct Case {
        const char* line;
        const char* key;
        const char* raw;
    };
    const Case cases[] = {
        {"k = 5 ; a note", "k", "5"},         // inline comment after a blank
        {"k=a;b", "k", "a;b"},                // ';' inside a word is kept
        {"k: 7", "k", "7"},                   // ':' separates like '='
        {"k = a = b", "k", "a = b"},          // the first separator splits
        {"k =", "k", ""},
        {"long key name\t=\tv\r", "long key name", "v"},
    };
    for (const auto& c : cases) {
        std::string text = "[s]\n";
        text += c.line;
        text += '\n';
        auto d = IniData::parse(text);
        ASSERT_TRUE(d.has_value()) << c.line;
        const std::string* raw = d->get_raw("s", c.key);
        ASSERT_NE(raw, nullptr) << c.line;
        EXPECT_EQ(*raw, c.raw) << c.line;
    }
    auto header = IniData::parse("[a] ; first\nk=1\n[b]\nk=2\n");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->get_int("a", "k"), 1);
    EXPECT_EQ(header->get_int("b", "k"), 2);
    EXPECT_FALSE(IniData::parse("[a ; b]\nk=1\n").has_value());  // the comment hides the ']'
}

TEST(IniData, MalformedTextGivesNothing) {
    const std::vector<std::string> bad = {
        "[progress\nlevel=3\n",              // unclosed header
        "[progress]\nlevel\n",               // a line without '='
        "[progress]\nlevel=3\ngarbage line\n",
        std::string("[p]\nk=1\0\nj=2\n", 14),  // an embedded NUL
        "[p]\nk=" + std::string(400, 'x') + "\n",  // a line longer than the reader takes
        std::string(kw::MAX_STORE_FILE_BYTES + 1, '\n'),
        "\xff\xfe\x00\x01garbage",
        "[p]\n=value\n",
        "[progress]\nlevel=3\n[sett",      // cut inside a header
        "[progress]\nlevel=3\ncoi",         // cut inside a key
    };
    for (const auto& text : bad) EXPECT_FALSE(IniData::parse(text).has_value()) << text.substr(0, 40);
}

TEST(IniData, TextCutShortFailsOnlyThatKey) {
    IniData d;
    d.set_int("progress", "level", 12);
    d.set_text("settings", "language", "zh_hant");
    std::string text = d.serialize();
    text.resize(text.size() - 3);  // lose the closing quote and the line end
    auto parsed = IniData::parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->get_int("progress", "level"), 12);
    EXPECT_FALSE(parsed->get_text("settings", "language").has_value());
}

TEST(IniData, RandomBytesNeverCrash) {
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        std::string junk(std::size_t(rng() % 600), '\0');
        for (char& c : junk) c = char(rng() % 256);
        if (round % 3 == 0) junk = "[s]\n" + junk;  // sometimes a plausible start
        if (auto d = IniData::parse(junk)) {
            ++accepted;
            // Whatever was accepted must write out and read back the same.
            auto again = IniData::parse(d->serialize());
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->serialize(), d->serialize());
        }
    }
    EXPECT_LT(accepted, 300);
}

class DirFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kwirlo_store_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static IniData sample(int level) {
        IniData d;
        d.set_int("progress", "current_level", level);
        d.set_text("settings", "language", "zh_hant");
        d.set_real("settings", "volume", 0.8);
        return d;
    }
    fs::path dir;
};

TEST_F(DirFileStoreTest, SaveCreatesTheFolderAndLoadReadsItBack) {
    DirFileStore store((dir / "nested").string());
    EXPECT_FALSE(store.load("kwirlo_progress.cfg").has_value());
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", sample(7)));
    auto back = store.load("kwirlo_progress.cfg");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->get_int("progress", "current_level"), 7);
    EXPECT_EQ(back->get_text("settings", "language"), "zh_hant");
    EXPECT_EQ(back->get_real("settings", "volume"), 0.8);
    EXPECT_FALSE(fs::exists(dir / "nested" / "kwirlo_progress.cfg.tmp"));
    // A second save replaces the first.
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", sample(8)));
    EXPECT_EQ(store.load("kwirlo_progress.cfg")->get_int("progress", "current_level"), 8);
}

TEST_F(DirFileStoreTest, FailedSaveLeavesTheOldFileByteIdentical) {
    DirFileStore store(dir.string());
    ASSERT_TRUE(store.save("p.cfg", sample(3)));
    const std::string before = slurp(dir / "p.cfg");
    // The temporary name is taken by a directory: even root cannot open it
    // as a file, so the write fails before anything is renamed.
    fs::create_directory(dir / "p.cfg.tmp");
    EXPECT_FALSE(store.save("p.cfg", sample(9)));
    EXPECT_EQ(slurp(dir / "p.cfg"), before);
    EXPECT_TRUE(fs::is_directory(dir / "p.cfg.tmp"));  // not someone's folder removed
}

TEST_F(DirFileStoreTest, WritingOnTheSpotAsksForNoThreadAndPassesOnGoodSaves) {
    DirFileStore store(dir.string());
    EXPECT_TRUE(store.saves_in_background());
    std::vector<std::string> seen;  // the file as the hook finds it
    store.write_on_the_spot([&] { seen.push_back(slurp(dir / "p.cfg")); });
    EXPECT_FALSE(store.saves_in_background());
    ASSERT_TRUE(store.save("p.cfg", sample(4)));
    store.saved("p.cfg", true);
    store.saved("p.cfg", false);  // a failed write is nothing to pass on
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], sample(4).serialize());
}

TEST_F(DirFileStoreTest, SaveOverADirectoryFailsAndCleansUp) {
    DirFileStore store(dir.string());
    fs::create_directories(dir / "p.cfg" / "inner");
    EXPECT_FALSE(store.save("p.cfg", sample(1)));  // rename onto a non-empty directory
    EXPECT_FALSE(fs::exists(dir / "p.cfg.tmp"));
    EXPECT_TRUE(fs::is_directory(dir / "p.cfg" / "inner"));
}

TEST_F(DirFileStoreTest, RefusesWhatCouldNotBeReadBack) {
    DirFileStore store(dir.string());
    ASSERT_TRUE(store.save("p.cfg", sample(2)));
    const std::string before = slurp(dir / "p.cfg");
    IniData too_long = sample(2);
    too_long.set_text("settings", "name", std::string(300, 'a'));
    EXPECT_FALSE(store.save("p.cfg", too_long));
    IniData bad_key;
    bad_key.set_int("s", "a=b\nc", 1);
    EXPECT_FALSE(store.save("p.cfg", bad_key));
    EXPECT_EQ(slurp(dir / "p.cfg"), before);
}

TEST_F(DirFileStoreTest, BrokenOrHugeFilesLoadAsNothing) {
    fs::create_directories(dir);
    DirFileStore store(dir.string());
    {
        std::ofstream(dir / "broken.cfg") << "[progress\nlevel=2\n";
        std::ofstream big(dir / "big.cfg", std::ios::binary);
        big << "[s]\n";
        for (int i = 0; i < 200000; ++i) big << "k" << i << "=1\n";
    }
    ASSERT_GT(fs::file_size(dir / "big.cfg"), kw::MAX_STORE_FILE_BYTES);
    EXPECT_FALSE(store.load("broken.cfg").has_value());
    EXPECT_FALSE(store.load("big.cfg").has_value());
    EXPECT_FALSE(store.load("../escape.cfg").has_value());
    EXPECT_FALSE(store.save("../escape.cfg", sample(1)));
    EXPECT_FALSE(store.save("", sample(1)));
}
