// SPDX-License-Identifier: MIT
// The probe's own input: every bad line or option is one short line on the
// error stream and exit status 2; nothing out of range is bent to fit.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dir_file_store.h"
#include "probe_numbers.h"
#include "portable.h"
#include "probe_runner.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// Feeds bad and borderline input to the probe in two ways: in this process, through
// ProbeRunner::run_script and parse_probe_number, and as a real program started with arguments or
// through pipes. The checks rest on exit status, error text and what the run left behind in the
// game or on disk. The fixture gives its tests a folder named after the process and a one-frame
// script, and clears both away afterwards. The signal test builds its own pipes, because it has to
// keep the probe's input open while the signal arrives.
std::size_t line_count(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(ProbeInput, EveryBadLineIsOneShortErrorNamingItAndExitTwo) {
    struct Case {
        std::string line;
        const char* reason;
    };
    // 50u << 20 is 52,428,800 characters, so this line has to be refused for its length while the
    // error text still stays under 400 characters.
    const std::string huge_line = "frame " + std::string(50u << 20, 'x');
    // The reason tells a wrong form from a wrong size: 1e20 is no whole number for a seed, while
    // 18446744073709551616 is well formed but one past the largest 64-bit value. The explicit
    // length 12 keeps the NUL inside the string: 7 characters, the NUL, then 4 more.
    const Case cases[] = {
        {"frame 0.016 99999999999999999999", "out of range"},
        {"frame 0.016 100001", "out of range"},
        {"frame -0.5", "out of range"},
        {"frame 0x10", "not a number"},
        {"frame inf", "not a number"},
        {"frame nan", "not a number"},
        {"frame 1e999", "out of range"},
        {"seed 1e20", "not a whole number"},
        {"seed -5", "out of range"},
        {"seed 18446744073709551616", "out of range"},
        {std::string("level 1\0junk", 12), "control byte"},
        {"level 0", "out of range"},
        {"level 2.0", "not a whole number"},
        {"coins 2000000001", "out of range"},
        {"press 1e400 5", "out of range"},
        {"size 8193 100", "out of range"},
        {"ball target red 1 2 3 4 -1", "out of range"},
        {"sound coin_chime 1e300", "not a whole number"},
        {huge_line, "longer than"},
    };
    for (const Case& c : cases) {
        ProbeRunner runner(ProbeOptions{});
        // The bad line sits between two good ones. The clock must read 0.016 afterwards; 0.032
        // would mean the third line ran as well.
        std::istringstream in("frame 0.016\n" + c.line + "\nframe 0.016\n");
        std::ostringstream out, err;
        EXPECT_EQ(runner.run_script(in, out, err), 2) << c.line.substr(0, 60);
        const std::string e = err.str();
        EXPECT_EQ(line_count(e), 1u) << e;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(e.rfind("kwirlo-probe: line 2: ", 0), 0u) << e;
        EXPECT_NE(e.find(c.reason), std::string::npos) << e;
        // The line is named, never echoed whole (nor its control bytes raw).
        EXPECT_LT(e.size(), 400u) << e.substr(0, 400);
        // The search is for a NUL character; a "\0" literal would count as an empty string and be
        // found at once.
        EXPECT_EQ(e.find('\0'), std::string::npos);
        // The bad line did nothing and the script stopped there.
        EXPECT_DOUBLE_EQ(runner.platform().clock_seconds(), 0.016);
    }
}

TEST(ProbeInput, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    ProbeRunner runner(ProbeOptions{});
    // One runner takes all the lines, so a single refusal turns the status to 2. The seed
    // 18446744073709551615 is 2^64 - 1, the largest that fits.
    std::istringstream in("seed 18446744073709551615\nseed 0\nframe 0 0\nframe 3600\nlevel 30\ncoins 2000000000\n"
                          "size 1 1\nsize 8192 8192\nsize 540 960\npress -1e300 1e300\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.run_script(in, out, err), 0) << err.str();
    EXPECT_EQ(runner.game().current_level, 30);
    EXPECT_EQ(runner.game().coin_count, 2000000000);
}

TEST(ProbeInput, TheReaderRefusesWhatStrtodWouldBend) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // strtod would skip the leading space, accept the plus sign and the hex form, and stop quietly
    // before a trailing space or a bare e. 101 is well formed but over the limit of 100, which 1e2
    // just meets.
    for (const Case& c : {Case{"1.5", true, 1.5}, Case{"-2", true, -2.0}, Case{"1e2", true, 100.0},
                          Case{" 1", false, 0}, Case{"1 ", false, 0}, Case{"+1", false, 0}, Case{"0x1p3", false, 0},
                          Case{"", false, 0}, Case{"1e", false, 0}, Case{"101", false, 0}}) {
        std::string error;
        const auto v = parse_probe_number<double>(c.text, -100.0, 100.0, error);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // EXPECT does not stop the test, so v is checked again before it is read.
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

// The options and the script file, through the real program.
class ProbeCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kwirlo-probe-cli-" + std::to_string(testing_support::process_id()));
        fs::create_directories(dir);
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // before a probe opens it.
        std::ofstream(dir / "ok.txt") << "frame 0.016\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Exit status of the probe with these arguments; its error stream in `err`.
    int probe(const std::string& args, std::string& err) {
        const testing_support::Outcome r = testing_support::run_program(KWIRLO_PROBE_PATH, args, dir);
        err = r.err;
        return r.status;
    }

    fs::path dir;
};

TEST_F(ProbeCommandLine, BadOptionsAndAFolderAsScriptAreOneLineAndExitTwo) {
    const std::string ok = " " + testing_support::shell_word(dir / "ok.txt");
    const std::string folder = " " + testing_support::shell_word(dir);
    // In 540x99999 the width is fine and the height alone is refused; the last entry has a good
    // seed and fails on its script.
    for (const std::string& args : {"--seed -5" + ok, "--seed 1e20" + ok, "--seed 0x10" + ok, "--size 0x10" + ok,
                                    "--size 540x99999" + ok, "--seed 1" + folder}) {
        std::string err;
        EXPECT_EQ(probe(args, err), 2) << args;
        EXPECT_EQ(line_count(err), 1u) << args << ": " << err;
        EXPECT_EQ(err.rfind("kwirlo-probe: ", 0), 0u) << err;
    }
    std::string err;
    // The same script with good options succeeds, which shows the refusals above came from the
    // options.
    EXPECT_EQ(probe("--seed 18446744073709551615 --size 300x500" + ok, err), 0) << err;
}

TEST_F(ProbeCommandLine, AFolderAnotherGameHoldsIsOneLineAndExitOne) {
    const fs::path data = dir / "data";
    const std::string file = "[progress]\ncoins=5\n";
    const std::string args =
        "--data-dir " + testing_support::shell_word(data) + " " + testing_support::shell_word(dir / "ok.txt");
    {
        // This process holds the lock while the probe runs in another, so the two really compete
        // for the folder. The inner block ends the hold before the second run.
        DirFileStore other((data).string());
        std::string why;
        ASSERT_EQ(other.lock_for(SAVE_PATH, why), os::ExclusiveLock::Outcome::Held) << why;
        std::ofstream(data / SAVE_PATH) << file;
        std::string err;
        EXPECT_EQ(probe(args + " --seed 2", err), 1);
        EXPECT_EQ(line_count(err), 1u) << err;
        EXPECT_NE(err.find("in use by another running game"), std::string::npos) << err;
        std::ifstream in(data / SAVE_PATH);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), file);
    }
    std::string err;
    EXPECT_EQ(probe(args, err), 0) << err;  // the lock went with its holder
}

#ifndef _WIN32
// SIGTERM and SIGINT end the probe at once, whether it waits for its script
// or runs a long line of frames, and leave no temporary file behind. (POSIX
// alone: Windows sends no signals to another process.)
TEST_F(ProbeCommandLine, TermAndIntEndItAtOnce) {
    const fs::path data = dir / "signals";
    for (const int sig : {SIGTERM, SIGINT}) {
        for (const bool in_frames : {false, true}) {
            int in[2], out[2];
            ASSERT_EQ(::pipe(in), 0);
            ASSERT_EQ(::pipe(out), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::dup2(in[0], 0);
                ::dup2(out[1], 1);
                ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
                ::execl(KWIRLO_PROBE_PATH, "kwirlo-probe", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(in[0]);
            ::close(out[1]);
            std::string script = "level 3\ndump\n";
            if (in_frames) script += "frame 0.02 100000\n";
            ASSERT_EQ(::write(in[1], script.data(), script.size()), ssize_t(script.size()));
            // The dump's line says the game runs; the input stays open.
            char c = 0;
            // The parent has closed its copy of the write end, so if the child dies early read
            // returns 0 and the loop ends instead of blocking.
            while (::read(out[0], &c, 1) == 1 && c != '\n') {
            }
            ::kill(pid, sig);
            int status = 0;
            bool ended = false;
            // At most 400 waits of 50 ms, about 20 seconds. The input is closed after this loop,
            // since closing it sooner could let the probe end by itself.
            for (int i = 0; i < 400 && !ended; ++i) {
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!ended) ::usleep(50000);
            }
            if (!ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
            ::close(in[1]);
            ::close(out[0]);
            EXPECT_TRUE(ended) << "signal " << sig << (in_frames ? " in frames" : " waiting");
            // The status must show death by the signal itself; a handler that called exit would
            // fail here.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            for (const auto& entry : fs::directory_iterator(data))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
            EXPECT_TRUE(DirFileStore(data.string()).load(SAVE_PATH).has_value());
        }
    }
}
#endif

}  // namespace
}  // namespace kw
