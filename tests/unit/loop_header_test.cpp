// A counted loop's form keeps the forms of the parts of its header: a header
// that runs again must read the same variable, start, limit and step, and
// evaluate every part on every pass, as when it was read the first time.
#include <gtest/gtest.h>

#include "support.h"

namespace kel::test {
namespace {

TEST(LoopHeader, AHeaderRunningAgainReadsItsPartsAsTheFirstTime) {
    const ProgramCase cases[] = {
        // The same header text on two lines, blanks after "от".
        {"цикл от  ab:=1 до 3 шаг 1\n  цикл от  ab:=1 до 3 шаг 1\n    вывод(ab)\n  кцикл\nкцикл\n", "1\n2\n3\n"},
        // The step is evaluated on every pass: the draws show it.
        {"цикл от i:=1 до 3 шаг rnd(2)\n  вывод(i)\nкцикл\nвывод(rnd(1000))\n", "1\n2.4915466309\n444.35119629\n"},
        {"[a(1..3)]\nцикл от a(2):=1 до 2\n  вывод(a(2))\nкцикл\n", "1\n2\n"},
        {"цикл от i:=3 до 1 шаг -1\n  вывод(i)\nкцикл\n", "3\n2\n1\n"},
        {"цикл отi:=1 до 2\n  вывод(i)\nкцикл\n", "1\n2\n"},
        // Written numbers are read once; any other limit is evaluated on
        // every pass, and a bad number is reported as evaluating it would.
        {"цикл от i:=2.5 до 1e1 шаг 2.5\n  вывод(i)\nкцикл\n", "2.5\n5\n7.5\n10\n"},
        {"цикл от i:=1 до -0 шаг -0.5\n  вывод(i)\nкцикл\n", "1\n0.5\n0\n"},
        {"n:=4\nцикл от i:=1 до n\n  n:=n-1\n  вывод(i,\" \",n)\nкцикл\n", "1 3\n2 2\n"},
        {"цикл от i:=1 до 1.2.3\n  вывод(i)\nкцикл\n", "Ошибка в строке 1: Плохое число\n"},
        {"цикл от i:=1 до 3 шаг 1E99\n  вывод(i)\nкцикл\n", "Ошибка в строке 1: Плохое число\n"},
        {"цикл от i:=1 до 3 шаг --1\n  вывод(i)\nкцикл\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"цикл от i:=1 до 2 шаг\n  вывод(i)\nкцикл\n", "Ошибка в строке 1: Плохое число\n"},
        // A one-letter variable is looked up once per pass: the body may
        // change it, and records created between passes change nothing.
        {"цикл от i:=1 до 20\n  i:=i*2\n  вывод(i)\nкцикл\nвывод(i)\n", "2\n6\n14\n30\n31\n"},
        {"цикл от i:=1 до 3\n  цикл от k:=1 до i\n    z:=k\n  кцикл\n  вывод(i,k,z)\nкцикл\n",
         "121\n232\n343\n"},
        {"цикл от i:=1e38 до 1.5e38 шаг 1e38\n  вывод(i)\nкцикл\n",
         "100000000000000000000000000000000000000\nОшибка в строке 1: Переполнение\n"},
        {"цикл от i=1 до 3\nкцикл\n", "Ошибка в строке 1: Пропущено \":=\"\n"},
        {"цикл от i:=1 по 3\nкцикл\n", "Ошибка в строке 1: Пропущено \"до\"\n"},
    };
    // Each program with its forms kept, then analysed afresh on every run of a line.
    expectKeptFormsAsFresh(cases);
}

}  // namespace
}  // namespace kel::test
