// Operand kinds, string expressions and argument lists.
#pragma once

#include <string_view>

#include "driver/interp.h"
#include "expr/scan.h"

namespace kel {

inline constexpr std::size_t kArgumentSlots = 5;

// The values of one argument list, strings and numbers each in their order.
struct ArgValues {
    StringValue argStrings[kArgumentSlots];
    Number argNumbers[kArgumentSlots];
};

// Sets operandKind for the text (the kind of its first operand); for an
// element reference evaluates the index into elementIndex and, with
// cutToName, cuts the text down to the name. May remove enclosing
// parentheses from the text.
void classifyOperandText(Interp& in, LineText& text, bool cutToName);
// The same, with the commonest operands, a one-letter variable and a digit,
// told in place.
inline void classifyOperand(Interp& in, LineText& text, bool cutToName) {
    if (text.size() == 1 && (isLatinLetter(text.front()) || isDigit(text.front()))) {
        in.operandKind = ExprKind::NumericValue;
        return;
    }
    classifyOperandText(in, text, cutToName);
}

// classifyOperand for an assignment's target (cutToName clear), which is
// classified again once its value is known: true when the target was
// analysed and kept the form it was analysed in (no enclosing parentheses
// removed), `analysis` then holding that analysis of it.
bool classifyTargetText(Interp& in, LineText& target, Split& analysis);
inline bool classifyTarget(Interp& in, LineText& target, Split& analysis) {
    if (target.size() == 1 && (isLatinLetter(target.front()) || isDigit(target.front()))) {
        in.operandKind = ExprKind::NumericValue;
        return false;
    }
    return classifyTargetText(in, target, analysis);
}

// classifyOperand on a text that stays as it is: returns the part of it that
// classifyOperand would leave in its text (without enclosing parentheses and,
// with cutToName, down to the name of an element reference).
std::string_view classifyViewText(Interp& in, std::string_view text, bool cutToName);
inline std::string_view classifyView(Interp& in, std::string_view text, bool cutToName) {
    if (text.size() == 1 && (isLatinLetter(text.front()) || isDigit(text.front()))) {
        in.operandKind = ExprKind::NumericValue;
        return text;
    }
    return classifyViewText(in, text, cutToName);
}
// The same for a text whose analysis (analyseSplit of it) the caller has.
std::string_view classifyViewAnalysed(Interp& in, std::string_view text, const Split& analysis, bool cutToName);

// The classification of a text whose enclosing parentheses are already gone,
// given its analysis: sets operandKind (and elementIndex) and returns where
// cutToName cuts the text, the first "(" of an element reference, or npos
// when it does not. needIndex: the caller uses elementIndex.
std::size_t classifyText(Interp& in, std::string_view text, const Split& split, bool needIndex);

// The value of a string expression: quoted texts, string variables and
// elements, "подстр" calls, joined by "+"; at most 255 characters.
void evalString(Interp& in, std::string_view text, StringValue& result);

// Evaluates the list against a signature of "s" (string) and "n" (number)
// letters, of which the first 5 are used.
void parseArguments(Interp& in, std::string_view list, std::string_view signature, ArgValues& values);

}  // namespace kel
