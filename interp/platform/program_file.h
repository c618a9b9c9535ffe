// Reading the program file named on the command line.
#pragma once

#include <cstddef>

namespace kel {

struct ProgramBytes {
    char* data = nullptr;
    std::size_t size = 0;
};

// Reads the whole file. False when it cannot be opened for reading (missing,
// no permission, a directory). A read error after the open is a platform
// failure and ends the process.
bool readProgramFile(const char* path, ProgramBytes& bytes);
void releaseProgramBytes(ProgramBytes& bytes);

}  // namespace kel
