// Where --help sends the reader for the full reference: the installed
// documentation and manual pages on Linux, the zip's own reference file on
// Windows.
#pragma once

#include <string_view>

namespace kel {

enum class ReferenceOf { Kel, Check };

// The closing lines of the help of kel and kel-halt, or of kel-check (code
// page 866, each line with its line end).
std::string_view referenceHelp(ReferenceOf program);

}  // namespace kel
