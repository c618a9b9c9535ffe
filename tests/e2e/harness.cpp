// Running the built programs for the end-to-end tests.
#include "harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Starts a program as a child process, gives it prepared bytes on standard input and gathers what
// it writes, its status and whether it ran out of time. A run goes from the command line and the
// child's environment through spawning, a polling loop over both output pipes and the final wait,
// then to the decision whether to repeat it. Temporary files share one folder, made on first use
// and deleted at exit. The runner variable is read afresh on each call, and without it the retry
// and the filtering of standard error do nothing.
extern char** environ;

namespace kel::test {

namespace {

const std::string& tempDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/kel-e2e-XXXXXX";
        char* made = mkdtemp(pattern);
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        std::string path = made;
        // Static because the exit handler captures nothing. It is constructed before the handler
        // is registered, so it is still alive when the handler runs.
        static std::string toRemove = path;
        std::atexit([] { std::system(("rm -rf '" + toRemove + "'").c_str()); });
        return path;
    }();
    return dir;
}

// Seconds on the monotonic clock, so a change of the system time cannot shift a deadline.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

std::string programUnderTest(const char* variable, const char* built) {
    const char* named = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return named != nullptr && *named != '\0' ? named : built;
}

bool throughRunner() {
    const char* runner = std::getenv("KEL_TEST_RUNNER");
    return runner != nullptr && *runner != '\0';
}

std::vector<std::string> commandLine(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    if (throughRunner()) {
        std::string text = std::getenv("KEL_TEST_RUNNER");
        for (std::size_t pos = 0; pos < text.size();) {
            // At the last word find gives npos, which min turns into the text's length. Blanks in
            // a row give end == pos and add no word: "a  b" yields "a" and "b". Quotes have no
            // special meaning.
            std::size_t end = std::min(text.find(' ', pos), text.size());
            if (end > pos) words.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    words.push_back(binary);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

bool hasNonAscii(const std::string& text) {
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and never
        // match.
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

std::string writeTempFile(const std::string& name, const std::string& bytes) {
    std::string path = tempDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

char** childEnvironment(const std::vector<std::string>& extra) {
    static std::vector<std::string> entries;
    static std::vector<char*> pointers;
    entries.clear();
    std::vector<std::string> settings = {"LANG=", "LC_CTYPE=", "LC_ALL=C.UTF-8"};
    // The extra settings come last, so one that names LC_ALL replaces the pinned value.
    settings.insert(settings.end(), extra.begin(), extra.end());
    for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
    for (const std::string& setting : settings) {
        // The name keeps its "=", so "LANG=" does not also remove "LANGUAGE=...".
        const std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(name); });
        if (setting.size() > name.size()) entries.push_back(setting);
    }
    pointers.clear();
    // Pointers are taken only once the list is final, since adding or erasing entries can move the
    // strings.
    for (std::string& entry : entries) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

bool runnerFailed(int status, const std::string& out, const std::string& err) {
    if (!throughRunner() || status == 0) return false;
    return (status == 127 && err.find("Inconsistency detected by ld.so") != std::string::npos) ||
           (out.empty() && err.empty());
}

void dropRunnerLines(std::string& err) {
    if (!throughRunner()) return;
    constexpr std::string_view kWineLines[] = {"wine client error:", "sendmsg: Socket operation on non-socket"};
    for (std::string_view line : kWineLines) {
        for (std::size_t at = err.find(line); at != std::string::npos; at = err.find(line, at)) {
            // Only a match at the start of a line is removed. Elsewhere the search moves on by one
            // character, or it would find the same place forever.
            if (at != 0 && err[at - 1] != '\n') {
                ++at;
                continue;
            }
            const std::size_t end = err.find('\n', at);
            err.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
    }
}

namespace {

RunResult runOnce(const std::string& binary, const std::vector<std::string>& args, const std::string& input,
                  int timeoutSeconds, const std::vector<std::string>& extraEnvironment) {
    static int counter = 0;
    // The process id and the counter keep input files of different runs apart. Input from a file
    // also spares the parent from feeding a pipe while it reads the output.
    std::string inputPath = writeTempFile("stdin-" + std::to_string(getpid()) + "-" + std::to_string(++counter), input);

    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies that dup2 makes on 1
    // and 2 stay open there.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    const std::vector<std::string> words = commandLine(binary, args);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), childEnvironment(extraEnvironment));
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + binary);

    RunResult result;
    // Both pipes are watched together: a child that fills one while the parent waits on the other
    // would block.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    double deadline = now() + timeoutSeconds;
    char buffer[65536];
    while (open > 0) {
        // Worked out anew each round, so interrupted or partial waits do not extend the limit.
        // Less than a millisecond left rounds to 0 and counts as timed out.
        int left = static_cast<int>((deadline - now()) * 1000);
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        int ready = poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips a negative descriptor, so a finished stream no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL (9) reports 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Done before the caller judges the run: one that wrote nothing but the runner's own lines
    // then counts as silent and can be repeated.
    dropRunnerLines(result.err);
    unlink(inputPath.c_str());
    return result;
}

}  // namespace

RunResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                    const std::string& input, int timeoutSeconds,
                    const std::vector<std::string>& extraEnvironment) {
    RunResult result = runOnce(binary, args, input, timeoutSeconds, extraEnvironment);
    // With the limit at 3, the first run is followed by at most two more, and the last result is
    // returned even if it failed too. A timed-out run is not repeated.
    for (int attempt = 1;
         attempt < kRunnerAttempts && !result.timedOut && runnerFailed(result.status, result.out, result.err);
         ++attempt) {
        result = runOnce(binary, args, input, timeoutSeconds, extraEnvironment);
    }
    return result;
}

}  // namespace kel::test
