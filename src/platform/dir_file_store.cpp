// SPDX-License-Identifier: MIT
// Progress files in one folder, replaced atomically.
//
// Every write goes to a temporary of its own (created exclusively, named
// with the process id and a random part), is flushed, and is renamed over
// the file: two writers can never mix their bytes, and a kill at any moment
// leaves either the old file or the new one. A progress file that is a
// symbolic link is replaced where the link ends, so the link stays.
#include "platform/dir_file_store.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/system_files.h"

namespace kw {

namespace {

// A name is one plain file in the folder, never a path out of it.
bool valid_name(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return false;
    for (char c : name)
        if (sys::is_separator(c) || c == ':') return false;  // ':' names a drive or a stream on Windows
    return true;
}

// Where the last separator of `path` is ('/', and '\\' on Windows).
std::size_t last_separator(const std::string& path) {
    for (std::size_t i = path.size(); i-- > 0;)
        if (sys::is_separator(path[i])) return i;
    return std::string::npos;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = last_separator(path);
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);  // "/", "C:\\"
    return path.substr(0, slash);
}

std::string file_of(const std::string& path) {
    const std::size_t slash = last_separator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint32_t random_part() {
    // Seeded once per process from the system; the process id in the name
    // already tells two processes apart, this tells two tries apart.
    static std::mt19937 rng{std::random_device{}()};
    return std::uint32_t(rng());
}

// Entries of `dir` whose names begin with `prefix`.
std::vector<std::string> names_starting(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(sys::fs_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = sys::utf8_path(it->path().filename());
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(name));
    }
    return out;
}

// "2026-12-30T170512Z": the UTC date and time, sortable as text and valid
// in a file name on every system.
std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H%M%SZ", &parts);
    return buf;
}

// The order of kept copies: by their stamp, then by the number that tells
// copies made within the same second apart ("...Z", "...Z-2", "...Z-10").
struct CopyOrder {
    std::string stamp;
    long number = 1;
    bool operator<(const CopyOrder& o) const { return stamp != o.stamp ? stamp < o.stamp : number < o.number; }
};

CopyOrder copy_order(const std::string& suffix) {
    CopyOrder order{suffix, 1};
    const std::size_t dash = suffix.rfind('-');
    if (dash != std::string::npos && dash + 1 < suffix.size()) {
        long n = 0;
        const char* first = suffix.data() + dash + 1;
        const char* last = suffix.data() + suffix.size();
        auto res = std::from_chars(first, last, n);
        if (res.ec == std::errc() && res.ptr == last) order = {suffix.substr(0, dash), n};
    }
    return order;
}

}  // namespace

std::string temporary_name(const std::string& name, long pid, std::uint32_t random_part) {
    static const char* hex = "0123456789abcdef";
    std::string out = name + ".tmp-" + std::to_string(pid) + "-";
    for (int shift = 28; shift >= 0; shift -= 4) out += hex[(random_part >> shift) & 0xf];
    return out;
}

std::optional<long> temporary_owner(const std::string& name, const std::string& file) {
    const std::string prefix = name + ".tmp-";
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string rest = file.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.size() - dash - 1 != 8) return std::nullopt;
    long pid = 0;
    auto res = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (res.ec != std::errc() || res.ptr != rest.data() + dash || pid <= 0) return std::nullopt;
    for (char c : rest.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return pid;
}

DirFileStore::DirFileStore(std::string dir, std::string why) : dir_(std::move(dir)), why_(std::move(why)) {
    while (dir_.size() > 1 && sys::is_separator(dir_.back()) && dir_[dir_.size() - 2] != ':') dir_.pop_back();
    if (dir_.empty() && why_.empty()) why_ = "no per-user data folder";
}

std::string DirFileStore::path_of(const std::string& name) const { return dir_ + sys::SEPARATOR + name; }

os::ExclusiveLock::Outcome DirFileStore::lock_for(const std::string& name, std::string& why) {
    if (!usable() || !valid_name(name)) {
        why = usable() ? "no such file name" : why_;
        return os::ExclusiveLock::Outcome::Failed;
    }
    std::error_code ec;
    std::filesystem::create_directories(sys::fs_path(dir_), ec);
    return lock_.acquire(path_of(name + ".lock"), why);
}

bool DirFileStore::has_file(const std::string& name) {
    if (!usable() || !valid_name(name)) return false;
    const auto target = os::final_target(path_of(name));
    return target && os::entry_kind(*target) == os::EntryKind::File;
}

std::optional<std::string> DirFileStore::keep_rejected(const std::string& name, std::string& why) {
    if (!has_file(name)) {
        why = "no such file";
        return std::nullopt;
    }
    const std::string prefix = name + ".bad-";
    std::vector<std::string> copies = names_starting(dir_, prefix);
    std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) {
        return copy_order(a.substr(prefix.size())) < copy_order(b.substr(prefix.size()));
    });
    const auto bytes = os::read_file_capped(path_of(name), MAX_STORE_FILE_BYTES);
    std::string kept;
    if (bytes) {
        // The same damage found again (the game was left before it saved)
        // is the copy already kept: a second one would only push an older,
        // different copy out.
        for (const std::string& copy : copies)
            if (os::read_file_capped(path_of(copy), MAX_STORE_FILE_BYTES) == bytes) return copy;
    }
    const std::string stamp = utc_stamp();
    std::string copy = prefix + stamp;
    for (int n = 2; os::entry_kind(path_of(copy)) != os::EntryKind::Missing; ++n) copy = prefix + stamp + "-" + std::to_string(n);
    if (bytes) {
        if (!write_through_temporary(path_of(copy), *bytes, why)) return std::nullopt;
    } else {
        // Too large or unreadable to copy: the file is no use to the game,
        // so it moves aside as it is (a link stays where it is).
        if (os::entry_kind(path_of(name)) != os::EntryKind::File) {
            why = path_of(name) + " cannot be read";
            return std::nullopt;
        }
        if (!os::replace_file(path_of(name), path_of(copy), why)) return std::nullopt;
        os::sync_folder(dir_);
    }
    copies.push_back(copy);
    // The oldest go, down to the newest few.
    for (std::size_t i = 0; i + REJECTED_COPIES_KEPT < copies.size(); ++i) os::remove_file(path_of(copies[i]));
    kept = copy;
    return kept;
}

void DirFileStore::remove_stale_temporaries(const std::string& name) {
    if (!usable() || !valid_name(name)) return;
    // Written by a game before temporaries had names of their own.
    if (os::entry_kind(path_of(name + ".tmp")) == os::EntryKind::File) os::remove_file(path_of(name + ".tmp"));
    std::vector<std::string> places{path_of(name)};
    if (const auto target = os::final_target(path_of(name)); target && *target != places[0]) places.push_back(*target);
    const long self = os::process_id();
    for (const std::string& place : places) {
        const std::string folder = folder_of(place), file = file_of(place);
        for (const std::string& entry : names_starting(folder, file + ".tmp-")) {
            const auto owner = temporary_owner(file, entry);
            // Our own id on a temporary found before we wrote anything is a
            // process of old that had the same id.
            if (!owner || (*owner != self && os::process_alive(*owner))) continue;
            const std::string path = folder + sys::SEPARATOR + entry;
            if (os::entry_kind(path) == os::EntryKind::File) os::remove_file(path);
        }
    }
}

std::optional<IniData> DirFileStore::load(const std::string& name) {
    if (!usable() || !valid_name(name)) return std::nullopt;
    auto text = os::read_file_capped(path_of(name), MAX_STORE_FILE_BYTES);
    if (!text) return std::nullopt;
    return IniData::parse(*text);
}

bool DirFileStore::write_through_temporary(const std::string& final_path, const std::string& bytes, std::string& why) {
    constexpr int TRIES = 16;
    const std::string folder = folder_of(final_path), file = file_of(final_path);
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        const std::string tmp = folder + sys::SEPARATOR + temporary_name(file, os::process_id(), random_part());
        switch (os::write_new_file(tmp, bytes, why)) {
            case os::NewFile::NameTaken: continue;  // whatever holds that name, it is not ours
            case os::NewFile::Failed: return false;
            case os::NewFile::Written: break;
        }
        if (!os::replace_file(tmp, final_path, why)) {
            os::remove_file(tmp);
            return false;
        }
        // Make the rename itself lasting.
        os::sync_folder(folder);
        return true;
    }
    why = folder + ": no free name for a temporary file";
    return false;
}

bool DirFileStore::save(const std::string& name, const IniData& data, std::string& why) {
    if (!usable()) {
        why = why_;
        return false;
    }
    if (!valid_name(name)) {
        why = "'" + name + "' is no file name";
        return false;
    }
    const std::string text = data.serialize();
    // Never write what we could not read back: a broken file would cost the
    // player the whole progress on the next start, a refused save costs nothing.
    auto reread = IniData::parse(text);
    bool same = reread && reread->sections().size() == data.sections().size();
    for (const auto& sec : data.sections())
        for (const auto& kv : sec.second) {
            if (!same) break;
            const std::string* back = reread->get_raw(sec.first, kv.first);
            same = back && *back == kv.second;
        }
    if (!same) {
        why = "the values would not read back as written";
        return false;
    }

    std::error_code ec;
    std::filesystem::create_directories(sys::fs_path(dir_), ec);
    if (!std::filesystem::is_directory(sys::fs_path(dir_), ec)) {
        why = dir_ + ": cannot make the folder";
        return false;
    }
    const auto target = os::final_target(path_of(name));
    if (!target) {
        why = path_of(name) + ": the symbolic links do not end";
        return false;
    }
    switch (os::entry_kind(*target)) {
        case os::EntryKind::Folder: why = *target + " is a folder"; return false;
        case os::EntryKind::Other: why = *target + " is not a plain file"; return false;
        default: break;
    }
    return write_through_temporary(*target, text, why);
}
void DirFileStore::saved(const std::string&, bool ok) {
    if (ok && after_save_) after_save_();
}

}  // namespace kw
