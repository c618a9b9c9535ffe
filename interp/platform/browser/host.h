// The browser layer's side of the page: what the JavaScript around the
// WebAssembly module provides (imports, in host.js) and what a run on the
// page asks of the layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "platform/console.h"

extern "C" {
// The console's output ring is full: waits a little for the page to take
// from it (the page reads the ring in the shared memory itself). seen is
// the ring's read count as the layer last saw it.
void kel_host_wait_output(const volatile std::uint32_t* read, std::uint32_t seen);
// Waits for typed input: the number of bytes put into buffer, 0 when the
// input has ended, -1 when Stop was pressed while it waited.
int kel_host_read(char* buffer, std::size_t capacity);
// The time limit: in `ms` milliseconds the page sets `reached` to
// Limit::Time and kInterruptDue in the interrupt word, as a tick does.
void kel_host_arm_time_limit(double ms, volatile int* reached);
// The line a report names (0: none), for the editor to mark.
void kel_host_report(std::uint32_t lineNo);
// Milliseconds since 1970 with the fraction the page's clock gives.
double kel_host_clock();
}

namespace kel {

// The console's output and standard error (a platform failure's line, a
// limit's, hints, the trace) on their way to the page: a ring in the
// module's shared memory that the layer writes and the page reads, with no
// call into the page for each write. It holds records, each a header and
// then the bytes: for up to kShortRecordMax bytes the header is one byte,
// the byte count times 4 plus the stream (1: standard error); for more, a
// little-endian word, the byte count times 4 plus 2 plus the stream. (A
// terminal's writes are mostly short: a number, a line end.) The counts
// grow for ever (modulo 2^32).
inline constexpr std::uint32_t kOutputRingSize = 1u << 22;
inline constexpr std::uint32_t kShortRecordMax = 63;
struct OutputRing {
    volatile std::uint32_t written;  // bytes put in
    volatile std::uint32_t read;     // bytes the page has taken out
    char bytes[kOutputRingSize];
};
OutputRing& outputRing();

// Whether the console is the page's terminal (every write shown at once)
// or a pipe that speaks the program file's encoding, as kel's output into a
// file does (the tests that compare with the native programs); and the
// encoding of the "locale", which the page's terminal speaks and a pipe
// starts with: UTF-8 on the page, code page 866 to match the console in
// memory of the fuzz targets.
void setStandardStreams(bool terminal, Encoding locale);

// The one program file of a run: readProgramFile finds these bytes under
// this name, and no other file.
void offerProgramFile(const char* name, const char* data, std::size_t size);

// Before a run: what a run keeps beside its Interp (Stop, the limits) is
// reset.
void startRunState();

// While set, standard error goes into this string instead of the page: a
// run of kel-halt that the page's kel-check makes inside the module.
extern std::string* errorCapture;

// The page's kel-check runs its children inside the module: the entry that
// links it sets how one run of kel-halt goes (its arguments, its standard
// input's bytes), filling out, err and status.
struct ChildRun;
using ChildRunner = void (*)(const std::vector<std::string>& args, const std::string& input, ChildRun& child);
void setChildRunner(ChildRunner runner);

// Runs body(context) to the end of the run: whatever ends it (the normal
// end, kel-halt's report, Stop, a platform failure) comes back here with the
// exit status a process would have had, and the module stays usable. A body
// that returns has paused the run (kRunPaused), which a later call goes on
// with.
inline constexpr int kRunPaused = -1;
int runToEnd(void (*body)(void*), void* context);

}  // namespace kel
