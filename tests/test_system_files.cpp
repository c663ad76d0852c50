// SPDX-License-Identifier: MIT
// Paths as the game speaks them (UTF-8) on either system: folders with
// Chinese names, whole paths, separators, the progress store inside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dir_file_store.h"
#include "platform/system_files.h"
#include "portable.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

TEST(SystemFiles, WholePathsAreToldFromRelativeOnes) {
    const struct {
        const char* path;
        bool whole;
    } shared[] = {
        {"/home/player/kwirlo", true}, {"assets/ui/card.png", false}, {"", false}, {"kwirlo_progress.cfg", false},
    };
    for (const auto& c : shared) EXPECT_EQ(sys::is_whole_path(c.path), c.whole) << c.path;
#ifdef _WIN32
    for (const char* whole : {"C:\\Games\\Kwirlo", "c:/games", "\\\\server\\share\\kwirlo", "\\kwirlo"})
        EXPECT_TRUE(sys::is_whole_path(whole)) << whole;
    for (const char* relative : {"C:kwirlo", "assets\\ui\\card.png", "1:\\x"})
        EXPECT_FALSE(sys::is_whole_path(relative)) << relative;
    EXPECT_TRUE(sys::is_separator('\\'));
#else
    EXPECT_FALSE(sys::is_whole_path("C:\\Games\\Kwirlo"));  // a file name like any other here
    EXPECT_FALSE(sys::is_separator('\\'));
#endif
    EXPECT_TRUE(sys::is_separator('/'));
}

// The names a player in China gives folders: the game's own folder and the
// data folder both work, and what is saved reads back unchanged, with "\n"
// line ends on either system.
TEST(SystemFiles, FoldersWithChineseNamesHoldTheProgress) {
    const std::string base = sys::make_temp_dir("kwirlo-paths-");
    ASSERT_FALSE(base.empty());
    ASSERT_TRUE(fs::is_directory(sys::fs_path(base)));
    const std::string dir = base + sys::SEPARATOR + "游戏" + sys::SEPARATOR + "进度";
    // Round trip through std::filesystem, which is where a narrow path is
    // read in the wrong code page on Windows.
    EXPECT_EQ(sys::utf8_path(sys::fs_path(dir)), dir);
    EXPECT_EQ(sys::utf8_path(sys::fs_path(dir).filename()), "进度");

    DirFileStore store(dir + sys::SEPARATOR);  // SDL's folders end in a separator
    EXPECT_EQ(store.data_dir(), dir);
    IniData data;
    data.set_int("progress", "current_level", 7);
    data.set_text("settings", "language", "zh");
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", data));
    const fs::path file = sys::fs_path(dir) / "kwirlo_progress.cfg";
    ASSERT_TRUE(fs::is_regular_file(file));
    const std::string bytes = testing_support::slurp(file);
    EXPECT_EQ(bytes, data.serialize());
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    const auto back = store.load("kwirlo_progress.cfg");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_int("progress", "current_level"), 7);
    // A second save replaces the first (rename() on Windows would refuse).
    data.set_int("progress", "current_level", 9);
    ASSERT_TRUE(store.save("kwirlo_progress.cfg", data));
    EXPECT_EQ(store.load("kwirlo_progress.cfg")->get_int("progress", "current_level"), 9);

    // A stream opened by its UTF-8 name lands in the same folder.
    std::FILE* f = sys::open_stream(dir + sys::SEPARATOR + "声音.wav", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb\n", f);
    std::fclose(f);
    EXPECT_EQ(testing_support::slurp(sys::fs_path(dir) / sys::fs_path("声音.wav")), "a\nb\n");

    std::error_code ec;
    fs::remove_all(sys::fs_path(base), ec);
}

}  // namespace
}  // namespace kw
