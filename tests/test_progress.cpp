// SPDX-License-Identifier: MIT
// The progress file as the game reads and writes it: clamps, defaults, broken
// files, the exact layout of a save, and saves that fail.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "data_dir_fixture.h"
#include "disk_full.h"
#include "probe_runner.h"

namespace fs = std::filesystem;

namespace kw {
namespace {

// Plays the game against a real progress file: a test puts bytes in place or lets the game save,
// boots the game, and compares the fields of Main or the bytes on disk. The folder and the runner
// come from the base fixture, and a further boot() stands for a restart, so tests take a new
// reference from it. A save is handed over first and written later, which is why read() flushes
// the running game before it opens the file. write() goes round the game altogether, as damage
// from outside would.
class ProgressTest : public DataDirTest {
protected:
    fs::path file() const { return dir / SAVE_PATH; }
    void write(const std::string& bytes) const {
        // Binary mode keeps the bytes exactly as given, and truncation leaves no tail of a longer
        // earlier file. The stream closes on return, so a boot that follows sees the whole text.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read() const {
        // Without the flush a save still waiting in the game would be missed. Before the first
        // boot there is no runner to flush.
        if (runner) runner->game().flush_progress();
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The start values in one place, shared by the tests in which a file is absent, damaged or
    // unreadable; why names the case in a failure.
    static void expect_fresh(const Main& g, const std::string& why) {
        EXPECT_EQ(g.current_level, 1) << why;
        EXPECT_EQ(g.highest_level, 1) << why;
        EXPECT_EQ(g.coin_count, 0) << why;
        EXPECT_EQ(g.aimer_charges, 0) << why;
        EXPECT_FALSE(g.aimer_armed) << why;
        EXPECT_FALSE(g.furball_shot_armed) << why;
        EXPECT_EQ(g.settings_language, "en") << why;
        EXPECT_EQ(g.settings_volume, 1.0) << why;
        for (const auto& [id, seen] : g.powerup_help_seen) EXPECT_FALSE(seen) << why << " help " << id;
    }
};

TEST_F(ProgressTest, NoFileIsAFreshStartOnTheMenu) {
    Main& g = boot();
    expect_fresh(g, "no file");
    // The size is checked apart because the loop in expect_fresh would pass on an empty map.
    EXPECT_EQ(g.powerup_help_seen.size(), 7u);
    EXPECT_TRUE(g.menu_active);
    // Showing the menu is not a save moment: nothing is written yet.
    g.flush_progress();
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ProgressTest, ValuesOutOfRangeOrOfTheWrongTypeAreClampedOrDefaulted) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const Main&)> check;
    };
    // A number of the right type moves to the nearest end of its range: level 45 becomes 30, 7
    // charges become 3, volume 1.5 becomes 1.0. A value of the wrong type gives the default, so
    // level 4.5 reads as 1 and coins too long for a number read as 0. The highest level is raised
    // to the current one when it is lower or missing, and the aimer is armed when charges remain.
    const std::vector<Case> cases = {
        {"level 45", "[progress]\ncurrent_level=45\n",
         [](const Main& g) { EXPECT_EQ(g.current_level, 30); EXPECT_EQ(g.highest_level, 30); }},
        {"level 0", "[progress]\ncurrent_level=0\nhighest_level=4\n",
         [](const Main& g) { EXPECT_EQ(g.current_level, 1); EXPECT_EQ(g.highest_level, 4); }},
        {"highest below current", "[progress]\ncurrent_level=12\nhighest_level=5\n",
         [](const Main& g) { EXPECT_EQ(g.current_level, 12); EXPECT_EQ(g.highest_level, 12); }},
        {"highest missing", "[progress]\ncurrent_level=9\n",
         [](const Main& g) { EXPECT_EQ(g.highest_level, 9); }},
        {"highest 99", "[progress]\ncurrent_level=3\nhighest_level=99\n",
         [](const Main& g) { EXPECT_EQ(g.highest_level, 30); }},
        {"negative coins", "[progress]\ncoins=-20\n", [](const Main& g) { EXPECT_EQ(g.coin_count, 0); }},
        {"coins beyond any number", "[progress]\ncoins=99999999999999999999999\n",
         [](const Main& g) { EXPECT_EQ(g.coin_count, 0); }},
        {"7 aimer charges", "[powerups]\naimer_charges=7\n",
         [](const Main& g) { EXPECT_EQ(g.aimer_charges, 3); EXPECT_TRUE(g.aimer_armed); }},
        {"negative aimer charges", "[powerups]\naimer_charges=-2\n",
         [](const Main& g) { EXPECT_EQ(g.aimer_charges, 0); EXPECT_FALSE(g.aimer_armed); }},
        {"furball 5", "[powerups]\nfurball_shot=5\n", [](const Main& g) { EXPECT_TRUE(g.furball_shot_armed); }},
        {"furball -1", "[powerups]\nfurball_shot=-1\n", [](const Main& g) { EXPECT_FALSE(g.furball_shot_armed); }},
        {"language fr", "[settings]\nlanguage=\"fr\"\n", [](const Main& g) { EXPECT_EQ(g.settings_language, "en"); }},
        {"language bare word", "[settings]\nlanguage=zh_hant\n",
         [](const Main& g) { EXPECT_EQ(g.settings_language, "zh_hant"); }},
        {"language in capitals", "[settings]\nlanguage=\"ZH\"\n",
         [](const Main& g) { EXPECT_EQ(g.settings_language, "en"); }},
        {"volume 1.5", "[settings]\nvolume=1.5\n", [](const Main& g) { EXPECT_EQ(g.settings_volume, 1.0); }},
        {"volume -0.5", "[settings]\nvolume=-0.5\n", [](const Main& g) { EXPECT_EQ(g.settings_volume, 0.0); }},
        {"volume nan", "[settings]\nvolume=nan\n", [](const Main& g) {
             // NaN fails both comparisons, so the pair also catches a NaN that slipped through the
             // load.
             EXPECT_GE(g.settings_volume, 0.0);
             EXPECT_LE(g.settings_volume, 1.0);
         }},
        {"volume whole", "[settings]\nvolume=0\n", [](const Main& g) { EXPECT_EQ(g.settings_volume, 0.0); }},
        {"level as a word", "[progress]\ncurrent_level=seven\nhighest_level=6\n",
         [](const Main& g) { EXPECT_EQ(g.current_level, 1); EXPECT_EQ(g.highest_level, 6); }},
        {"level as a real", "[progress]\ncurrent_level=4.5\n", [](const Main& g) { EXPECT_EQ(g.current_level, 1); }},
        {"volume as a word", "[settings]\nvolume=loud\n", [](const Main& g) { EXPECT_EQ(g.settings_volume, 1.0); }},
        {"help as a number", "[powerup_help]\nfreeze=1\nbomb=true\n", [](const Main& g) {
             // Help flags take true or false; a 1 is the wrong type here, although furball_shot is
             // a number.
             EXPECT_FALSE(g.powerup_help_seen.at("freeze"));
             EXPECT_TRUE(g.powerup_help_seen.at("bomb"));
         }},
        {"stock keys are not read", "[powerups]\ncrystal=4\nfreeze=2\nbomb_red=1\n", [](const Main& g) {
             EXPECT_TRUE(g.armed_special_kind.empty());
             EXPECT_TRUE(g.pending_color_bombs.empty());
         }},
    };
    for (const Case& c : cases) {
        write(c.text);
        const Main& g = boot();
        SCOPED_TRACE(c.name);
        c.check(g);
    }
}

TEST_F(ProgressTest, MangledFilesAreAFreshStartAndTheNextSaveRepairsThem) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 rng(77);
    auto junk = [&](std::size_t n) {
        std::string s(n, '\0');
        for (char& ch : s) ch = char(rng() % 256);
        return s;
    };
    // Damage in one place costs the whole file: level 8 and the 40 coins stand intact before the
    // cut, yet the game must start fresh. The enormous case holds 3 << 20, or 3,145,728, filler
    // characters.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"cut inside a heading", "[progress]\ncurrent_level=8\ncoins=40\n[sett"},
        {"cut inside a key", "[progress]\ncurrent_level=8\ncoins=40\n[settings]\nlangu"},
        {"random bytes", junk(512)},
        {"random bytes after a heading", "[progress]\ncurrent_level=8\n" + junk(300)},
        {"enormous", "[progress]\ncurrent_level=8\n" + std::string(3 << 20, '#')},
        {"one endless line", std::string(5000, 'x')},
    };
    for (const auto& [name, bytes] : files) {
        write(bytes);
        Main& g = boot();
        expect_fresh(g, name);
        // After a fresh start this saves level 1, so a second boot that found level 8 would be
        // reading the old bytes.
        g._save_progress(g.current_level);
        Main& again = boot();
        EXPECT_EQ(again.current_level, 1) << name;
        // This heading opens the last section of a save, so finding it shows the repair was
        // written that far.
        EXPECT_NE(read().find("[powerup_help]"), std::string::npos) << name;
    }
}

TEST_F(ProgressTest, EveryCutOfASavedFileLoadsAsTheSavedValueOrTheDefault) {
    // A file cut short anywhere (a disk that lost its tail) gives each key its
    // saved value or its default; only the one line cut inside its value may
    // read as the front of that value, and a cut text reads as nothing.
    Main& g = boot();
    // The values differ from the defaults, so a kept value cannot be mistaken for a missing one.
    g.coin_count = 345;
    g.aimer_charges = 2;
    g.furball_shot_armed = true;
    g.settings_language = "zh_hant";
    g.settings_volume = 0.25;
    g.powerup_help_seen["missile"] = true;
    g._save_progress(17);
    const std::string whole = read();
    // The bounds include both ends: cut 0 is an empty file and the last pass is the uncut one.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        write(whole.substr(0, cut));
        // Back to the start values, then read the cut file as start-up does.
        g.current_level = 1;
        g.highest_level = 1;
        g.coin_count = 0;
        g.aimer_charges = 0;
        g.aimer_armed = false;
        g.furball_shot_armed = false;
        g.settings_language = "en";
        g.settings_volume = 1.0;
        for (auto& [id, seen] : g.powerup_help_seen) seen = false;
        // One game reads all the cuts in turn. The fields were reset first because a key the load
        // left alone would otherwise keep the last pass's value and pass the checks unearned.
        g._load_progress();
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Cut after its first digit, 17 reads as 1, which is also the default, so two values cover
        // every cut.
        EXPECT_TRUE(g.current_level == 17 || g.current_level == 1);
        // The middle case is a highest level that is missing or lower and so follows the current
        // one.
        EXPECT_TRUE(g.highest_level == 17 || g.highest_level == g.current_level || g.highest_level == 1);
        // 345 may be cut to 3 or 34, both smaller; the uncut file has to give 345 or, as far as
        // this line goes, 0, and the boot after the loop settles it.
        EXPECT_TRUE(g.coin_count == 345 || g.coin_count == 0 || (cut < whole.size() && g.coin_count < 345));
        EXPECT_TRUE(g.aimer_charges == 2 || g.aimer_charges == 0);
        EXPECT_EQ(g.aimer_armed, g.aimer_charges > 0);
        EXPECT_TRUE(g.settings_language == "zh_hant" || g.settings_language == "en");
        // 0.25 can shrink to 0.2, or to "0." and "0", which both read as 0.0.
        EXPECT_TRUE(g.settings_volume == 0.25 || g.settings_volume == 1.0 || g.settings_volume == 0.2 ||
                    g.settings_volume == 0.0);
        EXPECT_FALSE(g.powerup_help_seen.at("freeze"));
    }
    // Whole, it is all there.
    write(whole);
    Main& back = boot();
    EXPECT_EQ(back.current_level, 17);
    EXPECT_EQ(back.coin_count, 345);
    EXPECT_EQ(back.settings_language, "zh_hant");
}

TEST_F(ProgressTest, ASaveWritesEveryKeyInOrderAndReadsBackEveryValue) {
    Main& g = boot();
    // Higher than the level saved below, so swapped keys would show, and a save that lowered the
    // highest level to 14 would too.
    g.highest_level = 21;
    g.coin_count = 1234;
    g.aimer_charges = 2;
    g.aimer_armed = false;  // switched off by the player; charges still armed after a restart
    g.furball_shot_armed = true;
    g.settings_language = "zh";
    g.settings_volume = 0.75;
    g.settings_fullscreen = true;
    g.powerup_help_seen["bomb"] = true;
    g.powerup_help_seen["furball"] = true;
    // Bought stock lives only within the level: the file always says 0.
    g.armed_special_kind = "crystal";
    g.pending_color_bombs = {{"red", COLOR_BOMB_DELAY}};
    g._save_progress(14);
    // The text is compared whole, so key order, quotes and blank lines count. Crystal and bomb_red
    // must be 0 although one is armed and the other pending in the game.
    EXPECT_EQ(read(),
              "[progress]\n"
              "current_level=14\n"
              "highest_level=21\n"
              "coins=1234\n"
              "\n[settings]\n"
              "language=\"zh\"\n"
              "volume=0.75\n"
              "fullscreen=true\n"
              "\n[powerups]\n"
              "aimer_charges=2\n"
              "furball_shot=1\n"
              "freeze=0\n"
              "crystal=0\n"
              "antimatter=0\n"
              "missile=0\n"
              "bomb_red=0\n"
              "bomb_yellow=0\n"
              "bomb_blue=0\n"
              "\n[powerup_help]\n"
              "freeze=false\n"
              "bomb=true\n"
              "crystal=false\n"
              "antimatter=false\n"
              "missile=false\n"
              "aimer=false\n"
              "furball=true\n");

    const Main& b = boot();
    EXPECT_EQ(b.current_level, 14);
    EXPECT_EQ(b.highest_level, 21);
    EXPECT_EQ(b.coin_count, 1234);
    EXPECT_EQ(b.aimer_charges, 2);
    EXPECT_TRUE(b.aimer_armed);
    EXPECT_TRUE(b.furball_shot_armed);
    EXPECT_EQ(b.settings_language, "zh");
    EXPECT_EQ(b.settings_volume, 0.75);
    EXPECT_TRUE(b.settings_fullscreen);
    EXPECT_TRUE(b.armed_special_kind.empty());
    // Checks the flags that stayed false as well, so a load that set them all would fail.
    for (const auto& [id, seen] : b.powerup_help_seen)
        EXPECT_EQ(seen, id == "bomb" || id == "furball") << id;
}

TEST_F(ProgressTest, ASaveClampsItsLevelAndOnlyEverRaisesTheHighest) {
    Main& g = boot();
    g._save_progress(45);
    EXPECT_EQ(g.highest_level, 30);
    g._save_progress(1);  // a new game keeps everything unlocked
    EXPECT_EQ(g.highest_level, 30);
    g._save_progress(-3);
    // Nothing is flushed by hand here: the waiting save has to reach the disk as one game gives
    // way to the next. Level -3 comes back as 1, while the highest stays at 30.
    const Main& b = boot();
    EXPECT_EQ(b.current_level, 1);
    EXPECT_EQ(b.highest_level, 30);
    // Odd volumes in memory are written clamped.
    Main& c = boot();
    c.settings_volume = 3.0;
    c.coin_count = -5;
    c._save_progress(2);
    const Main& d = boot();
    EXPECT_EQ(d.settings_volume, 1.0);
    EXPECT_EQ(d.coin_count, 0);
}

TEST_F(ProgressTest, AFailedWriteLeavesTheOldFileAndPlayGoesOn) {
    Main& g = boot();
    g.coin_count = 50;
    g._save_progress(5);
    const std::string before = read();
    {
        // The disk is full: every write fails, even for a user who may write anywhere.
        DiskFull full;
        // If the disk could not be made to fail, the checks below would prove nothing.
        ASSERT_TRUE(full.ok());
        g.coin_count = 900;
        g._save_progress(9);
        g.flush_progress();
        EXPECT_EQ(read(), before);
        EXPECT_EQ(g.highest_level, 9);  // memory moved on
        // The game keeps running: start a level (itself a save moment) and play a frame.
        g.current_level = 9;
        g._start_level();
        runner->frame(1.0 / 60.0);
        // Flushed while the disk is still full, as read() does too. A save left waiting past the
        // block could go through, and the restart would then find level 9 instead of 5.
        g.flush_progress();
        EXPECT_EQ(read(), before);
        EXPECT_FALSE(g.menu_active);
    }
    // A restart finds the last good file.
    const Main& b = boot();
    EXPECT_EQ(b.current_level, 5);
    EXPECT_EQ(b.coin_count, 50);
}

TEST_F(ProgressTest, ACrashInTheMiddleOfASaveLosesNothing) {
    Main& g = boot();
    g.coin_count = 70;
    g._save_progress(6);
    const std::string good = read();
    // What a crash leaves behind: a half-written temporary beside the old file.
    {
        // The first half of a good save, under the save's own name plus .tmp. The restart must
        // read the full file beside it.
        std::ofstream half(dir / (std::string(SAVE_PATH) + ".tmp"), std::ios::binary);
        half << good.substr(0, good.size() / 2);
    }
    Main& b = boot();
    EXPECT_EQ(b.current_level, 6);
    EXPECT_EQ(b.coin_count, 70);
    // The next save goes through and clears the leftover.
    b._save_progress(7);
    EXPECT_FALSE(fs::exists(dir / (std::string(SAVE_PATH) + ".tmp")));
    EXPECT_EQ(boot().current_level, 7);
}

TEST_F(ProgressTest, QuittingResumesWhereThePlayerWas) {
    // Mid-level: the level's start saved it, so a restart begins it again.
    Main& g = boot();
    g.current_level = 9;
    g._start_level();
    runner->frame(0.1);
    EXPECT_EQ(boot().current_level, 9);

    // On the level-complete screen: the win saved the next level (level 9,
    // started above, stays the highest).
    struct Case {
        int won, resume, highest;
    };
    // Both cases share the folder, so the highest level carries over: winning 7 resumes at 8 and
    // leaves 9 as the highest. Winning 30 has no next level and resumes at 1, with 30 as the
    // highest.
    for (const Case c : {Case{7, 8, 9}, Case{30, 1, 30}}) {
        Main& h = boot();
        h.current_level = c.won;
        h._start_level();
        h.level_intro_active = false;
        h.balls.clear();  // the last target popped
        h._check_level_complete();
        // Fifteen frames of 0.1 make 1.5 seconds, time for the win to take effect.
        for (int i = 0; i < 15; ++i) runner->frame(0.1);
        // Without the win the file would still hold the level saved at its start, 7 instead of 8,
        // and the checks below would mislead.
        ASSERT_TRUE(h.level_complete) << c.won;
        const Main& after = boot();
        EXPECT_EQ(after.current_level, c.resume) << "won " << c.won;
        EXPECT_EQ(after.highest_level, c.highest) << "won " << c.won;
    }
}

TEST_F(ProgressTest, SomethingOtherThanAFileInItsPlaceIsAFreshStart) {
#ifndef _WIN32
    // A pipe would block a plain open for ever, a folder cannot be read.
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    expect_fresh(boot(), "a pipe");
    // The pipe has to go before a folder can take the same name.
    fs::remove(file());
#endif
    fs::create_directory(file());
    Main& g = boot();
    expect_fresh(g, "a folder");
    g.coin_count = 5;
    g._save_progress(2);  // cannot replace a folder; play goes on
    g.flush_progress();
    // The failed save must not clear the folder out of its way, and the level in memory rises all
    // the same.
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(g.highest_level, 2);
}

TEST_F(ProgressTest, UnknownKeysAreIgnoredAndDroppedByTheNextSave) {
    // Unknown keys are no damage: level 3 is still read. The coins stand under another heading, so
    // they do not count as the progress section's coins.
    write("; written by hand\n[progress]\ncurrent_level=3\nlucky=yes\n[cheats]\ncoins=9999\n");
    Main& g = boot();
    EXPECT_EQ(g.current_level, 3);
    EXPECT_EQ(g.coin_count, 0);
    // The file is written anew from the game's own values, so what the load passed over has no way
    // back into it.
    g._save_progress(3);
    EXPECT_EQ(read().find("lucky"), std::string::npos);
    EXPECT_EQ(read().find("cheats"), std::string::npos);
}

}  // namespace
}  // namespace kw
