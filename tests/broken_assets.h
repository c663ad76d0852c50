// SPDX-License-Identifier: MIT
// A data folder in a temporary directory that mirrors the game's assets by
// symbolic links, so a test can break a few files without copying 11 MB
// (copies on Windows, where a link needs rights a player does not have).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "portable.h"

namespace kw::testing_support {

class MirroredAssets {
public:
    // Mirrors under `root`/`subdir` (empty: `root` itself).
    explicit MirroredAssets(const std::string& name, const std::string& subdir = "")
        : root_(std::filesystem::temp_directory_path() /
                ("kwirlo_" + name + "_" + std::to_string(process_id()))) {
        namespace fs = std::filesystem;
        fs::remove_all(root_);
        data_ = subdir.empty() ? root_ : root_ / subdir;
        const fs::path source = fs::path(KWIRLO_SOURCE_DATA_DIR) / "assets";
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            const fs::path to = data_ / "assets" / fs::relative(entry.path(), source);
            if (entry.is_directory()) fs::create_directories(to);
#ifdef _WIN32
            else fs::copy_file(entry.path(), to);
#else
            else fs::create_symlink(entry.path(), to);
#endif
        }
    }
    ~MirroredAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    MirroredAssets(const MirroredAssets&) = delete;
    MirroredAssets& operator=(const MirroredAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string data_dir() const { return sys::utf8_path(data_); }
    std::filesystem::path file(const std::string& asset) const { return data_ / asset; }

    void remove(const std::string& asset) const { std::filesystem::remove(file(asset)); }
    void make_directory(const std::string& asset) const {
        remove(asset);
        std::filesystem::create_directories(file(asset) / "inside");
    }
    void write(const std::string& asset, const std::string& bytes) const {
        remove(asset);
        std::ofstream(file(asset), std::ios::binary) << bytes;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path data_;
};

}  // namespace kw::testing_support
