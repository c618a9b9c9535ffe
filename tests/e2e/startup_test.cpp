// The start of a run and the program file as the loader reads it: the
// argument, missing and unreadable files, line ends, Ctrl-Z, encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness.h"

namespace kel::test {
namespace {

// With no program file read, the locale decides the encoding of a pipe:
// UTF-8 in the tests' C.UTF-8.
TEST(Startup, NoArgumentWritesTheUsage) {
    RunResult kel = runBinary(kKel, {}, "");
    EXPECT_EQ(kel.out, kelOutput("Использование: kel <имя-файла>\n"));
    EXPECT_EQ(kel.status, 0);
    RunResult halt = runBinary(kKelHalt, {}, "");
    EXPECT_EQ(halt.out, haltOutput("Использование: kel-halt <имя-файла>\n"));
    EXPECT_EQ(halt.status, 1);
}

TEST(Startup, FilesThatCannotBeReadAreNotFound) {
    std::string dir = writeTempFile("not-a-file", "");
    std::remove(dir.c_str());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string locked = writeTempFile("locked.kel", "вывод(1)\n");
    chmod(locked.c_str(), 0);
    bool root = geteuid() == 0;  // root reads any file
    for (const std::string& name : {std::string("nowhere/missing.kel"), dir, locked}) {
        if (name == locked && root) continue;
        SCOPED_TRACE(name);
        std::string message = "Не найден файл " + name + "\n";
        RunResult kel = runBinary(kKel, {name}, "");
        EXPECT_EQ(kel.out, kelOutput(message));
        EXPECT_EQ(kel.status, 0);
        RunResult halt = runBinary(kKelHalt, {name}, "");
        EXPECT_EQ(halt.out, haltOutput(message));
        EXPECT_EQ(halt.status, 1);
    }
}

TEST(Startup, ACyrillicFileNameIsShownAsTyped) {
    // Typed as UTF-8; shown in the locale's encoding, since no program file
    // was read.
    RunResult kel = runBinary(kKel, {"программа.kel"}, "");
    EXPECT_EQ(kel.out, kelOutput("Не найден файл программа.kel\n"));
    RunResult cp866 = runBinary(kKel, {"--encoding", "cp866", "программа.kel"}, "");
    EXPECT_EQ(cp866.out, kelOutput(toCp866("Не найден файл программа.kel\n")));
}

TEST(Startup, AProgramFileWithACyrillicNameOpens) {
    // The name reaches the system as typed: on Windows through the wide
    // command line and the wide file calls, not the ANSI code page.
    std::string path = writeTempFile("программа-привет.kel", toCp866("вывод(\"открыт\")\n"));
    EXPECT_EQ(runBinary(kKel, {path}, "").out, toCp866(kelOutput("открыт\n")));
}

TEST(Startup, OnlyTheFirstArgumentCounts) {
    std::string path = writeTempFile("first.kel", "вывод(1)\n");
    RunResult kel = runBinary(kKel, {path, "second", "third"}, "");
    EXPECT_EQ(kel.out, kelOutput("1\n"));
}

TEST(Startup, AFileWithoutLinesIsASystemError) {
    const std::string message = "Ошибка в строке 1: Системная ошибка\n";
    for (const std::string& bytes : {std::string(""), std::string("\x1A"), std::string("\x1A" "вывод(1)\n")}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::string path = writeTempFile("empty.kel", bytes);
        EXPECT_EQ(runBinary(kKel, {path}, "").out, kelOutput(message));
        RunResult halt = runBinary(kKelHalt, {path}, "");
        EXPECT_EQ(halt.out, haltOutput(message));
        EXPECT_EQ(halt.status, 1);
    }
}

TEST(ProgramFile, LineEnds) {
    struct Case {
        std::string bytes;
        std::string output;
    } cases[] = {
        {"x:=1\rвывод(x)\r", "1\n"},
        {"x:=1\r\nвывод(x)\r\n", "1\n"},
        {"x:=1\nвывод(x)\n", "1\n"},
        {"x:=1\nвывод(x)", "1\n"},                      // last line without a line end
        {"x:=1\r\nвывод(x)", "1\n"},
        {"вывод(1)\x1Aвывод(2)\n", "1\n"},              // Ctrl-Z ends the file
        {"вывод(1)\r\n\x1A\r\n", "1\n"},
        {"вывод(1)\n\n", "1\n" + toCp866("Ошибка в строке 2: Неизвестный оператор \n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::string path = writeTempFile("ends.kel", toCp866(c.bytes));
        EXPECT_EQ(runBinary(kKel, {path}, "").out, kelOutput(c.output));
    }
}

TEST(ProgramFile, OnlyTheFirst90CharactersOfALineAreRead) {
    // 90 characters: the statement fits; one more character than that is cut.
    std::string fits = "вывод(\"" + std::string(81, 'a') + "\")";
    ASSERT_EQ(toCp866(fits).size(), 90u);
    std::string cut = "вывод(\"" + std::string(82, 'a') + "\")";
    std::string indented = std::string(10, ' ') + "вывод(\"" + std::string(72, 'b') + "\")";
    std::string path = writeTempFile("long.kel", toCp866(fits + "\n" + indented + "\n" + cut + "\n"));
    EXPECT_EQ(runBinary(kKel, {path}, "").out,
              kelOutput(std::string(81, 'a') + "\n" + toCp866("Ошибка в строке 2: Нет закрывающей скобки\n")));
}

TEST(ProgramFile, TheSameProgramInEitherEncodingAnswersInItsOwn) {
    const std::string program = "вывод(\"Привет, мир\")\nвывод(длина(\"ёж\"))\nх:=1\n";
    const std::string output = "Привет, мир\n2\nОшибка в строке 3: Синтаксическая ошибка\n";
    std::string cp866 = writeTempFile("hello-866.kel", withCrLf(toCp866(program)));
    EXPECT_EQ(runBinary(kKel, {cp866}, "").out, toCp866(kelOutput(output)));
    std::string utf8 = writeTempFile("hello-utf8.kel", program);
    EXPECT_EQ(runBinary(kKel, {utf8}, "").out, kelOutput(output));
    std::string bom = writeTempFile("hello-bom.kel", "\xEF\xBB\xBF" + program);
    EXPECT_EQ(runBinary(kKel, {bom}, "").out, kelOutput(output));
}

TEST(ProgramFile, AByteOrderMarkAloneIsAnEmptyUtf8File) {
    std::string path = writeTempFile("bom.kel", "\xEF\xBB\xBF");
    EXPECT_EQ(runBinary(kKel, {path}, "").out, kelOutput("Ошибка в строке 1: Системная ошибка\n"));
}

TEST(ProgramFile, UnmappableCharactersOfAUtf8FileBecomeQuestionMarks) {
    std::string path = writeTempFile("euro.kel", "вывод(\"€ и ж\")\n");
    EXPECT_EQ(runBinary(kKel, {path}, "").out, kelOutput("? и ж\n"));
}

TEST(ProgramFile, InvalidUtf8IsTakenByteForByte) {
    // A lone 0xA0 byte is no UTF-8: the whole file is code page 866.
    std::string program = toCp866("вывод(\"а\")") + "\n";
    std::string path = writeTempFile("raw.kel", program);
    EXPECT_EQ(runBinary(kKel, {path}, "").out, kelOutput(toCp866("а\n")));
}

}  // namespace
}  // namespace kel::test
