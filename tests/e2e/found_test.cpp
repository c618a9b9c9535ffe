// Faults found by fuzzing, hostile input and review, each kept as the
// smallest program that shows it.
#include <gtest/gtest.h>

#include "child.h"
#include "harness.h"

namespace kel::test {
namespace {

// An element reference followed by a second bracketed part, as in
// "a(1)(2)", has the index text "1)(2", which does not evaluate. Reading
// such a numeric reference reports that; writing through it, and reading a
// string one, must not use the index that an earlier statement left behind.
TEST(Found, ASecondBracketedPartAfterAnIndexIsReported) {
    struct Case {
        std::string program;
        std::string output;
    } cases[] = {
        {"[a(1..3)]\nвывод(a(1)(2))\n", "Ошибка в строке 2: Пропущена открывающая скобка\n"},
        {"[a(1..3)]\na(3):=7\na(1)(2):=5\nвывод(a(1),a(2),a(3))\n", "Ошибка в строке 3: Пропущена открывающая скобка\n"},
        {"[s$(1..3)]\ns$(3):=\"y\"\nвывод(s$(2)(3))\n", "Ошибка в строке 3: Пропущена открывающая скобка\n"},
        {"[s$(1..3)]\ns$(3):=\"y\"\ns$(1)(2):=\"z\"\nвывод(s$(1),s$(2),s$(3))\n",
         "Ошибка в строке 3: Пропущена открывающая скобка\n"},
        // A target of several operands: the element written needs an index.
        {"[a(1..3)]\n[b(1..3)]\na(3):=7\na(1)*b(2)+c(3):=5\n", "Ошибка в строке 4: Пропущена открывающая скобка\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::string path = writeTempFile("second-part.kel", withCrLf(toCp866(c.program)));
        // A file of ASCII only leaves the encoding to the locale, C.UTF-8.
        const std::string output = hasNonAscii(c.program) ? toCp866(c.output) : c.output;
        RunResult kel = runBinary(kKel, {path}, "");
        EXPECT_EQ(kel.out, kelOutput(output));
        RunResult halt = runBinary(kKelHalt, {path}, "");
        EXPECT_EQ(halt.out, haltOutput(output));
        EXPECT_EQ(halt.status, 1);
    }
}

// An interrupt that comes right after "запрос" has written its prompt, before
// the read has begun, must still end the run with "^C" and status 255 rather
// than leave it waiting for a line. The moment cannot be hit for sure, so the
// prompt is interrupted twenty times the instant it shows.
TEST(Found, AnInterruptRightAfterThePromptEndsTheRun) {
    std::string path = writeTempFile("interrupted-prompt.kel", toCp866("запрос(\"x=\",x)\nвывод(x)\n"));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        ChildResult r = runAndInterrupt(kKel, {path}, "x=");
        ASSERT_FALSE(r.timedOut) << "still waiting for input after the interrupt";
        EXPECT_EQ(r.out, "---------\nx=^C\n");
        EXPECT_EQ(r.status, 255);
    }
}

}  // namespace
}  // namespace kel::test
