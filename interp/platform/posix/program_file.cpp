// Reading the program file named on the command line.
#include "platform/program_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

// Reads a whole file into a buffer that programBytesRoom allocates and grows. False means the path
// could not be opened or examined, is a directory, or an end request cut the open short; other
// read errors and oversized files end the process. On true the caller holds the buffer, which
// releaseProgramBytes frees.
bool readProgramFile(const char* path, ProgramBytes& bytes) {
    // Opening a FIFO waits for its writer; the tick's signal cuts the wait
    // short and it goes on.
    int fd = -1;
    do {
        fd = open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !endRequested());
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kProgramFileMax) {
        failPlatform(PlatformFailure::ProgramFileTooLarge, 0);
    }
    // The extra byte leaves room for the read that finds the end: 1000 bytes get capacity 1001, so
    // no growth is needed.
    std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
                               ? static_cast<std::size_t>(info.st_size) + 1
                               : 4096;
    bytes = ProgramBytes{};
    for (;;) {
        // Never 0, as a full buffer is grown or refused first; a zero-length read would pass for
        // end of file.
        std::size_t room = programBytesRoom(bytes, capacity);
        ssize_t n = read(fd, bytes.data + bytes.size, room);
        if (n > 0) {
            bytes.size += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (bytes.size == 0 && errno == EISDIR) {
            releaseProgramBytes(bytes);
            close(fd);
            return false;
        }
        failPlatform(PlatformFailure::ProgramFileRead, errno);
    }
    close(fd);
    return true;
}

}  // namespace kel
