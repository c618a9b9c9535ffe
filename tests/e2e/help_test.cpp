// The command line: options before the file name, "--help" / "-h" and
// "--version" / "-V" write the usage text or the version with status 0 and
// no banner, in the locale's encoding; a bad option is refused with status
// 64 and a line on standard error.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

namespace kel::test {
namespace {

TEST(InfoRequest, HelpIsTheUsageTextWithoutBanner) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        for (const char* word : {"--help", "-h"}) {
            RunResult r = runBinary(p.binary, {word}, "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            // No program file: the locale (C.UTF-8) decides, even through a pipe.
            const std::string& text = r.out;
            EXPECT_EQ(text.rfind(p.name + " - ", 0), 0u) << text;
            EXPECT_NE(text.find("\nИспользование: " + p.name + " [параметры] <имя-файла>\n"), std::string::npos) << text;
            for (const char* form : {"--max-lines N ", "--time-limit СЕКУНДЫ ", "--max-output БАЙТЫ ", "--max-memory МИБ ",
                                     "--seed N ", "--trace ", "--trace-lines A-B ", "--trace-limit N ",
                                     "--encoding utf8|cp866 ", "--hints, --no-hints ", "-h, --help ",
                                     "-V, --version "}) {
                EXPECT_NE(text.find(std::string("\n  ") + form), std::string::npos) << form;
            }
            // Every status a run can end with, and where the reference is.
            for (const char* status : {"(код 3)", "(код 4)", "(код 5)", "(код 6)", "255", "143 и 129", "141", "2 - сбой", "64"}) {
                EXPECT_NE(text.find(status), std::string::npos) << status;
            }
            // Where the reference is: installed on Linux, in the zip on Windows.
            EXPECT_NE(text.find(throughRunner() ? "справочник.txt" : "/usr/share/doc/kel/language.md"), std::string::npos);
            EXPECT_EQ(text.find("всегда завершается"), std::string::npos);
            EXPECT_EQ(text.find("---------"), std::string::npos);
            EXPECT_FALSE(text.ends_with("\n\nEnd of program\n"));  // the help itself names it
            EXPECT_EQ(text.back(), '\n');
        }
        // --encoding comes first and applies to the help too.
        RunResult cp866 = runBinary(p.binary, {"--encoding", "cp866", "--help"}, "");
        EXPECT_EQ(fromCp866(cp866.out), runBinary(p.binary, {"--help"}, "").out);
    }
}

TEST(InfoRequest, VersionIsOneLine) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        RunResult r = runBinary(p.binary, {"--version"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::regex_match(r.out, std::regex(p.name + " [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
    }
}

TEST(InfoRequest, TheManualPagesCarryTheVersion) {
    // ".TH KEL 1 date "kel 0.1.0" ...": the source of the page names the release.
    const std::filesystem::path man = std::filesystem::path(KEL_EXAMPLES_DIR).parent_path() / "man";
    for (const Program& p : {kPrograms[0], kPrograms[1], Program{kKelCheck, "kel-check"}}) {
        SCOPED_TRACE(p.name);
        std::ifstream page(man / (p.name + ".1"));
        std::string header;
        for (std::string line; std::getline(page, line);) {
            if (line.starts_with(".TH ")) header = line;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_search(header, m, std::regex("\"kel ([0-9.]+)\""))) << header;
        std::string version = runBinary(p.binary, {"--version"}, "").out;
        EXPECT_EQ(version, p.name + " " + m[1].str() + "\n");
    }
}

TEST(InfoRequest, OptionsComeBeforeTheFileName) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const std::string help = runBinary(p.binary, {"--help"}, "").out;
        const std::string version = runBinary(p.binary, {"--version"}, "").out;
        // Help wins over the version and over a file name that follows.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"--version", "--help"}, {"-V", "-h"}, {"--help", "no-such-program.kel"}, {"--seed", "3", "-h"}}) {
            SCOPED_TRACE(testing::PrintToString(args));
            RunResult r = runBinary(p.binary, args, "");
            EXPECT_EQ(r.out, help);
            EXPECT_EQ(r.status, 0);
        }
        EXPECT_EQ(runBinary(p.binary, {"-V"}, "").out, version);
        // After the file name nothing is an option; after "--" neither.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"no-such-program.kel", "--version"}, {"--", "--help"}, {"help"}, {"-"}}) {
            SCOPED_TRACE(testing::PrintToString(args));
            const std::string name = args[0] == "--" ? args[1] : args[0];
            RunResult r = runBinary(p.binary, args, "");
            const std::string message = "Не найден файл " + name + "\n";
            EXPECT_EQ(r.out, p.binary == kKel ? kelOutput(message) : haltOutput(message));
            EXPECT_EQ(r.status, p.binary == kKel ? 0 : 1);
        }
    }
}

TEST(InfoRequest, ABadCommandLineIsRefusedWithStatus64) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--HELP", "x.kel"}, "неизвестный параметр: --HELP"},
        {{"--versio"}, "неизвестный параметр: --versio"},
        {{"-x", "x.kel"}, "неизвестный параметр: -x"},
        {{"--max-lines"}, "после параметра нужно значение: --max-lines"},
        {{"--max-lines", "ten", "x.kel"}, "плохое число у параметра: ten"},
        {{"--max-output=-1", "x.kel"}, "плохое число у параметра: -1"},
        {{"--time-limit", "0", "x.kel"}, "плохое число у параметра: 0"},
        {{"--time-limit", "1.2345", "x.kel"}, "плохое число у параметра: 1.2345"},
        {{"--seed", "18446744073709551616", "x.kel"}, "плохое число у параметра: 18446744073709551616"},
        {{"--encoding", "koi8", "x.kel"}, "кодировка бывает utf8 или cp866: koi8"},
    };
    for (const Program& p : kPrograms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(p.name + " " + testing::PrintToString(c.args));
            RunResult r = runBinary(p.binary, c.args, "");
            EXPECT_EQ(r.status, 64);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, p.name + ": " + c.message + "\nСправка: " + p.name + " --help\n");
        }
    }
}

// Runs the binary with its standard streams on a terminal in the C.UTF-8
// locale and returns what the terminal got, its CR LF line ends as LF.
std::string runOnTerminal(const std::string& binary, const std::string& arg) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
    const std::string slaveName = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0) _exit(127);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(binary.c_str(), binary.c_str(), arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string got;
    char buffer[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: the program has ended and closed the terminal
        }
    }
    close(master);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string text;
    for (char c : got) {
        if (c != '\r') text.push_back(c);
    }
    return text;
}

TEST(InfoRequest, ATerminalShowsTheTextInItsEncoding) {
    std::string text = runOnTerminal(kKel, "--help");
    EXPECT_NE(text.find("\nИспользование: kel [параметры] <имя-файла>\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("---------"), std::string::npos);
}

}  // namespace
}  // namespace kel::test
