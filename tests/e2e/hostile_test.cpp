// Hostile input through the built programs: binary files, huge files and
// lines, deep nesting, endless declarations, floods of standard input,
// special files, a reader that goes away, an interrupt. Each case has one
// exact outcome, worked out from the rules of the language and of kel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>

#include "child.h"
#include "harness.h"

namespace kel::test {
namespace {

std::string repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The encoding kel answers in: the program file's, when the file has a
// byte beyond ASCII before any Ctrl-Z, else the locale's, UTF-8 in the tests.
enum class Answers { InTheFilesEncoding, InTheLocales };

// Runs the file with kel and kel-halt, as expectEditions says. `given` is
// in the program file's encoding, or in code page 866 when kel answers in
// the locale's.
void expectBoth(const std::string& path, Answers answers, const std::string& given, bool error,
                const std::string& input = "") {
    const std::string middle = answers == Answers::InTheFilesEncoding ? given : fromCp866(given);
    ChildOptions options;
    options.input = input;
    expectEditions(runChild(kKel, {path}, options), runChild(kKelHalt, {path}, options), middle, error);
}

// A program given in UTF-8, written as a code page 866 file with CR LF line
// ends or as a UTF-8 file with LF; each answers in its own encoding.
enum class FileForm { Cp866CrLf, Utf8Lf };

void expectInForm(FileForm form, const std::string& name, const std::string& programUtf8,
                  const std::string& middleUtf8, bool error, const std::string& inputUtf8 = "") {
    if (form == FileForm::Cp866CrLf) {
        SCOPED_TRACE(name + " in code page 866");
        std::string path = writeTempFile(name + "-866.kel", withCrLf(toCp866(programUtf8)));
        const Answers answers = hasNonAscii(programUtf8) ? Answers::InTheFilesEncoding : Answers::InTheLocales;
        expectBoth(path, answers, toCp866(middleUtf8), error, toCp866(inputUtf8));
    } else {
        SCOPED_TRACE(name + " in UTF-8");
        std::string path = writeTempFile(name + "-utf8.kel", programUtf8);
        expectBoth(path, Answers::InTheFilesEncoding, middleUtf8, error, inputUtf8);
    }
}

void expectInBothEncodings(const std::string& name, const std::string& programUtf8, const std::string& middleUtf8,
                           bool error, const std::string& inputUtf8 = "") {
    expectInForm(FileForm::Cp866CrLf, name, programUtf8, middleUtf8, error, inputUtf8);
    if (hasNonAscii(programUtf8)) expectInForm(FileForm::Utf8Lf, name, programUtf8, middleUtf8, error, inputUtf8);
}

TEST(BinaryFile, AllByteValuesInOrder) {
    std::string ascending;
    for (int b = 0; b < 256; ++b) ascending += static_cast<char>(b);
    // The LF after bytes 0..9 ends line 1, whose trailing tab is trimmed: a
    // head word of nine control characters. The Ctrl-Z (26) comes before
    // any byte beyond ASCII, so kel answers in the locale's encoding.
    std::string path = writeTempFile("ascending.kel", ascending);
    expectBoth(path, Answers::InTheLocales,
               toCp866("Ошибка в строке 1: Неизвестный оператор ") + ascending.substr(0, 9) + "\n", true);

    // Downwards the Ctrl-Z (26) ends the file: one line of bytes 255..27,
    // of which 90 are read; no blank, "(" or ":=" among them, so it is all
    // head word, and the message is cut to 80 characters.
    std::string descending(ascending.rbegin(), ascending.rend());
    path = writeTempFile("descending.kel", descending);
    std::string message = toCp866("Неизвестный оператор ") + descending.substr(0, 59);
    ASSERT_EQ(message.size(), 80u);
    expectBoth(path, Answers::InTheFilesEncoding, toCp866("Ошибка в строке 1: ") + message + "\n", true);
}

TEST(BinaryFile, NulBytes) {
    std::string path = writeTempFile("nuls.kel", std::string(1000, '\0'));
    expectBoth(path, Answers::InTheLocales,
               toCp866("Ошибка в строке 1: Неизвестный оператор ") + std::string(59, '\0') + "\n", true);
    // A NUL is an ordinary character of a line and of a string.
    const std::string nul(1, '\0');
    expectInBothEncodings("nul-in-string", "вывод(\"a" + nul + "b\")\nвывод(1)\n", "a" + nul + "b\n1\n", false);
    expectInBothEncodings("nul-line", "вывод(1)\n" + nul + "\nвывод(2)\n",
                          "1\nОшибка в строке 2: Неизвестный оператор " + nul + "\n", true);
}

TEST(BinaryFile, RandomBytes) {
    // A megabyte of random bytes, 0xFF in front so that the file is no UTF-8
    // and no declaration. With this seed the first line runs to byte 189,
    // of which 90 are read: a blank among them, at byte 51, but no "(" or
    // ":=", so a keyword statement whose head word is unknown. (The first
    // Ctrl-Z, at byte 256, ends the file.)
    std::string bytes = randomBytes(1 << 20, 4);
    bytes[0] = '\xFF';
    const std::string head(
        "\xFF\xAE\xB7\xC5\x81\x68\x57\xC8\x32\x89\x3A\xFC\x67\x6D\x5E\x37\xB7\x39\x68\xA4\xB2\x2C\x26"
        "\x7E\xEA\x34\x83\x00\xB7\x15\x95\xC9\xA6\xFD\xE6\x38\xC2\xAE\x75\x1E\x88\x31\x42\xBA\x57\xA0"
        "\xA8\xF3\xAA\xAD\xA1",
        51);
    ASSERT_EQ(bytes.substr(0, 52), head + " ") << "the seed no longer gives the file this test is about";
    std::string path = writeTempFile("random.kel", bytes);
    expectBoth(path, Answers::InTheFilesEncoding, toCp866("Ошибка в строке 1: Неизвестный оператор ") + head + "\n",
               true);
}

TEST(BinaryFile, RandomBytesInsideASkippedBlock) {
    // The skip over a false "если" reads only the start of each line, so a
    // megabyte of binary lines is passed over and the program goes on. None
    // of the words that open or close a block is anywhere in the noise.
    std::string noise = randomBytes(1 << 20, 7);
    for (char& c : noise) {
        if (c == '\x1A') c = 'z';
    }
    noise[0] = '\xFF';
    for (const char* word : {"если", "пока", "цикл", "кесли", "кцикл", "иначе"}) {
        ASSERT_EQ(noise.find(toCp866(word)), std::string::npos) << word;
    }
    std::string program = toCp866("если 0 то\r\n") + noise + toCp866("\r\nкесли\r\nвывод(\"дальше\")\r\n");
    expectBoth(writeTempFile("skipped-noise.kel", program), Answers::InTheFilesEncoding, toCp866("дальше\n"), false);
}

TEST(LongFile, AMillionLines) {
    // Line numbers beyond 65535 do not wrap: the report names line 1000000.
    std::string program = "x:=0\n" + repeat("x:=x+1\n", 999997) + "вывод(x)\nвывод(y)\n";
    expectInBothEncodings("million", program, "999997\nОшибка в строке 1000000: Не найдена переменная y\n", true);
}

TEST(LongFile, AnUnclosedBlockAtTheEnd) {
    const std::size_t n = 100000;
    const std::string body = "x:=0\n" + repeat("x:=x+1\n", n);  // lines 1 to n + 1, x ends as n
    auto systemError = [&](std::size_t line) {
        return "Ошибка в строке " + std::to_string(line) + ": Системная ошибка\n";
    };
    struct Case {
        std::string tail;
        std::string output;
        bool error;
    } cases[] = {
        // Blocks left open when the last line has run are not reported.
        {"если x>0 то\nвывод(x)\n", std::to_string(n) + "\n", false},
        {"пока x<" + std::to_string(n + 1) + "\nx:=x+1\n", "", false},
        // A skip that runs past the last line names the last line.
        {"если x<0 то\nвывод(x)\n", systemError(n + 3), true},
        {"пока x<0\nx:=x+1\nвывод(x)\n", systemError(n + 4), true},
        {"цикл\nпри x>0 выход\n", systemError(n + 3), true},
        {"если x<0 то\n" + repeat("если 1 то\n", 5000) + repeat("кесли\n", 5000), systemError(n + 10002), true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail.substr(0, 30));
        expectInBothEncodings("unclosed-" + std::to_string(++i), body + c.tail, c.output, c.error);
    }
}

TEST(LongLines, TheNinetyCharacterCutCountsCharactersNotBytes) {
    // In a UTF-8 file a Cyrillic letter is two bytes but one character.
    const std::string fits = "вывод(\"" + repeat("ж", 81) + "\")";
    const std::string cut = "вывод(\"" + repeat("ж", 82) + "\")";
    struct Case {
        std::string line;
        std::string output;
    } cases[] = {
        {fits, repeat("ж", 81) + "\n"},
        {cut, "Ошибка в строке 1: Нет закрывающей скобки\n"},
        // A line of 1000 characters keeps its first 90.
        {fits + repeat("ж", 910), repeat("ж", 81) + "\n"},
        // Indentation counts: 1000 blanks leave nothing of the statement.
        {std::string(1000, ' ') + "вывод(1)", "Ошибка в строке 1: Неизвестный оператор \n"},
        {std::string(87, '\t') + "вывод(1)", "Ошибка в строке 1: Неизвестный оператор выв\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        expectInBothEncodings("long-line-" + std::to_string(++n), c.line + "\nвывод(2)\n",
                              c.output + (c.output.find("Ошибка") == std::string::npos ? "2\n" : ""),
                              c.output.find("Ошибка") != std::string::npos);
    }
}

TEST(Expressions, NinetyCharactersOfBracketsAndSigns) {
    struct Case {
        std::string line;
        std::string output;
    } cases[] = {
        {"x:=" + std::string(87, '('), "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"x:=" + std::string(87, '-'), "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"вывод(" + std::string(83, '(') + ")", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"вывод(" + std::string(83, '-') + ")", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {std::string(90, '('), "Ошибка в строке 1: Нет закрывающей скобки\n"},
        {std::string(90, '-'), "Ошибка в строке 1: Неизвестный оператор " + std::string(59, '-') + "\n"},
        {std::string(90, ')'), "Ошибка в строке 1: Неизвестный оператор " + std::string(59, ')') + "\n"},
        // Nested to the end of the line, and still evaluated.
        {"вывод(" + std::string(41, '(') + "7" + std::string(41, ')') + ")", "7\n"},
        {"вывод(" + repeat("-(", 27) + "5" + std::string(27, ')') + ")", "-5\n"},
        {"вывод(1" + repeat("+1", 41) + ")", "42\n"},
        {"вывод(2" + repeat("^1", 41) + ")", "2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_LE(toCp866(c.line).size(), 90u);
        expectInBothEncodings("signs", c.line + "\n", c.output, c.output.find("Ошибка") != std::string::npos);
    }
}

TEST(Nesting, TenThousandDeep) {
    const std::size_t deep = 10000;
    struct Case {
        std::string name;
        std::string program;
        std::string output;
        bool error;
    } cases[] = {
        {"closed ifs", repeat("если 1 то\n", deep) + "вывод(1)\n" + repeat("кесли\n", deep) + "вывод(2)\n", "1\n2\n",
         false},
        {"closed while loops", "x:=0\n" + repeat("пока x<1\n", deep) + "x:=1\n" + repeat("кцикл\n", deep) + "вывод(x)\n",
         "1\n", false},
        {"closed counted loops",
         repeat("цикл от i:=1 до 1\n", deep) + "вывод(i)\n" + repeat("кцикл\n", deep) + "вывод(i)\n",
         "1\n" + std::to_string(deep + 1) + "\n", false},
        {"a false if over ten thousand nested blocks",
         "если 0 то\n" + repeat("если 1 то\n", deep / 2) + repeat("пока 1\n", deep / 2) + repeat("кцикл\n", deep / 2) +
             repeat("кесли\n", deep / 2) + "кесли\nвывод(3)\n",
         "3\n", false},
        // Blocks still open at the last line are not reported.
        {"unclosed ifs", repeat("если 1 то\n", deep) + "вывод(1)\n", "1\n", false},
        {"unclosed plain loops", repeat("цикл\n", deep) + "вывод(1)\n", "1\n", false},
        // A skip that never finds its end runs off the last line.
        {"an unclosed skip", "если 0 то\n" + repeat("если 1 то\n", deep) + "вывод(1)\n",
         "Ошибка в строке " + std::to_string(deep + 2) + ": Системная ошибка\n", true},
        {"closers without openers", repeat("кесли\n", deep), "Ошибка в строке 1: Конец без начала\n", true},
        {"one closer too many at depth", repeat("если 1 то\n", deep) + repeat("кесли\n", deep + 1),
         "Ошибка в строке " + std::to_string(2 * deep + 1) + ": Конец без начала\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectInBothEncodings("nesting-" + std::to_string(++n), c.program, c.output, c.error);
    }
}

TEST(Arrays, DeclaredInALoopTenThousandTimes) {
    // Each declaration makes a fresh array that hides the older one; the
    // newest starts at 0 and "".
    const std::string program =
        "цикл от i:=1 до 10000\n"
        "  [a(0..255)]\n"
        "  [s$(1..2)]\n"
        "  a(1):=i\n"
        "  s$(1):=\"x\"+s$(1)\n"
        "кцикл\n"
        "вывод(a(1),\" \",a(2),\" \",s$(1),\" [\",s$(2),\"]\")\n";
    expectInBothEncodings("arrays", program, "10000 0 x []\n", false);
}

TEST(Input, AMillionBadNumbers) {
    // Every bad answer is asked for again; a typed line ends its own line,
    // so the prompts follow one another.
    const std::string bad[] = {"abc", "1,5", "", "5 ", "1e", "--1", "\t5", "1e64", "1e39", ".."};
    std::string input;
    for (std::size_t i = 0; i < 1000000; ++i) input += bad[i % std::size(bad)] + "\n";
    const std::string retries = repeat("Ошибка, повторите ввод:", 1000000);
    const std::string program = "запрос(x)\nвывод(x)\n";
    expectInForm(FileForm::Cp866CrLf, "bad-numbers", program, retries + "5\n", false, input + "5\n");
    // Input that ends before a good number: the report starts a line of its own.
    expectInForm(FileForm::Utf8Lf, "bad-numbers-end", program,
                 retries + "\nОшибка в строке 1: Конец входных данных\n", true, input);
}

TEST(Input, ALineOfTenMegabytes) {
    const std::size_t size = 10 << 20;
    std::string digits;
    digits.reserve(size);
    while (digits.size() < size) digits += "0123456789";
    // A string keeps the first 255 characters; the rest of the line is dropped.
    expectInBothEncodings("ten-megabytes",
                          "запрос(s$)\nзапрос(x)\nвывод(длина(s$),\" \",подстр(s$,250,6),\" \",x)\n",
                          "255 901234 7\n", false, digits + "\n7\n");
    // As a number the line is too large and asked for again.
    expectInBothEncodings("ten-megabytes-number", "запрос(x)\nвывод(x)\n", "Ошибка, повторите ввод:7\n", false,
                          std::string(size, '1') + "\n7\n");
    // Five million Cyrillic letters without a line end: 255 of them are kept,
    // then the input has ended.
    expectInBothEncodings("ten-megabytes-cyrillic", "запрос(s$)\nвывод(длина(s$),подстр(s$,255,1))\nзапрос(t$)\n",
                          "255ж\nОшибка в строке 3: Конец входных данных\n", true, repeat("ж", size / 2));
}

TEST(ProgramFile, SpecialFilesAndNames) {
    // A character device reads as an empty file.
    expectBoth("/dev/null", Answers::InTheLocales, toCp866("Ошибка в строке 1: Системная ошибка\n"), true);
    // The name is shown as typed, cut with the message to 80 characters.
    const std::string name = "/nowhere/" + std::string(300, 'n') + ".kel";
    expectBoth(name, Answers::InTheLocales, (toCp866("Не найден файл ") + name).substr(0, 80) + "\n", true);
}

TEST(ProgramFile, AReadErrorAfterTheOpenIsAPlatformFailure) {
    // /proc/self/mem opens, but reading its first page fails.
    for (const std::string& binary : {kKel, kKelHalt}) {
        SCOPED_TRACE(binary);
        ChildResult r = runChild(binary, {"/proc/self/mem"});
        EXPECT_EQ(r.out, "---------\n");
        EXPECT_EQ(r.status, 2);
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.rfind(diagnosticPrefix(binary), 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line on standard error: " << r.err;
    }
}

// A writer process that feeds `line` into the FIFO at `path` until its
// reader goes away, as `yes` does into a pipe.
pid_t startEndlessWriter(const std::string& path, const std::string& line) {
    const std::string block = repeat(line, 65536 / line.size());
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        int fd = open(path.c_str(), O_WRONLY);
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        _exit(0);
    }
    return pid;
}

TEST(ProgramFile, MoreThanTheBoundIsAPlatformFailure) {
    constexpr long kBoundKiB = 256 * 1024;
    // A sparse file one byte over the bound is refused by its size, before
    // anything is read.
    const std::string sparse = writeTempFile("over-the-bound.kel", "");
    std::filesystem::resize_file(sparse, std::uintmax_t{kBoundKiB} * 1024 + 1);
    const std::string fifo = writeTempFile("endless.fifo", "");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool pipe;           // standard input is the FIFO, fed without end
        long peakKiBBelow;   // the child's peak resident memory
    } cases[] = {
        {"a sparse file", {sparse}, false, 16 * 1024},
        // Read to one byte over the bound, in a buffer that doubles.
        {"/dev/zero", {"/dev/zero"}, false, 2 * kBoundKiB},
        {"a pipe without end", {"/dev/stdin"}, true, 2 * kBoundKiB},
    };
    for (const Case& c : cases) {
        // The Windows edition has neither the devices nor the FIFO.
        if (throughRunner() && std::string(c.name) != "a sparse file") continue;
        for (const std::string& binary : {kKel, kKelHalt}) {
            SCOPED_TRACE(std::string(c.name) + " " + binary);
            ChildOptions options;
            pid_t writer = -1;
            if (c.pipe) {
                writer = startEndlessWriter(fifo, "x:=1\n");
                ASSERT_GT(writer, 0);
                options.inputPath = fifo;
            }
            ChildResult r = runChild(binary, c.args, options);
            if (writer > 0) waitpid(writer, nullptr, 0);
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "---------\n");
            EXPECT_EQ(r.err, diagnosticPrefix(binary) + "файл программы больше 256 МБ\n");
            // AddressSanitizer's quarantine keeps the buffers given back on
            // the way, and its shadow adds an eighth; under Wine the figure
            // would be Wine's.
            if (!throughRunner()) {
                EXPECT_LT(r.maxRssKb, underAddressSanitizer() ? c.peakKiBBelow * 3 / 2 : c.peakKiBBelow);
            }
        }
    }
}

TEST(Console, FailuresAreOneLineOnStandardError) {
    // Output into a full device fails at the first write; standard input
    // that is a directory fails at the first read. Both end the run at once
    // with one line on standard error and status 2; what was written before
    // a failed read stays.
    std::string program = writeTempFile("ask-and-tell.kel", toCp866("вывод(\"начало\")\nзапрос(\"x=\",x)\nвывод(x)\n"));
    for (const std::string& binary : {kKel, kKelHalt}) {
        SCOPED_TRACE(binary);
        ChildOptions full;
        full.input = "5\n";
        full.outputPath = "/dev/full";
        ChildOptions directory;
        directory.inputPath = "/";
        for (const ChildOptions& options : {full, directory}) {
            ChildResult r = runChild(binary, {program}, options);
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, options.outputPath.empty() ? toCp866("---------\nначало\nx=") : "");
            ASSERT_FALSE(r.err.empty());
            EXPECT_EQ(r.err.rfind(diagnosticPrefix(binary), 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line on standard error: " << r.err;
        }
    }
}

TEST(Output, IntoAClosedPipe) {
    // kel prog | head -1: the reader goes after the banner; the run ends
    // quietly, without a platform failure, with a nonzero status.
    std::string endless = writeTempFile("endless-output.kel", withCrLf(toCp866("цикл\nвывод(\"строка\")\nкцикл\n")));
    std::string finite = writeTempFile("much-output.kel",
                                       toCp866("цикл от i:=1 до 100000\nвывод(i)\nкцикл\nвывод(нет)\n"));
    for (const std::string& binary : {kKel, kKelHalt}) {
        for (const std::string& path : {endless, finite}) {
            SCOPED_TRACE(binary + " " + path);
            ClosedPipeResult r = runIntoClosedPipe(binary, {path});
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.firstLine, "---------");
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.status, 2);
            EXPECT_NE(r.status, 255);
        }
    }
}

TEST(Interrupt, ThroughAPipe) {
    // SIGINT from outside while a loop runs and while input is awaited: "^C"
    // and a line end, status 255, no end banner.
    // Output into a pipe is buffered; the read flushes it, so "начало" shows
    // that the run has started and the loop comes next.
    std::string loop = writeTempFile("endless-loop.kel",
                                     toCp866("вывод(\"начало\")\nзапрос(s$)\nx:=0\nцикл\nx:=x+1\nкцикл\n"));
    std::string ask = writeTempFile("waiting.kel", toCp866("запрос(\"x=\",x)\nвывод(x)\n"));
    for (const std::string& binary : {kKel, kKelHalt}) {
        SCOPED_TRACE(binary);
        ChildResult r = runAndInterrupt(binary, {loop}, toCp866("начало\n"), "go\n");
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.out, toCp866("---------\nначало\n^C\n"));
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, "");

        // The prompt is flushed just before the read; the interrupt comes
        // once the run waits in it. (An interrupt in between is Found.*
        // business.)
        r = runAndInterrupt(binary, {ask}, "x=", "", true);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.out, "---------\nx=^C\n");
        EXPECT_EQ(r.status, 255);
    }
}

}  // namespace
}  // namespace kel::test
