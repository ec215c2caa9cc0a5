#include "vellicor/platform/game_file_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "vellicor/game/game_file.h"

namespace vellicor {

namespace {

// More than any game file can honestly be: a larger one is not read at all.
constexpr off_t kLargestGameFile = 1 << 20;

// Every update holds an exclusive flock on this file while it reads and writes.
constexpr const char* kLockFile = ".lock";

// An open file descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now, for the error that close itself may report (a write that failed late).
    int close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

std::string why(int error) {
    return std::strerror(error);
}

std::string fileNameOf(const std::string& name) {
    return name + ".game";
}

Descriptor openFolder(const std::filesystem::path& folder) {
    return Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// What reading one game file found: the record, or why there is none.
struct FileContents {
    std::optional<game::GameRecord> record;
    bool missing = false;  // no file at all: a game nobody played in
    std::string problem;   // the file is there but cannot be read as this game's record
};

// Reads all of fd, up to one byte past the largest game file.
bool readAll(int fd, std::string* bytes, int* error) {
    char buffer[16384];
    while (bytes->size() <= static_cast<std::size_t>(kLargestGameFile)) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = errno;
            return false;
        }
        if (got == 0)
            return true;
        bytes->append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

FileContents readGame(int folder, const std::string& name) {
    FileContents contents;
    // Never follows a link, and never waits on a FIFO put in a game file's place.
    const Descriptor file(::openat(folder, fileNameOf(name).c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        contents.missing = errno == ENOENT;
        contents.problem = errno == ELOOP ? "it is a symbolic link" : why(errno);
        return contents;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        contents.problem = why(errno);
        return contents;
    }
    if (!S_ISREG(status.st_mode)) {
        contents.problem = "it is not a regular file";
        return contents;
    }
    std::string bytes;
    int error = 0;
    if (status.st_size > kLargestGameFile) {
        contents.problem = "it is too large for a game file";
    } else if (!readAll(file.get(), &bytes, &error)) {
        contents.problem = why(error);
    } else if (bytes.size() > static_cast<std::size_t>(kLargestGameFile)) {
        contents.problem = "it is too large for a game file";
    } else {
        contents.record = game::readGameFile(bytes, name, &contents.problem);
    }
    return contents;
}

bool exists(int folder, const std::string& fileName) {
    struct stat status {};
    return ::fstatat(folder, fileName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
           errno != ENOENT;
}

// Renames fileName to a free name beside it (".unreadable", ".unreadable-2", …); the new name, or
// nullopt when it cannot be renamed.
std::optional<std::string> renameAside(int folder, const std::string& fileName) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside =
            fileName + ".unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (exists(folder, aside))
            continue;
        // Only under the folder's lock, so no other program takes the free name meanwhile.
        if (::renameat(folder, fileName.c_str(), folder, aside.c_str()) == 0)
            return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

// Holds the folder's lock for an update, from construction to destruction.
class FolderLock {
  public:
    // Empty error: locked.
    explicit FolderLock(int folder) {
        // Never follows a link, and never waits on a FIFO put in the lock file's place.
        lock_ = Descriptor(::openat(
            folder, kLockFile, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
        if (!lock_.valid()) {
            error_ = errno == ELOOP ? lockFileIs("a symbolic link") : why(errno);
            return;
        }
        struct stat status {};
        if (::fstat(lock_.get(), &status) != 0) {
            error_ = why(errno);
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            error_ = lockFileIs("not a regular file");
            return;
        }
        while (::flock(lock_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = why(errno);
                return;
            }
        }
    }
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    static std::string lockFileIs(const std::string& what) {
        return std::string("its folder's lock file ") + kLockFile + " is " + what;
    }

    Descriptor lock_;  // closing it releases the lock
    std::string error_;
};

bool writeAll(int fd, std::string_view text, int* error) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            *error = put < 0 ? errno : EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// The hidden name a game file is written under before it is renamed into place:
// ".NAME.game.PID-N.tmp".
std::string temporaryName(const std::string& fileName, unsigned serial) {
    return "." + fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(serial) +
           ".tmp";
}

// Whether name has the form temporaryName gives, for any game, process and serial.
bool isTemporaryName(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    constexpr std::string_view kGame = ".game.";
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix))
        return false;
    name.remove_suffix(kSuffix.size());
    const std::size_t game = name.rfind(kGame);
    if (game == std::string_view::npos || game < 2)
        return false;
    const std::string_view serials = name.substr(game + kGame.size());
    const std::size_t dash = serials.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(serials.substr(0, dash)) &&
           digits(serials.substr(dash + 1));
}

// How old a temporary file must be before it is taken for one that a writer left when it died.
// Under the folder's lock no writer of these files is at work, so any age would do; the bound
// spares a writer that does not take the lock (another machine sharing the folder over a network
// file system that does not pass flock on).
constexpr std::chrono::seconds kStaleTemporary = std::chrono::hours(1);

// Removes the temporary files that writers which died mid-write (killed, a crash, the power cut)
// left in the folder: regular files of temporaryName's form, unchanged for kStaleTemporary. Only
// under the folder's lock. Best effort: a file that cannot be removed stays for the next update.
void removeStaleTemporaries(int folder) {
    const int listed = ::dup(folder);
    if (listed < 0)
        return;
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return;
    }
    ::rewinddir(entries);  // the duplicate shares its position with folder
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        const auto changed = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
        if (now - changed >= kStaleTemporary)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A fresh temporary file beside the game files, made with O_EXCL so that nothing already there
// (a link least of all) is opened.
Descriptor makeTemporary(int folder, const std::string& fileName, std::string* tempName) {
    // Objects on several threads may write at once (each under its own hold of the lock).
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempName = temporaryName(fileName, counter++);
        Descriptor file(::openat(folder, tempName->c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.valid() || errno != EEXIST)
            return file;
    }
    errno = EEXIST;
    return Descriptor();
}

// Writes text as fileName whole or not at all: the old file stays as it was until the new one is
// on disk in full. Empty on success, else why not.
std::string replaceWhole(int folder, const std::string& fileName, std::string_view text) {
    std::string tempName;
    Descriptor file = makeTemporary(folder, fileName, &tempName);
    if (!file.valid())
        return why(errno);
    int error = 0;
    if (!writeAll(file.get(), text, &error) || (::fdatasync(file.get()) != 0 && (error = errno)) ||
        (file.close() != 0 && (error = errno)) ||
        (::renameat(folder, tempName.c_str(), folder, fileName.c_str()) != 0 && (error = errno))) {
        ::unlinkat(folder, tempName.c_str(), 0);
        return why(error);
    }
    // The rename itself is only durable once the folder is; some file systems cannot say.
    if (::fsync(folder) != 0 && errno != EINVAL && errno != EROFS)
        return why(errno);
    return {};
}

}  // namespace

GameFileStorage::GameFileStorage(std::filesystem::path folder, Warn warn)
    : folder_(std::move(folder)), warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](const std::string& sentence) { std::fprintf(stderr, "%s\n", sentence.c_str()); };
    }
}

std::filesystem::path GameFileStorage::defaultFolder() {
    // Named for the application, whichever program asks, so that both find the same games.
    std::filesystem::path data;
    // Only an absolute path counts, as the desktop's rule says: a relative one would give the
    // application and the tool, started from different folders, different games.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : "/";
        }
        data = std::filesystem::path(home) / ".local/share";
    }
    return data / "vellicor-helper/games";
}

std::filesystem::path GameFileStorage::pathOf(const std::string& name) const {
    return folder_ / fileNameOf(name);
}

void GameFileStorage::warnOnce(const std::string& name, const std::string& sentence) {
    if (warned_.insert(name).second)
        warn_(sentence);
}

namespace {

// The record of a file read under the lock (locked) or where none can be had, a bad file set
// aside only under the lock: without it, a writer may have just put a good file in its place.
game::LoadedGame settle(int folder, const std::filesystem::path& path, const std::string& name,
                        FileContents contents, bool locked) {
    if (contents.record)
        return {*std::move(contents.record), {}};
    if (contents.missing)
        return {game::GameRecord(name), {}};
    std::string sentence =
        "The game file " + path.string() + " cannot be read (" + contents.problem + ")";
    if (!locked) {
        sentence += "; it is left as it is, and the game starts empty.";
    } else if (const auto aside = renameAside(folder, fileNameOf(name))) {
        sentence += "; it was renamed to " + (path.parent_path() / *aside).string() +
                    " and the game starts empty.";
    } else {
        sentence += "; it could not be renamed aside, and the game starts empty.";
    }
    return {game::GameRecord(name), sentence};
}

}  // namespace

game::LoadedGame GameFileStorage::load(const std::string& name) {
    const Descriptor folder = openFolder(folder_);
    if (!folder.valid())
        return {game::GameRecord(name), {}};
    FileContents contents = readGame(folder.get(), name);
    if (contents.record || contents.missing)
        return settle(folder.get(), pathOf(name), name, std::move(contents), false);
    // A writer may have just put a good file in place of the bad one: set aside only what is
    // still bad once no writer can come between.
    const FolderLock lock(folder.get());
    if (lock.error().empty())
        contents = readGame(folder.get(), name);
    game::LoadedGame loaded =
        settle(folder.get(), pathOf(name), name, std::move(contents), lock.error().empty());
    if (!loaded.setAside.empty())
        warnOnce(name, loaded.setAside);
    return loaded;
}

game::UpdatedGame GameFileStorage::update(const std::string& name, const Change& change) {
    const std::string path = pathOf(name).string();
    game::UpdatedGame updated;
    const auto fail = [&](const std::string& problem) {
        updated.record.reset();
        updated.error = "The game file " + path + " cannot be written: " + problem + ".";
        return std::move(updated);
    };
    std::error_code madeNot;
    std::filesystem::create_directories(folder_, madeNot);
    const Descriptor folder = openFolder(folder_);
    if (!folder.valid())
        return fail("the folder " + folder_.string() + " cannot be made");
    const FolderLock lock(folder.get());
    if (!lock.error().empty())
        return fail(lock.error());
    removeStaleTemporaries(folder.get());
    game::LoadedGame stored = settle(folder.get(), path, name, readGame(folder.get(), name), true);
    updated.setAside = std::move(stored.setAside);
    if (!updated.setAside.empty())
        warnOnce(name, updated.setAside);
    updated.record = std::move(stored.record);
    if (!change(*updated.record))
        return updated;
    const std::string text = game::writeGameFile(*updated.record);
    // A file that no reader would take would set the whole game aside at the next load.
    if (text.size() > static_cast<std::size_t>(kLargestGameFile))
        return fail("the game would be larger than a game file may be (" +
                    std::to_string(kLargestGameFile >> 20) + " MB)");
    const std::string problem = replaceWhole(folder.get(), fileNameOf(name), text);
    if (!problem.empty())
        return fail(problem);
    updated.written = true;
    return updated;
}

}  // namespace vellicor
