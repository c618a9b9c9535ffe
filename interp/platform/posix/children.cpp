// The programs kel-check starts, on POSIX.
#include "platform/children.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts programs with their output collected through pipes, and kills them all when this process
// is asked to end. runChild spawns a child, reads both pipes until they close or the guard time
// passes, then waits for it and reaps it. The list of running children, under runningLock, links
// it to the thread that endChildrenWithProcess starts, which kills each listed group. The
// remaining functions find executables and handle temporary files.
extern char** environ;

namespace kel {

namespace {

// The children running now, each the leader of its own process group. A
// child is started and entered under the lock, and leaves it before it is
// reaped, so the group a request to end kills is always one of ours.
std::mutex runningLock;
std::vector<pid_t> running;
// Guarded by runningLock like the list. Once it is set, runChild starts nothing more and reports
// cannotStart.
bool ending = false;

// A steady clock, so that setting the system time moves no deadline.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void forget(pid_t pid) {
    std::lock_guard<std::mutex> hold(runningLock);
    for (pid_t& p : running) {
        if (p == pid) {
            p = running.back();
            running.pop_back();
            break;
        }
    }
}

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A hangup ignored from the start (nohup) stays ignored.
    struct sigaction previous {};
    if (sigaction(SIGHUP, nullptr, &previous) != 0 || previous.sa_handler != SIG_IGN) sigaddset(&set, SIGHUP);
    return set;
}

// Waits for the signals that end kel-check on a thread of its own (they are
// blocked in every other thread), ends every child's group, then ends this
// process by the same signal.
void watchEndSignals(sigset_t set) {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    // Held until the process ends: runChild can then neither start a child missed by the loop
    // below nor reap one whose number is about to be used.
    std::lock_guard<std::mutex> hold(runningLock);
    ending = true;
    // A negative number addresses the whole group, so programs the child started in that group end
    // too.
    for (pid_t pid : running) kill(-pid, SIGKILL);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // The signal is blocked in this thread as well, and raise would only leave it pending. Dying
    // by the signal itself shows the parent the true cause; _exit is the fallback.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace

void endChildrenWithProcess() {
    sigset_t set = endSignals();
    // New threads inherit this mask, so it must be set before other threads start. A thread with
    // these signals unblocked could take one by its default action and end the process with the
    // children still running.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watchEndSignals, set).detach();
}

ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& inputPath,
                  std::size_t keepOut, std::size_t keepErr, std::uint64_t guardMs) {
    ChildRun child;
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps a child started by another thread from inheriting these write ends,
    // which would hold back the end of file here until that child ended too. The dup2 actions
    // below give the child copies without the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return child.cannotStart = true, child;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return child.cannotStart = true, child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // A group of its own (a Ctrl-C at the terminal reaches kel-check alone,
    // which ends the children), no signal blocked, the end signals as they
    // are by default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // Without the empty mask the child would inherit the end signals blocked by
    // endChildrenWithProcess.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so they are reset by name.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not change until the spawn is
    // done.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = -1;
    {
        std::lock_guard<std::mutex> hold(runningLock);
        // Spawning and listing under one lock leaves no moment when a child runs unlisted. When
        // `ending` is set, spawned stays -1 and takes the failure path.
        if (!ending) spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (spawned == 0) running.push_back(pid);
    }
    const double start = secondsNow();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's copies of the write ends must go, or read would not report the end of file
    // after the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        child.cannotStart = true;
        return child;
    }
    const double deadline = start + static_cast<double>(guardMs) / 1000;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&child.out, &child.err};
    const std::size_t keep[2] = {keepOut, keepErr};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        // Recomputed each round: with a guard of 1500 ms and 400 ms gone, poll waits at most 1100.
        // Less than a millisecond left counts as none.
        int left = static_cast<int>((deadline - secondsNow()) * 1000);
        if (left <= 0) {
            kill(-pid, SIGKILL);
            child.endedByGuard = true;
            break;
        }
        int ready = poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has fd -1, which poll skips. After a timeout both revents are 0, and
            // the next round ends the child.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // With keep 100 and 90 bytes stored, a read of 65 adds 10. Reading goes on past
                // the limit because a full pipe would block the child.
                std::size_t room = keep[i] > sinks[i]->size() ? keep[i] - sinks[i]->size() : 0;
                sinks[i]->append(buffer, std::min(room, static_cast<std::size_t>(n)));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    // Waited for without reaping, so that the group stays ours until it has
    // left the list of running children.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    child.seconds = secondsNow() - start;
    forget(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit 3 gives 3; a child killed by SIGKILL (9) gives 137.
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return child;
}

// hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
unsigned childrenAtOnce() { return std::max(1u, std::thread::hardware_concurrency()); }

std::string programBeside(const std::string& name) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        // readlink writes no terminator, so the length comes from n.
        std::string path(self, static_cast<std::size_t>(n));
        std::size_t slash = path.rfind('/');
        std::string beside = path.substr(0, slash + 1) + name;
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    const char* pathVariable = std::getenv("PATH");
    std::string dirs = pathVariable != nullptr ? pathVariable : "/usr/bin:/bin";
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = dirs.find(':', pos);
        std::string dir = dirs.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // An empty entry in PATH, as in "/a::/b", means the current folder.
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return "";
}

// Sets `path` only on success; the caller then removes the file with removeFile. A file written in
// part is deleted here.
bool writeTemporaryFile(const std::string& bytes, std::string& path) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/kel-check-XXXXXX";
    // mkstemp replaces the X's in place, so afterwards `pattern` holds the real name.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so the loop goes on from `done`.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    if (done != bytes.size()) {
        unlink(pattern.c_str());
        return false;
    }
    path = pattern;
    return true;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace kel
