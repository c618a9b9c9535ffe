// kel-check through the built program: verdicts for a right answer, a wrong
// one, an error and each limit; the ways of comparing; test files in every
// encoding and the olympiad layout; the mistakes a teacher makes on the
// command line; folders of programs and of students; a class of thirty
// programs by ten tests in a table, a CSV and a report; the exit status.
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "harness.h"

namespace kel::test {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the tests' temporary folder.
fs::path makeFolder(const std::string& name) {
    // The empty probe file is written only to learn where writeTempFile puts things; its parent is
    // the shared temporary folder. The ".probe" ending keeps the file from taking the folder's own
    // name.
    fs::path folder = fs::path(writeTempFile(name + ".probe", "")).parent_path() / name;
    // Emptying the folder first matters because names are reused: EachWayOfComparing rebuilds
    // "compare" for each case, and a kel-check.txt left by the case before would change how the
    // next one compares.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Creates the parent folders first, so a nested path such as "data/sample/1.in" works in one call.
// Binary mode keeps CR LF and code page bytes exactly as given. The stream is a temporary, so the
// file is closed before the function returns and before kel-check is started on it.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One test of a task: `name` is the path below the task folder without an extension, and may hold
// a "/" as in "z1/1". `in` and `out` are raw bytes, already in the encoding and line ends the test
// wants.
struct TestFiles {
    std::string name;
    std::string in;
    std::string out;
};

// Builds a fresh task folder with NAME.in and NAME.out for each test. An empty `taskFile` means
// that no kel-check.txt is written at all, which is not the same as writing an empty one.
fs::path makeTask(const std::string& folder, const std::vector<TestFiles>& tests, const std::string& taskFile = "") {
    fs::path task = makeFolder(folder);
    for (const TestFiles& t : tests) {
        writeFile(task / (t.name + ".in"), t.in);
        writeFile(task / (t.name + ".out"), t.out);
    }
    if (!taskFile.empty()) writeFile(task / "kel-check.txt", taskFile);
    return task;
}

// The target encoding comes before the source encoding in this call; the result is bytes in
// Windows-1251, no longer valid UTF-8 once it holds Cyrillic letters.
std::string iso1251(const std::string& utf8) { return iconvConvert(utf8, "CP1251", "UTF-8"); }

// Three tests of a program that adds two numbers.
fs::path sumTests() {
    // The sums are 5, 4 and 11, and the third expected answer has a word before the number, so a
    // program must treat 11 apart to pass all three. Tables in the tests below spell out these
    // names and this order, so a change here changes them too.
    return makeTask("sum-tests", {
                                     {"1", "2\n3\n", "5\n"},
                                     // A file that kel itself wrote, banners and all, is taken as well.
                                     {"2", "2\n2\n", "---------\n4\n\nEnd of program\n"},
                                     // Code page 866 with CR LF, in the order a person numbers: 10 after 2.
                                     {"10", "10\r\n1\r\n", toCp866("сумма 11\r\n")},
                                 });
}

// Right for each test of sumTests: 2 and 3 take the иначе branch and print "5", while 10 and 1 add
// up to 11 and print "сумма 11".
const std::string kRight = "запрос(a)\nзапрос(b)\nесли a+b=11 то\nвывод(\"сумма \",a+b)\nиначе\nвывод(a+b)\nкесли\n";

// A program that declares `arrays` string arrays of 256 elements, each
// under a name of its own, so that its memory really grows.
std::string declaring(int arrays) {
    // The last line prints "всё" only if all declarations went through, so a test that expects
    // that word passes exactly when the memory was enough. declaring(200) makes 200 * 256 = 51200
    // strings.
    std::string program;
    for (int i = 0; i < arrays; ++i) program += "[m" + std::to_string(i) + "$(0..255)]\n";
    return program + "вывод(\"всё\")\n";
}

// Strips the column of times, which vary, from a table.
std::string withoutTimes(const std::string& table) {
    // Removes the blanks before the last column as well, so "1     верно  0.01 с" becomes "1
    // верно". A limit named in a verdict, "(0.5 с)", stays: it has one decimal and a bracket, not
    // a line end, after it.
    return std::regex_replace(table, std::regex(" *([0-9]+\\.[0-9][0-9] с|время)\n"), "\n");
}

// kel-check with `args`; the names it shows with "/" between folders,
// as the Windows edition joins them with "\\".
RunResult check(const std::vector<std::string>& args, int timeoutSeconds = 60) {
    // Standard input is empty here, since the programs get theirs from the .in files. The timeout
    // is for the whole kel-check run, not for one test, so large classes must pass a longer one.
    RunResult r = runBinary(kKelCheck, args, "", timeoutSeconds);
    if (throughRunner()) {
        // This changes each backslash in the output, not just those in paths, so under the runner
        // a program's own "\\" would also show as "/".
        std::replace(r.out.begin(), r.out.end(), '\\', '/');
        std::replace(r.err.begin(), r.err.end(), '\\', '/');
        // Wine's own complaint, now and then, as a process of many threads
        // ends: no word of kel-check's. It may come cut short, without its
        // reason or its line end, as the process goes.
        r.err = std::regex_replace(
            r.err, std::regex("(wine client error:[0-9a-f]+: )+(sendmsg: Bad file descriptor\n)?|sendmsg: Bad file descriptor\n"),
            "");
    }
    return r;
}

// Splits text into lines without their LF or CR LF. Blank lines are kept, but the final line end
// adds no empty entry: "a\r\n\r\nb\n" gives "a", "", "b". The row counts checked below depend on
// that.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The fields of one CSV line (quotes undone).
std::vector<std::string> csvFields(const std::string& line, char separator) {
    // Starting with one empty field means that even an empty line has a field, and that each
    // separator adds exactly one more: "a;;b" gives three fields, the middle one empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Must come before the plain quote case: inside quotes a doubled quote stands for one
        // character of data. For "получено ""6""" in quotes the field is получено "6"; without
        // this branch the inner quotes would be lost.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // The quote itself is not stored; it only switches whether a separator counts as data.
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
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
        {"memory that grows", declaring(200), {"--max-memory", "4"}, 1,
         "тест  результат\n1     превышен лимит памяти\n2     превышен лимит памяти\n10    превышен лимит памяти\n"
         "Итого: верно 0 из 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = writeTempFile("check.kel", c.program);
        std::vector<std::string> args = c.options;
        // Without --tests the last operand is the folder of tests, so the program has to come
        // before it.
        args.insert(args.end(), {program, tests.string()});
        RunResult r = check(args);
        EXPECT_EQ(r.status, c.status);
        // The whole table is compared apart from the times, so padding, the order of tests and the
        // summary line are all part of the check.
        EXPECT_EQ(withoutTimes(r.out), c.table);
        EXPECT_EQ(r.err, "");
    }
}

TEST(KelCheck, TheDefaultLimitsEndAnEndlessLoopAndRunawayMemory) {
    // The single test expects "всё", the word that declaring() prints at its end. The endless loop
    // never prints it, so it can only end by a limit.
    const fs::path tests = makeTask("one-test", {{"a", "", "всё\n"}});
    // 10^7 lines, or 2 s in a slow build: one of the two ends it.
    RunResult r = check({writeTempFile("endless.kel", "цикл\nкцикл\n"), tests.string()});
    EXPECT_EQ(r.status, 1);
    // Both endings are accepted, but the time limit must show as 2 s, which pins the default. The
    // blank after the verdict is the padding before the column of times.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\na +превышен лимит (строк|времени \\(2 с\\)) "))) << r.out;
    // 256 MiB by default: 5000 arrays of 256 strings would take more. The
    // time limit is raised so that a slow build on a loaded machine ends
    // these runs by memory or not at all, never by the clock.
    RunResult memory = check({"--time-limit", "600", writeTempFile("runaway.kel", declaring(5000)), tests.string()});
    EXPECT_EQ(memory.status, 1);
    EXPECT_TRUE(std::regex_search(memory.out, std::regex("\na +превышен лимит памяти "))) << memory.out;
    RunResult within = check({"--time-limit", "600", "--max-memory", "1024", writeTempFile("runaway.kel", declaring(5000)),
                              tests.string()});
    // The same program passes with 1024 MiB, which shows that the run before was stopped by the
    // default limit and not by a fault in the 5000 declarations.
    EXPECT_TRUE(std::regex_search(within.out, std::regex("\na +верно "))) << within.out;
}

TEST(KelCheck, EachWayOfComparing) {
    // The numeric rows sit on either side of the tolerance. 1000000.5 differs from 1000000 by 0.5,
    // far over 1e-6, yet passes because 0.5/1000000 = 5e-7 is below it. 0.31 against 0.3 is off by
    // 0.01, over 0.001, and by about 3% relatively, so it fails. With --tokens a difference is
    // reported by word number, not by line.
    const struct {
        std::string what;
        std::vector<std::string> options;
        std::string taskFile;  // kel-check.txt of the task, if any
        std::string printed;   // what the program writes
        std::string expected;  // the .out file
        std::string verdict;
    } cases[] = {
        {"exact: a trailing blank", {}, "", "5 \n", "5\n", "неверно: строка 1: ожидалось \"5\", получено \"5 \""},
        {"exact: a prompt", {}, "", "Введите a: 5\n", "5\n",
         "неверно: строка 1: ожидалось \"5\", получено \"Введите a: 5\""},
        {"ignore-space: a trailing blank", {"--ignore-space"}, "", "5 \n", "5\n", "верно"},
        {"ignore-space: runs of blanks and blank lines at the end", {"--ignore-space"}, "", "1   2\t 3\n\n\n", "1 2 3\n",
         "верно"},
        {"ignore-space: a blank that matters", {"--ignore-space"}, "", "12\n", "1 2\n",
         "неверно: строка 1: ожидалось \"1 2\", получено \"12\""},
        {"tokens: lines broken elsewhere", {"--tokens"}, "", "1 2\n3\n", "1\n2 3\n", "верно"},
        {"tokens: a word missing", {"--tokens"}, "", "1 2\n", "1 2 3\n", "неверно: слово 3: нет слова \"3\""},
        {"last-word: the prompt is not compared", {"--last-word"}, "", "Введите a: 5\nСумма: 7\n", "5\n7\n", "верно"},
        {"last-word: the answer is", {"--last-word"}, "", "Введите a: 5\n", "6\n",
         "неверно: строка 1: ожидалось \"6\", получено \"5\""},
        {"tolerance: within", {"--tolerance", "1e-6"}, "", "0.30000000001 x\n", "0.3 x\n", "верно"},
        {"tolerance: relative", {"--tolerance=1e-6"}, "", "1000000.5\n", "1000000\n", "верно"},
        {"tolerance: beyond", {"--tolerance", "0.001"}, "", "0.31\n", "0.3\n",
         "неверно: строка 1: ожидалось \"0.3\", получено \"0.31\""},
        {"tolerance: words stay exact", {"--tolerance", "0.5"}, "", "x 1\n", "y 1\n",
         "неверно: строка 1: ожидалось \"y 1\", получено \"x 1\""},
        {"the task's file", {}, "# once for the task\ncompare = ignore-space\n", "5 \n", "5\n", "верно"},
        {"the task's file with a tolerance", {}, "compare = tokens\ntolerance = 0.01\n", "0.301\n2\n", "0.3 2\n",
         "верно"},
        {"the command line before the file", {"--tokens"}, "compare = exact\n", "1\n2\n", "1 2\n", "верно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string program;
        // Turns the wanted output into a program with one вывод per line. A blank line becomes
        // вывод("") and so still prints a line end. The text goes between quotes as it is, so
        // `printed` must not hold a double quote.
        for (const std::string& line : linesOf(c.printed)) program += "вывод(\"" + line + "\")\n";
        const fs::path task = makeTask("compare", {{"1", "", c.expected}}, c.taskFile);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {writeTempFile("compare.kel", program), task.string()});
        RunResult r = check(args);
        // With a single test the summary follows from the verdict: 1 из 1 when it is "верно",
        // otherwise 0 из 1.
        EXPECT_EQ(withoutTimes(r.out), "тест  результат\n1     " + c.verdict + "\nИтого: верно " +
                                           (c.verdict == "верно" ? "1" : "0") + " из 1\n");
        EXPECT_EQ(r.status, c.verdict == "верно" ? 0 : 1);
        EXPECT_EQ(r.err, "");
    }
}

TEST(KelCheck, TestFilesAreReadAsProgramsAre) {
    const std::string program = "запрос(a)\nзапрос(b)\nвывод(\"Сумма = \",a+b)\n";
    // Each name says which file of the pair has the unusual form. The names also test the order:
    // the numbers sort by value, 866 before 1251, and come before the names that begin with a
    // letter.
    const fs::path task = makeTask("encodings", {
                                                    {"bom-out", "2\n3\n", "\xEF\xBB\xBFСумма = 5\n"},
                                                    {"bom-in", "\xEF\xBB\xBF" "2\n3\n", "Сумма = 5\n"},
                                                    {"1251-out", "1\n1\n", iso1251("Сумма = 2\r\n")},
                                                    {"866-out", "1\n2\n", toCp866("Сумма = 3\n")},
                                                });
    // A test without its expected output is named and not counted.
    writeFile(task / "lone.in", "1\n1\n");
    RunResult r = check({writeTempFile("encodings.kel", program), task.string()});
    // Four tests are counted although the folder has five .in files; the lone one is reported on
    // standard error and does not spoil the exit status.
    EXPECT_EQ(withoutTimes(r.out),
              "тест      результат\n866-out   верно\n1251-out  верно\nbom-in    верно\nbom-out   верно\n"
              "Итого: верно 4 из 4\n");
    EXPECT_EQ(r.err, "kel-check: у теста " + (task / "lone.in").string() + " нет файла lone.out, тест не считается\n");
    EXPECT_EQ(r.status, 0);
    // A wrong answer against a Windows-1251 file shows the letters.
    RunResult wrong = check({writeTempFile("encodings.kel", "вывод(\"Сумма = 0\")\n"), (task / "").string()});
    // Looks for one row only, because the fixed answer "Сумма = 0" is wrong for all four tests.
    // The trailing "/" that (task / "") adds to the folder must make no difference.
    EXPECT_NE(wrong.out.find("1251-out  неверно: строка 1: ожидалось \"Сумма = 2\", получено \"Сумма = 0\""),
              std::string::npos)
        << wrong.out;
}

TEST(KelCheck, TheOlympiadLayout) {
    // Here the answers end in .ans and lie in two groups under data. Both groups have a test 1, so
    // the group stays in the shown name, sample/1 and secret/1. The answer 5 for 2 and 2 is wrong
    // on purpose, so that one row fails.
    const fs::path task = makeFolder("olympiad");
    writeFile(task / "data/sample/1.in", "1\n2\n");
    writeFile(task / "data/sample/1.ans", "3\n");
    writeFile(task / "data/secret/1.in", "5\n5\n");
    writeFile(task / "data/secret/1.ans", "10\n");
    writeFile(task / "data/secret/2.in", "2\n2\n");
    writeFile(task / "data/secret/2.ans", "5\n");
    writeFile(task / "problem.yaml", "name: sum\n");
    RunResult r = check({writeTempFile("olympiad.kel", "запрос(a)\nзапрос(b)\nвывод(a+b)\n"), task.string()});
    EXPECT_EQ(withoutTimes(r.out),
              "тест      результат\nsample/1  верно\nsecret/1  верно\n"
              "secret/2  неверно: строка 1: ожидалось \"5\", получено \"4\"\nИтого: верно 2 из 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(KelCheck, MistakesOnTheCommandLine) {
    const fs::path tests = sumTests();
    const std::string program = writeTempFile("mistakes.kel", kRight);
    const std::string right = "тест  результат\n1     верно\n2     верно\n10    верно\nИтого: верно 3 из 3\n";
    // Options anywhere before "--".
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {program, tests.string(), "--ignore-space"},
             {program, "--time-limit", "5", tests.string()},
             {"--tests", tests.string(), program, "--jobs", "2"},
         }) {
        SCOPED_TRACE(testing::PrintToString(args));
        RunResult r = check(args);
        // The table must be the same wherever the options stand, and also with two jobs, so tests
        // that end in another order must not change the order of the rows.
        EXPECT_EQ(withoutTimes(r.out), right);
        EXPECT_EQ(r.status, 0);
    }
    RunResult csv = check({program, tests.string(), "--csv=plain"});
    // With one program the CSV has a row per test instead of a row per program. Only its start is
    // compared, since a measured time follows.
    EXPECT_TRUE(csv.out.starts_with("тест,результат,время\n1,верно,")) << csv.out;
    RunResult csvAfterPrograms = check({"--tests", tests.string(), program, "--csv=plain"});
    EXPECT_TRUE(csvAfterPrograms.out.starts_with("тест,результат,время\n")) << csvAfterPrograms.out;
    // After "--" a word that begins with "-" is a program.
    RunResult dashed = check({"--tests", tests.string(), "--", "-x.kel"});
    // The file does not exist, and that is enough: the message calls -x.kel a missing program, not
    // an unknown option.
    EXPECT_EQ(dashed.err, "kel-check: нет файла программы -x.kel\n");

    // A program that is missing, or a folder without programs, is named;
    // alone, it stops the check.
    const struct {
        // `operand` is what is given as the program, and `problem` is the message after the
        // "kel-check: " prefix. The second row passes the folder of tests itself, which holds only
        // .in and .out files.
        std::string operand;
        std::string problem;
    } missing[] = {
        {"/nowhere/prog.kel", "нет файла программы /nowhere/prog.kel"},
        {tests.string(), "нет программ в " + tests.string()},
    };
    for (const auto& m : missing) {
        RunResult r = check({"--tests", tests.string(), m.operand});
        EXPECT_EQ(r.err, "kel-check: " + m.problem + "\n");
        EXPECT_EQ(r.out, "");
        // Status 2 means that the check could not be made, as opposed to 1, where it was made and
        // some test was not right.
        EXPECT_EQ(r.status, 2);
    }
    // Among others its row shows it on every test.
    RunResult among = check({"--tests", tests.string(), program, "/nowhere/prog.kel"});
    EXPECT_EQ(among.err, "kel-check: нет файла программы /nowhere/prog.kel\n");
    EXPECT_TRUE(std::regex_search(among.out, std::regex("\n/nowhere/prog\\.kel +н +н +н +0 из 3 +0% "))) << among.out;
    // The other program could be checked, so the missing one counts as failed tests and gives 1,
    // not 2.
    EXPECT_EQ(among.status, 1);
}

TEST(KelCheck, ABadCommandLineIsRefused) {
    const fs::path tests = sumTests();
    const std::string program = writeTempFile("bad.kel", kRight);
    const struct {
        // Each row has a single mistake and all else in order, so the message can only come from
        // that mistake. `message` is the text between the prefix and the pointer to --help.
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{program}, "нужны программа и папка тестов"},
        {{"--tests", tests.string()}, "нужна хотя бы одна программа"},
        {{program, "/nowhere"}, "нет папки тестов /nowhere"},
        {{"--trace", program, tests.string()}, "неизвестный параметр: --trace"},
        {{"--time-limit", "x", program, tests.string()}, "плохое число у параметра: x"},
        {{"--jobs", "0", program, tests.string()}, "плохое число у параметра: 0"},
        {{"--max-memory", "0", program, tests.string()}, "плохое число у параметра: 0"},
        {{"--tolerance", "-1", program, tests.string()}, "плохое число у параметра: -1"},
        {{program, tests.string(), "--report"}, "после параметра нужно значение: --report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        RunResult r = check(c.args);
        // 64 is kept for a command line that cannot be understood. Nothing may go to standard
        // output then, so a script that reads the table gets no half result.
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kel-check: " + c.message + "\nСправка: kel-check --help\n");
    }
    // A task's file that cannot be read names the line.
    const fs::path task = makeTask("bad-task-file", {{"1", "", "1\n"}}, "compare = approximately\n");
    RunResult badFile = check({program, task.string()});
    EXPECT_EQ(badFile.err, "kel-check: " + (task / "kel-check.txt").string() +
                               ", строка 1: непонятно \"compare = approximately\"\n");
    // The command line was fine here and the task was not, hence 2 and not 64.
    EXPECT_EQ(badFile.status, 2);
    RunResult help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("kel-check - проверка программ по тестам.\n")) << help.out;
    for (const char* option : {"--ignore-space", "--tokens", "--last-word", "--tolerance E", "--csv=plain",
                               "--report ФАЙЛ.html", "--max-memory МИБ "}) {
        // The line end and two blanks before the option make sure that it has a line of its own in
        // the help; a mention inside a sentence would not do.
        EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_TRUE(std::regex_match(check({"-V"}).out, std::regex("kel-check [0-9.]+\n")));
}

// A class: a folder per student, a program per task; tasks as folders of
// tests, one with weights.
TEST(KelCheck, AFolderOfStudentsGivesARowEach) {
    const fs::path tests = makeFolder("tasks");
    // The "/" in the names makes the two task folders: z1 has two sums, z2 has three squares, 3 to
    // 9, 1 to 1 and 2 to 4.
    for (const auto& [name, in, out] : std::vector<TestFiles>{{"z1/1", "2\n3\n", "5\n"}, {"z1/2", "1\n1\n", "2\n"},
                                                              {"z2/1", "3\n", "9\n"}, {"z2/2", "1\n", "1\n"},
                                                              {"z2/3", "2\n", "4\n"}}) {
        writeFile(tests / (name + ".in"), in);
        writeFile(tests / (name + ".out"), out);
    }
    // Test 3 counts double, so z2 is worth 1 + 1 + 2 = 4. This shows in the second student's
    // score: a+a is right only for 2, which earns 2 of 4.
    writeFile(tests / "z2/kel-check.txt", "weight 3 = 2\n");
    const fs::path group = makeFolder("класс");
    const std::string sum = "запрос(a)\nзапрос(b)\nвывод(a+b)\n";
    const std::string square = "запрос(a)\nвывод(a*a)\n";
    writeFile(group / "Иванов/z1.kel", sum);
    // The capital Z is deliberate: the program must still be matched to the task z2 and show 3/3
    // in its column.
    writeFile(group / "Иванов/Z2.kel", square);
    writeFile(group / "Петров/z1.kel", "запрос(a)\nзапрос(b)\nвывод(a*b)\n");
    writeFile(group / "Петров/z2.kel", "запрос(a)\nвывод(a+a)\n");
    // There is no z2 program here. The table shows "н" for it, but its three tests stay in the
    // total: 2 из 5.
    writeFile(group / "Сидоров/z1.kel", sum);
    RunResult r = check({"--tests", tests.string(), group.string()});
    // Each task has an equal share of the score, whatever its number of tests. The second row is
    // (0/2 + 2/4) / 2 = 25%, and the third is (2/2 + 0) / 2 = 50%, although 2 of 5 tests would be
    // 40%.
    EXPECT_EQ(std::regex_replace(r.out, std::regex("[0-9]+\\.[0-9][0-9] с"), "t"),
              "программа  z1   z2   верно   баллы  время\n"
              "Иванов     2/2  3/3  5 из 5  100%   t\n"
              "Петров     0/2  1/3  1 из 5  25%    t\n"
              "Сидоров    2/2  н    2 из 5  50%    t\n"
              "N/M - верно N тестов задачи из M, н - нет программы; баллы - доля от всех задач,\n"
              "время - самый долгий тест\n");
    EXPECT_EQ(r.status, 1);
    // One task: a column per test, a row per student with that program.
    RunResult one = check({"--csv", group.string(), (tests / "z1").string()});
    const std::vector<std::string> rows = linesOf(one.out);
    // One header and three students. This has to be an ASSERT, as the lines below index into the
    // rows.
    ASSERT_EQ(rows.size(), 4u) << one.out;
    EXPECT_EQ(rows[0], "\xEF\xBB\xBFпрограмма;1;1, с;2;2, с;верно;всего;баллы;из;%");
    EXPECT_EQ(csvFields(rows[1], ';')[0], "Иванов");
    EXPECT_EQ(csvFields(rows[2], ';')[1], "неверно: строка 1: ожидалось \"5\", получено \"6\"");
    // Field 9 is the percentage: the name is field 0, two tests take fields 1 to 4 with a verdict
    // and a time each, then come the five totals.
    EXPECT_EQ(csvFields(rows[3], ';')[9], "100");
}

// The class: thirty programs by ten tests, every verdict there is.
struct Kind {
    // The bytes of the program file. An empty string is a marker: no file is written, and a path
    // that does not exist is passed instead.
    std::string program;
    std::vector<std::string> verdicts;  // per test
};

TEST(KelCheck, AClassOfThirtyProgramsByTenTests) {
    std::vector<TestFiles> files;
    for (int t = 1; t <= 10; ++t) {
        // a = t, b = 2 on the even tests: a*b = a+b only for a = 2.
        const int a = t;
        // Test 1 has b = 2 as well, from t + 1. So the kind that divides by b-2 fails on test 1
        // and on each even test, and is right on 3, 5, 7 and 9.
        const int b = t % 2 == 0 ? 2 : t + 1;
        files.push_back({std::to_string(t), std::to_string(a) + "\n" + std::to_string(b) + "\n",
                         "Сумма: " + std::to_string(a + b) + "\n"});
    }
    const fs::path tests = makeTask("class-tests", files);
    // Works out one verdict per test from its number and the same a and b as in the input files.
    // The formula for b is repeated here, so a change to one must be made to the other.
    auto each = [](auto verdictOf) {
        std::vector<std::string> v;
        for (int t = 1; t <= 10; ++t) v.push_back(verdictOf(t, t, t % 2 == 0 ? 2 : t + 1));
        return v;
    };
    auto all = [&](const std::string& verdict) { return each([&](int, int, int) { return verdict; }); };
    const std::string reading = "запрос(a)\nзапрос(b)\n";
    // The position in this array matters: k % 10 picks the kind, `marks` below lists its patterns
    // in the same order, and the check of the error messages expects the missing program at index
    // 7.
    const Kind kinds[] = {
        {reading + "вывод(\"Сумма: \",a+b)\n", all("верно")},
        {withCrLf(toCp866(reading + "вывод(\"Сумма: \",a+b)\n")), all("верно")},
        {reading + "вывод(\"Сумма: \",a*b)\n", each([](int, int a, int b) {
             // For test 1 the inputs are 1 and 2, so the verdict expects "Сумма: 3" and got
             // "Сумма: 2". For test 2 both results are 4 and the verdict is "верно".
             return a * b == a + b ? std::string("верно")
                                   : "неверно: строка 1: ожидалось \"Сумма: " + std::to_string(a + b) +
                                         "\", получено \"Сумма: " + std::to_string(a * b) + "\"";
         })},
        {reading + "x:=1/(b-2)\nвывод(\"Сумма: \",a+b)\n", each([](int, int, int b) {
             return b == 2 ? std::string("ошибка в строке 3: Деление на ноль") : std::string("верно");
         })},
        {reading + "цикл\nкцикл\n", all("превышен лимит времени (3 с)")},
        {reading + "цикл\nвывод(\"Сумма: \",a+b)\nкцикл\n", all("превышен лимит вывода")},
        {reading + declaring(400), all("превышен лимит памяти")},
        {"", all("нет программы")},
        // Right only with blanks ignored.
        {reading + "вывод(\"Сумма:  \",a+b,\" \")\n", all("верно")},
        {reading + "вывод(\"Сумма: \",a+b)\nвывод(\"\")\n", all("верно")},
    };
    // Time enough for a right program even on a loaded machine under Wine.
    std::vector<std::string> args = {"--time-limit", "3", "--max-lines", "1000000000000", "--max-output", "2000",
                                     "--max-memory", "16", "--ignore-space", "--csv", "--tests", tests.string()};
    std::vector<std::vector<std::string>> expected;
    std::vector<std::string> programs;
    // Three copies of each of the ten kinds. The name holds both digits: k = 23 gives p23.kel, the
    // third copy of kind 3.
    for (int k = 0; k < 30; ++k) {
        const Kind& kind = kinds[k % 10];
        const std::string name = "p" + std::to_string(k / 10) + std::to_string(k % 10) + ".kel";
        programs.push_back(kind.program.empty() ? "/nowhere/" + name : writeTempFile(name, kind.program));
        const std::vector<std::string>& verdicts = kind.verdicts;
        expected.push_back(verdicts);
    }
    // `args` stays without the programs, because the report run further down takes --csv out and
    // adds its own options before it appends them.
    std::vector<std::string> csvArgs = args;
    csvArgs.insert(csvArgs.end(), programs.begin(), programs.end());
    // The endless loops alone need 3 programs * 10 tests * 3 s = 90 s if run one after another,
    // more than the 60 s that check() allows by default.
    RunResult r = check(csvArgs, 300);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> rows = linesOf(r.out);
    ASSERT_EQ(rows.size(), 31u) << r.out;
    std::string header = "\xEF\xBB\xBFпрограмма";
    // Each test has two columns, the verdict and the time, so test 1 adds ";1;1, с".
    for (int t = 1; t <= 10; ++t) header += ";" + std::to_string(t) + ";" + std::to_string(t) + ", с";
    EXPECT_EQ(rows[0], header + ";верно;всего;баллы;из;%");
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(programs[k]);
        const std::vector<std::string> fields = csvFields(rows[1 + k], ';');
        // One name, ten pairs of verdict and time, and five totals. The separators inside quoted
        // verdicts must not add fields, which is what csvFields takes care of.
        ASSERT_EQ(fields.size(), 1u + 20u + 5u) << rows[1 + k];
        EXPECT_EQ(fields[0], programs[k]);
        int right = 0;
        for (int t = 0; t < 10; ++t) {
            const std::string& want = expected[k][t];
            // With t counted from 0, the verdict is in field 1 + 2t and the time in field 2 + 2t:
            // test 1 has fields 1 and 2, test 10 has 19 and 20.
            EXPECT_EQ(fields[1 + 2 * t], want) << "test " << t + 1;
            right += want == "верно";
            // In this form the decimal sign is a comma, which is free because the fields are
            // separated by ";".
            EXPECT_TRUE(std::regex_match(fields[2 + 2 * t], std::regex("[0-9]+,[0-9][0-9]"))) << fields[2 + 2 * t];
        }
        EXPECT_EQ(fields[21], std::to_string(right));
        EXPECT_EQ(fields[22], "10");
        // The ten tests weigh the same, so each right one is worth 10%.
        EXPECT_EQ(fields[25], std::to_string(right * 10));
    }
    // The missing programs are named, nothing else is said.
    std::string named;
    // The missing kind is at 7, 17 and 27. The messages must come in the order of the command
    // line, whatever order the jobs end in.
    for (int k = 7; k < 30; k += 10) named += "kel-check: нет файла программы " + programs[k] + "\n";
    EXPECT_EQ(r.err, named);

    // The plain form: "," and a verdict a test, then the count.
    std::replace(csvArgs.begin(), csvArgs.end(), std::string("--csv"), std::string("--csv=plain"));
    const std::vector<std::string> plain = linesOf(check(csvArgs, 300).out);
    ASSERT_EQ(plain.size(), 31u);
    // The plain form has no byte order mark, no times and no score, just a column per test and the
    // two counts.
    EXPECT_EQ(plain[0], "программа,1,2,3,4,5,6,7,8,9,10,верно,всего");
    for (int k = 0; k < 30; ++k) {
        std::vector<std::string> fields = {programs[k]};
        for (const std::string& v : expected[k]) fields.push_back(v);
        const std::vector<std::string> got = csvFields(plain[1 + k], ',');
        // The last two fields are the counts and are cut off; what is left must be the name and
        // the ten verdicts.
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 2), fields);
    }

    // The same class as a table of marks and as a report.
    const fs::path report = fs::path(writeTempFile("class.probe", "")).parent_path() / "отчёт.html";
    // Without --csv the output is the table again. `args` was copied, not changed, for the CSV
    // runs, so the option is sure to be found here.
    args.erase(std::find(args.begin(), args.end(), "--csv"));
    args.insert(args.end(), {"--report", report.string()});
    args.insert(args.end(), programs.begin(), programs.end());
    RunResult table = check(args, 300);
    const std::vector<std::string> lines = linesOf(table.out);
    // A header, thirty rows and two more lines after them.
    ASSERT_EQ(lines.size(), 33u) << table.out;
    const char* marks[] = {"(\\+ +){10}10 из 10 +100%", "(\\+ +){10}10 из 10 +100%", "- +\\+ +(- +){8}1 из 10 +10%",
                           "E3 +E3 +(\\+ +E3 +){4}4 из 10 +40%",   "(T +){10}0 из 10 +0%",       "(O +){10}0 из 10 +0%",
                           "(M +){10}0 из 10 +0%",      "(н +){10}0 из 10 +0%",       "(\\+ +){10}10 из 10 +100%",
                           "(\\+ +){10}10 из 10 +100%"};
    for (int k = 0; k < 30; ++k) {
        // The dots in the path are escaped so that they match only themselves, and regex_match
        // takes the whole line, so a mark too many or a stray word fails the row.
        EXPECT_TRUE(std::regex_match(lines[1 + k], std::regex(std::regex_replace(programs[k], std::regex("[.]"), "\\.") +
                                                              " +" + marks[k % 10] + " +[0-9]+\\.[0-9][0-9] с")))
            << lines[1 + k];
    }
    std::ifstream page(report, std::ios::binary);
    std::stringstream html;
    html << page.rdbuf();
    EXPECT_TRUE(html.str().starts_with("<!DOCTYPE html>")) << html.str().substr(0, 200);
    // This is the output of the program that multiplies, on test 1: 1*2 = 2. It shows that the
    // report holds the full text a program wrote for a failed test.
    EXPECT_NE(html.str().find("получено</div><pre>Сумма: 2\n</pre>"), std::string::npos);
}

TEST(KelCheck, TheReportEscapesWhatProgramsWrite) {
    // Markup reaches the report in three ways: from the input, from the expected output and from
    // what the program prints, which includes the input again through s$. The test has to fail for
    // these texts to be set against each other.
    const fs::path task = makeTask("report", {{"1", "<b>&\n", "<i>\n"}});
    const fs::path report = task.parent_path() / "report.html";
    const std::string program = "запрос(s$)\nвывод(\"<script>alert('x')</script>\",s$)\n";
    RunResult r = check({"--report", report.string(), writeTempFile("report.kel", program), task.string()});
    EXPECT_EQ(r.status, 1);
    std::ifstream page(report, std::ios::binary);
    std::stringstream html;
    html << page.rdbuf();
    // Only the start of the tag is searched for, so the page must not hold any script element at
    // all, not even one of its own.
    EXPECT_EQ(html.str().find("<script"), std::string::npos);
    EXPECT_EQ(html.str().find("<b>"), std::string::npos);
    EXPECT_EQ(html.str().find("<i>"), std::string::npos);
    EXPECT_NE(html.str().find("<pre>&lt;b&gt;&amp;\n</pre>"), std::string::npos) << html.str();
    // вывод joins its two values without a blank, so the escaped input follows the script text
    // directly.
    EXPECT_NE(html.str().find("<pre>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&lt;b&gt;&amp;\n</pre>"),
              std::string::npos);
    EXPECT_NE(html.str().find("<pre>&lt;i&gt;\n</pre>"), std::string::npos);
}

// The processes whose parent is `parent`, and whether a process still runs
// (a zombie no longer does), from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the folders in /proc with a number for a name are processes; the others are
        // skipped, which also keeps std::stoi below from failing.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The second field is the command name in brackets, and it may itself hold blanks and
        // brackets. Only the last ")" surely ends it: from "12 (a) b) S 7" the rest is "S 7", the
        // state and the parent. If the process ended after the listing, the line is empty and the
        // entry is skipped.
        std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state != 'Z') found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No stat file to read means that the process is gone altogether.
    if (!std::getline(stat, line)) return false;
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Waits, without any limit on time but the test's own, for `done`.
template <typename F>
bool eventually(F done) {
    // Up to 600 tries 100 ms apart, so about a minute, and then one last try whose result is
    // returned. It comes back at once when the condition holds, so a fast machine does not wait.
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// Three endless programs run at once under limits far too high to end them, so when the children
// disappear it is the signal that did it.
TEST(KelCheck, ASignalEndsEveryChildItStarted) {
    if (throughRunner()) GTEST_SKIP() << "POSIX signals";
    const fs::path tests = makeTask("signalled", {{"1", "", "1\n"}, {"2", "", "1\n"}, {"3", "", "1\n"}});
    const std::string program = writeTempFile("forever.kel", "цикл\nкцикл\n");
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<std::string> words = {kKelCheck, "--time-limit", "600", "--max-lines", "1000000000000",
                                          "--jobs", "3", program, tests.string()};
        // posix_spawn wants a null-terminated array of plain pointers. They point into the strings
        // in `words`, which must stay alive and unchanged until the call is done.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 goes to /dev/null, while standard error is inherited, so a complaint from
        // kel-check still shows in the test's log.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, kKelCheck.c_str(), &actions, nullptr, argv.data(), childEnvironment()), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::vector<pid_t> children;
        // The assignment inside the condition keeps the children seen by the last look, as they
        // are needed after the parent is gone. The signal must wait until all three run; sent
        // sooner, it would not test that every child is ended.
        EXPECT_TRUE(eventually([&] { return (children = childrenOf(pid)).size() == 3; }));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // kel-check must die of the signal itself, not exit with a status of its own, so that a
        // shell or script that started it can tell it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Once kel-check is gone its children have another parent, so childrenOf can no longer
        // find them and the saved ids are asked for one by one. They may take a moment to end,
        // hence the wait.
        for (pid_t child : children) EXPECT_TRUE(eventually([&] { return !running(child); })) << child;
    }
}

}  // namespace
}  // namespace kel::test
