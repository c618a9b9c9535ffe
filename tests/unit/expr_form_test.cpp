// An expression's analysis is a pure function of its text, and its form
// evaluates as the text says: a text searched again gives the same position,
// loses the same enclosing parentheses and reports the same errors, and a
// line running again evaluates its forms as the first time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/scan.h"
#include "support.h"

namespace kel::test {
namespace {

struct Outcome {
    unsigned position;
    std::string after;
    std::string report;  // the console output: an error line or nothing
};

Outcome search(const std::string& textUtf8) {
    MemoryRun run;
    LineText text(toCp866(textUtf8));
    unsigned position = findSplitOperator(run.interp, text);
    return {position, fromCp866(std::string(text.view())), run.outputUtf8()};
}

// What a line that runs again makes of its text through the form kept from
// its first run, and what a line analysed afresh on every run makes of it.
struct LineOutcome {
    std::string output;
    bool error = false;
    std::uint32_t lineNo = 0;

    bool operator==(const LineOutcome&) const = default;
};

void PrintTo(const LineOutcome& o, std::ostream* os) {
    *os << "error=" << o.error << " line=" << o.lineNo << " output:\n" << o.output;
}

LineOutcome outcomeOf(const std::string& program, bool fresh) {
    MemoryRun run;
    run.interp.freshAnalysis = fresh;
    LineOutcome o;
    o.output = run.run(program);
    o.error = run.interp.errorRaised;
    o.lineNo = run.interp.lineNo;
    return o;
}

TEST(ExprForms, ATextSearchedAgainGivesTheSame) {
    // Each text as an expression printed and stored by lines that run three
    // times: the form kept from the first run must split it, lose its
    // enclosing parentheses and report its errors as a fresh analysis of the
    // text does on every run.
    const std::vector<std::string> texts = {
        "a-b", "a+b", "a-c", "(a+b)", "((5))", "(1+2)*3", "(a)(b)", "a)+b", "((a)",
        "x>1 и y>2", "(x>1 и y>2)", "\"a+b\"+c", "\"a+b", "a\"+\"b", "(\"(\")", "1E-5",
        "2-1E-5", "de-1", "(de)-1", "a(i)+a(j)", "подстр(s$,1,2)=\"x\"", "(()", "())",
        "((a+b)*(c))", "(a+b)*(c+d)", std::string(90, '('), std::string(89, '(') + ")",
        "(" + std::string(88, 'x') + ")", "x" + std::string(88, '+') + "y",
    };
    const std::string setup = "a:=5\nb:=3\nc:=1\nx:=2\ny:=3\nde:=4\ni:=1\nj:=2\ns$:=\"xyz\"\n[a(1..3)]\n";
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (const std::string& line : {"вывод(" + text + ")", "z:=" + text, "z$:=" + text}) {
            const std::string program = setup + "цикл от k:=1 до 3\n" + line + "\nвывод(k)\nкцикл\n";
            EXPECT_EQ(outcomeOf(program, false), outcomeOf(program, true)) << line;
        }
    }
}

TEST(ExprForms, SearchesGiveTheRightResults) {
    struct Case {
        const char* text;
        unsigned position;
        const char* after;
        bool reports;
    };
    const Case cases[] = {
        {"(a+b)", 2, "a+b", false},
        {"((5))", 0, "5", false},
        {"(1+2)*3", 6, "(1+2)*3", false},
        {"(a)(b)", 0, "", true},
        {"a)+b", 0, "", true},
        {"(x>1 и y>2)", 4, "x>1 и y>2", false},
        {")", 0, "", true},
        {"(", 0, "(", false},
        {"", 0, "", false},
    };
    // Each text three times over: every search must give the same.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            Outcome o = search(c.text);
            EXPECT_EQ(o.position, c.position);
            if (c.reports) {
                EXPECT_EQ(o.report, "Пропущена открывающая скобка\n");
            } else {
                EXPECT_EQ(o.after, c.after);
                EXPECT_EQ(o.report, "");
            }
        }
    }
}

TEST(ExprForms, TheSameLineRunningAgainSplitsTheSameWay) {
    // A loop runs the same texts again and again; the results must not drift.
    MemoryRun run;
    EXPECT_EQ(run.run("s:=0\n"
                      "цикл от i:=1 до 3\n"
                      "  s:=s+(i*2-1)*(i+1)\n"
                      "  вывод(s,\" \",(s),\" \",((s+1)),\" \",10-3-2)\n"
                      "кцикл\n"
                      "вывод((s)(s))\n"),
              "---------\n"
              "2 2 3 9\n"
              "11 11 12 9\n"
              "31 31 32 9\n"
              "Ошибка в строке 6: Пропущена открывающая скобка\n");
}

TEST(ExprForms, AWrittenNumberIsReadOnceAndABadOneReportedEveryTime) {
    MemoryRun run;
    EXPECT_EQ(run.run("цикл от i:=1 до 2\n"
                      "  вывод((2.5)*i,\" \",1e3,\" \",((7)))\n"
                      "кцикл\n"
                      "цикл от i:=1 до 2\n"
                      "  вывод(i)\n"
                      "  вывод(1.2.3)\n"
                      "кцикл\n"),
              "---------\n"
              "2.5 1000 7\n"
              "5 1000 7\n"
              "1\n"
              "Ошибка в строке 6: Плохое число\n");
    MemoryRun again;
    EXPECT_EQ(again.run("вывод(1.2.3)\n"), "---------\nОшибка в строке 1: Плохое число\n");
}

TEST(ExprForms, FormsOfOperandsEvaluateAsTheTextSays) {
    // Besides the split, the form keeps the operator there and the form of
    // the first operand. Each program runs with its forms kept and afresh; an index is
    // still evaluated each time it is met (the random draws show it), and
    // every error is still reported.
    const ProgramCase cases[] = {
        {"[a(1..3)]\n[s$(1..2)]\ns$(1):=\"ab\"\na(2):=7\n"
         "цикл от k:=1 до 2\n"
         "  вывод(a(2),\" \",a(k+1),\" \",sin(0),\" \",int(2.7),\" \",-a(2),\" \",-(2))\n"
         "  вывод((7),\" \",2.5e1,\" \",длина(s$(1)+\"c\"),\" \",(a(1)+1)*2)\n"
         "  вывод(a(2)<=7,a(2)>=8,a(2)<>7,s$(1)<\"b\",s$(1)>=\"ab\",1<2 и 2<1,1<2 или 2<1)\n"
         "кцикл\n",
         "7 7 0 2 -7 -2\n7 25 3 2\n1001101\n7 0 0 2 -7 -2\n7 25 3 2\n1001101\n"},
        {"[a(0..9)]\n"
         "цикл от k:=1 до 3\n"
         "  a(int(rnd(10))):=k\n"
         "  x:=a(int(rnd(10)))+a(int(rnd(10)))\n"
         "  вывод(x,\" \",rnd(1000))\n"
         "кцикл\n",
         "0 762.89367676\n1 605.40771484\n0 815.33813477\n"},
        // "подстр" of a variable at starts and counts below 1, past the end and
        // not whole, alone, in comparisons and among other items.
        {"s$:=\"абвгд\"\n"
         "цикл от i:=-1 до 7\n"
         "  x:=подстр(s$,i,1)=\"в\"\n"
         "  y:=подстр(s$,i-1,9)<подстр(s$,i,9)\n"
         "  вывод(подстр(s$,i,2),\"|\",подстр(s$,i+0.5,i-1),\"|\",подстр(s$,2,i-0.5),\"|\",x,y,\"/\")\n"
         "кцикл\n",
         "аб|||00/\nаб|||00/\nаб|||00/\nбв|б|б|01/\nвг|вг|бв|11/\nгд|гд|бвг|01/\nд|д|бвгд|01/\n"
         "||бвгд|00/\n||бвгд|00/\n"},
        {"s$:=\"абв\"\n"
         "цикл от i:=1 до 4\n"
         "  вывод(подстр(s$,1+i-int(i/2)*2,2),\"/\")\n"
         "кцикл\n"
         "x$:=подстр(s$,2,1)+подстр(s$,1/0,1)\n",
         "бв/\nаб/\nбв/\nаб/\nОшибка в строке 5: Деление на ноль\n"},
        {"вывод(a\")\n", "Ошибка в строке 1: Не найдена переменная a\"\n"},
        {"x:=b\")\n", "Ошибка в строке 1: Пропущена открывающая скобка\n"},
        {"вывод(b\"))\n", "Ошибка в строке 1: Пропущена открывающая скобка\n"},
        {"x:=дx(1)\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"x:=длина\")\n", "Ошибка в строке 1: Пропущена открывающая скобка\n"},
        {"x:=Sin(1)\n", "Ошибка в строке 1: Не найден массив Sin\n"},
        {"x:=1.2.3\n", "Ошибка в строке 1: Плохое число\n"},
        {"x:=#\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"x:=#1\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"x:=\"a\"+1\n", "Ошибка в строке 1: Несоответствие типов\n"},
        {"x:=1=<2\n", "Ошибка в строке 1: Синтаксическая ошибка\n"},
        {"[a(1..2)]\nx:=a(1)(2)\n", "Ошибка в строке 2: Пропущена открывающая скобка\n"},
    };
    expectKeptFormsAsFresh(cases);
}

TEST(ExprForms, StringItemsReadInPlaceGiveWhatTheWholeWayGives) {
    // Elements of a string array compared, written, joined past 255
    // characters and read out of range; strings ordered by unsigned bytes,
    // differing after the first eight, within them (a Cyrillic letter above
    // a Latin one), and where a later byte would decide if the first eight
    // were read as one little-endian word.
    const ProgramCase cases[] = {
        {"[w$(1..3)]\n"
         "w$(1):=\"абвгдежзий\"\n"
         "w$(2):=\"абвгдежзиа\"\n"
         "w$(3):=\"abcdefghijklmnopqrstuvwxyz\"\n"
         "цикл от k:=1 до 2\n"
         "  i:=k+1\n"
         "  вывод(w$(1)<w$(2),w$(1)>w$(k),w$(i)<\"b\",w$(3)<w$(k))\n"
         "  вывод(w$(1)>w$(3),\"abcAzzzzz\"<\"abcBaaaaa\")\n"
         "  вывод(w$(i),\"|\",подстр(w$(3),20,9))\n"
         "  s$:=w$(3)+w$(3)+w$(3)+w$(3)+w$(3)+w$(3)+w$(3)+w$(3)+w$(3)+w$(3)\n"
         "  s$:=s$+w$(k)\n"
         "  вывод(длина(s$),\" \",подстр(s$,250,9))\n"
         "кцикл\n"
         "x$:=w$(i+2)\n",
         "0001\n11\nабвгдежзиа|tuvwxyz\n255 pqrstu\n"
         "0111\n11\nabcdefghijklmnopqrstuvwxyz|tuvwxyz\n255 pqrstu\n"
         "Ошибка в строке 14: Индекс вне диапазона\n"},
        // A variable given a part of itself, extended by itself and by a part
        // of itself, past 255 characters.
        {"s$:=\"abcdefghij\"\n"
         "s$:=подстр(s$,3,5)\n"
         "вывод(s$)\n"
         "s$:=s$+s$\n"
         "s$:=s$+подстр(s$,2,300)\n"
         "вывод(s$,\"|\",длина(s$))\n"
         "цикл от k:=1 до 6\n"
         "  s$:=s$+s$\n"
         "кцикл\n"
         "вывод(длина(s$),подстр(s$,250,9))\n"
         "s$:=s$+подстр(s$,1/0,1)\n",
         "cdefg\ncdefgcdefgdefgcdefg|19\n255efgcde\nОшибка в строке 11: Деление на ноль\n"},
    };
    expectKeptFormsAsFresh(cases);
}

}  // namespace
}  // namespace kel::test
