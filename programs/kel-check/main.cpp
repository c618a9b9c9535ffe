// kel-check: runs a program, or several, on every test of a folder
// (NAME.in on standard input, NAME.out the expected output) through
// kel-halt with limits, all cores at once, and prints a table of verdicts
// (or CSV). Exit status 0 only when every test of every program passes.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "driver/options.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"
#include "platform/process.h"

// Turns the command line into settings and a list of jobs, one for each pair of program and test,
// and lets worker threads take jobs from a shared counter. For each job, check prepares the input,
// runKelHalt starts the child and collects its output, and the exit status together with a line
// comparison gives an Outcome. The workers share only read-only settings and lists, the counter,
// and a result array in which each job has its own slot. After all threads are joined, main builds
// the whole table as UTF-8 text and writes it once, in the locale's encoding.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using kel::operator""_cp866;

// These defaults are sent to kel-halt on its command line, so the child works under them even when
// the user gives no limits.
constexpr std::uint64_t kDefaultTimeMs = 2000;
constexpr std::uint64_t kDefaultMaxLines = 10000000;
constexpr std::uint64_t kDefaultMaxOutput = 1000000;
constexpr std::size_t kShownMax = 40;  // characters of a differing line shown

constexpr int kExitSomeFailed = 1;
constexpr int kExitCannotRun = 2;

constexpr std::string_view kHelp =
    "kel-check - проверка программ по тестам.\n"
    "\n"
    "Использование:\n"
    "  kel-check [параметры] ПРОГРАММА.kel ТЕСТЫ/\n"
    "  kel-check [параметры] --tests ТЕСТЫ/ ПРОГРАММА.kel...\n"
    "\n"
    "Каждый тест папки - файл ИМЯ.in (стандартный ввод) и ИМЯ.out (ожидаемый\n"
    "вывод без строки \"---------\"; файл, записанный самим kel, с этой строкой\n"
    "и с \"End of program\", тоже годится). Программа выполняется как kel-halt,\n"
    "с ограничениями, все тесты сразу на всех ядрах.\n"
    "\n"
    "Параметры:\n"
    "  --tests ТЕСТЫ/        папка тестов для нескольких программ\n"
    "  --csv                 таблица в виде CSV (для журнала)\n"
    "  --time-limit СЕКУНДЫ  время на тест, по умолчанию 2\n"
    "  --max-lines N         строк на тест, по умолчанию 10000000\n"
    "  --max-output БАЙТЫ    вывода на тест, по умолчанию 1000000\n"
    "  --seed N              rnd выдаёт одни и те же числа (как у kel)\n"
    "  --jobs N              сколько тестов выполнять сразу (по умолчанию\n"
    "                        по числу ядер)\n"
    "  -h, --help            показать эту справку\n"
    "  -V, --version         показать версию\n"
    "\n"
    "Код возврата: 0, если все тесты пройдены; 1, если нет; 2, если kel-halt\n"
    "не запустился; 64 - ошибка в параметрах.\n"
    "Справочник: /usr/share/doc/kel/language.md, раздел 16; man kel-check\n";

// ---------------------------------------------------------------- text

std::string cp866Of(const std::string& utf8) {
    // The buffer starts with one byte for each input byte, as a code page 866 character takes one
    // byte and its UTF-8 form at least one; the count returned then cuts it to length.
    std::string cp866(utf8.size(), '\0');
    cp866.resize(kel::decodeUtf8ToCp866(utf8, cp866.data()));
    return cp866;
}

std::string utf8Of(std::string_view cp866) {
    std::string out;
    char utf8[kel::kUtf8PerCp866Max];
    for (char c : cp866) out.append(utf8, kel::encodeUtf8(c, utf8));
    return out;
}

// A text to show: UTF-8 as it is, anything else read as code page 866.
std::string asUtf8(const std::string& bytes) {
    // Plain ASCII is the same in both encodings and is returned unchanged, which lets check
    // compare the result with the input to see whether a converted copy is needed. A lone byte
    // 0x80 is not valid UTF-8, so it is read as code page 866 and becomes "А".
    if (!std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) ||
        kel::isUtf8WithNonAscii(bytes)) {
        return bytes;
    }
    return utf8Of(bytes);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "тест" has 8 bytes, 4 of them
// continuations, so the result is 4; table widths need this number, not the byte count.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string cutShown(const std::string& utf8) {
    std::string out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The cut happens at the first byte of character 41, so a multi-byte character is never
        // split, and a text of exactly 40 characters gets no dots.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && ++n > kShownMax) return out + "...";
        out += utf8[i];
    }
    return out;
}

// Text already as wide as the column is returned whole, never cut.
std::string padded(const std::string& utf8, std::size_t width) {
    std::size_t n = characters(utf8);
    return n >= width ? utf8 : utf8 + std::string(width - n, ' ');
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Makes the comparison ignore CRLF against LF and any newlines at the end: "a\r\n\r\nb\n\n" gives
// "a", "" and "b". Empty lines inside the text and spaces at line ends still count.
std::vector<std::string> splitLines(std::string text) {
    std::string unified;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        unified += text[i];
    }
    while (!unified.empty() && unified.back() == '\n') unified.pop_back();
    std::vector<std::string> lines;
    // Without this return the loop would make one empty line out of an empty text, and a program
    // that prints nothing would differ from an empty expectation.
    if (unified.empty()) return lines;
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = unified.find('\n', pos);
        // On the last line end is npos, and substr limits the huge length to what is left.
        lines.push_back(unified.substr(pos, end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return lines;
}

// What a test expects: NAME.out, without kel's banner line and end banner
// when a run of kel wrote it.
std::vector<std::string> expectedLines(const std::string& bytes) {
    // The conversion comes first because the child is told to write UTF-8, and the lines are
    // compared byte by byte.
    std::vector<std::string> lines = splitLines(asUtf8(bytes));
    if (!lines.empty() && lines.front() == "---------") lines.erase(lines.begin());
    // The closing words are dropped only together with the empty line before them; an "End of
    // program" that directly follows other output stays part of the expectation.
    if (lines.size() >= 2 && lines.back() == "End of program" && lines[lines.size() - 2].empty()) {
        lines.resize(lines.size() - 2);
    }
    return lines;
}

// Names in the order a person numbers them: "2" before "10".
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Where both names have a digit at the current position, the whole runs of digits are
        // compared as numbers; otherwise one character is compared with one character.
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string na = a.substr(i, ei - i);
            std::string nb = b.substr(j, ej - j);
            // A run of zeros only finds no other digit, and min turns that npos into the full
            // length, so "00" becomes empty and counts as smaller than "1".
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // With leading zeros gone, the longer run is the larger number, so "t2" comes before
            // "t10" as 1 digit is fewer than 2. Nothing is converted to an integer, so runs of any
            // length work without overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has run out here. The one with less left comes first, so "a" precedes "a1"; "1" and
    // "01" count as equal, as neither is less.
    return a.size() - i < b.size() - j;
}

// ---------------------------------------------------------------- runs

enum class Verdict { Right, Wrong, Error, LineLimit, TimeLimit, OutputLimit, NoExpected, Failure };

// The detail is UTF-8 and, where it quotes output, already shortened for display. errorLine is set
// only for Verdict::Error, and seconds stays 0 when the test was not run.
struct Outcome {
    Verdict verdict = Verdict::Failure;
    std::string detail;  // the differing line, the error line, the failure
    std::uint32_t errorLine = 0;
    double seconds = 0;
};

// Filled by main before the workers start and only read afterwards, so they use it without a lock.
struct Settings {
    std::string kelHalt;
    std::vector<std::string> limitArgs;
    std::uint64_t timeLimitMs = kDefaultTimeMs;
    std::uint64_t maxOutput = kDefaultMaxOutput;
};

// When the child could not be started, status stays -1, which matches no exit status and leads
// check to its default case.
struct Child {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal
    bool cannotStart = false;
};

// The steady clock does not jump when the system time is set, so durations and the deadline hold.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs one child with its input from a file and both outputs through pipes, and returns once the
// child has been reaped. Both pipes are read in one poll loop: reading one to its end first could
// leave the child blocked on the other when it fills up.
Child runKelHalt(const Settings& settings, const std::string& program, const std::string& inputPath) {
    Child child;
    int outPipe[2];
    int errPipe[2];
    // Other workers may be spawning at this moment. Close-on-exec, set as the pipe is created,
    // keeps their children from inheriting the write end, which would hold back end of file here
    // until those children ended too.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return child.cannotStart = true, child;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return child.cannotStart = true, child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    // The duplicates on 1 and 2 do not carry the close-on-exec flag, so they survive in the child
    // while the original descriptors close.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> args = {settings.kelHalt, "--no-hints", "--encoding", "utf8"};
    args.insert(args.end(), settings.limitArgs.begin(), settings.limitArgs.end());
    // After "--" the program's name is not taken for an option even if it starts with a dash.
    args.push_back("--");
    args.push_back(program);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change between here and the
    // spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, settings.kelHalt.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its own write ends, or read would never report end of file after
    // the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        child.cannotStart = true;
        return child;
    }
    // kel-halt keeps its own limits; this is only a guard against a child
    // that cannot notice them (stopped, or the machine overloaded).
    const double deadline = now() + static_cast<double>(settings.timeLimitMs) / 1000 + 10;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&child.out, &child.err};
    // Output past these sizes is still read but thrown away, so memory stays bounded while the
    // child can keep writing. The extra 4096 bytes leave space beyond the output limit itself.
    const std::size_t keep[2] = {settings.maxOutput + 4096, 4096};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        // The wait is worked out anew on each pass, so a child that keeps writing cannot push the
        // deadline back. With the default 2000 ms the guard acts about 12 seconds after the start.
        int left = static_cast<int>((deadline - now()) * 1000);
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        int ready = poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                std::size_t room = keep[i] > sinks[i]->size() ? keep[i] - sinks[i]->size() : 0;
                sinks[i]->append(buffer, std::min(room, static_cast<std::size_t>(n)));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the pipe still open can be waited for
                // alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Descriptors are still open here only when the deadline ended the loop.
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated; without a successful wait the child
    // would remain as a zombie and status would say nothing about it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Follows the shell's convention: exit status 3 stays 3, while death by SIGKILL, signal 9,
    // gives 137.
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return child;
}

// Compares what the program wrote (after kel-halt's banner line) with the
// expected lines: the first line that differs, or nothing.
std::string firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    std::size_t n = std::max(got.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string where = "строка " + std::to_string(i + 1) + ": ";
        if (i >= got.size()) return where + "нет строки \"" + cutShown(expected[i]) + "\"";
        if (i >= expected.size()) return where + "лишняя строка \"" + cutShown(got[i]) + "\"";
        if (got[i] != expected[i]) {
            return where + "ожидалось \"" + cutShown(expected[i]) + "\", получено \"" + cutShown(got[i]) + "\"";
        }
    }
    return "";
}

struct Test {
    std::string name;
    fs::path input;     // NAME.in
    fs::path expected;  // NAME.out
};

// Judges one program on one test and is called by several workers at once, so it keeps its state
// in locals. The missing .out file is looked for first, so such a test costs no run.
Outcome check(const Settings& settings, const std::string& program, const Test& test) {
    Outcome outcome;
    if (!fs::exists(test.expected)) {
        outcome.verdict = Verdict::NoExpected;
        return outcome;
    }
    // The console is UTF-8 (--encoding utf8), so the input must be too.
    std::string inputPath = test.input.string();
    std::string tempInput;
    const std::string input = readWhole(test.input);
    const std::string inputUtf8 = asUtf8(input);
    if (inputUtf8 != input) {
        // mkstemp writes the unique name over the X's, so this must be a writable array; each
        // worker gets a file of its own.
        char pattern[] = "/tmp/kel-check-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) {
            // The path changes only after a complete write; otherwise the child reads the test's
            // original file.
            if (write(fd, inputUtf8.data(), inputUtf8.size()) == static_cast<ssize_t>(inputUtf8.size())) {
                tempInput = inputPath = pattern;
            }
            close(fd);
        }
    }
    const double start = now();
    Child child = runKelHalt(settings, program, inputPath);
    // The time covers starting the process and reading its output, not just the program's own
    // work.
    outcome.seconds = now() - start;
    if (!tempInput.empty()) unlink(tempInput.c_str());

    std::vector<std::string> got = splitLines(child.out);
    if (!got.empty()) got.erase(got.begin());  // kel-halt's banner line
    switch (child.status) {
        // Only a normal end leads to a comparison; for any other status the expected output is not
        // even read.
        case 0:
            outcome.detail = firstDifference(got, expectedLines(readWhole(test.expected)));
            outcome.verdict = outcome.detail.empty() ? Verdict::Right : Verdict::Wrong;
            break;
        case 1: {
            outcome.verdict = Verdict::Error;
            const std::string prefix = "Ошибка в строке ";
            // The error message is looked for in the last line of standard output. rfind takes the
            // last match there, so program output on the same line before it does no harm.
            const std::string last = got.empty() ? "" : got.back();
            std::size_t at = last.rfind(prefix);
            if (at != std::string::npos) {
                // strtoul stops at the first character that is no digit: from "Ошибка в строке 12:
                // текст" it takes 12, and the part after ": " becomes the detail. If the prefix is
                // absent, errorLine stays 0.
                outcome.errorLine = static_cast<std::uint32_t>(std::strtoul(last.c_str() + at + prefix.size(), nullptr, 10));
                std::size_t colon = last.find(": ", at);
                if (colon != std::string::npos) outcome.detail = cutShown(last.substr(colon + 2));
            }
            break;
        }
        case kel::kExitLineLimit: outcome.verdict = Verdict::LineLimit; break;
        case kel::kExitTimeLimit: outcome.verdict = Verdict::TimeLimit; break;
        case kel::kExitOutputLimit: outcome.verdict = Verdict::OutputLimit; break;
        default:
            outcome.verdict = Verdict::Failure;
            if (child.cannotStart) {
                outcome.detail = "kel-halt не запустился";
            } else if (child.status == 128 + SIGKILL) {
                // runKelHalt kills with SIGKILL when its deadline passes, so this status is shown
                // as a time limit.
                outcome.verdict = Verdict::TimeLimit;
            } else {
                // Trailing newlines are removed so that the error text fits in one table cell.
                std::string err = asUtf8(child.err);
                while (!err.empty() && err.back() == '\n') err.pop_back();
                outcome.detail = "код " + std::to_string(child.status) + (err.empty() ? "" : ": " + cutShown(err));
            }
            break;
    }
    return outcome;
}

// ---------------------------------------------------------------- report

std::string verdictText(const Outcome& o, const Settings& settings) {
    switch (o.verdict) {
        case Verdict::Right: return "верно";
        case Verdict::Wrong: return "неверно: " + o.detail;
        case Verdict::Error:
            return "ошибка в строке " + std::to_string(o.errorLine) + (o.detail.empty() ? "" : ": " + o.detail);
        case Verdict::LineLimit: return "превышен лимит строк";
        case Verdict::TimeLimit: {
            char seconds[32];
            // %g drops needless zeros: 2000 ms is shown as 2 and 1500 ms as 1.5.
            std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(settings.timeLimitMs) / 1000);
            return std::string("превышен лимит времени (") + seconds + " с)";
        }
        case Verdict::OutputLimit: return "превышен лимит вывода";
        case Verdict::NoExpected: return "нет файла .out";
        case Verdict::Failure: return "сбой: " + o.detail;
    }
    return "";
}

// The short form in the table of several programs.
std::string verdictMark(const Outcome& o) {
    // The marks are explained in the legend that main prints below the table, so the two must
    // change together.
    switch (o.verdict) {
        case Verdict::Right: return "+";
        case Verdict::Wrong: return "-";
        case Verdict::Error: return "E" + std::to_string(o.errorLine);
        case Verdict::LineLimit: return "L";
        case Verdict::TimeLimit: return "T";
        case Verdict::OutputLimit: return "O";
        case Verdict::NoExpected: return "?";
        case Verdict::Failure: return "!";
    }
    return "";
}

// A field with a comma, quote or newline is put in quotes and its own quotes are doubled: a"b,c
// becomes "a""b,c". Verdicts need this, since they quote program output.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f с", seconds);
    return text;
}

// kel-check writes in the locale's encoding as kel does: UTF-8 as it is
// (names beyond code page 866 included), otherwise code page 866. Its lines
// on standard error go through kel's console, which knows the locale.
kel::Console console;

void say(const std::string& utf8) {
    const std::string bytes = console.localeEncoding == kel::Encoding::Utf8 ? utf8 : cp866Of(utf8);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

[[noreturn]] void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

// The messages are composed in UTF-8 and converted here, because writeDiagnostic is given code
// page 866 text.
[[noreturn]] void refuse(const std::string& problem) {
    kel::writeDiagnostic(console, cp866Of("kel-check: " + problem));
    kel::writeDiagnostic(console, "Справка: kel-check --help"_cp866);
    kel::endProcess(console, kel::kExitBadCommandLine);
}

// Prefers the kel-halt that lies beside this executable, so a build or installation uses its own,
// and only then searches PATH. An empty result means that none was found.
std::string findKelHalt() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path beside = self.parent_path() / "kel-halt";
        if (access(beside.c_str(), X_OK) == 0) return beside.string();
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t pos = 0;
    // The <= lets a PATH that ends in ':' yield one more, empty entry. An empty entry stands for
    // the current directory, as in the shell.
    while (pos <= dirs.size()) {
        std::size_t end = dirs.find(':', pos);
        std::string dir = dirs.substr(pos, end - pos);
        fs::path candidate = fs::path(dir.empty() ? "." : dir) / "kel-halt";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return "";
}

std::vector<Test> findTests(const fs::path& folder) {
    std::vector<Test> tests;
    std::error_code error;
    // With the error code a folder that cannot be read gives no entries instead of an exception,
    // and main then refuses it for having no tests.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".in") continue;
        fs::path base = entry.path();
        base.replace_extension();
        // ".out" is appended as text, so "a.b.in" pairs with "a.b.out"; replacing the extension of
        // "a.b" would give "a.out".
        tests.push_back({base.filename().string(), entry.path(), fs::path(base.string() + ".out")});
    }
    // Directory order is unspecified; sorting gives every report the same order of rows and
    // columns.
    std::sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) { return naturalLess(a.name, b.name); });
    return tests;
}

}  // namespace

int main(int argc, char** argv) {
    kel::openStandardConsole(console);
    kel::setActiveConsole(&console);
    // With SIGPIPE ignored, writing to a closed pipe returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    Settings settings;
    kel::RunOptions limits;
    limits.timeLimitMs = kDefaultTimeMs;
    limits.maxLines = kDefaultMaxLines;
    limits.maxOutput = kDefaultMaxOutput;
    bool csv = false;
    // hardware_concurrency may return 0 when the number is not known, hence the minimum of one.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string testsFolder;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Options end at the first operand, and every later word is an operand even if it starts
        // with a dash. A single "-" is an operand as well.
        if (!operands.empty() || word.size() < 2 || word.front() != '-') {
            operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            for (++i; i < argc; ++i) operands.emplace_back(argv[i]);
            break;
        }
        if (word == "-h" || word == "--help") {
            say(std::string(kHelp));
            finish(0);
        }
        if (word == "-V" || word == "--version") {
            say("kel-check " KEL_VERSION "\n");
            finish(0);
        }
        if (word == "--csv") {
            csv = true;
            continue;
        }
        if (word == "--tests" || word == "--jobs") {
            if (i + 1 >= argc) refuse("после параметра нужно значение: " + std::string(word));
            std::string value = argv[++i];
            if (word == "--tests") {
                testsFolder = value;
            } else {
                std::uint64_t n = 0;
                if (!kel::parseCount(value, n) || n == 0 || n > 1024) refuse("плохое число у параметра: " + value);
                jobs = static_cast<unsigned>(n);
            }
            continue;
        }
        kel::OptionError error;
        bool bad = false;
        // A fresh RunOptions for each word shows exactly what that word set. Trace, encoding and
        // hint options are thus refused as unknown; runKelHalt fixes the encoding and hints
        // itself.
        kel::RunOptions seen;
        if (!kel::parseRunOption(argc, argv, i, seen, error, bad) || seen.trace || seen.encoding ||
            seen.hints != kel::HintMode::Auto) {
            refuse("неизвестный параметр: " + std::string(word));
        }
        // The problem text is in code page 866, while refuse expects UTF-8 and converts it back
        // for output.
        if (bad) refuse(utf8Of(error.problem) + std::string(error.word));
        // Only values that were set are copied, so the defaults remain for the rest and a repeated
        // option takes its last value.
        if (seen.timeLimitMs) limits.timeLimitMs = seen.timeLimitMs;
        if (seen.maxLines) limits.maxLines = seen.maxLines;
        if (seen.maxOutput) limits.maxOutput = seen.maxOutput;
        if (seen.seed) limits.seed = seen.seed;
    }
    std::vector<std::string> programs = operands;
    // Without --tests there must be exactly two operands, the program and then the folder; with
    // it, every operand is a program.
    if (testsFolder.empty()) {
        if (operands.size() != 2) refuse("нужны программа и папка тестов");
        programs = {operands[0]};
        testsFolder = operands[1];
    } else if (operands.empty()) {
        refuse("нужна хотя бы одна программа");
    }
    if (!fs::is_directory(testsFolder)) refuse("нет папки тестов " + testsFolder);
    const std::vector<Test> tests = findTests(testsFolder);
    if (tests.empty()) refuse("в папке " + testsFolder + " нет тестов (файлов ИМЯ.in)");

    settings.kelHalt = findKelHalt();
    if (settings.kelHalt.empty()) {
        kel::writeDiagnostic(console, "kel-check: не найден kel-halt"_cp866);
        kel::endProcess(console, kExitCannotRun);
    }
    // Dereferencing is valid because the defaults were set above and only present values have
    // replaced them.
    settings.timeLimitMs = *limits.timeLimitMs;
    settings.maxOutput = *limits.maxOutput;
    char seconds[32];
    // Milliseconds are padded to three digits: 2050 becomes "2.050", whereas unpadded it would
    // read "2.50".
    std::snprintf(seconds, sizeof seconds, "%llu.%03llu", static_cast<unsigned long long>(*limits.timeLimitMs / 1000),
                  static_cast<unsigned long long>(*limits.timeLimitMs % 1000));
    settings.limitArgs = {"--time-limit", seconds, "--max-lines", std::to_string(*limits.maxLines),
                          "--max-output", std::to_string(*limits.maxOutput)};
    if (limits.seed) settings.limitArgs.insert(settings.limitArgs.end(), {"--seed", std::to_string(*limits.seed)});

    // Every program on every test, as many at once as there are cores.
    const std::size_t total = programs.size() * tests.size();
    std::vector<Outcome> outcomes(total);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // No more threads are started than there are jobs, so one program with 3 tests uses at most 3.
    for (unsigned w = 0; w < std::min<std::size_t>(jobs, total); ++w) {
        workers.emplace_back([&] {
            // The atomic increment gives each index to exactly one worker. A slow test holds up
            // only its own thread while the others go on taking jobs.
            for (std::size_t k; (k = next++) < total;) {
                // Jobs are numbered program by program. With 3 tests, k = 4 means program 4 / 3 =
                // 1 and test 4 % 3 = 1, both counted from 0; outcomeOf below uses the same layout.
                // The vector never changes size, so writing to separate elements needs no lock.
                outcomes[k] = check(settings, programs[k / tests.size()], tests[k % tests.size()]);
            }
        });
    }
    // All results must be in place before they are read below, and a thread destroyed without
    // being joined would terminate the process.
    for (std::thread& t : workers) t.join();

    bool allRight = true;
    for (const Outcome& o : outcomes) allRight = allRight && o.verdict == Verdict::Right;
    auto outcomeOf = [&](std::size_t p, std::size_t t) -> const Outcome& { return outcomes[p * tests.size() + t]; };
    auto rightCount = [&](std::size_t p) {
        std::size_t n = 0;
        for (std::size_t t = 0; t < tests.size(); ++t) n += outcomeOf(p, t).verdict == Verdict::Right;
        return n;
    };

    std::string out;
    if (programs.size() == 1 && !csv) {
        std::size_t nameWidth = characters("тест");
        std::size_t verdictWidth = characters("результат");
        // Widths are measured over all rows before the first is printed, as padded cannot narrow a
        // column later.
        for (std::size_t t = 0; t < tests.size(); ++t) {
            nameWidth = std::max(nameWidth, characters(tests[t].name));
            verdictWidth = std::max(verdictWidth, characters(verdictText(outcomeOf(0, t), settings)));
        }
        out += padded("тест", nameWidth) + "  " + padded("результат", verdictWidth) + "  время\n";
        for (std::size_t t = 0; t < tests.size(); ++t) {
            const Outcome& o = outcomeOf(0, t);
            out += padded(tests[t].name, nameWidth) + "  " + padded(verdictText(o, settings), verdictWidth) + "  " +
                   secondsText(o.seconds) + "\n";
        }
        out += "Итого: верно " + std::to_string(rightCount(0)) + " из " + std::to_string(tests.size()) + "\n";
    } else if (programs.size() == 1) {
        out += "тест,результат,время\n";
        for (std::size_t t = 0; t < tests.size(); ++t) {
            const Outcome& o = outcomeOf(0, t);
            char time[32];
            // The CSV time is a bare number with three decimals and no unit, unlike the table's,
            // so that other programs can read it.
            std::snprintf(time, sizeof time, "%.3f", o.seconds);
            out += csvField(tests[t].name) + "," + csvField(verdictText(o, settings)) + "," + time + "\n";
        }
    } else if (csv) {
        out += "программа";
        for (const Test& t : tests) out += "," + csvField(t.name);
        out += ",верно,всего\n";
        for (std::size_t p = 0; p < programs.size(); ++p) {
            out += csvField(programs[p]);
            // CSV with several programs holds the full verdict texts, not the short marks of the
            // table.
            for (std::size_t t = 0; t < tests.size(); ++t) out += "," + csvField(verdictText(outcomeOf(p, t), settings));
            out += "," + std::to_string(rightCount(p)) + "," + std::to_string(tests.size()) + "\n";
        }
    } else {
        std::size_t nameWidth = characters("программа");
        for (const std::string& p : programs) nameWidth = std::max(nameWidth, characters(p));
        std::vector<std::size_t> widths;
        for (std::size_t t = 0; t < tests.size(); ++t) {
            std::size_t w = characters(tests[t].name);
            // A column is as wide as its test name or its longest mark: under a test named "1", a
            // mark "E12" makes it 3 wide.
            for (std::size_t p = 0; p < programs.size(); ++p) w = std::max(w, characters(verdictMark(outcomeOf(p, t))));
            widths.push_back(w);
        }
        out += padded("программа", nameWidth);
        for (std::size_t t = 0; t < tests.size(); ++t) out += "  " + padded(tests[t].name, widths[t]);
        out += "  верно\n";
        for (std::size_t p = 0; p < programs.size(); ++p) {
            out += padded(programs[p], nameWidth);
            for (std::size_t t = 0; t < tests.size(); ++t) out += "  " + padded(verdictMark(outcomeOf(p, t)), widths[t]);
            out += "  " + std::to_string(rightCount(p)) + " из " + std::to_string(tests.size()) + "\n";
        }
        out += "+ верно, - неверно, EN ошибка в строке N, T лимит времени, L лимит строк,\n"
               "O лимит вывода, ? нет файла .out, ! сбой\n";
    }
    say(out);
    // A test without an .out file counts as not passed, so it too makes the exit status 1.
    finish(allRight ? 0 : kExitSomeFailed);
}
