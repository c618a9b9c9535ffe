// What each platform's console provides to the shared console logic: the
// raw writes and reads of the real device behind a Console.
#pragma once

#include <cstddef>

namespace kel {

struct Console;

// Writes all the bytes, or ends the run (closed pipe, interrupt, failure).
void deviceWrite(Console& console, const char* data, std::size_t size);
// Reads what is there, waiting for at least one byte; 0 at the end of the
// input. Ends the run on an interrupt or a failure.
std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity);

}  // namespace kel
