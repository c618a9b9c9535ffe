// Reading the program file named on the command line, by its name as typed:
// the name comes in UTF-8 and is opened through the wide-character calls,
// so Cyrillic names open whatever the system's code page.
#include "platform/program_file.h"

#include <cstdlib>
#include <windows.h>

#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

namespace {

// The name in UTF-16; a name that is no UTF-8 is taken in the system's
// code page. Null when it cannot be converted.
wchar_t* wideName(const char* path) {
    UINT codePage = CP_UTF8;
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (size <= 0) {
        codePage = CP_ACP;
        size = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    }
    if (size <= 0) return nullptr;
    auto* name = static_cast<wchar_t*>(std::malloc(static_cast<std::size_t>(size) * sizeof(wchar_t)));
    if (name == nullptr) failOutOfMemory();
    MultiByteToWideChar(codePage, 0, path, -1, name, size);
    return name;
}

}  // namespace

bool readProgramFile(const char* path, ProgramBytes& bytes) {
    wchar_t* name = wideName(path);
    if (name == nullptr) return false;
    // A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it
    // counts as not found like a missing file.
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::free(name);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER fileSize{};
    const bool sized = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &fileSize) != 0;
    if (sized && static_cast<unsigned long long>(fileSize.QuadPart) > kProgramFileMax) {
        failPlatform(PlatformFailure::ProgramFileTooLarge, 0);
    }
    std::size_t capacity = sized && fileSize.QuadPart > 0 ? static_cast<std::size_t>(fileSize.QuadPart) + 1 : 4096;
    bytes = ProgramBytes{};
    for (;;) {
        std::size_t room = programBytesRoom(bytes, capacity);
        DWORD got = 0;
        if (ReadFile(file, bytes.data + bytes.size, room < (1u << 30) ? static_cast<DWORD>(room) : (1u << 30), &got,
                     nullptr) == 0) {
            DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            failPlatform(PlatformFailure::ProgramFileRead, static_cast<int>(error));
        }
        if (got == 0) break;
        bytes.size += got;
    }
    CloseHandle(file);
    return true;
}

}  // namespace kel
