// Error reporting: the one error line of a run, and the errorRaised flag
// that carries the error back through every caller.
#pragma once

#include <string_view>

#include "base/interp.h"
#include "base/messages.h"

namespace kel {

// Writes "Ошибка в строке N: " (once the program is loaded) and the message
// with its detail, cut to 80 characters, on a line of its own; sets
// errorRaised and keeps the message and detail (Interp::reported). Does
// nothing when an error has already been reported.
void reportError(Interp& in, Message message, std::string_view detail = {});

}  // namespace kel
