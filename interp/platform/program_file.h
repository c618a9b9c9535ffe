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

// For the platform layers' readers: the free room behind bytes.size, at
// least one byte. The buffer is taken with `capacity` bytes (the file's size
// and one more, when the layer knows it) and doubled whenever it is full.
// Memory that runs out is a platform failure.
std::size_t programBytesRoom(ProgramBytes& bytes, std::size_t& capacity);

}  // namespace kel
