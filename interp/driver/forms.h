// Where the lines' forms are kept for a run. Line n holds the number of its
// form, in pages of 256 lines allocated when one of their lines first runs,
// so a long program whose lines mostly never run costs little. Lines of the
// same text whose forms keep nothing of their own (no skip's end) share one
// form: a form does what its text says whichever line it stands on.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"

namespace kel {

inline constexpr unsigned kFormPageBits = 8;
inline constexpr std::uint32_t kFormPageMask = (1u << kFormPageBits) - 1;

// The form kept for line n, or nullptr before its first run. A page none of
// whose lines has run is the one shared page of zeros, and form number 0 is
// nullptr, so the lookup has a single test.
inline LineForm* keptForm(const Interp& in, std::uint32_t n) {
    return in.formList[in.formPages[n >> kFormPageBits][n & kFormPageMask]];
}

// The form another line of this text shares, or nullptr.
LineForm* sharedForm(Interp& in, std::string_view text);

// Keeps `form` as line n's; with share, for every line of the same text.
void keepForm(Interp& in, std::uint32_t n, std::string_view text, LineForm* form, bool share);

void startForms(Interp& in);
void releaseForms(Interp& in);

}  // namespace kel
