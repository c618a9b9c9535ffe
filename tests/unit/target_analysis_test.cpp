// An assignment analyses its target once: storing classifies the target
// again with the same analysis, evaluating an element's index again, so the
// stores, the random draws and the errors are those of a target analysed
// afresh each time.
#include <gtest/gtest.h>

#include "support.h"

namespace kel::test {
namespace {

TEST(TargetAnalysis, AStoreClassifiesItsTargetAsAfresh) {
    const ProgramCase cases[] = {
        // The index is drawn twice per store: once classifying, once storing.
        {"[a(0..3)]\nцикл от k:=1 до 3\n  a(int(rnd(4))):=k\nкцикл\nвывод(a(0),a(1),a(2),a(3),\" \",rnd(1000))\n",
         "0213 877.33459473\n"},
        {"[a(0..3)]\na(rnd(1)+1)+a(int(rnd(3))):=5\nвывод(a(1),a(2),\" \",rnd(1000))\n", "50 970.99304199\n"},
        // Enclosing parentheses: the target stored is the one without them.
        {"[a(0..3)]\n(a(1)):=5\nвывод(a(1))\n", "5\n"},
        {"[s$(0..3)]\nцикл от k:=1 до 2\n  s$(k):=\"x\"+s$(k-1)\nкцикл\nвывод(s$(2))\n", "xx\n"},
        {"b(1):=1\n", "Ошибка в строке 1: Не определен массив b\n"},
        {"[a(0..3)]\na(4):=1\n", "Ошибка в строке 2: Индекс вне диапазона\n"},
        {"[a(0..3)]\na(1):=\"x\"\n", "Ошибка в строке 2: Синтаксическая ошибка\n"},
        {"[s$(0..3)]\ns$(1):=1\n", "Ошибка в строке 2: Несоответствие типов\n"},
        {"[a(0..3)]\na(1)(2):=7\n", "Ошибка в строке 2: Пропущена открывающая скобка\n"},
    };
    // Each program twice: the second run meets remembered analyses.
    expectSameOutputTwice(cases);
}

}  // namespace
}  // namespace kel::test
