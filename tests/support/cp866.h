// Test-side conversions between UTF-8 and code page 866, done by glibc's
// iconv so that kel's own tables are checked against an independent one.
#pragma once

#include <iconv.h>
#include <stdexcept>
#include <string>

namespace kel::test {

inline std::string iconvConvert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    std::string out(text.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("no conversion for: " + text);
    out.resize(out.size() - outLeft);
    return out;
}

inline std::string toCp866(const std::string& utf8) { return iconvConvert(utf8, "CP866", "UTF-8"); }
inline std::string fromCp866(const std::string& cp866) { return iconvConvert(cp866, "UTF-8", "CP866"); }

}  // namespace kel::test
