// A numeric text evaluated aside from the run, for the hints and the trace,
// which ask what an index was once its line has run: nothing of the
// evaluation can be seen, as it writes to a console of its own and what it
// changes (the error flag, the report, a random draw) is put back as the
// run left it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"

namespace kel {

// The value of `text` as a numeric expression, cut to a whole number as an
// index is; false when its evaluation reported an error.
bool evaluateAside(Interp& in, std::string_view text, std::int32_t& value);

}  // namespace kel
