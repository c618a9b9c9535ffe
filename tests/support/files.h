// Reading a whole file of the repository (a program, its golden output, a
// grammar) as the bytes it holds.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kel::test {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace kel::test
