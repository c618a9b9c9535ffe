// The program file's bytes, the same on every platform: each layer reads
// them into memory from malloc, and this gives them back.
#include "platform/program_file.h"

#include <cstdlib>

namespace kel {

void releaseProgramBytes(ProgramBytes& bytes) {
    std::free(bytes.data);
    bytes.data = nullptr;
    bytes.size = 0;
}

}  // namespace kel
