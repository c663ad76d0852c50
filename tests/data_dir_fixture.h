// SPDX-License-Identifier: MIT
// A test that starts the game over a progress folder of its own, as the
// window would at launch, and removes the folder afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "portable.h"
#include "probe_runner.h"

namespace kw {

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("kwirlo_data_" + std::to_string(kw::testing_support::process_id()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        runner.reset();
        std::filesystem::remove_all(dir);
    }

    // Starts the game over the folder; a second call is a restart.
    Main& boot() {
        runner.reset();
        ProbeOptions options;
        options.data_dir = dir.string();
        runner = std::make_unique<ProbeRunner>(options);
        return runner->game();
    }

    std::filesystem::path dir;
    std::unique_ptr<ProbeRunner> runner;
};

}  // namespace kw
