// The forms of the lines do at run time what the text of the line says, in
// the same order: the random draws of indexes, conditions, loop parts and
// strings, each evaluation of an index that the rules evaluate twice, and
// the errors at the point where they are met. Every case runs with the
// forms kept and analysed afresh on every run, in both editions where the
// order differs.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace kel::test {
namespace {

struct DrawCase {
    const char* program;
    Edition edition;
    const char* output;  // after the banner, as the engine before the forms wrote it with seed 1
};

std::string runWith(const char* program, Edition edition, bool fresh) {
    MemoryRun run;
    run.interp.edition = edition;
    run.interp.freshAnalysis = fresh;
    return run.run(program);
}

// The parts of a counted loop, all of them drawn.
constexpr const char* kDrawnLoop =
    "[a(0..3)]\ns:=0\nцикл от a(int(rnd(4))):=int(rnd(3)) до 5+rnd(5) шаг 0.5+rnd(1)\n  s:=s+1\nкцикл\n"
    "вывод(s,\" \",a(0),a(1),a(2),a(3),\" \",rnd(1))\n";

const DrawCase kDrawCases[] = {
    // Indexes: of elements read, stored into and leading an expression.
    {"[a(0..9)]\nцикл от i:=0 до 9\n  a(i):=int(rnd(100))\nкцикл\n"
     "x:=a(int(rnd(10)))+a(int(rnd(10)))\na(int(rnd(10))):=a(int(rnd(10)))*2\n"
     "вывод(x,\" \",a(0),a(1),a(2),a(3),a(4),a(5),a(6),a(7),a(8),a(9),\" \",rnd(1))\n",
     Edition::Kel, "131 567497444476148522879 0.81533813477\n"},
    // Conditions of если, пока and при, with и and или.
    {"c:=0\nцикл от i:=1 до 20\n  если rnd(1)>0.5 и rnd(1)<0.9 или rnd(1)<0.1 то\n    c:=c+1\n  кесли\nкцикл\n"
     "k:=0\nпока rnd(10)<9\n  k:=k+1\nкцикл\nцикл\n  k:=k+1\nпри rnd(1)>0.8 выход\nкцикл\nвывод(c,\" \",k)\n",
     Edition::Kel, "9 17\n"},
    // The parts of a counted loop; kel reads the variable before the limit,
    // kel-halt the limit first.
    {kDrawnLoop, Edition::Kel, "15 6.2081909187.04980468754.84054565435.811126709 0.64958190918\n"},
    {kDrawnLoop, Edition::KelHalt, "19 8.63818359387.35777282714.84054565436.4050292969 0.73612976074\n"},
    // Strings: indexes of string elements, подстр and длина, comparisons.
    {"[s$(0..4)]\nцикл от i:=0 до 4\n  s$(i):=подстр(\"абвгдежзий\",1+int(rnd(10)),1+int(rnd(3)))\nкцикл\n"
     "t$:=s$(int(rnd(5)))+s$(int(rnd(5)))\nвывод(t$,\" \",длина(t$),\" \",подстр(t$,rnd(3),rnd(4)))\n"
     "вывод(s$(int(rnd(5)))<s$(int(rnd(5))),s$(int(rnd(5)))=s$(0))\n"
     "если s$(int(rnd(5)))<s$(int(rnd(5))) то\n  вывод(\"меньше\")\nкесли\nвывод(rnd(1))\n",
     Edition::Kel, "дежий 5 де\n01\nменьше\n0.28691101074\n"},
    // Where the draws lead to an error, its line and message.
    {"[a(0..9)]\nцикл от i:=1 до 100\n  вывод(i)\n  a(int(rnd(11))):=i\nкцикл\n", Edition::Kel, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\nОшибка в строке 4: Индекс вне диапазона\n"},
    {"[a(0..9)]\nцикл от i:=1 до 100\n  вывод(i)\n  x:=a(int(rnd(9)))+a(int(rnd(12)))\nкцикл\n", Edition::Kel, "1\nОшибка в строке 4: Индекс вне диапазона\n"},
};

std::string lastLine(const std::string& output) {
    std::size_t start = output.rfind('\n', output.size() - 2);
    return output.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(LineForms, RandomDrawsComeInTheSameOrderAsFromTheText) {
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.program);
        for (bool fresh : {false, true}) {
            EXPECT_EQ(runWith(c.program, c.edition, fresh), std::string("---------\n") + c.output)
                << (fresh ? "analysed afresh" : "forms kept");
        }
    }
}

// An element reference evaluates its index where it is classified and again
// where its value is read or stored: a program with the index drawn from
// rnd must leave the source exactly where the same number of plain draws
// leaves it, which the last line written shows.
TEST(LineForms, AnIndexIsEvaluatedAsOftenAsTheRulesSay) {
    struct Case {
        const char* statement;  // with one rnd in an index
        int draws;              // the index draws it makes
    } cases[] = {
        {"x:=a(rnd(5))", 1},            // a value: read once
        {"x:=a(rnd(5))+1", 2},          // leading an expression: classified, then read
        {"x:=1+a(rnd(5))", 1},          // not leading
        {"a(rnd(5)):=1", 2},            // a target: classified, then stored into
        {"a(rnd(5)):=a(rnd(5))+1", 4},  // both
        {"вывод(a(rnd(5)))", 2},        // an argument of вывод: classified, then written
        {"вывод(a(rnd(5))+0)", 3},      // classified, then classified as leading, then read
        {"x:=a(rnd(5))+a(rnd(5))", 3},
        {"если a(rnd(5))=0 то\nкесли", 2},
        {"s$:=b$(rnd(5))", 1},          // a string item: its classification gives the index it reads
        {"s$:=b$(rnd(5))+\"x\"", 1},
        {"x:=длина(b$(rnd(5)))", 1},
        {"вывод(b$(rnd(5)))", 2},       // an argument of вывод: classified without cutting, then read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string declare = "[a(0..5)]\n[b$(0..5)]\n";
        std::string plain = declare;
        for (int i = 0; i < c.draws; ++i) plain += "y:=rnd(5)\n";
        std::string tail = "вывод(rnd(100000))\n";
        for (bool fresh : {false, true}) {
            EXPECT_EQ(lastLine(runWith((declare + c.statement + "\n" + tail).c_str(), Edition::Kel, fresh)),
                      lastLine(runWith((plain + tail).c_str(), Edition::Kel, fresh)));
        }
    }
}

}  // namespace
}  // namespace kel::test
