/*
 * Reads a whole file into a string under a byte limit. Both public readers share one routine and
 * differ only in whether anything but a regular file is accepted. The file is opened first and
 * examined through its descriptor, then read in chunks, and each failure fills the error and
 * returns false.
 */
#include "engine/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        // Runs after a failed open too, where the descriptor is negative and there is nothing to
        // close.
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

// Always returns false, so a caller can set the error and fail in one statement.
bool CannotRead(const std::filesystem::path& file, int errorNumber, std::string& error) {
    if (errorNumber == EISDIR) error = file.string() + ": is a directory";
    else error = file.string() + ": cannot be read (" + std::strerror(errorNumber) + ")";
    return false;
}

}  // namespace

std::string ByteSizeText(std::size_t bytes) {
    // A larger unit is used only when it divides exactly, so the limit is never rounded: 2097152
    // gives "2 MiB", 1536 gives "1536 bytes", and 0 gives "0 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool Read(const std::filesystem::path& file, std::size_t maxBytes, bool regularOnly, std::string& text,
          std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)));
    if (fd.Get() < 0) return CannotRead(file, errno, error);
    struct stat info {};
    // Asking the descriptor and not the path means the answer is about the file actually opened,
    // even if the name now leads elsewhere.
    if (::fstat(fd.Get(), &info) != 0) return CannotRead(file, errno, error);
    // Opening a folder read-only succeeds, so it has to be caught here to get its own message.
    if (S_ISDIR(info.st_mode)) return CannotRead(file, EISDIR, error);
    if (regularOnly && !S_ISREG(info.st_mode)) {
        error = file.string() + ": is " + KindOf(info.st_mode) + ", not a regular file";
        return false;
    }
    auto tooLarge = [&] {
        error = file.string() + ": larger than " + ByteSizeText(maxBytes);
        return false;
    };
    // A regular file says its size up front; devices and pipes are read until the limit shows.
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge();

    std::string buffer;
    // Only a reservation: the size can change while the file is read, so the loop goes by what
    // read returns.
    buffer.reserve(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0) {
            // A signal interrupted the call before any data came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            return CannotRead(file, errno, error);
        }
        if (got == 0) break;
        // Checked before appending, so the buffer never exceeds maxBytes, and a file of exactly
        // maxBytes still passes. This also catches a regular file that grew after its size was
        // taken.
        if (buffer.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge();
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    // Assigned only on success; after a failure the caller's text is as it was.
    text = std::move(buffer);
    return true;
}

}  // namespace

bool ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error) {
    return Read(file, maxBytes, /*regularOnly=*/false, text, error);
}

bool ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error) {
    return Read(file, maxBytes, /*regularOnly=*/true, text, error);
}

}  // namespace engine
