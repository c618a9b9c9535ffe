// --trace: every line as it starts, with the indentation it was written
// with, the result of the condition of "если", "пока" and "при", and every
// value the line stored (assignment, "запрос", the counter of "цикл от"), on
// standard error, so that a run can be followed step by step. The main loop
// and the stores know nothing of tracing, so a run without it costs what it
// did.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"

namespace kel {

// Which lines the trace shows: those numbered first..last, and no more than
// `limit` of them (after that the run goes on untraced).
struct TraceRange {
    std::uint32_t first = 1;
    std::uint32_t last = UINT32_MAX;
    std::uint64_t limit = UINT64_MAX;
};
void setTraceRange(const TraceRange& range);

// The indentation of the program's lines, from its bytes before loading.
void rememberIndents(std::string_view bytes);

// A traced run: the main loop (`loop`) runs one line at a time under a
// budget of one line (within the budget of --max-lines). Before each line
// shown (its text from `text`) it writes "  12 | текст строки"; a condition's
// line is written once it has run, with its result ("  12 | если x>5 то   →
// нет"), and a "кцикл" that tests a "пока" again is followed by the "пока"
// line with the result. After the line, for every variable or element the
// line stored into or created, oldest first, "       x = 5",
// "       s$ = "текст"" or "       a(3) = 5". Returns what the loop returns:
// true at the program's normal end. The loop and the text come as pointers
// so that the ordinary run's loop is compiled as if tracing did not exist.
bool runTraced(Interp& in, bool (*loop)(Interp&), std::string_view (*text)(Interp&, std::uint32_t));

// A number as the trace shows it, as вывод writes it without its trailing
// zeros and point; digits has room for kFormattedNumberMax characters.
std::string_view tracedNumberText(Number value, char* digits);

}  // namespace kel
