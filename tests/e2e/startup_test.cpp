// The start of a run and the program file as the loader reads it: the
// argument, missing and unreadable files, line ends, Ctrl-Z, encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "child.h"
#include "harness.h"

namespace kel::test {
namespace {

// With no program file read, the locale decides the encoding of a pipe:
// UTF-8 in the tests' C.UTF-8.
TEST(Startup, NoArgumentWritesTheUsage) {
    RunResult kel = runBinary(kKel, {}, "");
    EXPECT_EQ(kel.out, kelOutput("Использование: kel <имя-файла>\n"));
    EXPECT_EQ(kel.status, 0);
    EXPECT_EQ(kel.err, "");
    RunResult halt = runBinary(kKelHalt, {}, "");
    EXPECT_EQ(halt.out, haltOutput("Использование: kel-halt <имя-файла>\n"));
    EXPECT_EQ(halt.status, 1);
    EXPECT_EQ(halt.err, "");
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
        expectEditions(runBinary(kKel, {name}, ""), runBinary(kKelHalt, {name}, ""), "Не найден файл " + name + "\n",
                       true);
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
        expectEditions(runBinary(kKel, {path}, ""), runBinary(kKelHalt, {path}, ""), message, true);
    }
}

TEST(ProgramFile, TheLoaderReadsTheBytesAsTheyStand) {
    const std::string fits = "вывод(\"" + std::string(81, 'a') + "\")";  // 90 characters
    ASSERT_EQ(toCp866(fits).size(), 90u);
    const std::string cut = "вывод(\"" + std::string(82, 'a') + "\")";
    const std::string indented = std::string(10, ' ') + "вывод(\"" + std::string(72, 'b') + "\")";
    const std::string hello = "вывод(\"Привет, мир\")\nвывод(длина(\"ёж\"))\nх:=1\n";
    const std::string helloOutput = "Привет, мир\n2\nОшибка в строке 3: Синтаксическая ошибка\n";
    struct Case {
        std::string bytes;   // the program file
        std::string output;  // in the encoding the file gives the console
        bool error;
    } cases[] = {
        // Line ends: CR, CR LF or LF; the last line needs none.
        {toCp866("x:=1\rвывод(x)\r"), "1\n", false},
        {toCp866("x:=1\r\nвывод(x)\r\n"), "1\n", false},
        {toCp866("x:=1\nвывод(x)\n"), "1\n", false},
        {toCp866("x:=1\nвывод(x)"), "1\n", false},
        {toCp866("x:=1\r\nвывод(x)"), "1\n", false},
        // Ctrl-Z ends the file.
        {toCp866("вывод(1)\x1Aвывод(2)\n"), "1\n", false},
        {toCp866("вывод(1)\r\n\x1A\r\n"), "1\n", false},
        {toCp866("вывод(1)\n\n"), "1\n" + toCp866("Ошибка в строке 2: Неизвестный оператор \n"), true},
        // Only the first 90 characters of a line are read, blanks in front
        // too: the statement fits; one more character than that is cut.
        {toCp866(fits + "\n" + indented + "\n" + cut + "\n"),
         std::string(81, 'a') + "\n" + toCp866("Ошибка в строке 2: Нет закрывающей скобки\n"), true},
        {toCp866(cut + "\n"), toCp866("Ошибка в строке 1: Нет закрывающей скобки\n"), true},
        // The same program in either encoding answers in its own; a byte
        // order mark makes a file UTF-8, and alone it is an empty one.
        {withCrLf(toCp866(hello)), toCp866(helloOutput), true},
        {hello, helloOutput, true},
        {"\xEF\xBB\xBF" + hello, helloOutput, true},
        {"\xEF\xBB\xBF", "Ошибка в строке 1: Системная ошибка\n", true},
        // Characters of a UTF-8 file that code page 866 lacks become "?".
        {"вывод(\"€ и ж\")\n", "? и ж\n", false},
        // A lone 0xA0 byte is no UTF-8: the whole file is code page 866.
        {toCp866("вывод(\"а\")") + "\n", toCp866("а\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::string path = writeTempFile("loaded.kel", c.bytes);
        expectEditions(runBinary(kKel, {path}, ""), runBinary(kKelHalt, {path}, ""), c.output, c.error);
    }
}

}  // namespace
}  // namespace kel::test
