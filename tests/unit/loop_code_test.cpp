// A counted loop's body run as code does what the main loop does with its
// lines: for every line budget a run stops on the same line with the same
// output, lines spent and frames of open blocks as a run that analyses every
// line afresh, which never runs code; and the loops of these programs do run
// as code when the forms are kept.
#include <gtest/gtest.h>

#include <string>

#include "control/stack.h"
#include "support.h"

namespace kel::test {
namespace {

struct Outcome {
    std::string output;
    bool error = false;
    bool exhausted = false;
    std::uint64_t left = 0;  // of the budget
    std::uint32_t lineNo = 0;
    std::string frames;  // kind, header and end line of each open block, innermost first
    std::uint64_t codeRuns = 0;

    bool operator==(const Outcome& other) const {
        return output == other.output && error == other.error && exhausted == other.exhausted &&
               left == other.left && lineNo == other.lineNo && frames == other.frames;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "error=" << o.error << " exhausted=" << o.exhausted << " left=" << o.left << " line=" << o.lineNo
               << " frames=[" << o.frames << "] output:\n"
               << o.output;
}

Outcome runWithBudget(const char* program, std::uint64_t budget, bool fresh, Edition edition) {
    MemoryRun run;
    run.interp.freshAnalysis = fresh;
    run.interp.edition = edition;
    run.interp.lineBudget = budget;
    Outcome o;
    o.output = run.run(program);
    o.error = run.interp.errorRaised;
    o.exhausted = run.interp.budgetExhausted;
    o.left = *run.interp.lineBudget;
    o.lineNo = run.interp.lineNo;
    for (const ControlFrame* f = run.interp.controlTop; f != nullptr; f = f->next) {
        o.frames += std::to_string(static_cast<int>(f->kind)) + ":" + std::to_string(f->headerLine) + "-" +
                    std::to_string(f->endLine) + " ";
    }
    o.codeRuns = run.interp.codeRuns;
    return o;
}

// Loops with blocks open when the budget ends, an error inside a block, a
// value that needs rounding, a variable made on a later pass, nested loops
// of which the inner one runs as code, and a "пока" loop with "иначе" that
// ends at an element out of range inside the second part.
constexpr const char* kPrograms[] = {
    ("[a(0..9)]\nx:=7\nцикл от i:=0 до 9\n  x:=x*75+74\n  x:=x-int(x/65537)*65537\n  a(i):=x\nкцикл\n"
    "цикл от i:=9 до 1 шаг -1\n  цикл от j:=0 до i-1\n    если a(j)>a(j+1) то\n      t:=a(j)\n"
    "      a(j):=a(j+1)\n      a(j+1):=t\n    кесли\n  кцикл\nкцикл\nвывод(a(0),\" \",a(9))\n"),
    ("[a(0..7)]\nc:=0\nцикл от i:=0 до 9\n  если i>1 то\n    если i>2 то\n      a(i):=i\n    кесли\n"
    "    s:=i\n  кесли\nкцикл\n"),
    "x:=1099511627770\nцикл от i:=1 до 8\n  если i>2 то\n    x:=x+1\n  кесли\n  y:=x*2\nкцикл\nвывод(x,\" \",y)\n",
    "s:=0\nцикл от i:=1 до 8\n  если i>5 то\n    t:=i\n  кесли\n  s:=s+i\nкцикл\nвывод(s,t)\n",
    "s:=0\nцикл от k:=1 до 3\n  цикл от i:=1 до k*2\n    s:=s+i*k\n  кцикл\nкцикл\nвывод(s)\n",
    ("[a(0..40)]\nn:=27\nc:=0\nпока n>1 и c<60\n  если n/2=int(n/2) то\n    n:=n/2\n  иначе\n"
     "    n:=n*3+1\n    если c>14 то\n      a(c-10):=n\n    кесли\n  кесли\n  c:=c+1\nкцикл\nвывод(c,n)\n"),
};

TEST(LoopCode, StopsForEveryBudgetWhereTheMainLoopWould) {
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        for (Edition edition : {Edition::Kel, Edition::KelHalt}) {
            // The lines the whole run takes, then every budget up to one past it.
            constexpr std::uint64_t kPlenty = 1'000'000;
            const Outcome whole = runWithBudget(program, kPlenty, true, edition);
            ASSERT_FALSE(whole.exhausted);
            const std::uint64_t lines = kPlenty - whole.left;
            for (std::uint64_t budget = 0; budget <= lines + 1; ++budget) {
                SCOPED_TRACE(budget);
                ASSERT_EQ(runWithBudget(program, budget, false, edition), runWithBudget(program, budget, true, edition));
            }
            EXPECT_GT(runWithBudget(program, kPlenty, false, edition).codeRuns, 0u);
            EXPECT_EQ(whole.codeRuns, 0u);
        }
    }
}

// Loops whose bodies hold more than numbers: output, an inner "пока"
// entered on every pass of a counted loop or of a "пока", strings built and cut with "подстр", random draws,
// a plain loop left by "при", loops ended by an element out of range (in
// an output inside an open block, in a "пока" condition on its re-entry),
// conditions on strings, and sums of 0. Kept forms stop for every budget where fresh analysis stops;
// those marked run a loop as code (lines of output, strings and "rnd" as
// steps that run their forms).
struct MixedProgram {
    const char* text;
    bool code;
};
constexpr MixedProgram kMixedPrograms[] = {
    {("цикл от a:=1 до 4\n  цикл от b:=1 до 3\n    x:=a\n    y:=b\n    пока y>0\n      t:=x-int(x/y)*y\n"
     "      x:=y\n      y:=t\n    кцикл\n    вывод(x,\" \")\n  кцикл\n  вывод(\"|\")\nкцикл\n"),
     true},
    {("s$:=\"\"\nцикл от i:=1 до 6\n  s$:=s$+подстр(\"абвгдежз\",i,1)\nкцикл\nr$:=\"\"\ni:=длина(s$)\n"
     "пока i>0\n  r$:=r$+подстр(s$,i,1)\n  если подстр(r$,длина(r$),1)=\"г\" то\n    вывод(\"!\")\n  кесли\n"
     "  i:=i-1\nкцикл\nвывод(s$,\" \",r$)\n"),
     true},
    {("c:=0\nцикл от i:=1 до 12\n  x:=int(rnd(6))\n  если x>2 то\n    c:=c+1\n    вывод(x)\n  иначе\n"
     "    вывод(\"-\")\n  кесли\nкцикл\nвывод(\" \",c)\n"),
     true},
    {"[a(1..5)]\nk:=0\nцикл\n  k:=k+1\n  при k>7 выход\n  a(k):=k*k\n  вывод(a(k),\",\")\nкцикл\n",
     true},
    {"k:=0\nцикл\n  k:=k+2\n  при k>7 выход\n  вывод(k)\nкцикл\nвывод(k)\n",
     true},
    {("[g(0..15)]\nцикл от i:=0 до 15\n  g(i):=i-i\n  если int(i/4)*4=i то\n    g(i):=1\n  кесли\nкцикл\n"
     "s:=0\nцикл от i:=1 до 14\n  s:=s+g(i-1)*2+g(i+1)-g(i)*0\nкцикл\nвывод(s)\n"),
     true},
    {"[a(1..30)]\nцикл от k:=1 до 40\n  a(1):=k\n  если k>1 то\n    вывод(a(k-1),\" \")\n  кесли\nкцикл\n",
     true},
    {("s$:=\"abcabcb\"\nc:=0\ni:=1\nпока подстр(s$,i,1)<>\"\"\n  если подстр(s$,i,1)=\"b\" то\n    c:=c+1\n"
      "  иначе\n    вывод(i)\n  кесли\n  i:=i+1\nкцикл\nвывод(c)\n"),
     true},
    {"[a(1..30)]\nk:=1\nпока ln(1+a(k))=0\n  k:=k+1\nкцикл\n", true},
    {"n:=1\nt:=0\nпока n<=12\n  x:=n\n  пока x>1\n    x:=int(x/2)\n    t:=t+1\n  кцикл\n  n:=n+1\nкцикл\nвывод(t)\n",
     true},
    // An inner counted loop inside a block with "иначе", the block's frame
    // below the inner loop's; a plain loop left by "при" inside a counted
    // loop; inner loops not entered, three deep, and one that ends at an
    // element out of range inside a block, a block of the steps' own inside it.
    {("[p(0..40)]\nцикл от i:=2 до 40\n  p(i):=1\nкцикл\nцикл от i:=2 до 7\n  если p(i)=1 то\n"
      "    цикл от j:=i*i до 40 шаг i\n      p(j):=0\n    кцикл\n  иначе\n    вывод(\"-\")\n  кесли\nкцикл\n"
      "c:=0\nцикл от i:=2 до 40\n  c:=c+p(i)\nкцикл\nвывод(c)\n"),
     true},
    {("s:=0\nцикл от i:=1 до 4\n  k:=0\n  цикл\n    k:=k+1\n    при k>i выход\n    s:=s+k\n  кцикл\n"
      "  вывод(s,\" \")\nкцикл\n"),
     true},
    {("[a(1..7)]\nцикл от i:=1 до 5\n  цикл от j:=i до 3\n    цикл от k:=j до 2\n      a(k):=a(k)+1\n    кцикл\n"
      "    a(i+j):=j\n  кцикл\n  если i>2 то\n    цикл от j:=1 до i\n      если j>1 то\n        вывод(a(j+i))\n"
      "      кесли\n    кцикл\n  кесли\nкцикл\n"),
     true},
    // An inner counted loop whose increment is its own variable: read
    // before the start replaces it, it skips the loop while it is negative.
    {"цикл от k:=1 до 4\n  s:=k-2.5\n  цикл от s:=0.5 до 3 шаг s\n    вывод(s)\n  кцикл\nкцикл\n", true},
    // A declaration in the body, of an array the steps read; an "если" on a
    // random draw, with a block of the steps' own inside and one around it;
    // an unknown statement reached on the fourth pass.
    {("r:=0\nцикл от k:=1 до 5\n  [a(0..5)]\n  a(k):=k\n  r:=r+a(k)+a(0)\nкцикл\nвывод(r)\n"
      "цикл от k:=1 до 9\n  если k>1 то\n    если rnd(9)>4 то\n      если k>3 то\n        r:=r+1\n      кесли\n"
      "    кесли\n  кесли\n  если k=4 то\n    печать(r)\n  кесли\nкцикл\n"),
     true},
    // A line that runs on the last pass only, in the code from the first.
    {"s:=0\nцикл от k:=1 до 6\n  s:=s+k\n  если k=6 то\n    вывод(s,\" \",k)\n  кесли\nкцикл\n", true},
    // An inner "пока" of 7, 14 and 21 passes: its first passes made by the
    // outer loop's steps, the rest by its own code.
    {"s:=0\nцикл от k:=1 до 3\n  x:=k*7\n  пока x>0\n    x:=x-1\n    s:=s+1\n  кцикл\nкцикл\nвывод(s)\n", true},
    // An inner counted loop entered, skipped, and stopped at its header by
    // a limit out of range, with both frames there.
    {("[a(1..3)]\na(1):=2\na(3):=1\nцикл от i:=1 до 4\n  цикл от j:=1 до a(i)\n    вывод(j)\n  кцикл\n"
      "кцикл\n"),
     true},
    // Comparisons of texts read in place, a prefix and the empty text among
    // them, one of a variable that the first pass creates after its line.
    {("s$:=\"\"\nцикл от k:=1 до 6\n  если k>1 то\n    если (s$=\"a\") или (s$>=\"abc\") и (t$<>s$) то\n"
      "      вывод(k)\n    кесли\n  кесли\n  если s$<\"ab\" то\n    вывод(\"<\")\n  кесли\n  t$:=s$+\"x\"\n"
      "  s$:=s$+подстр(\"abcdef\",k,1)\nкцикл\n"),
     true},
    // Parts of a string compared with quoted texts, their start and count
    // computed: below 1, beyond the text, a count of 0, and a start that
    // divides by 0 on the last pass.
    {("s$:=\"abcab\"\nc:=0\nцикл от k:=7 до 3 шаг -1\n  если подстр(s$,k-4,2)=\"ab\" то\n    c:=c+1\n  кесли\n"
      "  если (подстр(s$,k-2,k-5)<\"b\") или (подстр(s$,k*2-8,1)=\"\") то\n    вывод(k,\" \")\n  кесли\n"
      "  вывод(подстр(s$,12/(k-3),1)>=\"b\")\nкцикл\nвывод(c)\n"),
     true},
    // Remainders "x-int(x/y)*y": into a variable, the dividend's own, in a
    // condition, read as an element's index; of negative and of fractional
    // operands, of a dividend beyond 2^39, and by 0 on the last pass.
    {("[a(0..6)]\nx:=1000\ns:=0\nцикл от k:=9 до -9 шаг -3\n  y:=k-10\n  r:=x-int(x/y)*y\n  x:=k*k+x-int(x/7)*7\n"
      "  если r-int(r/2)*2=0 то\n    вывод(r,\" \")\n  кесли\n  p:=x-int(x/7)*7\n  a(p):=k\n  s:=s+a(x-int(x/7)*7)\n"
      "  q:=0.5\n  вывод(q-int(q/y)*y,\" \",k-int(k/q)*q,\" \",s,\" \")\nкцикл\nz:=549755813888*3\n"
      "цикл от k:=1 до 3\n  вывод(z-int(z/k)*k)\nкцикл\nцикл от k:=2 до 0 шаг -1\n  вывод(7-int(7/k)*k)\nкцикл\n"),
     true},
    // "int" of a quotient before an operator, its quotient also the
    // classification's index, which nothing reads: on a later pass it
    // divides by zero, or is beyond the largest Number.
    {"t:=0\nцикл от k:=3 до 0 шаг -1\n  t:=t+int(10/k)*2\n  вывод(t)\nкцикл\n", true},
    {"x:=1e38\nцикл от k:=1 до 5\n  y:=1/k\n  t:=int(x/y)*0+k\n  вывод(t)\nкцикл\n", true},
    // Elements at a sum or difference read by one step, at an index that
    // needs rounding and at one out of range; "если" on a comparison.
    {("[a(0..6)]\nцикл от k:=0 до 6\n  a(k):=k*k\nкцикл\ns:=0\nцикл от k:=1 до 9\n  s:=s+a(k*0.3+0.1)\n"
      "  если a(k+1)-a(k-1)>=8 то\n    s:=s+1\n  кесли\nкцикл\n"),
     true},
    // Draws of "rnd" in assignments: two in a line, one in an element's
    // index read after the same index classified, one in the index of an
    // element stored (which the line's form evaluates twice).
    {("[a(1..3)]\n[c(2..12)]\na(1):=5\na(2):=7\na(3):=9\ns:=0\nцикл от k:=1 до 12\n"
      "  d:=int(rnd(6))+int(rnd(6))+2\n  c(d):=c(d)+1\n  x:=a(int(rnd(3))+1)+rnd(2)\n  s:=s+x-int(rnd(k)/3)\nкцикл\n"
      "вывод(s,\" \",c(7),\" \",rnd(1))\nцикл от k:=1 до 6\n  a(int(rnd(3))+1):=rnd(5)\n  вывод(a(1)+a(2),\" \")\nкцикл\n"),
     true},
    // A line that reports after its draws, where the draw decides whether
    // it does: an overflow of a product of the draw, of the draw's own
    // product, and an element stored out of range.
    {"цикл от k:=1 до 8\n  x:=rnd(2)+rnd(6)*1e37*k\n  вывод(int(x/1e36),\" \")\nкцикл\n", true},
    {"цикл от k:=1 до 12\n  x:=rnd(k*2e33)+rnd(2)\n  вывод(int(x/1e30),\" \")\nкцикл\n", true},
    {"[a(1..3)]\nцикл от k:=1 до 5\n  a(k):=rnd(10)+rnd(2)\n  вывод(a(k),\" \")\nкцикл\n", true},
    // "если" on draws: two of them, its first part and "иначе" skipped for
    // the first time on later passes; one on a draw whose product
    // overflows; one the steps cannot compute ("длина"), whose block runs
    // by its lines' forms.
    {("c:=0\nцикл от k:=1 до 14\n  если int(rnd(6))+int(rnd(6))>6 то\n    c:=c+1\n    вывод(\"+\")\n  иначе\n"
      "    вывод(\"-\")\n  кесли\n  если rnd(3)<1 то\n    вывод(k)\n  кесли\nкцикл\nвывод(\" \",c,\" \",rnd(1))\n"),
     true},
    {"цикл от k:=1 до 12\n  если rnd(k*4e32)+rnd(2)>1e36 то\n    вывод(k)\n  кесли\nкцикл\n", true},
    {("s$:=\"ab\"\nцикл от k:=1 до 6\n  если rnd(4)>длина(s$) то\n    вывод(k)\n    s$:=s$+\"c\"\n  кесли\nкцикл\n"
      "вывод(s$)\n"),
     true},
};

TEST(LoopCode, KeptFormsOfEveryBodyStopForEveryBudgetWhereFreshAnalysisWould) {
    for (const MixedProgram& mixed : kMixedPrograms) {
        const char* program = mixed.text;
        SCOPED_TRACE(program);
        for (Edition edition : {Edition::Kel, Edition::KelHalt}) {
            constexpr std::uint64_t kPlenty = 1'000'000;
            const Outcome whole = runWithBudget(program, kPlenty, true, edition);
            ASSERT_FALSE(whole.exhausted);
            const std::uint64_t lines = kPlenty - whole.left;
            for (std::uint64_t budget = 0; budget <= lines + 1; ++budget) {
                SCOPED_TRACE(budget);
                ASSERT_EQ(runWithBudget(program, budget, false, edition), runWithBudget(program, budget, true, edition));
            }
            EXPECT_EQ(runWithBudget(program, kPlenty, false, edition).codeRuns > 0, mixed.code);
        }
    }
}

// One-line bodies that a loop of their own runs, the loop's variable held:
// an element stored at the variable (its value the variable itself, or the
// limit's variable), sums into a variable (of the variable, of an element at
// it, the sum on either side, the sum the loop's increment or limit), up and
// down, and passes the steps take over: an element out of range, a sum that
// needs rounding, an advance beyond the largest whole Number the steps keep
// as it stands, and a sum that overflows.
constexpr const char* kTightPrograms[] = {
    "[a(1..9)]\nцикл от i:=1 до 12\n  a(i):=i\nкцикл\n",
    ("[a(0..9)]\nn:=9\nцикл от i:=9 до 0 шаг -1\n  a(i):=n\nкцикл\nвывод(a(0))\nцикл от i:=0 до 9 шаг 3\n"
     "  a(i):=0\nкцикл\ns:=0\nцикл от i:=0 до 9\n  s:=a(i)+s\nкцикл\nвывод(s)\n"),
    ("s:=0\nцикл от i:=1 до 100\n  s:=s+i\nкцикл\nt:=0.1\nцикл от i:=1 до 30\n  t:=i+t\nкцикл\n"
     "вывод(s,\" \",t)\n"),
    ("k:=1\nцикл от i:=1 до 60 шаг k\n  k:=k+i\nкцикл\nвывод(k,\" \",i)\nm:=30\nцикл от i:=1 до m\n"
     "  m:=m-1\nкцикл\nвывод(i,\" \",m)\n"),
    "[a(1..4)]\na(2):=0.3\ns:=0\nцикл от i:=1 до 6\n  s:=s+a(i)\nкцикл\nвывод(s)\n",
    "x:=1099511627770\ny:=x+20\ns:=0\nцикл от i:=x до y\n  s:=s+1\nкцикл\nвывод(s,\" \",i)\n",
    "s:=1e37\nцикл от i:=1 до 9\n  s:=s+s\nкцикл\n",
};

TEST(LoopCode, TightLoopsEndAsTheStepsDo) {
    for (const char* program : kTightPrograms) {
        SCOPED_TRACE(program);
        for (Edition edition : {Edition::Kel, Edition::KelHalt}) {
            Outcome run[2];
            for (bool fresh : {false, true}) {
                MemoryRun r;
                r.interp.freshAnalysis = fresh;
                r.interp.edition = edition;
                Outcome& o = run[fresh];
                o.output = r.run(program);
                o.error = r.interp.errorRaised;
                o.lineNo = r.interp.lineNo;
                for (const ControlFrame* f = r.interp.controlTop; f != nullptr; f = f->next) {
                    o.frames += std::to_string(static_cast<int>(f->kind)) + ":" + std::to_string(f->headerLine) + " ";
                }
                o.codeRuns = r.interp.tightRuns;
            }
            EXPECT_EQ(run[0], run[1]);
            EXPECT_GT(run[0].codeRuns, 0u);
            EXPECT_EQ(run[1].codeRuns, 0u);
        }
    }
}

}  // namespace
}  // namespace kel::test
