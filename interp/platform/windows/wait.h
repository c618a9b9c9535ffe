// What the two halves of the Windows layer share: which device call the
// main thread is waiting in (for the threads that end a run), the writes at
// the end of a run, and the process's own end.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace kel {

// The main thread's waits that Ctrl-C must be able to cut short: the
// handler runs on a thread of its own while the main thread may sit in a
// read that only a typed line ends, or in a write into a pipe nobody reads.
enum class DeviceWait : long { None, Input, Output };

// Marks the main thread as waiting in a read or a write of the console.
// Entering an input wait after Ctrl-C ends the run at once.
void beginDeviceWait(Console& console, DeviceWait wait);
void endDeviceWait();

// Writes out the console's pending output at the end of a run, without the
// checks of deviceWrite; a write that fails ends it quietly.
void deliverPending(Console& console);

bool standardHandleIsConsole(unsigned long which);

// Ends the process from the main thread, the tick's thread stopped first.
[[noreturn]] void exitRun(int status);

// Writes bytes in `encoding` to a standard handle: to a console as UTF-16,
// otherwise as they are. Errors are ignored.
void writeStandardHandle(unsigned long which, std::string_view bytes, Encoding encoding);

// Writes code page 866 text to a standard handle (STD_OUTPUT_HANDLE,
// STD_ERROR_HANDLE): through WriteConsoleW on a console, otherwise as bytes
// of `fileEncoding`. Errors are ignored: these are a run's last words.
void writeLastWords(unsigned long which, std::string_view cp866, Encoding fileEncoding);

}  // namespace kel
