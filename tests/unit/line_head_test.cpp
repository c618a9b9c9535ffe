// A line's form keeps how the line divides into its head word and the rest:
// a line that runs again must be dispatched exactly as the first time, and
// lines that differ in one character must each get their own form.
#include <gtest/gtest.h>

#include "support.h"

namespace kel::test {
namespace {

TEST(LineHead, ALineRunningAgainIsDispatchedAsTheFirstTime) {
    MemoryRun run;
    EXPECT_EQ(run.run("[a(1..3)]\n"
                      "цикл от i:=1 до 3\n"
                      "  a(i):=i*10\n"
                      "  вывод(a(i))\n"
                      "  если a(i)>15 то\n"
                      "    вывод(\"big\")\n"
                      "  кесли\n"
                      "кцикл\n"
                      "цикл от i:=1 до 2\n"
                      "  вывод (i)\n"
                      "кцикл\n"),
              "---------\n10\n20\nbig\n30\nbig\n"
              "Ошибка в строке 10: Неизвестный оператор вывод\n");
}

TEST(LineHead, LinesThatDifferInOneCharacterAreSplitEachByItself) {
    const ProgramCase cases[] = {
        {"[a(1..3)]\na(2):=5\nвывод(a(2))\n", "5\n"},
        {"[a(1..3)]\na(2) :=5\n", "Ошибка в строке 2: Нет закрывающей скобки\n"},
        {"x:=1\nвывод(x)\n", "1\n"},
        {"x :=1\n", "Ошибка в строке 1: Неизвестный оператор x\n"},
        {"x:= 1\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"пока 0\nкцикл\nвывод(1)\n", "1\n"},
        {"пока0\n", "Ошибка в строке 1: Неизвестный оператор пока0\n"},
    };
    // Each program with its forms kept, then analysed afresh: the programs
    // give the same line numbers other texts, and each run builds its own forms.
    expectKeptFormsAsFresh(cases);
}

}  // namespace
}  // namespace kel::test
