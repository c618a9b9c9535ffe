// "--help" and "--version" as the only argument: the usage text or the
// version, status 0, no banner, in the terminal's encoding on a terminal and
// in code page 866 through a pipe. Anything else is a program file name.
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

struct Program {
    std::string binary;
    std::string name;
};
const Program kPrograms[] = {{kKel, "kel"}, {kKelHalt, "kel-halt"}};

TEST(InfoRequest, HelpIsTheUsageTextWithoutBanner) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        RunResult r = runBinary(p.binary, {"--help"}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const std::string text = fromCp866(r.out);
        EXPECT_EQ(text.rfind(p.name + " - ", 0), 0u) << text;
        EXPECT_NE(text.find("\nИспользование: " + p.name + " <имя-файла>\n"), std::string::npos) << text;
        for (const char* form : {" <имя-файла>  ", " --help  ", " --version  "}) {
            EXPECT_NE(text.find("\n  " + p.name + form), std::string::npos) << form;
        }
        EXPECT_EQ(text.find("---------"), std::string::npos);
        EXPECT_FALSE(text.ends_with("\n\nEnd of program\n"));  // the help itself names it
        EXPECT_EQ(text.back(), '\n');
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
    for (const Program& p : kPrograms) {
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

TEST(InfoRequest, AnyOtherArgumentIsAProgramFile) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"--help", "no-such-program.kel"}, {"no-such-program.kel", "--version"}, {"-h"}, {"--HELP"}, {"--versio"}, {"help"},
    };
    for (const auto& args : commandLines) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::string message = toCp866("Не найден файл ") + args[0] + "\n";
        RunResult kel = runBinary(kKel, args, "");
        EXPECT_EQ(kel.out, kelOutput(message));
        EXPECT_EQ(kel.status, 0);
        RunResult halt = runBinary(kKelHalt, args, "");
        EXPECT_EQ(halt.out, haltOutput(message));
        EXPECT_EQ(halt.status, 1);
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
    EXPECT_NE(text.find("\nИспользование: kel <имя-файла>\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("---------"), std::string::npos);
}

}  // namespace
}  // namespace kel::test
