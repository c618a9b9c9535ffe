// Expression scanning: the operator at which an expression divides, the
// forms of its operands, and the first item of an argument list; all of
// them respect quotes and parentheses.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"
#include "base/keywords.h"

namespace kel {

// The 1-based position of the operator at which `text` divides into a left
// and a right operand, 0 when it has none. Five levels are tried, loosest
// first ("и"/"или", comparisons, + -, * /, ^), the left-most operator of a
// level wins; enclosing parentheses are removed from `text` on the way.
// An unmatched ")" reports "Пропущена открывающая скобка".
unsigned findSplitOperator(Interp& in, LineText& text);

// The operator at a split, read from the character there and the one after.
enum class Operator : std::uint8_t {
    None,
    Plus, Minus, Times, Divide, Power,
    Equal, Less, Greater, LessEqual, GreaterEqual, NotEqual,
    Logical,  // the blank in front of "и" or "или"
};
inline bool isComparison(Operator op) { return op >= Operator::Equal && op <= Operator::NotEqual; }
// The two-character comparisons, whose right operand begins one place later.
inline bool isTwoCharacter(Operator op) {
    return op == Operator::LessEqual || op == Operator::GreaterEqual || op == Operator::NotEqual;
}

// What the first operand of a text (the part in front of its split, or all
// of it) shows of its kind: what classifyOperand decides from the text alone.
enum class LeadForm : std::uint8_t {
    SyntaxError,       // empty, or a first character no operand begins with
    MissingOpenParen,  // a name whose leading part ends in ")" without any "("
    Numeric,
    String,
    // A name with "(": an element reference, whose index is evaluated; a
    // "$" in front of the "(" makes it a string element.
    NumericElement,
    StringElement,
};

// What an operand without a split is, as evalNumber tells it from the text.
enum class OperandForm : std::uint8_t {
    SyntaxError,
    MissingOpenParen,
    Length,    // "длина(...)"
    Variable,  // a name without "(...)"
    Call,      // a name with "(...)": a function, or else an array element
    Negation,  // "-" and an operand
    Number,    // a written number, its value in ExprAnalysis::number
    BadNumber, // a digit first, but not a number parseNumber accepts
};

// The analysis of an expression text, a pure function of the text: where it
// divides and at which operator, how many enclosing pairs of parentheses are
// to be removed from it (the positions refer to the text without them), and
// the form of its first operand; or, with unmatched set, that the search met
// a ")" without its "(" (the rest is then meaningless). The forms of the
// lines are built from it; nothing keeps it beyond them.
struct ExprAnalysis {
    bool unmatched = false;  // reports "Пропущена открывающая скобка" where it is evaluated
    std::uint8_t position = 0;  // 1-based, 0: no split
    std::uint8_t pairs = 0;
    Operator op = Operator::None;
    LeadForm lead = LeadForm::SyntaxError;
    OperandForm operand = OperandForm::SyntaxError;  // with no split
    std::uint8_t open = 0;  // the first "(" of the text, for elements, Length and Call
    bool builtIn = false;               // Call: a built-in function
    Function function = Function::Sin;  // which one
    // An element: whether its leading part is one reference, the ")" ending
    // it closing the first "(".
    bool singleReference = false;
    Number number;
};
ExprAnalysis analyseExpression(std::string_view text);

// The text without its enclosing pairs.
inline std::string_view innerText(std::string_view text, const ExprAnalysis& analysis) {
    return text.substr(analysis.pairs, text.size() - 2 * analysis.pairs);
}

// The first top-level item of an argument list and the rest behind its
// comma; unmatched: a ")" without its "(" came first.
struct ArgumentCut {
    bool unmatched;
    std::string_view item;
    std::string_view rest;
};
ArgumentCut cutArgument(std::string_view list);

// Moves the first top-level item of `list` into `item`, leaving the rest.
// True when the item is not empty.
bool splitArgument(Interp& in, LineText& item, LineText& list);
// The same on views into a text that stays as it is.
bool splitArgument(Interp& in, std::string_view& item, std::string_view& list);

}  // namespace kel
