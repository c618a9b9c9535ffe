// The program file of a run on the page: the bytes of the editor or of an
// opened file, offered under one name.
#include "platform/program_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/browser/host.h"
#include "platform/process.h"

namespace kel {

namespace {

const char* offeredName = nullptr;
const char* offeredData = nullptr;
std::size_t offeredSize = 0;

}  // namespace

void offerProgramFile(const char* name, const char* data, std::size_t size) {
    offeredName = name;
    offeredData = data;
    offeredSize = size;
}

bool readProgramFile(const char* path, ProgramBytes& bytes) {
    if (offeredName == nullptr || std::strcmp(path, offeredName) != 0) return false;
    if (offeredSize > kProgramFileMax) failPlatform(PlatformFailure::ProgramFileTooLarge, 0);
    char* data = static_cast<char*>(std::malloc(offeredSize + 1));
    if (data == nullptr) failOutOfMemory();
    if (offeredSize > 0) std::memcpy(data, offeredData, offeredSize);
    bytes.data = data;
    bytes.size = offeredSize;
    return true;
}

}  // namespace kel
