// Where an expression divides, and how an argument list is cut.
#include <gtest/gtest.h>

#include "expr/scan.h"
#include "support.h"

namespace kel::test {
namespace {

// One row of the table below. findSplitOperator strips enclosing parentheses from the line in
// place, so a position counts within the stripped text: "(a+b)" becomes "a+b" and divides at 2.
struct SplitCase {
    const char* text;
    // For и and или this is the blank before the word: "x>1 и y>2" gives 4. Without that blank,
    // "x>1и y" divides at the > instead.
    unsigned position;     // 1-based, 0: no split operator
    const char* after;     // the text once enclosing parentheses are gone
};

// The loosest operator outside parentheses and quotes wins, and the leftmost among equals: "a+b<c"
// divides at 4, "10-3-2" at 3. A sign does not divide at the start, nor right after an e, as in
// "1E-5".
TEST(FindSplitOperator, PrecedenceGroupingAndParentheses) {
    const SplitCase cases[] = {
        {"a-b", 2, "a-b"},
        {"-a", 0, "-a"},
        {"-a-b", 3, "-a-b"},
        {"a<=b", 2, "a<=b"},
        {"a=<b", 2, "a=<b"},
        {"1E-5", 0, "1E-5"},
        {"2-1E-5", 2, "2-1E-5"},
        {"de-1", 0, "de-1"},
        {"de*2", 0, "de*2"},
        {"(de)-1", 5, "(de)-1"},
        {"(a+b)", 2, "a+b"},
        {"((5))", 0, "5"},
        {"(1+2)*3", 6, "(1+2)*3"},
        {"x>1 и y>2", 4, "x>1 и y>2"},
        {"x>1 или y>2", 4, "x>1 или y>2"},
        {"(x>1) и (y>2)", 6, "(x>1) и (y>2)"},
        {"(x>1 и y>2)", 4, "x>1 и y>2"},
        {"\"a+b\"+c", 6, "\"a+b\"+c"},
        {"\"a+b\"", 0, "\"a+b\""},
        {"10-3-2", 3, "10-3-2"},
        {"1-2+3", 2, "1-2+3"},
        {"6/2*3", 2, "6/2*3"},
        {"2^3^2", 2, "2^3^2"},
        {"2+3*4", 2, "2+3*4"},
        {"a+b<c", 4, "a+b<c"},
        {"2*-3", 3, "2*-3"},
        {"a*b^c", 2, "a*b^c"},
        {"a^b", 2, "a^b"},
        {"(a", 0, "(a"},
        {"", 0, ""},
        {"x>1и y", 2, "x>1и y"},
        // An odd number of quotes: the quote flag goes on from one level to
        // the next and over the text inside enclosing parentheses, so that
        // text by itself may divide elsewhere or not at all.
        {"a$=\"(", 0, "a$=\"("},
        {"(a$=\"()", 3, "a$=\"("},
        {"a+\"(", 2, "a+\"("},
        {"(a+\"()", 0, "a+\"("},
        {"(\"(\"=\")", 4, "\"(\"=\""},
        {"(a=)\"()", 2, "a=)\"("},
        {"((\"+(())", 3, "(\"+(()"},
        {"(\"+(()", 2, "\"+(("},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryRun run;
        // Cyrillic takes one byte a letter in CP866 but two in the UTF-8 of the table.
        LineText text(toCp866(c.text));
        EXPECT_EQ(findSplitOperator(run.interp, text), c.position);
        // A missing closing parenthesis or quote, as in "(a", goes unreported.
        EXPECT_FALSE(run.interp.errorRaised);
        EXPECT_EQ(fromCp866(std::string(text.view())), c.after);
    }
}

TEST(FindSplitOperator, AnUnmatchedClosingParenthesisIsReported) {
    // "(a)(b)" is balanced as written, but with no operator to divide at it loses its outer pair,
    // and "a)(b" then closes what was never opened.
    for (const char* text : {"a)+b", "(a)(b)", "a)", "(a)\"()"}) {
        SCOPED_TRACE(text);
        MemoryRun run;
        LineText line(text);
        findSplitOperator(run.interp, line);
        EXPECT_TRUE(run.interp.errorRaised);
        EXPECT_EQ(run.outputUtf8(), "Пропущена открывающая скобка\n");
    }
}

// The comma that cuts is dropped, but one that ends the list stays in the item: "a," comes back
// whole. Blanks are kept.
TEST(SplitArgument, CutsTheFirstTopLevelItem) {
    struct Case {
        const char* list;
        const char* item;
        const char* rest;
        // False goes with an empty item, not with an untouched list: ",b" returns false and still
        // leaves "b".
        bool result;
    } cases[] = {
        {"a,b,c", "a", "b,c", true},
        {"f(1,2),3", "f(1,2)", "3", true},
        {"\"x,y\",z", "\"x,y\"", "z", true},
        {"a,", "a,", "", true},
        {",b", "", "b", false},
        {"a, b", "a", " b", true},
        {"", "", "", false},
        {"\"(\",1", "\"(\"", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        MemoryRun run;
        LineText list(c.list);
        LineText item;
        EXPECT_EQ(splitArgument(run.interp, item, list), c.result);
        EXPECT_EQ(item.view(), c.item);
        EXPECT_EQ(list.view(), c.rest);
        EXPECT_FALSE(run.interp.errorRaised);
    }
}

TEST(SplitArgument, AnUnmatchedClosingParenthesisLeavesTheListAlone) {
    MemoryRun run;
    LineText list("a),b");
    // Filled beforehand, so that a write to the item before the error would show.
    LineText item("old");
    splitArgument(run.interp, item, list);
    EXPECT_TRUE(run.interp.errorRaised);
    EXPECT_EQ(item.view(), "old");
    EXPECT_EQ(list.view(), "a),b");
}

}  // namespace
}  // namespace kel::test
