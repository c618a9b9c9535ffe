// kel in a real terminal: a tmux session runs it, keys are typed into it,
// and the screen is read back. Shows what a pipe cannot: the prompt of
// "запрос" with the typed answer after it, Ctrl-C, and code page 866 text
// shown readably in a UTF-8 locale.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <time.h>
#include <unistd.h>

#include "e2e/harness.h"
#include "support/files.h"

namespace kel::test {
namespace {

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// One tmux server of its own, with a 100 x 30 window running `command`
// in a UTF-8 locale; the line "[status N]" follows when it ends. tmux needs
// a TERM even where the tests run without one.
class Terminal {
public:
    explicit Terminal(const std::string& command) {
        // The server's socket lives in the tests' temporary folder, which
        // goes when the tests end.
        static int counter = 0;
        std::string marker = writeTempFile("tmux-" + std::to_string(++counter), "");
        std::remove(marker.c_str());
        socket_ = marker;
        std::string shell = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command + "; echo \"[status $?]\"; sleep 600";
        tmux("new-session -d -x 100 -y 30 " + shellQuoted(shell));
    }
    ~Terminal() { tmux("kill-server"); }

    // The screen's lines, without the empty ones at the bottom.
    std::string screen() {
        std::string text = capture(prefix() + "capture-pane -p 2>/dev/null");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text + "\n";
    }

    // Polls the screen until it holds `text`.
    bool waitFor(const std::string& text, double seconds = 30) {
        for (double waited = 0; waited < seconds; waited += 0.02) {
            if (screen().find(text) != std::string::npos) return true;
            timespec pause{0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }

    // Polls until the program the window runs (the child of the window's
    // shell) sleeps in an interruptible wait, such as a read of the terminal.
    bool waitUntilAsleep(double seconds = 30) {
        const std::string shell = capture(prefix() + "display-message -p '#{pane_pid}' 2>/dev/null");
        const long shellPid = std::strtol(shell.c_str(), nullptr, 10);
        for (double waited = 0; waited < seconds; waited += 0.02) {
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                // The state and the parent follow the command name, which
                // ends at the last ')'.
                const std::string stat = readFile(entry.path() / "stat");
                const std::size_t close = stat.rfind(')');
                if (close == std::string::npos || close + 4 >= stat.size()) continue;
                if (std::strtol(stat.c_str() + close + 4, nullptr, 10) == shellPid && stat[close + 2] == 'S') {
                    return true;
                }
            }
            timespec pause{0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }

    void type(const std::string& literal) { tmux("send-keys -l " + shellQuoted(literal)); }
    void press(const std::string& key) { tmux("send-keys " + key); }

private:
    std::string socket_;
    std::string prefix() const {
        return "env -u TMUX TERM=xterm LC_ALL=C.UTF-8 tmux -u -f /dev/null -S " + shellQuoted(socket_) + " ";
    }
    void tmux(const std::string& args) { std::system((prefix() + args + " >/dev/null 2>&1").c_str()); }
};

std::string run(const std::string& binary, const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& word : commandLine(binary, args)) {
        command += (command.empty() ? "" : " ") + shellQuoted(word);
    }
    return command;
}
std::string run(const std::string& binary, const std::string& path) { return run(binary, std::vector{path}); }

// The hints' guillemets and dash are not in code page 866: a console that
// is written in that code page (Windows', Wine's among them) shows them as
// plain quotes and a hyphen.
std::string asShown(std::string text) {
    if (!throughRunner()) return text;
    const std::pair<std::string, std::string> plain[] = {{"«", "\""}, {"»", "\""}, {"—", "-"}};
    for (const auto& [from, to] : plain)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

class InTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (Debian: apt-get install tmux); terminal tests skipped";
    }
};

TEST_F(InTerminal, InputIsTypedAtItsPrompt) {
    std::string path = writeTempFile("ask.kel", withCrLf(toCp866(
        "запрос(\"Имя: \",n$)\nзапрос(\"Возраст: \",v)\nвывод(n$,\" \",v+1)\n")));
    Terminal t(run(kKel, path));
    ASSERT_TRUE(t.waitFor("Имя:")) << t.screen();
    t.type("Маша");
    t.press("Enter");
    ASSERT_TRUE(t.waitFor("Возраст:")) << t.screen();
    t.type("abc");
    t.press("Enter");
    ASSERT_TRUE(t.waitFor("повторите ввод:")) << t.screen();
    t.type("12");
    t.press("Enter");
    ASSERT_TRUE(t.waitFor("[status")) << t.screen();
    // The prompts stay on their lines and the typed answers follow them.
    EXPECT_EQ(t.screen(),
              asShown("---------\n"
                      "Имя: Маша\n"
                      "Возраст: abc\n"
                      "Подсказка: нужно число, например 12 или -3.5, а набрано «abc»\n"
                      "Ошибка, повторите ввод:12\n"
                      "Маша 13\n"
                      "\n"
                      "End of program\n"
                      "[status 0]\n"));
}

TEST_F(InTerminal, CtrlCStopsALoop) {
    std::string path = writeTempFile("loop.kel", toCp866("вывод(\"начало\")\nx:=0\nцикл\nx:=x+1\nкцикл\n"));
    for (const std::string& binary : {kKel, kKelHalt}) {
        SCOPED_TRACE(binary);
        Terminal t(run(binary, path));
        ASSERT_TRUE(t.waitFor("начало")) << t.screen();
        t.press("C-c");
        ASSERT_TRUE(t.waitFor("[status")) << t.screen();
        std::string screen = t.screen();
        // Under Wine the Unix terminal beneath Wine's console echoes the key
        // as well, before kel's own mark; a Windows console does not.
        const std::size_t echoed = screen.find("\n^C^C\n");
        if (throughRunner() && echoed != std::string::npos) screen.erase(echoed + 1, 2);
        EXPECT_EQ(screen, "---------\nначало\n^C\n[status 255]\n");
    }
}

TEST_F(InTerminal, CtrlCWhileWaitingForInput) {
    std::string path = writeTempFile("wait.kel", toCp866("запрос(\"x=\",x)\nвывод(x)\n"));
    Terminal t(run(kKel, path));
    ASSERT_TRUE(t.waitFor("x=")) << t.screen();
    // Once the run waits in its read, as when a user presses the keys (the
    // instant right after the prompt is a test of its own,
    // Found.AnInterruptRightAfterThePromptEndsTheRun).
    ASSERT_TRUE(t.waitUntilAsleep()) << t.screen();
    t.press("C-c");
    ASSERT_TRUE(t.waitFor("[status")) << t.screen();
    EXPECT_EQ(t.screen(), "---------\nx=^C\n[status 255]\n");
}

TEST_F(InTerminal, CyrillicOfACodePage866ProgramIsReadable) {
    // The file is code page 866; the terminal's locale is UTF-8, so kel
    // writes UTF-8: the program's text, kel's own messages and its hints
    // (on a terminal by default) alike.
    const std::string program = "вывод(\"Привет, мир\")\nх:=1\n";
    const std::string shown = asShown("---------\nПодсказка: строка 2: в слове «х» буква х (1-я) — русская\n"
                                      "Привет, мир\nОшибка в строке 2: Синтаксическая ошибка\n"
                                      "Подсказка: «х» — не имя: имена переменных пишут латинскими буквами\n");
    std::string cp866 = writeTempFile("hello-866.kel", withCrLf(toCp866(program)));
    std::string utf8 = writeTempFile("hello-utf8.kel", program);
    for (const std::string& path : {cp866, utf8}) {
        SCOPED_TRACE(path);
        Terminal t(run(kKel, path));
        ASSERT_TRUE(t.waitFor("[status")) << t.screen();
        EXPECT_EQ(t.screen(), shown + "\nEnd of program\n[status 0]\n");
    }
    Terminal halt(run(kKelHalt, cp866));
    ASSERT_TRUE(halt.waitFor("[status")) << halt.screen();
    EXPECT_EQ(halt.screen(), shown + "[status 1]\n");
}

TEST_F(InTerminal, TheCLocaleIsTakenAsUtf8) {
    // Containers, ssh and cron run with LANG unset or LC_ALL=C while the
    // terminal speaks UTF-8: kel writes UTF-8 there, to the terminal and,
    // with no program file to decide, to a pipe as well (no file, a missing
    // file, --help, a file of ASCII only). A code page 866 program still
    // answers a pipe in code page 866, and --encoding overrides both.
    const std::string cp866 = writeTempFile("c-locale-866.kel", withCrLf(toCp866("вывод(\"Привет\")\n")));
    const std::string ascii = writeTempFile("c-locale-ascii.kel", "x := 1\n");
    const std::string kel = shellQuoted(kKel);
    const std::string script =
        kel + " " + shellQuoted(cp866) + "; " +
        kel + " --no-hints " + shellQuoted(ascii) + " | cat; " +
        kel + " --help | head -1; " +
        kel + " nowhere.kel | cat; " +
        kel + " " + shellQuoted(cp866) + " | od -An -tx1 | head -1; " +
        kel + " --encoding utf8 " + shellQuoted(cp866) + " | cat";
    for (const char* locale : {"env -u LANG -u LC_ALL -u LC_CTYPE", "env LC_ALL=C", "env LC_ALL=POSIX"}) {
        SCOPED_TRACE(locale);
        Terminal t(std::string(locale) + " sh -c " + shellQuoted(script));
        ASSERT_TRUE(t.waitFor("[status")) << t.screen();
        EXPECT_EQ(t.screen(),
                  "---------\nПривет\n\nEnd of program\n"
                  "---------\nОшибка в строке 1: Неизвестный оператор x\n\nEnd of program\n"
                  "kel - интерпретатор школьного алгоритмического языка.\n"
                  "---------\nНе найден файл nowhere.kel\n\nEnd of program\n"
                  " 2d 2d 2d 2d 2d 2d 2d 2d 2d 0a 8f e0 a8 a2 a5 e2\n"
                  "---------\nПривет\n\nEnd of program\n"
                  "[status 0]\n");
    }
}

TEST_F(InTerminal, HintsShowWhenStandardErrorIsATerminal) {
    const std::string path = writeTempFile("hint-terminal.kel", "x:=1\nвывод(x)\ny := 2\n");
    const std::string shown = "---------\n1\nОшибка в строке 3: Неизвестный оператор y\n";
    const std::string hint = "Подсказка: вокруг \":=\" пробелы не ставят: x:=5, а не x := 5\n";
    Terminal on(run(kKelHalt, path));
    ASSERT_TRUE(on.waitFor("[status")) << on.screen();
    EXPECT_EQ(on.screen(), shown + hint + "[status 1]\n");
    Terminal off(run(kKelHalt, {"--no-hints", path}));
    ASSERT_TRUE(off.waitFor("[status")) << off.screen();
    EXPECT_EQ(off.screen(), shown + "[status 1]\n");
}

}  // namespace
}  // namespace kel::test
