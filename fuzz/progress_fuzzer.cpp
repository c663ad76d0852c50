// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as the progress file the game reads at start-up.
// The loader must never crash, and whatever it makes of the bytes must be a
// state the game can hold. The store's own reading must also give back what
// it accepted when its text is written and read again.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "shell/main.h"

namespace {

using kw::IniData;
using kw::Main;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "progress fuzzer: %s\n", what);
    std::abort();
}

// The folder's store without the copies of rejected files: each copy is
// written and flushed to the disk, which would slow the run to a crawl, and
// keeping copies is the store's own business, tested on its own.
class LoaderOnlyStore : public kw::DirFileStore {
public:
    using kw::DirFileStore::DirFileStore;
    std::optional<std::string> keep_rejected(const std::string&, std::string& why) override {
        why = "no copies while fuzzing";
        return std::nullopt;
    }
};

class FuzzPlatform : public kw::HeadlessPlatform {
public:
    explicit FuzzPlatform(const std::string& dir) : kw::HeadlessPlatform(64, 64, dir), store_(dir) {}
    kw::FileStore& file_store() override { return store_; }

private:
    LoaderOnlyStore store_;
};

// One small headless platform over a folder of its own, for the whole run.
struct Fixture {
    std::string dir;
    std::unique_ptr<FuzzPlatform> platform;

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwirlo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("no temporary folder");
        dir = pattern;
        platform = std::make_unique<FuzzPlatform>(dir);
    }
    ~Fixture() {
        platform.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void check_loaded(const Main& g) {
    if (g.current_level < 1 || g.current_level > kw::LEVEL_COUNT) fail("current level out of range");
    if (g.highest_level < g.current_level || g.highest_level > kw::LEVEL_COUNT) fail("highest level out of range");
    if (g.coin_count < 0) fail("coins below 0");
    if (g.aimer_charges < 0 || g.aimer_charges > kw::AIMER_CHARGE_COUNT) fail("aimer charges out of range");
    if (g.aimer_armed != (g.aimer_charges > 0)) fail("aimer armed without charges, or charges unarmed");
    if (g.settings_language != "en" && g.settings_language != "zh" && g.settings_language != "zh_hant")
        fail("unknown language kept");
    if (!std::isfinite(g.settings_volume) || g.settings_volume < 0.0 || g.settings_volume > 1.0)
        fail("volume not in 0..1");
}

void check_round_trip(const std::string& text) {
    const std::optional<IniData> first = IniData::parse(text);
    if (!first) return;
    const std::optional<IniData> again = IniData::parse(first->serialize());
    if (!again) fail("the store cannot read back what it wrote");
    if (again->sections() != first->sections()) fail("the store reads back other sections or values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(fixture.dir + "/" + kw::SAVE_PATH, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // A fresh game each time, loading as start-up does.
    Main game(*fixture.platform);
    game._load_progress();
    check_loaded(game);
    check_round_trip(bytes);
    return 0;
}
