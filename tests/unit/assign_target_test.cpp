// An assignment's form classifies its target, evaluates the value, and
// classifies the target again to store into it, evaluating an element's
// index again: the stores, the random draws and the errors are those of the
// text, on every run of the line.
#include <gtest/gtest.h>

#include "support.h"

namespace kel::test {
namespace {

TEST(AssignTarget, AStoreClassifiesItsTargetAsAfresh) {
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
    // Each program with its forms kept, then analysed afresh on every run of a line.
    expectKeptFormsAsFresh(cases);
}

// "s$:=s$+..." appends to the variable in place once it is found: the value
// must be what storing the whole expression gives, the first 255 characters,
// with later items that read the variable itself seeing its old value
// (the outputs are those of the core before the append in place).
TEST(AssignTarget, AStringVariableExtendedByItselfGetsTheWholeValue) {
    const ProgramCase cases[] = {
        {"s$:=\"ab\"\nцикл от k:=1 до 3\n  s$:=s$+s$+подстр(s$,2,1)\nкцикл\nвывод(s$,\" \",длина(s$))\n",
         "ababbababbbababbababbbb 23\n"},
        {"s$:=\"\"\nцикл от k:=1 до 300\n  s$:=s$+подстр(\"0123456789\",1+k-int(k/10)*10,1)\nкцикл\n"
         "вывод(длина(s$),\" \",подстр(s$,250,10))\n",
         "255 012345\n"},
        // The first run finds nothing to append to; a later one a missing item.
        {"s$:=s$+\"a\"\n", "Ошибка в строке 1: Не найдена символьная переменная s$\n"},
        {"s$:=\"a\"\nцикл от k:=1 до 2\n  s$:=s$+\"b\"\n  вывод(s$)\nкцикл\ns$:=s$+t$\n",
         "ab\nabb\nОшибка в строке 6: Не найдена символьная переменная t$\n"},
    };
    expectKeptFormsAsFresh(cases);
}

}  // namespace
}  // namespace kel::test
