// SPDX-License-Identifier: MIT
// Saves off the frame: the writer, the end-of-frame hand-over, quitting, a
// rejected file kept aside, a failed save shown, and no folder to save in.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "data_dir_fixture.h"
#include "platform/sdl/sdl_platform.h"
#include "portable.h"
#include "probe_runner.h"
#include "shell/progress_writer.h"
#include "test_effects_recorder.h"

namespace fs = std::filesystem;

namespace kw {
namespace {

// A store in memory whose save can be held at a gate, to catch the writer
// in the middle of a write.
class GatedStore : public FileStore {
public:
    std::string data_dir() const override { return "/nowhere"; }
    std::optional<IniData> load(const std::string&) override { return std::nullopt; }
    bool save(const std::string& name, const IniData& data, std::string& why) override {
        std::unique_lock lock(mutex);
        why = "the disk is full";
        ++entered;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        saves.push_back(name + ":" + data.serialize());
        return !fail;
    }
    bool has_file(const std::string&) override { return true; }

    void wait_entered(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered >= n; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    bool fail = false;
    int entered = 0;
    std::vector<std::string> saves;
};

IniData coins(int n) {
    IniData d;
    d.set_int("progress", "coins", n);
    return d;
}

TEST(ProgressWriterTest, TheFrameNeverWaitsAndTheNewestSnapshotWins) {
    GatedStore store;
    store.open = false;
    ProgressWriter writer(store, "p.cfg", true);
    ASSERT_TRUE(writer.background());
    writer.submit(coins(1));
    store.wait_entered(1);
    // The writer is stuck in the disk; these return at once all the same.
    writer.submit(coins(2));
    writer.submit(coins(3));
    writer.submit(coins(4));
    store.release();
    writer.wait_idle();
    ASSERT_EQ(store.saves.size(), 2u);
    EXPECT_EQ(store.saves[0], "p.cfg:" + coins(1).serialize());
    EXPECT_EQ(store.saves[1], "p.cfg:" + coins(4).serialize());
    const auto results = writer.take_results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok && results[1].ok);
    EXPECT_TRUE(writer.take_results().empty());
}

TEST(ProgressWriterTest, EndingWritesWhatIsStillWaiting) {
    GatedStore store;
    store.open = false;
    {
        ProgressWriter writer(store, "p.cfg", true);
        writer.submit(coins(1));
        store.wait_entered(1);
        writer.submit(coins(9));
        store.release();
    }
    ASSERT_EQ(store.saves.size(), 2u);
    EXPECT_EQ(store.saves[1], "p.cfg:" + coins(9).serialize());
}

TEST(ProgressWriterTest, TheSynchronousWriterWritesOnTheSpotAndSaysWhyOncePerCause) {
    GatedStore store;
    ProgressWriter writer(store, "p.cfg", false);
    EXPECT_FALSE(writer.background());
    writer.submit(coins(5));
    ASSERT_EQ(store.saves.size(), 1u);
    store.fail = true;
    writer.submit(coins(6));
    writer.submit(coins(7));
    EXPECT_EQ(store.saves.size(), 3u);
    store.fail = false;
    writer.submit(coins(8));
    store.fail = true;
    writer.submit(coins(9));
    const auto results = writer.take_results();
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[0].ok && results[0].message.empty());
    // A full disk fails every save: the console hears of it once, and again
    // only after a save went through in between.
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].message, "kwirlo: progress not saved: the disk is full");
    EXPECT_FALSE(results[2].ok);
    EXPECT_TRUE(results[2].message.empty());
    EXPECT_TRUE(results[3].ok);
    EXPECT_EQ(results[4].message, results[1].message);
}

class SaveTest : public DataDirTest {
protected:
    static std::string slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path file(const std::string& suffix = "") const { return dir / (std::string(SAVE_PATH) + suffix); }
    int console_count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : runner->platform().console_lines()) n += line.find(part) != std::string::npos;
        return n;
    }
    // The kept copies of rejected files, by name.
    std::vector<fs::path> copies() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(std::string(SAVE_PATH) + ".bad-", 0) == 0) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    int coins_on_disk() const {
        auto d = DirFileStore(dir.string()).load(SAVE_PATH);
        return d ? int(d->get_int("progress", "coins").value_or(-1)) : -1;
    }
};

TEST_F(SaveTest, SaveMomentsReachTheDiskAtTheFrameEndWithTheNewestValues) {
    Main& g = boot();
    g.coin_count = 10;
    g._save_progress(2);
    g.flush_progress();
    ASSERT_EQ(coins_on_disk(), 10);
    // Three save moments between two frames: nothing is written until the
    // frame ends, then once, with the values of the last moment.
    g.coin_count = 11;
    g._save_progress(2);
    g.coin_count = 12;
    g._save_progress(3);
    g.coin_count = 13;
    g._save_progress(4);
    g.progress_writer->wait_idle();
    EXPECT_EQ(coins_on_disk(), 10);
    runner->frame(1.0 / 60.0);
    g.progress_writer->wait_idle();
    EXPECT_EQ(coins_on_disk(), 13);
    EXPECT_EQ(DirFileStore(dir.string()).load(SAVE_PATH)->get_int("progress", "current_level"), 4);
    // A value changed after the save moment is not in the snapshot.
    g.coin_count = 14;
    g._save_progress(4);
    g.coin_count = 99;
    runner->frame(1.0 / 60.0);
    g.flush_progress();
    EXPECT_EQ(coins_on_disk(), 14);
}

TEST_F(SaveTest, QuittingWritesTheLastState) {
    Main& g = boot();
    g.coin_count = 321;
    g._save_progress(7);
    runner.reset();  // no frame in between: the game object ends here
    EXPECT_EQ(coins_on_disk(), 321);
}

TEST_F(SaveTest, EveryRejectedFileIsKeptTheNewestFiveAndTheSameDamageOnce) {
    const std::string first = "[progress]\ncoins=500\nthis line has no equals sign\n";
    std::ofstream(file(), std::ios::binary) << first;
    Main& g = boot();
    EXPECT_EQ(g.coin_count, 0);  // still a fresh start
    EXPECT_EQ(slurp(file()), first);  // nothing moved or written before a save
    std::vector<fs::path> kept = copies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                                 std::regex(R"(kwirlo_progress\.cfg\.bad-\d{4}-\d\d-\d\dT\d{6}Z(-\d+)?)")))
        << kept[0];
    EXPECT_EQ(slurp(kept[0]), first);
    EXPECT_EQ(console_count(kept[0].filename().string()), 1);
    // Left before any save, the same damage found again is the same copy.
    Main& again = boot();
    EXPECT_EQ(copies(), kept);
    EXPECT_EQ(console_count(kept[0].filename().string()), 1);
    again._save_progress(1);
    again.flush_progress();
    EXPECT_EQ(coins_on_disk(), 0);
    // A good file is never copied.
    boot();
    EXPECT_EQ(copies(), kept);
    EXPECT_EQ(console_count(".bad"), 0);
    // Six more, each damaged its own way: the newest five stay.
    std::set<std::string> later;
    for (int i = 0; i < 6; ++i) {
        const std::string bytes = "[progress]\ncoins=" + std::to_string(i) + std::string("\0\n", 2);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
        boot();
        if (i > 0) later.insert(bytes);
    }
    std::set<std::string> found;
    for (const fs::path& copy : copies()) found.insert(slurp(copy));
    EXPECT_EQ(found, later);
}

TEST_F(SaveTest, ARejectedFileTooLargeToCopyIsMovedAsideWhole) {
    const std::string huge = "[progress]\n" + std::string(MAX_STORE_FILE_BYTES, '#') + "\n";
    std::ofstream(file(), std::ios::binary) << huge;
    boot();
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(fs::file_size(copies()[0]), huge.size());
}

TEST_F(SaveTest, NonFiniteVolumeGetsTheDefault) {
    for (const char* v : {"nan", "-nan", "inf", "-inf", "infinity", "NaN"}) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << "[settings]\nvolume=" << v << "\n[progress]\ncoins=40\n";
        const Main& g = boot();
        EXPECT_EQ(g.settings_volume, 1.0) << v;
        EXPECT_EQ(g.coin_count, 40) << v;
    }
}

TEST_F(SaveTest, TemporariesOfDeadProcessesAreRemovedAtStartUpAndNothingElse) {
    const long child = testing_support::ended_process_id();
    ASSERT_GT(child, 0);
    const testing_support::OtherLivingProcess other;
    ASSERT_GT(other.id(), 0);
    const std::string dead = temporary_name(SAVE_PATH, child, 0x1234abcdu);
    // Our own id on a temporary found at start-up is an earlier process's.
    const std::string own = temporary_name(SAVE_PATH, testing_support::process_id(), 7u);
    const std::string alive = temporary_name(SAVE_PATH, other.id(), 0xdeadbeefu);
    const std::string unlike = std::string(SAVE_PATH) + ".tmp-" + std::to_string(child) + "-notours";
    for (const std::string& name : {dead, own, alive, unlike}) std::ofstream(dir / name) << "[progress]\ncoins=";
    std::ofstream(file(".tmp"), std::ios::binary) << "[progress]\ncoins=";  // an older game's
    boot();
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_FALSE(fs::exists(dir / own));
    EXPECT_FALSE(fs::exists(file(".tmp")));
    EXPECT_TRUE(fs::exists(dir / alive));  // another writer may still be making it
    EXPECT_TRUE(fs::exists(dir / unlike));
    // A folder by such a name is nobody's leftover file.
    fs::create_directory(file(".tmp"));
    fs::create_directory(dir / dead);
    boot();
    EXPECT_TRUE(fs::is_directory(file(".tmp")));
    EXPECT_TRUE(fs::is_directory(dir / dead));
}

TEST_F(SaveTest, AFailedSaveIsShownAtMostOnceInTenSeconds) {
    Main& g = boot();
    g.settings_language = "zh";
    g.current_level = 3;
    g._start_level();
    g.level_intro_active = false;
    g.flush_progress();
    // A folder in the place of the file makes every write fail.
    fs::remove(file());
    fs::create_directory(file());
    g.invalid_prompt_timer = 0.0;
    g._save_progress(3);
    g.flush_progress();
    EXPECT_EQ(g.invalid_prompt_text, "进度未保存");
    EXPECT_GT(g.invalid_prompt_timer, 0.0);
    g.invalid_prompt_timer = 0.0;
    runner->platform().advance_clock(9.0);
    g._save_progress(3);
    g.flush_progress();
    EXPECT_EQ(g.invalid_prompt_timer, 0.0);
    runner->platform().advance_clock(1.5);
    g._save_progress(3);
    g.flush_progress();
    EXPECT_GT(g.invalid_prompt_timer, 0.0);
    // On the settings panel the panel says it, in the language just chosen.
    g._return_to_start_menu();
    g.settings_active = true;
    runner->platform().advance_clock(10.5);
    g._choose_language("zh_hant");
    g.flush_progress();
    EXPECT_EQ(g.settings_notice_text, "進度未儲存");
    EXPECT_GT(g.settings_notice_until, g._now_seconds());
    // The console heard of it once, though four saves failed.
    EXPECT_EQ(console_count("progress not saved: " + file().string() + " is a folder"), 1);
    // A save that goes through again shows nothing new.
    fs::remove(file());
    runner->platform().advance_clock(20.0);
    const double shown = g.settings_notice_until;
    g._choose_language("en");
    g.flush_progress();
    EXPECT_EQ(g.settings_notice_until, shown);
}

// With no per-user folder the game plays on and writes nowhere, least of
// all into the folder it was started from.
TEST_F(SaveTest, NoUserFolderSaysSoOnceAndNeverWritesTheWorkingFolder) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    {
        HeadlessPlatform platform(540, 960, "");
        Main game(platform);
        game.startup();
        game.current_level = 2;
        game._start_level();
        game._save_progress(2);
        game.update(0.016);
        game.flush_progress();
        int said = 0;
        for (const std::string& line : platform.console_lines())
            said += line.find("progress cannot be saved") != std::string::npos;
        EXPECT_EQ(said, 1);
        EXPECT_FALSE(game.menu_active);
    }
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(dir));
}

// Nothing kept: the start menu says so from start-up on, in the language
// it shows, and the first save moment says it once more on the prompt line
// when play begins. Another tab that keeps the progress has its own line.
TEST_F(SaveTest, NothingKeptIsSaidOnTheMenuAndAtTheFirstSave) {
    HeadlessPlatform platform(540, 960, "");
    Main game(platform);
    game.startup();
    EXPECT_EQ(game._menu_notice(), "Progress not saved");
    game.settings_language = "zh_hant";
    EXPECT_EQ(game._menu_notice(), "進度未儲存");
    game.menu_active = false;
    game.current_level = 1;
    game._save_progress(1);
    game._start_level();
    game.update(0.016);
    ASSERT_TRUE(game.level_intro_active);
    EXPECT_EQ(game.prompt_text, "");
    game.level_intro_active = false;
    game.update(0.016);
    EXPECT_EQ(game.prompt_text, "進度未儲存");
    // Said once: the next save moment leaves the prompt to play.
    game.invalid_prompt_timer = 0.0;
    game._save_progress(1);
    game.update(0.016);
    EXPECT_NE(game.prompt_text, "進度未儲存");

    Main& other = boot();
    EXPECT_EQ(other._menu_notice(), "");
    other.progress_not_kept(Main::ProgressLoss::OtherTab);
    other.progress_not_kept(Main::ProgressLoss::NoStorage);
    EXPECT_EQ(other._menu_notice(), "The game is open in another tab: progress here is not saved");
}

TEST(UserDataDir, NoHomeOrAnUnusableOneGivesNoFolderAndAReason) {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_home = home ? home : "", saved_xdg = xdg ? xdg : "";
    testing_support::unset_env("XDG_DATA_HOME");
    for (const char* value : {static_cast<const char*>(nullptr), "/dev/null"}) {
        if (value) testing_support::set_env("HOME", value);
        else testing_support::unset_env("HOME");
        std::string why;
        EXPECT_EQ(default_user_data_dir(&why), "") << (value ? value : "unset");
        EXPECT_FALSE(why.empty());
        DirFileStore store(default_user_data_dir(&why), why);
        EXPECT_FALSE(store.usable());
        EXPECT_FALSE(store.save(SAVE_PATH, IniData{}));
    }
    if (home) testing_support::set_env("HOME", saved_home.c_str());
    if (xdg) testing_support::set_env("XDG_DATA_HOME", saved_xdg.c_str());
}

// The XDG rules: an empty XDG_DATA_HOME is unset, and a relative one or a
// relative HOME is ignored, so neither "/" nor the working folder is used.
TEST(UserDataDir, FollowsTheXdgRulesForEmptyAndRelativeValues) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;  // "" for none
    };
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/kwirlo"},
        {"/x/data/", "/h", "/x/data/kwirlo"},
        {nullptr, "/h", "/h/.local/share/kwirlo"},
        {"", "/h", "/h/.local/share/kwirlo"},
        {"data", "/h", "/h/.local/share/kwirlo"},
        {"./data", "/h/", "/h/.local/share/kwirlo"},
        {"", "", ""},
        {"", nullptr, ""},
        {nullptr, "home", ""},
        {"data", "home", ""},
        {"/", "/h", "/kwirlo"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(xdg_user_data_dir(c.xdg, c.home, why), c.folder)
            << (c.xdg ? c.xdg : "unset") << " / " << (c.home ? c.home : "unset");
        EXPECT_EQ(why.empty(), *c.folder != '\0');
    }
}

TEST(UserDataDir, AnEmptyXdgDataHomeGivesTheDefaultUnderHome) {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_home = home ? home : "", saved_xdg = xdg ? xdg : "";
    const fs::path fake_home = fs::temp_directory_path() / ("kwirlo_home_" + std::to_string(testing_support::process_id()));
    fs::remove_all(fake_home);
    testing_support::set_env("HOME", fake_home.string().c_str());
    testing_support::set_env("XDG_DATA_HOME", "");
    std::string why;
    const std::string folder = default_user_data_dir(&why);
    if (home) testing_support::set_env("HOME", saved_home.c_str());
    else testing_support::unset_env("HOME");
    if (xdg) testing_support::set_env("XDG_DATA_HOME", saved_xdg.c_str());
    else testing_support::unset_env("XDG_DATA_HOME");
    EXPECT_EQ(folder, (fake_home / ".local/share/kwirlo").string()) << why;
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(fake_home);
}

// A damaged file is told once on the start menu, in the language of the
// moment, and goes after a while.
TEST(DamagedFileNotice, ShowsOnTheStartMenuInTheCurrentLanguageThenGoes) {
    const fs::path dir = fs::temp_directory_path() / ("kwirlo_notice_" + std::to_string(testing_support::process_id()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string english = "Progress file was damaged - a copy was kept.";
    auto shown = [](RecordingPlatform& p, Main& g) {
        p.recorder.texts.clear();
        g.draw();
        std::vector<std::string> out;
        for (const DrawnText& t : p.recorder.texts) out.push_back(t.text);
        return out;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    {
        RecordingPlatform p(540, 960, dir.string());
        Main g(p);
        g.startup();
        EXPECT_FALSE(has(shown(p, g), english));  // no file, nothing to tell
    }
    std::ofstream(dir / SAVE_PATH) << "[progress]\ncoins=300\nbroken\n";
    {
        RecordingPlatform p(540, 960, dir.string());
        Main g(p);
        g.startup();
        ASSERT_TRUE(g.menu_active);
        EXPECT_TRUE(has(shown(p, g), english));
        g._choose_language("zh_hant");
        EXPECT_TRUE(has(shown(p, g), "進度文本已毀，已另存。"));
        p.advance_clock(9.0);
        EXPECT_FALSE(has(shown(p, g), "進度文本已毀，已另存。"));
    }
    {
        // The file the language change saved is good: nothing more to tell.
        RecordingPlatform p(540, 960, dir.string());
        Main g(p);
        g.startup();
        EXPECT_EQ(g.settings_language, "zh_hant");
        EXPECT_TRUE(g.start_menu_notice.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kw
