// SPDX-License-Identifier: MIT
// The window binary's command line, and what it says about a broken install
// or a missing display, run as a user would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "broken_assets.h"
#include "command_line.h"
#include "kwirlo_version.h"
#include "platform/sdl/sdl_platform.h"
#include "portable.h"

namespace {

namespace fs = std::filesystem;
using kw::CommandLine;
using kw::testing_support::MirroredAssets;
using kw::testing_support::Outcome;

// Puts a program name in slot 0, as a real argv has, so the cases list only what a user types. The
// vector is taken by value, so the insert touches a copy, but the strings are borrowed and must
// outlive the call. No null pointer follows the last entry, so the parser has to go by the count.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "kwirlo");
    return kw::parse_command_line(int(args.size()), args.data());
}

TEST(CommandLine, ParsesWhatADesktopUserTypes) {
    using A = CommandLine::Action;
    // The rows also fix which action wins. A bad argument beats --help even when it comes second,
    // and help and version beat --check whichever side of it they stand on.
    const struct {
        std::vector<const char*> args;
        A action;
        // Empty means that neither option was given, which differs from false, an explicit
        // --windowed. The choice is kept next to another action too: "--fullscreen --bogus" is bad
        // usage and still reports true.
        std::optional<bool> fullscreen;
    } cases[] = {
        {{}, A::play, std::nullopt},
        {{"--fullscreen"}, A::play, true},
        {{"--windowed"}, A::play, false},
        {{"--fullscreen", "--windowed"}, A::play, false},  // the last word wins
        {{"--windowed", "--fullscreen"}, A::play, true},
        {{"--help"}, A::help, std::nullopt},
        {{"-h", "--check"}, A::help, std::nullopt},
        {{"--check", "--version"}, A::version, std::nullopt},
        {{"--check"}, A::check, std::nullopt},
        {{"--check", "--fullscreen"}, A::check, true},
        {{"--fullscreen", "--bogus"}, A::bad_usage, true},
        {{"--help", "-x"}, A::bad_usage, std::nullopt},
        {{"level5"}, A::bad_usage, std::nullopt},
        {{"--Help"}, A::bad_usage, std::nullopt},
        {{"--check="}, A::bad_usage, std::nullopt},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parse(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.action, c.action) << shown;
        EXPECT_EQ(cl.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(cl.error.empty(), c.action != A::bad_usage) << shown;
    }
    EXPECT_EQ(parse({"--bogus"}).error, "unknown option --bogus");
    EXPECT_EQ(parse({"level5"}).error, "unexpected argument level5");
    // A pasted megabyte is not echoed whole.
    const std::string huge = "--" + std::string(1 << 20, 'x');
    // The argument is 2 + 1048576 = 1048578 characters long, so a message under 200 must have cut
    // it.
    EXPECT_LT(parse({huge.c_str()}).error.size(), 200u);
}

TEST(CommandLine, OnlyTheDriversThatShowNothingNeedAskingFor) {
    // Only "offscreen" and "dummy" count as showing nothing, and naming one in the request turns
    // that round. The request is a comma-separated list compared by whole entries without regard
    // to case: "x11,offscreen" and "DUMMY" match, "offscreenx" does not. A null driver counts as
    // showing.
    const struct {
        const char* driver;
        const char* asked;
        bool shows;
    } cases[] = {
        {"x11", nullptr, true},          {"wayland", "", true},           {"KMSDRM", nullptr, true},
        {"offscreen", nullptr, false},   {"dummy", nullptr, false},       {"dummy", "x11", false},
        {"offscreen", "", false},        {"dummy", "dummy", true},        {"offscreen", "x11,offscreen", true},
        {"dummy", "DUMMY", true},        {"offscreen", "offscreenx", false}, {nullptr, nullptr, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kw::video_driver_shows_a_window(c.driver, c.asked), c.shows)
            << (c.driver ? c.driver : "(null)") << " asked " << (c.asked ? c.asked : "(null)");
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none. Blank
// lines in between are kept, so they count in the size checks.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The binary as installed: <root>/games/kwirlo with its assets in
// <root>/share/games/kwirlo, the only place it may look (on Windows, the
// game's folder with kwirlo.exe beside its assets).
class InstalledBinary : public ::testing::Test {
protected:
    InstalledBinary() : assets_("cli", KWIRLO_INSTALL_DATADIR) {
        // The folder must exist before the copy, and copy_file throws if the binary is already
        // there, so the root has to start without one.
        fs::create_directories(assets_.root() / KWIRLO_INSTALL_BINDIR);
        binary_ = assets_.root() / KWIRLO_INSTALL_BINDIR / fs::path(KWIRLO_GAME_PATH).filename();
        fs::copy_file(KWIRLO_GAME_PATH, binary_);
    }
    // One string may hold several arguments, as "--frobnicate --help" does, and an empty one
    // starts the game itself. HOME points at the test's own root, quoted because a path may hold
    // spaces.
    Outcome kwirlo(const std::string& args) {
        // No display and no video driver asked for: the game must not open
        // a window on the machine that runs the tests.
        const std::string env = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" +
                                kw::testing_support::shell_word(assets_.root());
        return kw::testing_support::run_program(binary_, args, assets_.root(), env);
    }
    MirroredAssets assets_;
    fs::path binary_;
};

TEST_F(InstalledBinary, HelpVersionAndBadUsage) {
    const Outcome help = kwirlo("--help");
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(help.out.rfind(kw::usage_line() + "\n", 0), 0u);
    for (const char* option : {"--fullscreen", "--windowed", "--check", "--version", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.err.empty()) << help.err;

    const Outcome version = kwirlo("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("kwirlo ") + kw::KWIRLO_VERSION + "\n");

    // The valid --help after the unknown option does not rescue the call. Status 2 sets bad usage
    // apart from the 1 of a broken install or a missing display.
    const Outcome bad = kwirlo("--frobnicate --help");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(lines_of(bad.err), (std::vector<std::string>{"kwirlo: unknown option --frobnicate", kw::usage_line()}));
}

TEST_F(InstalledBinary, CheckFindsTheInstalledAssetsAndNamesWhatIsBroken) {
    // A silent pass first shows that the lines further down come from the damage done below.
    const Outcome intact = kwirlo("--check");
    EXPECT_EQ(intact.status, 0) << intact.out;
    EXPECT_TRUE(intact.out.empty()) << intact.out;

    // Three kinds of damage: a file gone, a directory where a file belongs, and contents that do
    // not decode. The directory must be reported as missing, so a path that merely exists is not
    // enough.
    assets_.remove("assets/ui/trinity.png");
    assets_.make_directory("assets/fonts/fusion_pixel.otf");
    assets_.write("assets/audio/praise/zh_niu.ogg", "OggS, then nothing a decoder could use");
    const Outcome broken = kwirlo("--check");
    EXPECT_EQ(broken.status, 1);
    const auto lines = lines_of(broken.out);
    // Stops here on a wrong count, since the checks below index the lines. They come in path order
    // (audio, fonts, ui), not in the order of the damage.
    ASSERT_EQ(lines.size(), 3u) << broken.out;
    EXPECT_EQ(lines[0].rfind("kwirlo: cannot decode asset assets/audio/praise/zh_niu.ogg: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "kwirlo: missing asset assets/fonts/fusion_pixel.otf");
    EXPECT_EQ(lines[2], "kwirlo: missing asset assets/ui/trinity.png");

#ifndef _WIN32
    // Start-up tells the same list on the console before it looks for a
    // display (there is none here, so it then stops). Windows always has one.
    const Outcome start = kwirlo("");
    EXPECT_EQ(start.status, 1);
    // The check wrote this list to standard output, while start-up writes it to standard error
    // with the display message last.
    std::vector<std::string> expected = lines;
    expected.push_back("kwirlo: no display found (is DISPLAY set?)");
    std::vector<std::string> said;
    // Other text on standard error is passed over; the game's own lines must match in number,
    // wording and order.
    for (const std::string& l : lines_of(start.err))
        if (l.rfind("kwirlo: ", 0) == 0) said.push_back(l);
    EXPECT_EQ(said, expected) << start.err;
#endif
}

TEST_F(InstalledBinary, NoDisplayIsOneClearLineAndExitStatusOne) {
    const Outcome r = kwirlo("--windowed");
    EXPECT_EQ(r.status, 1);
    // The newline in the search text makes sure that the message ends its line there.
    EXPECT_NE(r.err.find("kwirlo: no display found (is DISPLAY set?)\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

}  // namespace
