// SPDX-License-Identifier: MIT
// The progress file's text format and its atomic replacement on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "platform/dir_file_store.h"
#include "platform/file_store.h"
#include "disk_full.h"
#include "portable.h"

namespace fs = std::filesystem;
using kw::DirFileStore;
using kw::IniData;

namespace {

// Exercises the text format of IniData first and then DirFileStore, which keeps such data in files
// under one folder. The format tests write values out and parse them back, or parse hand-written
// text, and separate text refused as a whole from a value that one getter cannot read. The store
// tests run in a folder of their own and look at the bytes on disk as well as at what load
// returns. Between them they hold the store to one promise: a save either replaces the whole file
// or leaves the old one as it was, with no temporary left behind.
std::optional<IniData> round_trip(const IniData& d) { return IniData::parse(d.serialize()); }

}  // namespace

TEST(IniData, TextsSurviveARoundTrip) {
    // Each text holds something the format gives a meaning to: quotes, separators, comment marks,
    // a header, blanks at the ends, line breaks or control bytes. Written out bare, several would
    // be split, trimmed or cut, so the writer has to quote and escape them.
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
    // The reals cover both zeros, fractions with no exact binary form, and the smallest denormal,
    // so the writer must print enough digits to name one double and no other.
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
        // Equality alone would let -0.0 come back as 0.0, since the two compare equal; the sign
        // bit tells them apart.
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
    // Setting a key again changes its value where it stands: level stays ahead of coins. The coins
    // line before it likewise joins the first section, although settings was opened in between.
    d.set_int("progress", "level", 4);
    ASSERT_EQ(d.sections().size(), 2u);
    EXPECT_EQ(d.sections()[0].first, "progress");
    ASSERT_EQ(d.sections()[0].second.size(), 2u);
    // Values are held as raw text, so the integer 4 is stored as the string "4" until a typed
    // getter converts it.
    EXPECT_EQ(d.sections()[0].second[0], (std::pair<std::string, std::string>{"level", "4"}));
    EXPECT_EQ(d.sections()[0].second[1].first, "coins");
    // A blank line stands between sections but not after the last one.
    EXPECT_EQ(d.serialize(), "[progress]\nlevel=4\ncoins=10\n\n[settings]\nvolume=5\n");
}

// A raw value as it would stand after `k=` in a file, with what each getter must make of it;
// nullopt means that getter must return nothing.
struct TypedCase {
    const char* raw;
    std::optional<long long> as_int;
    std::optional<double> as_real;
    std::optional<bool> as_bool;
    std::optional<std::string> as_text;
};

TEST(IniData, TypedGettersRejectOtherTypes) {
    // 99999999999999999999 is beyond long long, whose maximum is about 9.2e18, so get_int gives
    // nothing and does not clamp, while get_real still gives 1e20. "12abc" shows that a number
    // must use up the whole value.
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
        // The raw value is pasted into the text and not passed through set_text, which could quote
        // it and so change what is being tested.
        auto parsed = IniData::parse(std::string("[s]\nk=") + c.raw + "\n");
        // Parsing succeeds even for the rows with broken quoting. The fault shows up only when
        // get_text decodes that value, which keeps the other keys usable.
        ASSERT_TRUE(parsed.has_value()) << c.raw;
        EXPECT_EQ(parsed->get_int("s", "k"), c.as_int) << c.raw;
        EXPECT_EQ(parsed->get_real("s", "k"), c.as_real) << c.raw;
        EXPECT_EQ(parsed->get_bool("s", "k"), c.as_bool) << c.raw;
        EXPECT_EQ(parsed->get_text("s", "k"), c.as_text) << c.raw;
    }
    IniData empty;
    EXPECT_FALSE(empty.get_int("s", "missing").has_value());
    EXPECT_FALSE(empty.get_text("s", "missing").has_value());
    // get_raw returns a pointer and not an optional, so a key that is not there is a null pointer.
    EXPECT_EQ(empty.get_raw("s", "missing"), nullptr);
}

TEST(IniData, ParsesHandWrittenFiles) {
    // Gathers what editors leave behind: a byte order mark, comment lines, blanks around key and
    // value, and a carriage return before the line feed. ` level = 5 \r` must still read as the
    // integer 5.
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

// A byte order mark where a line begins is the editor's, wherever it is:
// no key read begins with one, and what was read is written back as read.
TEST(IniData, ByteOrderMarksWhereALineBeginsAreNoPartOfAKey) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string cases[] = {
        bom + bom + "level=4\n",                   // saved twice by an editor
        bom + " " + bom + "level=4\n",             // after a blank
        bom + bom + "[progress]\nlevel=4\n",       // before a header
        "[progress]\n" + bom + "level=4\n",        // two files put together
    };
    for (const std::string& text : cases) {
        const auto d = IniData::parse(text);
        ASSERT_TRUE(d.has_value()) << text;
        // A key before any header is kept too, under a section name of its own, so the section to
        // ask for depends on whether the text has a header.
        const std::string section = text.find("[progress]") == std::string::npos ? "" : "progress";
        EXPECT_EQ(d->get_int(section, "level"), 4) << text;
        // A mark left at the front of a key would be written at the start of a line and dropped on
        // the next read. The second parse would then give a different key, which the comparison of
        // sections catches.
        const auto again = IniData::parse(d->serialize());
        ASSERT_TRUE(again.has_value()) << text;
        EXPECT_EQ(again->sections(), d->sections()) << text;
    }
    // Inside a key or a value it is a character like any other.
    const auto inside = IniData::parse("[s]\nle" + bom + "vel=" + bom + "x\n");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->get_text("s", "le" + bom + "vel"), bom + "x");
    EXPECT_FALSE(IniData::parse(bom + "=1\n").has_value());  // no key at all
}

TEST(IniData, ReadsTheDialectOfCommonIniFiles) {
    struct Case {
        const char* line;
        const char* key;
        const char* raw;
    };
    // The expected value is the raw text after trimming. A ';' opens a comment only when a blank
    // comes before it, so `5 ; a note` becomes `5` while `a;b` stays whole.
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
        // get_raw gives null for a key that was not found, so this has to stop the test before the
        // pointer is followed.
        ASSERT_NE(raw, nullptr) << c.line;
        EXPECT_EQ(*raw, c.raw) << c.line;
    }
    // A comment may follow a header's closing bracket; both sections must still open, each with
    // its own k.
    auto header = IniData::parse("[a] ; first\nk=1\n[b]\nk=2\n");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->get_int("a", "k"), 1);
    EXPECT_EQ(header->get_int("b", "k"), 2);
    EXPECT_FALSE(IniData::parse("[a ; b]\nk=1\n").has_value());  // the comment hides the ']'
}

TEST(IniData, MalformedTextGivesNothing) {
    // Parsing is all or nothing: a good `level=3` does not save a text with a bad line after it.
    // The row with the NUL passes a length, because building a string from a bare literal stops at
    // the first NUL. The row of newlines holds no bad line, so its size alone must get it refused.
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
    // Only the first 40 characters go into the message, as one row is larger than the biggest file
    // the store takes.
    for (const auto& text : bad) EXPECT_FALSE(IniData::parse(text).has_value()) << text.substr(0, 40);
}

TEST(IniData, TextCutShortFailsOnlyThatKey) {
    IniData d;
    d.set_int("progress", "level", 12);
    d.set_text("settings", "language", "zh_hant");
    std::string text = d.serialize();
    // The three characters lost are the final `t`, the quote and the line feed, leaving
    // `language="zh_han`. The line still has a key and a separator, so the parse succeeds, but the
    // open quote must make get_text return nothing and not a shortened language.
    text.resize(text.size() - 3);  // lose the closing quote and the line end
    auto parsed = IniData::parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->get_int("progress", "level"), 12);
    EXPECT_FALSE(parsed->get_text("settings", "language").has_value());
}

TEST(IniData, RandomBytesNeverCrash) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 599 bytes, and every byte value can occur, NUL included.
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
    // At least one round must be refused; a parser that took everything would otherwise pass the
    // checks above.
    EXPECT_LT(accepted, 300);
}

// Gives each test a path built from the process id and the test's name, so runs side by side do
// not share files. SetUp clears what an earlier run left but does not create the folder: a test
// that writes there directly must create it or save through a store first.
class DirFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kwirlo_store_" + std::to_string(kw::testing_support::process_id()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads in binary mode, so line ends are not translated and files can be compared byte for
    // byte. A file that cannot be opened reads as an empty string.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Temporaries of `name` (a path under the folder) left in its folder.
    int temporaries(const std::string& name) const {
        const fs::path at = dir / name;
        int n = 0;
        std::error_code ec;
        // The error code overload makes a folder that does not exist count as zero temporaries
        // instead of throwing. Finding the prefix at position 0 means the name starts with it, so
        // `p.cfg.tmp-...` counts for `p.cfg`, while a plain `p.cfg.tmp` does not.
        for (const auto& entry : fs::directory_iterator(at.parent_path(), ec))
            n += entry.path().filename().string().rfind(at.filename().string() + ".tmp-", 0) == 0;
        return n;
    }
    // Only the level varies, so two samples with the same level serialize to the same bytes and
    // can stand for the expected file contents.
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
    // Neither `dir` nor `nested` exists yet. Loading must report nothing, and the first save must
    // create both levels.
    DirFileStore store((dir / "nested").string());
    EXPECT_FALSE(store.load("kwirlo_progress.cfg").has_value());
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", sample(7)));
    auto back = store.load("kwirlo_progress.cfg");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->get_int("progress", "current_level"), 7);
    EXPECT_EQ(back->get_text("settings", "language"), "zh_hant");
    EXPECT_EQ(back->get_real("settings", "volume"), 0.8);
    EXPECT_EQ(temporaries("nested/kwirlo_progress.cfg"), 0);
    // A second save replaces the first.
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", sample(8)));
    EXPECT_EQ(store.load("kwirlo_progress.cfg")->get_int("progress", "current_level"), 8);
}

TEST_F(DirFileStoreTest, FailedSaveLeavesTheOldFileByteIdenticalAndNoTemporary) {
    DirFileStore store(dir.string());
    // This save also creates the folder, which the create_directory call below relies on, since
    // that call makes a single level.
    ASSERT_TRUE(store.save("p.cfg", sample(3)));
    const std::string before = slurp(dir / "p.cfg");
    // A folder by the name older games used for the temporary stands in no
    // one's way: every write has a temporary of its own.
    fs::create_directory(dir / "p.cfg.tmp");
    ASSERT_TRUE(store.save("p.cfg", sample(5)));
    EXPECT_TRUE(fs::is_directory(dir / "p.cfg.tmp"));  // not someone's folder removed
    const std::string written = slurp(dir / "p.cfg");
    // The disk fills up in the middle of the write.
    std::string why;
    bool saved = true;
    {
        // The block bounds the life of `full`: only this save runs under it, and the checks that
        // read the folder come after it is gone.
        kw::DiskFull full;
        ASSERT_TRUE(full.ok());
        saved = store.save("p.cfg", sample(9), why);
    }
    EXPECT_FALSE(saved);
    // The reason names the temporary, which shows that the write failed there, before the real
    // file was touched.
    EXPECT_NE(why.find("p.cfg.tmp-"), std::string::npos) << why;
    EXPECT_EQ(slurp(dir / "p.cfg"), written);
    EXPECT_EQ(temporaries("p.cfg"), 0);
    // Levels 3 and 5 must differ on disk; otherwise the comparison with `written` could not show
    // which save the surviving file came from.
    EXPECT_NE(before, written);
}

// Two writers that bypass the lock still never mix their bytes: whatever a
// reader finds at any moment is one whole file or the other.
TEST_F(DirFileStoreTest, TwoWritersAtOnceNeverLeaveAMixedFile) {
    DirFileStore a(dir.string()), b(dir.string());
    // Forty extra keys make this text much longer than sample(7), so a mixture of the two, or a
    // file cut short, matches neither expected text.
    IniData long_one = sample(4);
    for (int i = 0; i < 40; ++i) long_one.set_int("padding", "key" + std::to_string(i), i);
    // The file has to exist before the reader starts; from then on a failed open can only come
    // from a replacement in progress.
    ASSERT_TRUE(a.save("p.cfg", long_one));
    const std::string texts[] = {long_one.serialize(), sample(7).serialize()};
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, refused{0};
    std::thread reader([&] {
        DirFileStore c(dir.string());
        while (!done) {
            // Windows may refuse to open the file at the moment it is
            // replaced; whatever does open must be whole.
            std::ifstream in(dir / "p.cfg", std::ios::binary);
            if (!in) {
                ++refused;
                continue;
            }
            std::stringstream now;
            now << in.rdbuf();
            // An empty or partial read counts as bad too, because the bytes must equal one of the
            // two texts in full.
            if (now.str() != texts[0] && now.str() != texts[1]) ++bad;
        }
    });
    std::thread second([&] {
        for (int i = 0; i < 150; ++i) b.save("p.cfg", sample(7));
    });
    for (int i = 0; i < 150; ++i) a.save("p.cfg", long_one);
    // The order matters: the reader loops until `done` is set, so it must be set before joining
    // the reader, and only after both writers have finished, so that the reader watches every
    // replacement.
    second.join();
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
#ifndef _WIN32
    EXPECT_EQ(refused, 0);  // a rename never leaves the name missing here
#endif
    EXPECT_EQ(temporaries("p.cfg"), 0);
}

// A progress file that is a symbolic link (as a dotfile manager makes) is
// written where the link ends, and the link stays.
TEST_F(DirFileStoreTest, ASymlinkedFileIsReplacedWhereTheLinkEnds) {
    fs::create_directories(dir / "dotfiles");
    // The stream is a temporary object, closed at the end of the statement, so the contents are on
    // disk before the links are used.
    std::ofstream(dir / "dotfiles" / "real.cfg") << sample(2).serialize();
    fs::create_symlink("dotfiles/real.cfg", dir / "middle.cfg");  // relative, read from the link's folder
    // This makes a chain of two links, p.cfg to middle.cfg to dotfiles/real.cfg. The save has to
    // follow it to the end, as replacing either link by a plain file would cut the real file off.
    fs::create_symlink(dir / "middle.cfg", dir / "p.cfg");
    DirFileStore store(dir.string());
    EXPECT_TRUE(store.has_file("p.cfg"));
    ASSERT_TRUE(store.save("p.cfg", sample(6)));
    EXPECT_TRUE(fs::is_symlink(dir / "p.cfg"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.cfg"));
    EXPECT_EQ(slurp(dir / "dotfiles" / "real.cfg"), sample(6).serialize());
    EXPECT_EQ(store.load("p.cfg")->get_int("progress", "current_level"), 6);
    // Both folders are searched, since a temporary could be left beside the link or beside the
    // file it leads to.
    EXPECT_EQ(temporaries("p.cfg") + temporaries("dotfiles/real.cfg"), 0);
    // A link to a file not made yet makes it; a loop of links saves nothing.
    fs::create_symlink("dotfiles/later.cfg", dir / "q.cfg");
    ASSERT_TRUE(store.save("q.cfg", sample(8)));
    EXPECT_TRUE(fs::is_symlink(dir / "q.cfg"));
    EXPECT_EQ(slurp(dir / "dotfiles" / "later.cfg"), sample(8).serialize());
    fs::create_symlink("r.cfg", dir / "loop.cfg");
    fs::create_symlink("loop.cfg", dir / "r.cfg");
    std::string why;
    // r.cfg leads to loop.cfg and back again, so there is no final file. The save must give up
    // with a reason and not follow the links for ever.
    EXPECT_FALSE(store.save("r.cfg", sample(1), why));
    EXPECT_FALSE(why.empty());
}

TEST_F(DirFileStoreTest, TheFolderLockIsOneHoldersAtATime) {
    using Outcome = kw::os::ExclusiveLock::Outcome;
    std::string why;
    // Held by a unique_ptr so that the store can be destroyed in the middle of the test, which is
    // what releases its lock.
    auto first = std::make_unique<DirFileStore>((dir / "data").string());
    // Taking the lock also creates the folder, and it uses a file beside the data file, so
    // replacing p.cfg does not disturb it.
    EXPECT_EQ(first->lock_for("p.cfg", why), Outcome::Held) << why;
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "p.cfg.lock"));
    DirFileStore second((dir / "data").string());
    // Both stores live in the same process, so the lock must belong to the store that took it and
    // not to the process as a whole.
    EXPECT_EQ(second.lock_for("p.cfg", why), Outcome::Busy);
    // The lock goes with its holder.
    first.reset();
    EXPECT_EQ(second.lock_for("p.cfg", why), Outcome::Held) << why;
    DirFileStore nowhere("");
    // Failed is kept apart from Busy, so a caller can tell a lock that could not be made from one
    // that somebody else holds.
    EXPECT_EQ(nowhere.lock_for("p.cfg", why), Outcome::Failed);
}

TEST(TemporaryNames, CarryTheProcessIdAndAreToldFromOtherNames) {
    // The name is the file's name, `.tmp-`, the process id in decimal, and the number as eight
    // lowercase hex digits. Leading zeros are kept: 0x00ab12cd becomes 00ab12cd.
    EXPECT_EQ(kw::temporary_name("p.cfg", 4321, 0x00ab12cdu), "p.cfg.tmp-4321-00ab12cd");
    EXPECT_EQ(kw::temporary_owner("p.cfg", "p.cfg.tmp-4321-00ab12cd"), 4321);
    // Near misses, each off in one way: a part left out, seven or nine hex digits, capitals, an id
    // that is not a plain number, another file's name, or another marker than `.tmp-`. None of
    // them may yield a process id.
    for (const char* other : {"p.cfg", "p.cfg.tmp", "p.cfg.tmp-", "p.cfg.tmp-4321", "p.cfg.tmp-4321-00ab12c",
                              "p.cfg.tmp-4321-00AB12CD", "p.cfg.tmp-x321-00ab12cd", "p.cfg.tmp--1-00ab12cd",
                              "q.cfg.tmp-4321-00ab12cd", "p.cfg.tmp-4321-00ab12cd0", "p.cfg.bad-4321-00ab12cd"})
        EXPECT_FALSE(kw::temporary_owner("p.cfg", other).has_value()) << other;
}

TEST_F(DirFileStoreTest, WritingOnTheSpotAsksForNoThreadAndPassesOnGoodSaves) {
    DirFileStore store(dir.string());
    EXPECT_TRUE(store.saves_in_background());
    std::vector<std::string> seen;  // the file as the hook finds it
    // Installing the hook is also what turns background saving off, as the next check shows. It
    // captures by reference, so `seen` has to outlive the store's use of it.
    store.write_on_the_spot([&] { seen.push_back(slurp(dir / "p.cfg")); });
    EXPECT_FALSE(store.saves_in_background());
    ASSERT_TRUE(store.save("p.cfg", sample(4)));
    store.saved("p.cfg", true);
    store.saved("p.cfg", false);  // a failed write is nothing to pass on
    // One call is expected across the save and the two reports, and the hook must find the new
    // file already complete.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], sample(4).serialize());
}

TEST_F(DirFileStoreTest, SaveOverADirectoryFailsAndCleansUp) {
    DirFileStore store(dir.string());
    // The inner folder is there to show that a refused save removes nothing from the folder
    // standing in the file's place.
    fs::create_directories(dir / "p.cfg" / "inner");
    std::string why;
    EXPECT_FALSE(store.save("p.cfg", sample(1), why));
    EXPECT_EQ(why, (dir / "p.cfg").string() + " is a folder");
    EXPECT_EQ(temporaries("p.cfg"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "p.cfg" / "inner"));
}

TEST_F(DirFileStoreTest, RefusesWhatCouldNotBeReadBack) {
    DirFileStore store(dir.string());
    ASSERT_TRUE(store.save("p.cfg", sample(2)));
    const std::string before = slurp(dir / "p.cfg");
    IniData too_long = sample(2);
    // A value of 300 characters makes a line the reader would not take back, so the save has to
    // refuse it and not write a file that can no longer be loaded.
    too_long.set_text("settings", "name", std::string(300, 'a'));
    EXPECT_FALSE(store.save("p.cfg", too_long));
    IniData bad_key;
    // Written as it stands, this key would give `a=b` and `c=1` on two lines and read back as two
    // other keys.
    bad_key.set_int("s", "a=b\nc", 1);
    EXPECT_FALSE(store.save("p.cfg", bad_key));
    // Both refusals must come before the file is replaced, so the earlier save is still there byte
    // for byte.
    EXPECT_EQ(slurp(dir / "p.cfg"), before);
}

TEST_F(DirFileStoreTest, BrokenOrHugeFilesLoadAsNothing) {
    // An ofstream does not create folders, and this test writes its files without going through
    // the store.
    fs::create_directories(dir);
    DirFileStore store(dir.string());
    {
        std::ofstream(dir / "broken.cfg") << "[progress\nlevel=2\n";
        // The block closes both streams, so everything is flushed before the size is measured and
        // the files are loaded.
        std::ofstream big(dir / "big.cfg", std::ios::binary);
        big << "[s]\n";
        // Each line is at least five bytes, so the file passes a million bytes. Every line is well
        // formed, which leaves the size as the reason to refuse it.
        for (int i = 0; i < 200000; ++i) big << "k" << i << "=1\n";
    }
    // Guards the premise: if the limit were raised above this file's size, the test would stop
    // here and not go on to a misleading result.
    ASSERT_GT(fs::file_size(dir / "big.cfg"), kw::MAX_STORE_FILE_BYTES);
    EXPECT_FALSE(store.load("broken.cfg").has_value());
    EXPECT_FALSE(store.load("big.cfg").has_value());
    // A name that climbs out of the store's folder must be refused for loading as well as for
    // saving.
    EXPECT_FALSE(store.load("../escape.cfg").has_value());
    EXPECT_FALSE(store.save("../escape.cfg", sample(1)));
    EXPECT_FALSE(store.save("", sample(1)));
}
