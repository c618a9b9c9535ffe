// The console on the standard handles of a Windows process. A real console
// gets its text as UTF-16 through WriteConsoleW and ReadConsoleW, so
// Cyrillic reads right whatever the console's code page; pipes and files get
// the bytes of the program file's encoding, the same bytes as on Linux.
#include "platform/console.h"

#include <cstring>
#include <windows.h>

#include "platform/cp866.h"
#include "platform/device.h"
#include "platform/process.h"
#include "platform/windows/wait.h"

namespace kel {

namespace {

// UTF-16 units of one console write or read; older consoles take at most
// 64 KiB in one call.
constexpr std::size_t kWideChunk = 8192;
constexpr std::size_t kLastWordsChunk = 256;
// A console line that starts with Ctrl-Z ends the input, as Ctrl-D does on
// a Linux terminal.
constexpr char16_t kEndOfInputMark = 0x1A;

// Ctrl-C cuts a console read short, with nothing read or an aborted call;
// the read waits and is made again while the handler ends the run.
constexpr DWORD kCutShortPauseMs = 10;

HANDLE outputHandle = INVALID_HANDLE_VALUE;
HANDLE inputHandle = INVALID_HANDLE_VALUE;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// A write that fails is a platform failure, except at the end of a run,
// when the window may be gone already (ending quietly).
enum class OnFailure { Fail, EndQuietly };

// The console's text in UTF-16, from code page 866 one unit per byte, or
// from UTF-8 when that is the console's encoding (chcp 65001, --encoding);
// the buffer never ends inside a UTF-8 sequence, and a chunk ends on a
// whole one. Returns the units; `used` gets the bytes they came from.
std::size_t toWide(const char* data, std::size_t size, Encoding encoding, char16_t* units, std::size_t capacity,
                   std::size_t& used) {
    if (encoding == Encoding::Cp866) {
        used = size < capacity ? size : capacity;
        return cp866ToUtf16({data, used}, units);
    }
    std::string_view text(data, size);
    std::size_t pos = 0;
    std::size_t n = 0;
    while (pos < text.size() && n + 2 <= capacity) {
        Utf8Step step = nextUtf8(text, pos);
        char32_t cp = step.valid ? step.codePoint : 0xFFFD;
        if (cp >= 0x10000) {
            units[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units[n++] = static_cast<char16_t>(cp);
        }
    }
    used = pos;
    return n;
}

void writeConsoleWide(Console& console, const char* data, std::size_t size, OnFailure onFailure) {
    wchar_t wide[kWideChunk];
    while (size > 0) {
        std::size_t used = 0;
        std::size_t units =
            toWide(data, size, console.outEncoding, reinterpret_cast<char16_t*>(wide), kWideChunk, used);
        const wchar_t* at = wide;
        while (units > 0) {
            DWORD written = 0;
            if (WriteConsoleW(outputHandle, at, static_cast<DWORD>(units), &written, nullptr) == 0) {
                DWORD error = GetLastError();
                if (onFailure == OnFailure::EndQuietly) return;
                endDeviceWait();
                console.pending = 0;
                failPlatform(PlatformFailure::ConsoleWrite, static_cast<int>(error));
            }
            at += written;
            units -= written;
        }
        data += used;
        size -= used;
    }
}

void writeFileBytes(Console& console, const char* data, std::size_t size, OnFailure onFailure) {
    while (size > 0) {
        DWORD chunk = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
        DWORD written = 0;
        if (WriteFile(outputHandle, data, chunk, &written, nullptr) == 0) {
            DWORD error = GetLastError();
            if (onFailure == OnFailure::EndQuietly) return;
            endDeviceWait();
            console.pending = 0;
            // The reader has gone (kel prog | more, left early): end quietly.
            if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
                exitRun(kExitBrokenPipe);
            }
            failPlatform(PlatformFailure::ConsoleWrite, static_cast<int>(error));
        }
        data += written;
        size -= written;
    }
}

// One typed piece of a line from the console in the console's encoding; 0
// once a line starts with Ctrl-Z.
std::size_t readConsoleWide(Console& console, char* buffer, std::size_t capacity) {
    wchar_t wide[kWideChunk];
    // A character takes up to 3 bytes in UTF-8 (a surrogate pair 4); one unit
    // more is read when a pair was cut in two.
    std::size_t room = (console.inEncoding == Encoding::Utf8 ? capacity / 4 : capacity) - 1;
    if (room > kWideChunk - 1) room = kWideChunk - 1;
    for (;;) {
        DWORD got = 0;
        if (ReadConsoleW(inputHandle, wide, static_cast<DWORD>(room), &got, nullptr) == 0) {
            DWORD error = GetLastError();
            if (error == ERROR_OPERATION_ABORTED) {
                Sleep(kCutShortPauseMs);
                continue;
            }
            endDeviceWait();
            failPlatform(PlatformFailure::ConsoleRead, static_cast<int>(error));
        }
        if (got == 0) {
            Sleep(kCutShortPauseMs);
            continue;
        }
        if (wide[got - 1] >= 0xD800 && wide[got - 1] <= 0xDBFF) {
            DWORD low = 0;
            if (ReadConsoleW(inputHandle, wide + got, 1, &low, nullptr) != 0) got += low;
        }
        if (wide[0] == kEndOfInputMark) return 0;
        if (console.inEncoding == Encoding::Cp866) {
            return utf16ToCp866({reinterpret_cast<const char16_t*>(wide), got}, buffer);
        }
        int n = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(got), buffer, static_cast<int>(capacity),
                                    nullptr, nullptr);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

std::size_t readFileBytes(char* buffer, std::size_t capacity) {
    DWORD got = 0;
    if (ReadFile(inputHandle, buffer, static_cast<DWORD>(capacity), &got, nullptr) != 0) return got;
    DWORD error = GetLastError();
    // The writer of the pipe has gone: the input has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    endDeviceWait();
    failPlatform(PlatformFailure::ConsoleRead, static_cast<int>(error));
}

void writeOut(Console& console, const char* data, std::size_t size, OnFailure onFailure) {
    beginDeviceWait(console, DeviceWait::Output);
    if (console.outIsTerminal) {
        writeConsoleWide(console, data, size, onFailure);
    } else {
        writeFileBytes(console, data, size, onFailure);
    }
    endDeviceWait();
}

}  // namespace

void deviceWrite(Console& console, const char* data, std::size_t size) {
    if (endRequested()) {
        // The output goes back into the buffer, for the end to write out in
        // the time it allows.
        std::memmove(console.buffer, data, size);
        console.pending = size;
        endOnInterrupt(console);
    }
    writeOut(console, data, size, OnFailure::Fail);
}

void deliverPending(Console& console) {
    std::size_t n = console.pending;
    console.pending = 0;
    if (n > 0) writeOut(console, console.buffer, n, OnFailure::EndQuietly);
}

std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity) {
    beginDeviceWait(console, DeviceWait::Input);
    std::size_t n = console.inIsTerminal ? readConsoleWide(console, buffer, capacity)
                                         : readFileBytes(buffer, capacity);
    endDeviceWait();
    return n;
}

// The encoding that stands for the locale on Windows: UTF-8 where the
// console's code page is UTF-8 (chcp 65001) or there is no console at all
// (nobody chose an encoding there), code page 866 otherwise. It decides the
// pipes and files until a program file does, and the console's bytes
// before they become UTF-16.
Encoding encodingOfConsole() {
    UINT codePage = GetConsoleOutputCP();
    return codePage == 0 || codePage == CP_UTF8 ? Encoding::Utf8 : Encoding::Cp866;
}

void openStandardConsole(Console& console) {
    outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    console.localeEncoding = encodingOfConsole();
    console.outFd = 1;
    console.outIsTerminal = isConsole(outputHandle);
    console.outEncoding = console.localeEncoding;
    console.inFd = 0;
    console.inIsTerminal = isConsole(inputHandle);
    console.inEncoding = console.localeEncoding;
}

bool standardHandleIsConsole(unsigned long which) { return isConsole(GetStdHandle(which)); }

void writeStandardHandle(unsigned long which, std::string_view bytes, Encoding encoding) {
    HANDLE handle = GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    if (!isConsole(handle)) {
        DWORD written = 0;
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        return;
    }
    // Small pieces: these writes also report a stack that has run out.
    char16_t units[kLastWordsChunk];
    while (!bytes.empty()) {
        std::size_t used = 0;
        std::size_t n = toWide(bytes.data(), bytes.size(), encoding, units, kLastWordsChunk, used);
        DWORD written = 0;
        if (WriteConsoleW(handle, units, static_cast<DWORD>(n), &written, nullptr) == 0) return;
        bytes.remove_prefix(used);
    }
}

void writeLastWords(unsigned long which, std::string_view cp866, Encoding fileEncoding) {
    if (standardHandleIsConsole(which) || fileEncoding == Encoding::Cp866) {
        writeStandardHandle(which, cp866, Encoding::Cp866);
        return;
    }
    char bytes[512 * kUtf8PerCp866Max];
    std::size_t n = 0;
    for (char c : cp866) {
        if (n + kUtf8PerCp866Max > sizeof bytes) break;
        n += encodeUtf8(c, bytes + n);
    }
    writeStandardHandle(which, {bytes, n}, Encoding::Utf8);
}

}  // namespace kel
