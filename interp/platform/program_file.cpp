// The program file's bytes, the same on every platform: the buffer each
// layer reads them into, and giving it back.
#include "platform/program_file.h"

#include <cstdlib>

#include "platform/process.h"

namespace kel {

void releaseProgramBytes(ProgramBytes& bytes) {
    std::free(bytes.data);
    bytes.data = nullptr;
    bytes.size = 0;
}

std::size_t programBytesRoom(ProgramBytes& bytes, std::size_t& capacity) {
    constexpr std::size_t kCapacityMax = kProgramFileMax + 1;
    if (bytes.size > kProgramFileMax) failPlatform(PlatformFailure::ProgramFileTooLarge, 0);
    if (capacity > kCapacityMax) capacity = kCapacityMax;
    if (bytes.data == nullptr) {
        bytes.data = static_cast<char*>(std::malloc(capacity));
        if (bytes.data == nullptr) failOutOfMemory();
    } else if (bytes.size == capacity) {
        capacity = capacity < kCapacityMax / 2 ? capacity * 2 : kCapacityMax;
        char* grown = static_cast<char*>(std::realloc(bytes.data, capacity));
        if (grown == nullptr) failOutOfMemory();
        bytes.data = grown;
    }
    return capacity - bytes.size;
}

}  // namespace kel
