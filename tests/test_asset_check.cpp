// SPDX-License-Identifier: MIT
// A broken install: files that are missing, folders or devices where files
// should be, files their decoder refuses. Each is reported once and treated
// as missing, and the game still starts and draws.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "broken_assets.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/asset_files.h"
#include "platform/sdl/data_dir.h"
#include "platform/sdl/sdl_audio.h"
#include "portable.h"
#include "shell/asset_list.h"
#include "shell/main.h"

namespace {

namespace fs = std::filesystem;
using kw::testing_support::MirroredAssets;

TEST(AssetFiles, OnlyRegularFilesOfSaneSizeCount) {
    const fs::path dir = fs::temp_directory_path() / ("kwirlo_asset_kinds_" + std::to_string(kw::testing_support::process_id()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.otf");
    std::ofstream(dir / "good.png") << "x";
    std::ofstream(dir / "empty.png");
    // Sparse: takes no room on the disk, but says it is 1 byte too large.
    std::ofstream(dir / "huge.ogg").close();
    fs::resize_file(dir / "huge.ogg", kw::MAX_ASSET_BYTES + 1);
    std::ofstream(dir / "largest.ogg").close();
    fs::resize_file(dir / "largest.ogg", kw::MAX_ASSET_BYTES);

    struct Case {
        std::string file;
        bool asset;
    };
    std::vector<Case> cases = {
        {(dir / "good.png").string(), true},      {(dir / "largest.ogg").string(), true},
        {(dir / "empty.png").string(), false},    {(dir / "folder.otf").string(), false},
        {(dir / "huge.ogg").string(), false},     {(dir / "absent.png").string(), false},
    };
#ifndef _WIN32
    // Links, pipes and devices in a folder are POSIX's alone.
    fs::create_symlink(dir / "good.png", dir / "link.png");
    fs::create_symlink(dir / "nowhere.png", dir / "dangling.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.ogg").c_str(), 0600), 0);
    cases.insert(cases.end(), {{(dir / "link.png").string(), true},
                               {(dir / "dangling.png").string(), false},
                               {(dir / "pipe.ogg").string(), false},
                               {"/dev/zero", false}});
#endif
    for (const auto& c : cases) {
        EXPECT_EQ(kw::is_asset_file(c.file), c.asset) << c.file;
        EXPECT_EQ(kw::read_asset_file(c.file).has_value(), c.asset) << c.file;
    }
    EXPECT_EQ(*kw::read_asset_file((dir / "good.png").string()), std::vector<char>{'x'});
    fs::remove_all(dir);
}

// Folders, empty files and noise where a font, images and sounds should be.
void break_some_assets(const MirroredAssets& broken) {
    broken.make_directory("assets/fonts/fusion_pixel.otf");
    broken.remove("assets/audio/victory.ogg");
    broken.write("assets/audio/sfx/sfx_charging.mp3", "");
    broken.write("assets/ui/card.png", "\x89PNG\r\n\x1a\n but nothing after the signature");
    broken.write("assets/audio/menu_bgm.ogg", "OggS and then noise");
    broken.write("assets/audio/sfx/sfx_meow_loop.mp3", std::string(4000, '\x55'));
}

TEST(AssetCheck, ListsEachMissingOrUndecodableAssetOnce) {
    const std::vector<std::string> all = kw::game_asset_paths();
    {
        MirroredAssets intact("check_intact");
        EXPECT_TRUE(kw::check_assets(intact.data_dir(), all).empty());
    }
    MirroredAssets broken("check_broken");
    break_some_assets(broken);

    const auto problems = kw::check_assets(broken.data_dir(), all);
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(kw::asset_problem_line(p));
    const struct {
        std::string path;
        bool missing;
    } expected[] = {
        {"assets/audio/menu_bgm.ogg", false},         {"assets/audio/sfx/sfx_charging.mp3", true},
        {"assets/audio/sfx/sfx_meow_loop.mp3", false}, {"assets/audio/victory.ogg", true},
        {"assets/fonts/fusion_pixel.otf", true},      {"assets/ui/card.png", false},
    };
    ASSERT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].path, expected[i].path);
        EXPECT_EQ(problems[i].missing, expected[i].missing) << problems[i].path;
        const std::string& line = lines[i];
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.rfind(expected[i].missing ? "kwirlo: missing asset " + expected[i].path
                                                 : "kwirlo: cannot decode asset " + expected[i].path + ": ",
                             0),
                  0u)
            << line;
    }
}

// The start-up report, made beside the running game, is the same list,
// told once: with the sounds looked at through a silent mixer of its own
// (the game has no sound) and through the game's open mixer. Quitting while
// it is still at work tells nothing rather than part of the list.
TEST(AssetCheck, CheckBesideTheGameReportsTheSameListOnce) {
    const std::vector<std::string> all = kw::game_asset_paths();
    MirroredAssets broken("check_beside");
    break_some_assets(broken);
    const auto expected = kw::check_assets(broken.data_dir(), all);
    ASSERT_FALSE(expected.empty());
    for (const bool game_has_sound : {false, true}) {
        SCOPED_TRACE(game_has_sound ? "game's mixer" : "silent mixer");
        std::unique_ptr<kw::SdlAudio> game_audio;
        if (game_has_sound) {
            game_audio = std::make_unique<kw::SdlAudio>(kw::find_data_dir());
            if (!game_audio->ok()) GTEST_SKIP() << "no audio device: " << game_audio->error();
        }
        int reports = 0;
        std::vector<kw::AssetProblem> told;
        {
            kw::BackgroundAssetCheck check(broken.data_dir(), all, [&](const std::vector<kw::AssetProblem>& p) {
                ++reports;
                told = p;
            });
            check.wait();
        }
        EXPECT_EQ(reports, 1);
        ASSERT_EQ(told.size(), expected.size());
        for (std::size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(kw::asset_problem_line(told[i]), kw::asset_problem_line(expected[i]));

        // What the game decoded itself is not looked at again.
        told.clear();
        {
            kw::BackgroundAssetCheck check(broken.data_dir(), all,
                                           [&](const std::vector<kw::AssetProblem>& p) { told = p; });
            check.start({"assets/ui/card.png"});
            check.wait();
        }
        EXPECT_EQ(told.size(), expected.size() - 1);
        for (const auto& problem : told) EXPECT_NE(problem.path, "assets/ui/card.png");

        std::size_t cut_short_size = 0;
        reports = 0;
        {
            kw::BackgroundAssetCheck quit(broken.data_dir(), all, [&](const std::vector<kw::AssetProblem>& p) {
                ++reports;
                cut_short_size = p.size();
            });
            quit.start();
        }
        EXPECT_LE(reports, 1);
        if (reports == 1) {
            EXPECT_EQ(cut_short_size, expected.size());
        }
    }
}

// Every path the code names is on the checked list, so a new asset cannot
// go unchecked; and each entry is a shipped file.
TEST(AssetCheck, ListCoversEveryAssetTheGameNames) {
    const std::vector<std::string> list = kw::game_asset_paths();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    const fs::path root = KWIRLO_SOURCE_DATA_DIR;
    for (const std::string& p : list) EXPECT_TRUE(fs::is_regular_file(root / p)) << p;
    const std::regex literal("\"(assets/[^\"%]+)\"");
    for (const char* folder : {"src", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
                EXPECT_TRUE(std::binary_search(list.begin(), list.end(), (*it)[1].str()))
                    << (*it)[1].str() << " named in " << entry.path();
        }
    }
}

// A folder where the font should be once aborted the game (its "size" went
// into an allocation); now the text is simply not drawn, the rest is.
TEST(AssetCheck, GameStartsAndDrawsWithAFolderForAFontAndAnImage) {
    MirroredAssets broken("draw_broken");
    broken.make_directory("assets/fonts/fusion_pixel.otf");
    broken.make_directory("assets/ui/menu_background.png");
    broken.make_directory("assets/audio/menu_bgm.ogg");
    const fs::path user = broken.root() / "user";
    kw::HeadlessPlatform platform(540, 960, user.string(), broken.data_dir());
    ASSERT_TRUE(platform.ok());
    kw::Main game(platform);
    game.startup();
    game.update(0.016);
    platform.draw_frame(game);
    EXPECT_EQ(platform.canvas().text_width(game.pixel_font, "CONTINUE", 24), 0.0);
    EXPECT_EQ(platform.canvas().load_texture("assets/ui/menu_background.png"), nullptr);
    EXPECT_NE(platform.canvas().load_texture("assets/ui/menu_logo.png"), nullptr);
    EXPECT_TRUE(game.menu_active);
}

}  // namespace
