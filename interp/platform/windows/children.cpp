// The programs kel-check starts, on Windows: CreateProcessW with the
// standard handles given, every child in one job object. The job ends its
// processes when its last handle closes, so the children end with
// kel-check however it ends, Ctrl-C and the console closed included.
#include "platform/children.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <windows.h>

#include "platform/process.h"

namespace kel {

namespace {

// Children are started under the lock: the handles they inherit are made
// inheritable, handed over and closed under it, so no child inherits
// another's pipe (which would keep that pipe open after its writer ended).
std::mutex startLock;
HANDLE job = nullptr;

std::wstring wide(const std::string& utf8) {
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    }
    return bytes;
}

// One argument as the C runtime's parser reads it back: in quotes, with
// the backslashes before a quote (and before the closing one) doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE theJob() {
    if (job != nullptr) return job;
    job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return job;
}

struct Reader {
    HANDLE pipe;
    std::string* sink;
    std::size_t keep;
};

DWORD WINAPI readAll(LPVOID argument) {
    auto* reader = static_cast<Reader*>(argument);
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(reader->pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        std::size_t room = reader->keep > reader->sink->size() ? reader->keep - reader->sink->size() : 0;
        reader->sink->append(buffer, std::min<std::size_t>(room, n));
    }
    return 0;
}

// Ctrl-C, Ctrl-Break, the console closed or the session ending: the job's
// processes end first, then kel-check, with kel's statuses for them.
BOOL WINAPI onConsoleEvent(DWORD event) {
    DWORD status = kExitInterrupted;
    if (event == CTRL_CLOSE_EVENT) status = 128 + 1;
    if (event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) status = 128 + 15;
    {
        std::lock_guard<std::mutex> hold(startLock);
        if (job != nullptr) TerminateJobObject(job, status);
    }
    ExitProcess(status);
}

constexpr DWORD kStartAttempts = 3;
constexpr DWORD kStartRetryMs = 50;

// Starts the child suspended with its standard handles, puts it in the job
// and lets it run. On failure nothing is left open.
bool startChild(const std::string& program, std::wstring& commandLine, const std::string& inputPath,
                HANDLE& outRead, HANDLE& errRead, PROCESS_INFORMATION& process) {
    std::lock_guard<std::mutex> hold(startLock);
    outRead = nullptr;
    errRead = nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    const bool piped = CreatePipe(&outRead, &outWrite, &inherited, 0) && CreatePipe(&errRead, &errWrite, &inherited, 0);
    if (outRead != nullptr) SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    if (errRead != nullptr) SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(wide(inputPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool started = false;
    if (piped && input != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        started = CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                                 &process) != 0;
    }
    if (started) {
        if (theJob() != nullptr) AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        CloseHandle(process.hThread);
    }
    for (HANDLE h : {outWrite, errWrite}) {
        if (h != nullptr) CloseHandle(h);
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (!started) {
        for (HANDLE* h : {&outRead, &errRead}) {
            if (*h != nullptr) CloseHandle(*h);
            *h = nullptr;
        }
    }
    return started;
}

double secondsNow() { return static_cast<double>(GetTickCount64()) / 1000; }

}  // namespace

void endChildrenWithProcess() {
    std::lock_guard<std::mutex> hold(startLock);
    theJob();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& inputPath,
                  std::size_t keepOut, std::size_t keepErr, std::uint64_t guardMs) {
    ChildRun child;
    std::wstring commandLine;
    appendQuoted(commandLine, wide(program));
    for (const std::string& a : args) {
        commandLine += L' ';
        appendQuoted(commandLine, wide(a));
    }
    HANDLE outRead = nullptr;
    HANDLE errRead = nullptr;
    PROCESS_INFORMATION process{};
    // A start can fail where the next one a moment later succeeds (Wine on
    // a machine under load does so now and then): a start that fails is
    // tried again, twice, before the child is taken to be one that cannot
    // start. A child that did not start has done nothing, so the run is the
    // same.
    bool started = false;
    for (DWORD attempt = 0; !started && attempt < kStartAttempts; ++attempt) {
        if (attempt > 0) Sleep(kStartRetryMs * attempt);
        started = startChild(program, commandLine, inputPath, outRead, errRead, process);
    }
    if (!started) {
        child.cannotStart = true;
        return child;
    }
    const double start = secondsNow();
    Reader readers[2] = {{outRead, &child.out, keepOut}, {errRead, &child.err, keepErr}};
    HANDLE threads[2] = {CreateThread(nullptr, 0, readAll, &readers[0], 0, nullptr),
                         CreateThread(nullptr, 0, readAll, &readers[1], 0, nullptr)};
    const DWORD guard = guardMs > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<DWORD>(guardMs);
    if (WaitForSingleObject(process.hProcess, guard) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        child.endedByGuard = true;
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    child.seconds = secondsNow() - start;
    for (int i = 0; i < 2; ++i) {
        if (threads[i] != nullptr) {
            WaitForSingleObject(threads[i], INFINITE);
            CloseHandle(threads[i]);
        } else {
            readAll(&readers[i]);
        }
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    child.status = static_cast<int>(status);
    return child;
}

unsigned childrenAtOnce() { return std::max(1u, std::thread::hardware_concurrency()); }

std::string programBeside(const std::string& name) {
    std::wstring self(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    self.resize(n);
    std::size_t slash = self.find_last_of(L"\\/");
    std::wstring beside = self.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + wide(name) + L".exe";
    if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return utf8(beside);
    std::wstring found(32768, L'\0');
    DWORD length = SearchPathW(nullptr, wide(name).c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(),
                               nullptr);
    if (length == 0 || length >= found.size()) return "";
    found.resize(length);
    return utf8(found);
}

bool writeTemporaryFile(const std::string& bytes, std::string& path) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kel", 0, name) == 0) return false;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return false;
    }
    DWORD written = 0;
    const bool whole = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                         written == bytes.size());
    CloseHandle(file);
    if (!whole) {
        DeleteFileW(name);
        return false;
    }
    path = utf8(name);
    return true;
}

void removeFile(const std::string& path) { DeleteFileW(wide(path).c_str()); }

}  // namespace kel
