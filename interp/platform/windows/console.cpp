// The console on the standard handles of a Windows process. A real console
// gets its text as UTF-16 through WriteConsoleW and ReadConsoleW, so
// Cyrillic reads right whatever the console's code page; pipes and files get
// the bytes of the program file's encoding, the same bytes as on Linux.
#include "platform/console.h"

#include <windows.h>

#include "platform/cp866.h"
#include "platform/device.h"
#include "platform/process.h"
#include "platform/windows/wait.h"

namespace kel {

namespace {

// UTF-16 units of one console write or read; the console's own calls take
// at most 32 KiB at a time on older systems.
constexpr std::size_t kWideChunk = 8192;
// A console line that starts with Ctrl-Z ends the input, as Ctrl-D does on
// a Linux terminal.
constexpr char16_t kEndOfInputMark = 0x1A;

HANDLE outputHandle = INVALID_HANDLE_VALUE;
HANDLE inputHandle = INVALID_HANDLE_VALUE;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The console's text in UTF-16. UTF-8 appears only when the console's
// encoding was set to it explicitly; the chunk then ends on a whole
// sequence, and what is left over is returned through `used`.
std::size_t toWide(const char* data, std::size_t size, Encoding encoding, wchar_t* out, std::size_t& used) {
    auto* units = reinterpret_cast<char16_t*>(out);
    if (encoding == Encoding::Cp866) {
        used = size < kWideChunk ? size : kWideChunk;
        return cp866ToUtf16({data, used}, units);
    }
    std::size_t pos = 0;
    std::size_t n = 0;
    std::string_view text(data, size);
    while (pos < text.size() && n + 2 <= kWideChunk) {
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

void writeConsoleWide(Console& console, const char* data, std::size_t size) {
    wchar_t wide[kWideChunk];
    while (size > 0) {
        std::size_t used = 0;
        std::size_t units = toWide(data, size, console.outEncoding, wide, used);
        const wchar_t* at = wide;
        while (units > 0) {
            DWORD written = 0;
            if (WriteConsoleW(outputHandle, at, static_cast<DWORD>(units), &written, nullptr) == 0) {
                DWORD error = GetLastError();
                endDeviceWait();
                console.pending = 0;
                failPlatform("ошибка вывода на консоль"_cp866, static_cast<int>(error));
            }
            at += written;
            units -= written;
        }
        data += used;
        size -= used;
    }
}

void writeFileBytes(Console& console, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD chunk = size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30);
        DWORD written = 0;
        if (WriteFile(outputHandle, data, chunk, &written, nullptr) == 0) {
            DWORD error = GetLastError();
            endDeviceWait();
            console.pending = 0;
            // The reader has gone (kel prog | more, left early): end quietly.
            if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
                ExitProcess(kExitBrokenPipe);
            }
            failPlatform("ошибка вывода на консоль"_cp866, static_cast<int>(error));
        }
        data += written;
        size -= written;
    }
}

// One typed piece of a line from the console, in the console's encoding;
// 0 once a line starts with Ctrl-Z.
std::size_t readConsoleWide(Console& console, char* buffer, std::size_t capacity) {
    wchar_t wide[kWideChunk];
    // A character takes up to 3 bytes in UTF-8 and a surrogate pair up to 4;
    // one more unit is read when a pair was cut in two.
    std::size_t room = (console.inEncoding == Encoding::Utf8 ? capacity / 4 : capacity) - 1;
    if (room > kWideChunk - 1) room = kWideChunk - 1;
    for (;;) {
        DWORD got = 0;
        if (ReadConsoleW(inputHandle, wide, static_cast<DWORD>(room), &got, nullptr) == 0) {
            DWORD error = GetLastError();
            // Ctrl-C cuts a read short; the handler ends the run.
            if (error == ERROR_OPERATION_ABORTED) {
                Sleep(10);
                continue;
            }
            endDeviceWait();
            failPlatform("ошибка чтения с консоли"_cp866, static_cast<int>(error));
        }
        if (got == 0) {
            Sleep(10);
            continue;
        }
        if (wide[got - 1] >= 0xD800 && wide[got - 1] <= 0xDBFF) {
            DWORD low = 0;
            if (ReadConsoleW(inputHandle, wide + got, 1, &low, nullptr) != 0) got += low;
        }
        if (wide[0] == kEndOfInputMark) return 0;
        std::u16string_view units(reinterpret_cast<const char16_t*>(wide), got);
        if (console.inEncoding == Encoding::Cp866) return utf16ToCp866(units, buffer);
        int n = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(got), buffer,
                                    static_cast<int>(capacity), nullptr, nullptr);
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
    failPlatform("ошибка чтения с консоли"_cp866, static_cast<int>(error));
}

}  // namespace

void deviceWrite(Console& console, const char* data, std::size_t size) {
    beginDeviceWait(console, DeviceWait::Output);
    if (console.outIsTerminal) {
        writeConsoleWide(console, data, size);
    } else {
        writeFileBytes(console, data, size);
    }
    endDeviceWait();
}

std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity) {
    beginDeviceWait(console, DeviceWait::Input);
    std::size_t n = console.inIsTerminal ? readConsoleWide(console, buffer, capacity)
                                         : readFileBytes(buffer, capacity);
    endDeviceWait();
    return n;
}

void openStandardConsole(Console& console) {
    outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    inputHandle = GetStdHandle(STD_INPUT_HANDLE);
    // The console's text is UTF-16, made from code page 866 by kel itself.
    console.localeEncoding = Encoding::Cp866;
    console.outFd = 1;
    console.outIsTerminal = isConsole(outputHandle);
    console.outEncoding = Encoding::Cp866;
    console.inFd = 0;
    console.inIsTerminal = isConsole(inputHandle);
    console.inEncoding = Encoding::Cp866;
}

void writeLastWords(unsigned long which, std::string_view cp866, Encoding fileEncoding) {
    HANDLE handle = GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    if (isConsole(handle)) {
        wchar_t wide[512];
        if (cp866.size() > 512) cp866 = cp866.substr(0, 512);
        DWORD written = 0;
        WriteConsoleW(handle, wide, static_cast<DWORD>(cp866ToUtf16(cp866, reinterpret_cast<char16_t*>(wide))),
                      &written, nullptr);
        return;
    }
    char bytes[512 * kUtf8PerCp866Max];
    std::size_t n = 0;
    for (char c : cp866) {
        if (n + kUtf8PerCp866Max > sizeof bytes) break;
        if (fileEncoding == Encoding::Utf8) {
            n += encodeUtf8(c, bytes + n);
        } else {
            bytes[n++] = c;
        }
    }
    DWORD written = 0;
    WriteFile(handle, bytes, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace kel
