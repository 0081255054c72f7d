/*
 * Keeps the path of the one data folder and reads, writes and deletes whole files in it, handing
 * failures back as return values. DataPath gives an empty path while no folder is set, and the
 * file helpers take that to mean there is no storage. A finished write or delete ends in
 * PersistDataDirectory, which in a page starts the background save. If that save fails, the page
 * calls back into ReportStorageNotKept, and the first reason waits there for TakeStorageNotKept.
 */
#include "engine/platform/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zk {
namespace {
// Built on the first call, so code that runs during static initialisation can already use it.
std::string& DataDirSetting() {
    static std::string dir;
    return dir;
}
}  // namespace

#ifdef __EMSCRIPTEN__
// The page's saver (app/web/page.js) calls this when IndexedDB refused a save or never ended it.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_data_not_kept(const char* why) { ReportStorageNotKept(why ? why : ""); }
#endif

void PersistDataDirectory() {
#ifdef __EMSCRIPTEN__
    // The page's start-up (app/web/page.js) mounts IndexedDB on the data directory and gives
    // the saver; under node the directory is the real disk and there is none.
    EM_ASM({
        if (Module['zkSyncData']) Module['zkSyncData']();
    });
#endif
}

namespace {
// `reported` stays true after `why` has been taken, so a second failure in the same run is
// dropped.
struct StorageNotKept {
    bool reported = false;
    std::string why;  // until taken
};
StorageNotKept& NotKept() {
    static StorageNotKept state;
    return state;
}
}  // namespace

void ReportStorageNotKept(const std::string& why) {
    StorageNotKept& s = NotKept();
    if (s.reported) return;
    s.reported = true;
    // An empty reason gets a stock text, because TakeStorageNotKept uses the empty string for
    // "nothing to report".
    s.why = why.empty() ? std::string("the data folder cannot be saved") : why;
}

std::string TakeStorageNotKept() { return std::exchange(NotKept().why, std::string()); }

void SetDataDirectory(std::string dir) { DataDirSetting() = std::move(dir); }
const std::string& DataDirectory() { return DataDirSetting(); }

std::string DataPath(const std::string& name) {
    const std::string& dir = DataDirectory();
    // Without this check the name alone would become a path relative to the working directory.
    if (dir.empty()) return std::string();
    // `name` has to be relative: joining an absolute one would discard `dir`.
    return (std::filesystem::path(dir) / name).string();
}

bool DataFileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadDataFile(const std::string& path, size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before any memory is taken; a file of exactly `maxBytes` is still read.
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after it was measured gives nothing rather than a partial text.
    if (static_cast<size_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

bool WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (path.empty()) return fail("no data directory");
    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not looked at, since a folder that could not be made shows up as the failed
    // open below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary sits in the target's own folder, so the rename stays within one file system,
    // and the process id keeps two running programs off each other's temporary.
    const std::string tmp = path + ".part" + std::to_string(static_cast<long>(getpid()));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before a byte was taken: try the same range again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (n <= 0) {
            // The text is taken first because close and unlink may overwrite errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp + ": " + why);
        }
        // A write may take only part: after 4096 of 10000 bytes the next one starts at offset 4096
        // with 5904 left.
        done += static_cast<size_t>(n);
    }
    // The bytes reach the disk before the name does, so a crash never leaves a short file
    // under the real name.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS) {
        // EINVAL and ENOSYS do not come here: they mean the file cannot be flushed this way, and
        // the write carries on.
        const std::string why = std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp + ": " + why);
    }
    // Some file systems report a delayed write error only at close, so it is checked before the
    // old file is replaced.
    if (::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail("cannot close " + tmp + ": " + why);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail("cannot rename " + tmp + " to " + path + ": " + why);
    }
    // Runs after the rename, so the save picks up the file under its final name.
    PersistDataDirectory();
    return true;
}

bool WriteDataFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    return WriteDataFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool DeleteDataFile(const std::string& path) {
    if (path.empty()) return true;
    std::error_code ec;
    // Removing a file that is not there sets no error, so it counts as deleted.
    std::filesystem::remove(path, ec);
    if (ec) return false;
    PersistDataDirectory();
    return true;
}

}  // namespace zk
