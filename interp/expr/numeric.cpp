// Numeric evaluation and the built-in functions.
#include "expr/numeric.h"

#include <cstring>

#include "driver/messages.h"
#include "driver/report.h"
#include "expr/operand.h"
#include "expr/scan.h"
#include "driver/keywords.h"
#include "store/store.h"

namespace kel {

namespace {

enum class Function { Sin, Cos, Tg, Sign, Int, Sqr, Ln, Exp, Rnd, None };

constexpr double kRandomScale = 65536.0;

// A result that left the range of Number is reported as an overflow.
Number checked(Interp& in, Number result) {
    if (isOverflow(result)) reportError(in, Message::Overflow);
    return result;
}

bool isWhole(Number x) { return integerPart(x) == x; }

bool isOddWhole(Number x) {
    // Numbers of 2^40 and more are even; below that the value fits an int64.
    double magnitude = x.value < 0 ? -x.value : x.value;
    if (magnitude >= 1099511627776.0) return false;
    return (static_cast<std::int64_t>(magnitude) & 1) != 0;
}

Number power(Interp& in, Number base, Number exponent) {
    if (base == Number(0)) return Number(0);
    bool negative = false;
    if (base < Number(0)) {
        // A negative base has a power only for a whole exponent.
        if (!isWhole(exponent)) {
            reportError(in, Message::ArgumentOutOfRange);
            return {};
        }
        negative = isOddWhole(exponent);
        base = -base;
    }
    Number product = checked(in, exponent * lnNumber(base));
    if (in.errorRaised) return {};
    Number result = checked(in, expNumber(product));
    if (in.errorRaised) return {};
    return negative ? -result : result;
}

Number applyFunction(Interp& in, Function f, Number x) {
    switch (f) {
        case Function::Sin: return sinNumber(x);
        case Function::Cos: return cosNumber(x);
        case Function::Tg: {
            Number cosine = cosNumber(x);
            if (cosine == Number(0)) {
                reportError(in, Message::ArgumentOutOfRange);
                return {};
            }
            return checked(in, sinNumber(x) / cosine);
        }
        case Function::Sign: return Number(x > Number(0) ? 1.0 : x < Number(0) ? -1.0 : 0.0);
        case Function::Int: return integerPart(x);
        case Function::Sqr:
            if (x < Number(0)) {
                reportError(in, Message::ArgumentOutOfRange);
                return {};
            }
            return sqrtNumber(x);
        case Function::Ln:
            if (x <= Number(0)) {
                reportError(in, Message::ArgumentOutOfRange);
                return {};
            }
            return lnNumber(x);
        case Function::Exp: return checked(in, expNumber(x));
        case Function::Rnd: {
            Number product = checked(in, numberFromInt(randomInt(in.random)) * x);
            if (in.errorRaised) return {};
            return product / Number(kRandomScale);
        }
        case Function::None: break;
    }
    return {};
}

// A text without a split operator: a number, a variable, an element, a
// function call, "длина" or a negated operand; `split` is its analysis.
Number evalOperand(Interp& in, std::string_view text, const Split& split) {
    switch (split.operand) {
        case OperandForm::SyntaxError:
            reportError(in, Message::SyntaxError);
            return {};
        case OperandForm::MissingOpenParen:
            reportError(in, Message::MissingOpenParen);
            return {};
        case OperandForm::Length: {
            std::size_t open = split.open;
            StringValue value;
            evalString(in, text.substr(open + 1, text.size() - open - 2), value);
            if (in.errorRaised) return {};
            return numberFromInt(static_cast<std::int64_t>(value.size()));
        }
        case OperandForm::Variable: {
            NumVar* var = findNumVar(in, text);
            if (var == nullptr) {
                reportError(in, Message::VariableNotFound, text);
                return {};
            }
            return var->value;
        }
        case OperandForm::Call: break;
        case OperandForm::Negation: {
            Number value = evalNumber(in, text.substr(1));
            if (in.errorRaised) return {};
            return -value;
        }
        case OperandForm::Number: return split.number;
        case OperandForm::BadNumber:
            reportError(in, Message::BadNumber);
            return {};
    }
    std::size_t open = split.open;
    Number argument = evalNumber(in, text.substr(open + 1, text.size() - open - 2));
    if (in.errorRaised) return {};
    if (split.function != kNoFunction) return applyFunction(in, static_cast<Function>(split.function), argument);
    std::string_view name = text.substr(0, open);
    NumArray* array = findNumArray(in, name);
    if (array == nullptr) {
        reportError(in, Message::ArrayNotFound, name);
        return {};
    }
    std::int32_t index = truncateNumber(argument);
    if (index < array->low || index > array->high) {
        reportError(in, Message::IndexOutOfRange);
        return {};
    }
    return array->elements[index - array->low];
}

// "и" and "или": p is the blank in front of "и" (1-based). The left operand
// is what stands in front of that one blank.
Number evalLogical(Interp& in, std::string_view text, unsigned p) {
    std::size_t rightStart = 0;
    bool isAnd = false;
    if (p + 1 < text.size() && text[p + 1] == ' ') {
        isAnd = true;
        rightStart = p + 1;
    } else if (startsWith(text.substr(p + 1), kOrWord.substr(1)) && p + 3 < text.size() && text[p + 3] == ' ') {
        rightStart = p + 3;
    } else {
        reportError(in, Message::SyntaxError);
        return {};
    }
    std::string_view right = text.substr(rightStart);
    while (!right.empty() && right.front() == ' ') right.remove_prefix(1);
    Number left = evalNumber(in, text.substr(0, p - 1));
    if (in.errorRaised) return {};
    Number rightValue = evalNumber(in, right);
    if (in.errorRaised) return {};
    bool l = left != Number(0);
    bool r = rightValue != Number(0);
    return Number((isAnd ? (l && r) : (l || r)) ? 1.0 : 0.0);
}

template <typename T>
bool compare(Operator op, const T& l, const T& r) {
    switch (op) {
        case Operator::Equal: return l == r;
        case Operator::Less: return l < r;
        case Operator::Greater: return l > r;
        case Operator::LessEqual: return l <= r;
        case Operator::GreaterEqual: return l >= r;
        case Operator::NotEqual: return l != r;
        default: return false;
    }
}

// Byte order of code page 866 codes; a prefix is less than the longer text.
int compareBytes(std::string_view a, std::string_view b) {
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    int byBytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (byBytes != 0) return byBytes;
    return (a.size() > b.size()) - (a.size() < b.size());
}

Number evalOperator(Interp& in, std::string_view text, const Split& split) {
    const unsigned p = split.position;
    const Operator op = split.op;
    classifyText(in, text, split, false);
    if (in.errorRaised) return {};
    std::string_view left = text.substr(0, p - 1);
    std::string_view right = text.substr(isTwoCharacter(op) ? p + 1 : p);

    if (isStringKind(in.operandKind)) {
        // Strings compare byte by byte; any other operator has no value.
        StringValue l;
        evalString(in, left, l);
        if (in.errorRaised) return {};
        StringValue r;
        evalString(in, right, r);
        if (in.errorRaised) return {};
        if (!isComparison(op)) {
            reportError(in, Message::TypeMismatch);
            return {};
        }
        return Number(compare(op, compareBytes(l.view(), r.view()), 0) ? 1.0 : 0.0);
    }
    if (op == Operator::Logical) return evalLogical(in, text, p);

    Number l = evalNumber(in, left);
    if (in.errorRaised) return {};
    Number r = evalNumber(in, right);
    if (in.errorRaised) return {};
    switch (op) {
        case Operator::Plus: return checked(in, l + r);
        case Operator::Minus: return checked(in, l - r);
        case Operator::Times: return checked(in, l * r);
        case Operator::Divide:
            if (r == Number(0)) {
                reportError(in, Message::DivisionByZero);
                return {};
            }
            return checked(in, l / r);
        case Operator::Power: return power(in, l, r);
        case Operator::None: return {};
        default: return Number(compare(op, l, r) ? 1.0 : 0.0);
    }
}

}  // namespace

Number evalNumberText(Interp& in, std::string_view text) {
    // The text is only read: its enclosing parentheses are stepped over, not
    // removed, so no working copy is needed.
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    Split split = analyseSplit(in, text);
    if (in.errorRaised) return {};
    std::string_view work = innerText(text, split);
    if (split.position == 0) return evalOperand(in, work, split);
    return evalOperator(in, work, split);
}

}  // namespace kel
