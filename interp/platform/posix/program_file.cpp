// Reading the program file named on the command line.
#include "platform/program_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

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
    std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
                               ? static_cast<std::size_t>(info.st_size) + 1
                               : 4096;
    char* data = static_cast<char*>(std::malloc(capacity));
    if (data == nullptr) failOutOfMemory();
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            char* grown = static_cast<char*>(std::realloc(data, capacity));
            if (grown == nullptr) failOutOfMemory();
            data = grown;
        }
        ssize_t n = read(fd, data + size, capacity - size);
        if (n > 0) {
            size += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (size == 0 && errno == EISDIR) {
            std::free(data);
            close(fd);
            return false;
        }
        failPlatform(PlatformFailure::ProgramFileRead, errno);
    }
    close(fd);
    bytes.data = data;
    bytes.size = size;
    return true;
}

}  // namespace kel
