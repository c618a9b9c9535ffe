// kel-check through the built program: verdicts for a right answer, a wrong
// one, an error, an endless loop and endless output; a table of programs by
// tests and its CSV for thirty programs at once; the exit status.
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "harness.h"

namespace kel::test {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the tests' temporary folder.
fs::path makeFolder(const std::string& name) {
    fs::path folder = fs::path(writeTempFile(name + ".probe", "")).parent_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string writeIn(const fs::path& folder, const std::string& name, const std::string& bytes) {
    return writeTempFile((folder.filename() / name).string(), bytes);
}

// Three tests of a program that adds two numbers.
fs::path sumTests() {
    fs::path tests = makeFolder("sum-tests");
    writeIn(tests, "1.in", "2\n3\n");
    writeIn(tests, "1.out", "5\n");
    writeIn(tests, "2.in", "2\n2\n");
    // A file that kel itself wrote, banners and all, is taken as well.
    writeIn(tests, "2.out", "---------\n4\n\nEnd of program\n");
    // Code page 866 with CR LF, in the order a person numbers: 10 after 2.
    writeIn(tests, "10.in", "10\r\n1\r\n");
    writeIn(tests, "10.out", toCp866("сумма 11\r\n"));
    return tests;
}

const std::string kRight = "запрос(a)\nзапрос(b)\nесли a+b=11 то\nвывод(\"сумма \",a+b)\nиначе\nвывод(a+b)\nкесли\n";

// Strips the column of times, which vary, from a table.
std::string withoutTimes(const std::string& table) {
    return std::regex_replace(table, std::regex(" *([0-9]+\\.[0-9][0-9] с|время)\n"), "\n");
}

TEST(KelCheck, OneProgramGetsAVerdictPerTest) {
    const fs::path tests = sumTests();
    const struct {
        std::string what;
        std::string program;
        std::vector<std::string> options;
        int status;
        std::string table;
    } cases[] = {
        {"right", kRight, {}, 0,
         "тест  результат\n1     верно\n2     верно\n10    верно\nИтого: верно 3 из 3\n"},
        {"right in code page 866", withCrLf(toCp866(kRight)), {}, 0,
         "тест  результат\n1     верно\n2     верно\n10    верно\nИтого: верно 3 из 3\n"},
        {"wrong", "запрос(a)\nзапрос(b)\nвывод(a*b)\n", {}, 1,
         "тест  результат\n"
         "1     неверно: строка 1: ожидалось \"5\", получено \"6\"\n"
         "2     верно\n"
         "10    неверно: строка 1: ожидалось \"сумма 11\", получено \"10\"\n"
         "Итого: верно 1 из 3\n"},
        {"one line short", "запрос(a)\n", {}, 1,
         "тест  результат\n"
         "1     неверно: строка 1: нет строки \"5\"\n"
         "2     неверно: строка 1: нет строки \"4\"\n"
         "10    неверно: строка 1: нет строки \"сумма 11\"\n"
         "Итого: верно 0 из 3\n"},
        {"one line too many", kRight + "вывод(a*b)\n", {}, 1,
         "тест  результат\n"
         "1     неверно: строка 2: лишняя строка \"6\"\n"
         "2     неверно: строка 2: лишняя строка \"4\"\n"
         "10    неверно: строка 2: лишняя строка \"10\"\n"
         "Итого: верно 0 из 3\n"},
        {"an error", "запрос(a)\nзапрос(b)\nвывод(a/(b-2))\n", {}, 1,
         "тест  результат\n"
         "1     неверно: строка 1: ожидалось \"5\", получено \"2\"\n"
         "2     ошибка в строке 3: Деление на ноль\n"
         "10    неверно: строка 1: ожидалось \"сумма 11\", получено \"-10\"\n"
         "Итого: верно 0 из 3\n"},
        {"an endless loop", "цикл\nкцикл\n", {"--max-lines", "100000"}, 1,
         "тест  результат\n1     превышен лимит строк\n2     превышен лимит строк\n10    превышен лимит строк\n"
         "Итого: верно 0 из 3\n"},
        {"an endless loop against the clock", "цикл\nкцикл\n", {"--time-limit", "0.5", "--max-lines", "1000000000000"}, 1,
         "тест  результат\n"
         "1     превышен лимит времени (0.5 с)\n2     превышен лимит времени (0.5 с)\n10    превышен лимит времени (0.5 с)\n"
         "Итого: верно 0 из 3\n"},
        {"endless output", "цикл\nвывод(\"без конца\")\nкцикл\n", {"--max-output", "10000"}, 1,
         "тест  результат\n1     превышен лимит вывода\n2     превышен лимит вывода\n10    превышен лимит вывода\n"
         "Итого: верно 0 из 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = writeTempFile("check.kel", c.program);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {program, tests.string()});
        RunResult r = runBinary(kKelCheck, args, "", 60);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(withoutTimes(r.out), c.table);
        EXPECT_EQ(r.err, "");
    }
}

TEST(KelCheck, TheDefaultLimitsEndAnEndlessLoop) {
    const fs::path tests = makeFolder("one-test");
    writeIn(tests, "a.in", "");
    writeIn(tests, "a.out", "1\n");
    // 10^7 lines, or 2 s in a slow build: one of the two ends it.
    RunResult r = runBinary(kKelCheck, {writeTempFile("endless.kel", "цикл\nкцикл\n"), tests.string()}, "", 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\na +превышен лимит (строк|времени \\(2 с\\)) "))) << r.out;
}

TEST(KelCheck, ThirtyProgramsAtOnceGiveATableAndCsv) {
    const fs::path tests = sumTests();
    std::vector<std::string> args = {"--tests", tests.string()};
    std::string table = "программа  1   2   10  верно\n";
    std::string csv = "программа,1,2,10,верно,всего\n";
    for (int k = 0; k < 30; ++k) {
        std::string name = "p" + std::to_string(k / 10) + std::to_string(k % 10) + ".kel";
        // Every third program is right, every third multiplies, every third
        // divides by b-2.
        const std::string program = k % 3 == 0 ? kRight
                                    : k % 3 == 1 ? "запрос(a)\nзапрос(b)\nвывод(a*b)\n"
                                                 : "запрос(a)\nзапрос(b)\nвывод(a/(b-2))\n";
        args.push_back(writeTempFile(name, program));
        const std::string shown = args.back();
        if (k % 3 == 0) {
            csv += shown + ",верно,верно,верно,3,3\n";
        } else if (k % 3 == 1) {
            csv += shown + ",\"неверно: строка 1: ожидалось \"\"5\"\", получено \"\"6\"\"\",верно,"
                           "\"неверно: строка 1: ожидалось \"\"сумма 11\"\", получено \"\"10\"\"\",1,3\n";
        } else {
            csv += shown + ",\"неверно: строка 1: ожидалось \"\"5\"\", получено \"\"2\"\"\",ошибка в строке 3: Деление на ноль,"
                           "\"неверно: строка 1: ожидалось \"\"сумма 11\"\", получено \"\"-10\"\"\",0,3\n";
        }
    }
    RunResult r = runBinary(kKelCheck, args, "", 120);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // One row a program, in the order given: its marks and its count.
    std::vector<std::string> rows;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 1u + 30u + 2u) << r.out;
    EXPECT_TRUE(rows[0].starts_with("программа ")) << rows[0];
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const std::string marks = k % 3 == 0 ? "\\+ +\\+ +\\+ +3 из 3" : k % 3 == 1 ? "- +\\+ +- +1 из 3" : "- +E3 +- +0 из 3";
        EXPECT_TRUE(std::regex_match(rows[1 + k], std::regex(".*p" + std::to_string(k / 10) + std::to_string(k % 10) +
                                                            "\\.kel +" + marks)))
            << rows[1 + k];
    }
    args.insert(args.begin(), "--csv");
    RunResult inCsv = runBinary(kKelCheck, args, "", 120);
    EXPECT_EQ(inCsv.out, csv);
    EXPECT_EQ(inCsv.status, 1);
    // All right: status 0.
    RunResult right = runBinary(kKelCheck, {"--tests", tests.string(), args[3], args[6]}, "", 60);
    EXPECT_EQ(right.status, 0) << right.out;
}

TEST(KelCheck, CsvOfOneProgramAndAMissingOut) {
    const fs::path tests = sumTests();
    writeIn(tests, "3.in", "1\n1\n");  // no 3.out
    RunResult r = runBinary(kKelCheck, {"--csv", writeTempFile("csv.kel", kRight), tests.string()}, "", 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::regex_replace(r.out, std::regex(",[0-9]+\\.[0-9]+\n"), ",T\n"),
              "тест,результат,время\n1,верно,T\n2,верно,T\n3,нет файла .out,T\n10,верно,T\n");
}

TEST(KelCheck, ABadCommandLineIsRefused) {
    const fs::path tests = sumTests();
    const std::string program = writeTempFile("bad.kel", kRight);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{program}, "нужны программа и папка тестов"},
        {{"--tests", tests.string()}, "нужна хотя бы одна программа"},
        {{program, "/nowhere"}, "нет папки тестов /nowhere"},
        {{"--trace", program, tests.string()}, "неизвестный параметр: --trace"},
        {{"--time-limit", "x", program, tests.string()}, "плохое число у параметра: x"},
        {{"--jobs", "0", program, tests.string()}, "плохое число у параметра: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        RunResult r = runBinary(kKelCheck, c.args, "");
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kel-check: " + c.message + "\nСправка: kel-check --help\n");
    }
    RunResult help = runBinary(kKelCheck, {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("kel-check - проверка программ по тестам.\n")) << help.out;
    EXPECT_TRUE(std::regex_match(runBinary(kKelCheck, {"-V"}, "").out, std::regex("kel-check [0-9.]+\n")));
}

}  // namespace
}  // namespace kel::test
