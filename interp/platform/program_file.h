// Reading the program file named on the command line.
#pragma once

#include <cstddef>

namespace kel {

struct ProgramBytes {
    char* data = nullptr;
    std::size_t size = 0;
};

// The most a program file may hold, whatever it is (a file, a pipe, a
// device): far above any program, and so a file that never ends, such as
// /dev/zero or a pipe fed by `yes`, ends the run before it takes the memory.
inline constexpr std::size_t kProgramFileMax = std::size_t{256} << 20;

// Reads the whole file. False when it cannot be opened for reading (missing,
// no permission, a directory). A read error after the open, and a file of
// more than kProgramFileMax bytes, are platform failures and end the process.
bool readProgramFile(const char* path, ProgramBytes& bytes);
void releaseProgramBytes(ProgramBytes& bytes);

// For the platform layers' readers: the free room behind bytes.size, at
// least one byte. The buffer is taken with `capacity` bytes (the file's size
// and one more, when the layer knows it) and doubled whenever it is full,
// never beyond kProgramFileMax and one byte: once that byte is read too, the
// file is too large. Memory that runs out is a platform failure.
std::size_t programBytesRoom(ProgramBytes& bytes, std::size_t& capacity);

}  // namespace kel
