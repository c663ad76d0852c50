// Progress files in one folder, replaced atomically.
#include "platform/dir_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kw {

namespace {

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// A name is one plain file in the folder, never a path out of it.
bool valid_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void sync_dir(const std::string& dir) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

std::optional<std::string> read_file_capped(const std::string& path, std::size_t limit) {
    // Only a plain file is ours. Opening without blocking and checking first
    // keeps a pipe or a device put in its place from hanging the start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    bool ok = true;
    while (true) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.append(buf, n);
        if (out.size() > limit) {
            ok = false;
            break;
        }
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    return out;
}

DirFileStore::DirFileStore(std::string dir, std::string why) : dir_(std::move(dir)), why_(std::move(why)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    if (dir_.empty() && why_.empty()) why_ = "no per-user data folder";
}

bool DirFileStore::has_file(const std::string& name) {
    if (!usable() || !valid_name(name)) return false;
    struct stat st {};
    return ::lstat(path_of(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirFileStore::set_aside(const std::string& name, const std::string& backup) {
    if (!has_file(name) || !valid_name(backup)) return false;
    if (::rename(path_of(name).c_str(), path_of(backup).c_str()) != 0) return false;
    sync_dir(dir_);
    return true;
}

void DirFileStore::remove_file(const std::string& name) {
    if (has_file(name)) ::unlink(path_of(name).c_str());
}

std::string DirFileStore::path_of(const std::string& name) const { return dir_ + "/" + name; }

std::optional<IniData> DirFileStore::load(const std::string& name) {
    if (!usable() || !valid_name(name)) return std::nullopt;
    auto text = read_file_capped(path_of(name), MAX_STORE_FILE_BYTES);
    if (!text) return std::nullopt;
    return IniData::parse(*text);
}

bool DirFileStore::save(const std::string& name, const IniData& data) {
    if (!usable() || !valid_name(name)) return false;
    const std::string text = data.serialize();
    // Never write what we could not read back: a broken file would cost the
    // player the whole progress on the next start, a refused save costs nothing.
    auto reread = IniData::parse(text);
    if (!reread || reread->sections().size() != data.sections().size()) return false;
    for (const auto& sec : data.sections())
        for (const auto& kv : sec.second) {
            const std::string* back = reread->get_raw(sec.first, kv.first);
            if (!back || *back != kv.second) return false;
        }

    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!std::filesystem::is_directory(dir_, ec)) return false;

    const std::string final_path = path_of(name);
    const std::string tmp_path = final_path + ".tmp";
    int fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;  // nothing of ours to clean up (it may be someone's directory)
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp_path.c_str(), final_path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp_path.c_str());
        return false;
    }
    // Make the rename itself durable.
    sync_dir(dir_);
    return true;
}

void DirFileStore::saved(const std::string&, bool ok) {
    if (ok && after_save_) after_save_();
}

}  // namespace kw
