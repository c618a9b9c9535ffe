// A run in memory: error reports, the program text store, loops that leave
// through their known end, and what a fixed random seed makes predictable.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <gtest/gtest.h>

#include "base/lines.h"
#include "base/report.h"
#include "support.h"
#include "support/files.h"

namespace kel::test {
namespace {

TEST(ReportError, StartsOnALineOfItsOwnAndOnlyOnce) {
    MemoryRun run;
    consoleWrite(*run.console, "abc");
    reportError(run.interp, Message::DivisionByZero);
    reportError(run.interp, Message::SyntaxError);  // a second report writes nothing
    EXPECT_EQ(run.outputUtf8(), "abc\nДеление на ноль\n");

    MemoryRun atColumnOne;
    consoleLineEnd(*atColumnOne.console);
    reportError(atColumnOne.interp, Message::DivisionByZero);
    EXPECT_EQ(atColumnOne.outputUtf8(), "\nДеление на ноль\n");
}

TEST(ReportError, CutsTheMessageWithItsDetailTo80Characters) {
    MemoryRun run;
    run.interp.showLineNo = true;
    run.interp.lineNo = 65536 + 32768;
    std::string detail(100, 'x');
    reportError(run.interp, Message::UnknownStatement, detail);
    std::string message = "Неизвестный оператор " + std::string(80 - 21, 'x');
    EXPECT_EQ(run.outputUtf8(), "Ошибка в строке 98304: " + message + "\n");
}

// Loads the bytes from an allocation of exactly their size, as a program
// file is read, so that the sanitizers see a store that runs past it.
void loadExactly(Interp& in, const std::string& text) {
    ProgramBytes bytes{static_cast<char*>(std::malloc(text.empty() ? 1 : text.size())), text.size()};
    std::memcpy(bytes.data, text.data(), text.size());
    loadProgram(in, bytes);
}

TEST(Output, ALineOfItemsIsWrittenWholeBeforeAnErrorAndPastWhatItHolds) {
    // Three strings of 255 characters and more, more than вывод holds back
    // at once, then an item that reports: every item before it comes out
    // first, the error line after them.
    std::string s;
    for (std::size_t i = 0; i < 255; ++i) s += static_cast<char>('a' + i % 26);
    const std::string output = s + "|" + s + "|255" + s + "\nОшибка в строке 5: Деление на ноль\n";
    const ProgramCase cases[] = {
        {"s$:=\"abcdefghijklmnopqrstuvwxyz\"\n"
         "цикл от k:=1 до 4\n"
         "  s$:=s$+s$\n"
         "кцикл\n"
         "вывод(s$,\"|\",s$,\"|\",длина(s$),s$,1/0,\"никогда\")\n",
         output.c_str()},
    };
    expectKeptFormsAsFresh(cases);
}

TEST(ProgramStore, FetchFindsEveryLineFromAnyOther) {
    for (int lines : {10, 11, 21}) {
        SCOPED_TRACE(lines);
        MemoryRun run;
        std::string text;
        for (int i = 1; i <= lines; ++i) text += "line" + std::to_string(i) + "\r\n";
        loadExactly(run.interp, text);
        ASSERT_EQ(run.interp.lineCount, static_cast<std::uint32_t>(lines));
        for (std::uint32_t n : {static_cast<std::uint32_t>(lines), 1u, static_cast<std::uint32_t>(lines), 2u}) {
            EXPECT_EQ(lineText(run.interp, n), "line" + std::to_string(n));
        }
    }
}

TEST(ProgramStore, ASkipOrARunPastTheLastLineIsASystemError) {
    const ProgramCase cases[] = {
        {"если 0 то\nx:=1\n", "Ошибка в строке 2: Системная ошибка\n"},
        {"", "Ошибка в строке 1: Системная ошибка\n"},
    };
    expectKeptFormsAsFresh(cases);
}

TEST(ProgramStore, KeepsEveryLineAsReadAndTrimmed) {
    const std::string long90(90, 'a');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"a", "b"}},  // no byte to spare anywhere
        {"x", {"x"}},
        {"\n\n", {"", ""}},
        {"\t  ab c  \t\r\n\r\n  d", {"ab c", "", "d"}},
        {"\r\r\n\n", {"", "", ""}},
        {long90 + "bcdef\n" + long90, {long90, long90}},
        {"   " + long90 + "\nz", {std::string(87, 'a'), "z"}},
        {"\xEF\xBB\xBF\xD0\xB0\xD0\xB1\nc", {"\xA0\xA1", "c"}},  // UTF-8 with its mark
        {"a\nb\x1A\nc", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        MemoryRun run;
        loadExactly(run.interp, c.text);
        ASSERT_EQ(run.interp.lineCount, c.lines.size());
        // Straight on, then backwards (every fetch a jump), then again.
        for (int round = 0; round < 2; ++round) {
            for (std::uint32_t n = 1; n <= c.lines.size(); ++n) {
                EXPECT_EQ(lineText(run.interp, n), c.lines[n - 1]) << "line " << n;
            }
            for (std::uint32_t n = static_cast<std::uint32_t>(c.lines.size()); n >= 1; --n) {
                EXPECT_EQ(lineText(run.interp, n), c.lines[n - 1]) << "line " << n;
            }
        }
    }
}

TEST(ProgramStore, FindsLinesAcrossManyBlocks) {
    // Lines of every length from 0 to 90, and jumps of every distance.
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        lines.push_back(std::string(static_cast<std::size_t>(i * 7 % 91), static_cast<char>('a' + i % 26)));
        text += lines.back() + (i % 3 == 0 ? "\r\n" : "\n");
    }
    MemoryRun run;
    loadExactly(run.interp, text);
    ASSERT_EQ(run.interp.lineCount, lines.size());
    std::uint32_t n = 1;
    for (int step = 0; step < 5000; ++step) {
        n = static_cast<std::uint32_t>((n * 7919 + static_cast<std::uint32_t>(step)) % lines.size() + 1);
        ASSERT_EQ(lineText(run.interp, n), lines[n - 1]) << "line " << n;
    }
}

TEST(ProgramStore, LineNumbersGoBeyond65535) {
    MemoryRun run;
    std::string program;
    for (int i = 0; i < 70000; ++i) program += "x:=1\n";
    program += "вывод(y)\n";
    EXPECT_EQ(run.run(program), "---------\nОшибка в строке 70001: Не найдена переменная y\n");
}

TEST(Loops, DeepNestingRunsEveryLevel) {
    // Each "кцикл" jumps back to a header as far above it as it stands below
    // the innermost one.
    constexpr int kDepth = 100000;
    std::string program;
    for (int i = 0; i < kDepth; ++i) program += "цикл от i:=1 до 1\n";
    program += "n:=0\n";
    for (int i = 0; i < kDepth; ++i) program += "кцикл\nn:=n+1\n";
    program += "вывод(i,\" \",n)\n";
    MemoryRun run;
    EXPECT_EQ(run.run(program), "---------\n" + std::to_string(kDepth + 1) + " " + std::to_string(kDepth) + "\n");
    EXPECT_EQ(run.interp.scannedLines, 0u);
}

TEST(Loops, AMillionPassesLeaveThroughTheKnownEnd) {
    MemoryRun run;
    run.run("цикл от i:=1 до 1000000\n  x:=i\nкцикл\nвывод(x)\n");
    EXPECT_EQ(run.outputUtf8(), "---------\n1000000\n");
    EXPECT_EQ(run.interp.scannedLines, 0u);

    MemoryRun never;
    never.run("цикл от i:=1 до 0\n  x:=i\n  y:=i\nкцикл\n");
    EXPECT_EQ(never.interp.scannedLines, 3u);  // the body and the кцикл, once
}

TEST(Skips, ASkipMetAgainLandsWhereTheFirstDid) {
    // Then-parts skipped to their "иначе", else-parts to their "кесли",
    // nested blocks inside: each skip reads its lines the first time only.
    MemoryRun run;
    run.run("цикл от i:=1 до 5\n"
            "  если i>3 то\n"
            "    если i>4 то\n"
            "      вывод(\"a\")\n"
            "    иначе\n"
            "      вывод(\"b\")\n"
            "    кесли\n"
            "    цикл от j:=1 до 2\n"
            "      вывод(\"c\")\n"
            "    кцикл\n"
            "  иначе\n"
            "    вывод(i)\n"
            "  кесли\n"
            "кцикл\n");
    EXPECT_EQ(run.outputUtf8(), "---------\n1\n2\n3\nb\nc\nc\na\nc\nc\n");
    // From line 2 to 11 (9 lines), 3 to 5 (2), 5 to 7 (2), 11 to 13 (2); a
    // build that analyses every line afresh reads them on every skip.
    if (!run.interp.freshAnalysis) {
        EXPECT_EQ(run.interp.scannedLines, 15u);
    }

    // Two skips 64 lines apart, taking turns at the same remembered place.
    std::string program = "цикл от i:=1 до 3\n  если i>1 то\n    вывод(\"p\")\n  кесли\n";
    for (int n = 0; n < 61; ++n) program += "  x:=1\n";
    program += "  если i<3 то\n    вывод(\"q\")\n  кесли\n  вывод(i)\nкцикл\n";
    MemoryRun apart;
    EXPECT_EQ(apart.run(program), "---------\nq\n1\np\nq\n2\np\n3\n");
}

TEST(Loops, TheEndTestOrderDecidesWhichRandomDrawGoesWhere) {
    // The loop variable's index and the limit each draw one number; kel reads
    // the variable first, kel-halt the limit first.
    const std::string program =
        "[a(0..9)]\n"
        "цикл от a(int(rnd(10))):=1 до rnd(2)\n"
        "кцикл\n"
        "вывод(a(0),a(1),a(2),a(3),a(4),a(5),a(6),a(7),a(8),a(9))\n";
    int seedsWhereTheOrderShows = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        std::string expected[2];
        for (Edition edition : {Edition::Kel, Edition::KelHalt}) {
            SCOPED_TRACE(testing::Message() << (edition == Edition::Kel ? "kel" : "kel-halt") << ", seed " << seed);
            RandomSource source;
            seedRandom(source, seed);
            // The assignment draws an index; then the variable and the limit
            // draw in the edition's order.
            int assigned = randomInt(source) * 10 / 65536;
            int first = randomInt(source);
            int second = randomInt(source);
            int read = (edition == Edition::Kel ? first : second) * 10 / 65536;
            int limitDraw = edition == Edition::Kel ? second : first;
            double value = read == assigned ? 1 : 0;  // only the assigned element is 1
            double limit = static_cast<double>(limitDraw) * 2 / 65536;
            std::string digits(10, '0');
            digits[static_cast<std::size_t>(assigned)] = '1';
            // A loop that goes on meets the budget at its second кцикл.
            bool goesOn = value <= limit;
            std::string& want = expected[edition == Edition::Kel ? 0 : 1];
            want = goesOn ? "---------\n" : "---------\n" + digits + "\n";

            MemoryRun run;
            run.interp.edition = edition;
            run.interp.fixedSeed = seed;
            run.interp.lineBudget = 3;
            EXPECT_EQ(run.run(program), want);
            EXPECT_EQ(run.interp.budgetExhausted, goesOn);
        }
        if (expected[0] != expected[1]) ++seedsWhereTheOrderShows;
    }
    EXPECT_GT(seedsWhereTheOrderShows, 0);
}

TEST(Programs, TheGuessingGameAnswersEveryGuess) {
    const std::string program = readFile(std::filesystem::path(KEL_EXAMPLES_DIR) / "guess.kel");
    ASSERT_FALSE(program.empty());
    for (std::uint64_t seed : {3u, 11u, 12345u}) {
        SCOPED_TRACE(seed);
        RandomSource source;
        seedRandom(source, seed);
        // "int(rnd(100))+1" draws twice: classifying the expression evaluates
        // the text in the brackets of its first operand as an index.
        randomInt(source);
        int secret = randomInt(source) * 100 / 65536 + 1;
        // A player who halves the range each time.
        std::string input;
        std::string expected = "---------\nЯ задумал число от 1 до 100.\n";
        int low = 1;
        int high = 100;
        int tries = 0;
        for (;;) {
            int guess = (low + high) / 2;
            input += std::to_string(guess) + "\n";
            expected += "Ваше число: ";
            ++tries;
            if (guess == secret) break;
            if (guess < secret) {
                expected += "Больше!\n";
                low = guess + 1;
            } else {
                expected += "Меньше!\n";
                high = guess - 1;
            }
        }
        expected += "Угадали! Попыток: " + std::to_string(tries) + "\n";
        MemoryRun run(input);
        run.interp.fixedSeed = seed;
        EXPECT_EQ(run.run(program), expected);
    }
}

}  // namespace
}  // namespace kel::test
