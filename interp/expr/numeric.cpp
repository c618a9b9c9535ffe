// Numeric forms: how they are built from a text, and their evaluation with
// the operators, comparisons, "и"/"или" and the built-in functions.

#include "base/keywords.h"
#include "base/messages.h"
#include "base/report.h"
#include "expr/form.h"
#include "expr/scan.h"
#include "store/store.h"

namespace kel {

namespace {

// The function a form computes its value by, chosen by its kind once it is built.
Number (*computeFunction(const NumForm& form))(Interp&, NumForm&);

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

[[gnu::always_inline]] inline Number applyFunction(Interp& in, Function f, Number x) {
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
        case Function::Sign: return signOf(x);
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
            Number share;
            if (!randomShare(randomInt(in.random), x, share)) {
                reportError(in, Message::Overflow);
                return {};
            }
            return share;
        }
    }
    return {};
}

NumForm* reportForm(FormBuilder& b, Message message) {
    auto* form = arenaNew<NumForm>(b.arena);
    form->kind = NumKind::Report;
    form->report = message;
    form->compute = computeFunction(*form);
    return form;
}

// A text without a split operator: a number, a variable, an element, a
// function call, "длина" or a negated operand.
void buildOperand(FormBuilder& b, NumForm& form, std::string_view text, const ExprAnalysis& analysis) {
    const std::size_t open = analysis.open;
    switch (analysis.operand) {
        case OperandForm::SyntaxError:
            form.kind = NumKind::Report;
            form.report = Message::SyntaxError;
            return;
        case OperandForm::MissingOpenParen:
            form.kind = NumKind::Report;
            form.report = Message::MissingOpenParen;
            return;
        case OperandForm::BadNumber:
            form.kind = NumKind::Report;
            form.report = Message::BadNumber;
            return;
        case OperandForm::Number:
            form.kind = NumKind::Constant;
            form.value = analysis.number;
            form.direct = &form.value;
            return;
        case OperandForm::Variable:
            form.kind = NumKind::Variable;
            form.name = text;
            return;
        case OperandForm::Length:
            form.kind = NumKind::Length;
            form.leftText = buildString(b, text.substr(open + 1, text.size() - open - 2));
            return;
        case OperandForm::Negation:
            form.kind = NumKind::Negate;
            form.left = buildNumber(b, text.substr(1));
            return;
        case OperandForm::Call:
            form.left = buildNumber(b, text.substr(open + 1, text.size() - open - 2));
            if (analysis.builtIn) {
                form.kind = NumKind::Function;
                form.function = analysis.function;
            } else {
                form.kind = NumKind::Element;
                form.name = text.substr(0, open);
            }
            return;
    }
}

// "и" and "или": the blank in front of "и" is at position p (1-based); the
// left operand is what stands in front of that one blank.
void buildLogical(FormBuilder& b, NumForm& form, std::string_view text, unsigned p) {
    form.kind = NumKind::Logical;
    std::size_t rightStart = 0;
    if (p + 1 < text.size() && text[p + 1] == ' ') {
        form.conjunction = true;
        rightStart = p + 1;
    } else if (p + 3 < text.size() && startsWith(text.substr(p + 1), kOrWord.substr(1)) && text[p + 3] == ' ') {
        rightStart = p + 3;
    } else {
        return;  // no operands: a syntax error once the left operand is classified
    }
    std::string_view right = text.substr(rightStart);
    while (!right.empty() && right.front() == ' ') right.remove_prefix(1);
    form.left = buildNumber(b, text.substr(0, p - 1));
    form.right = buildNumber(b, right);
}

void buildOperator(FormBuilder& b, NumForm& form, std::string_view text, const ExprAnalysis& analysis) {
    const unsigned p = analysis.position;
    const Operator op = analysis.op;
    // The classification searches the working copy again. Where enclosing
    // pairs were removed, the quote flag of this search went on over the
    // text left, so a search of that text by itself may divide it elsewhere
    // or remove more pairs: it is classified afresh, and the operands are cut
    // at the same position from the text the classification leaves.
    ClassForm lead = analysis.pairs == 0 ? buildClassificationOf(b, text, analysis, false)
                                         : buildClassification(b, text, false);
    if (lead.reports) {
        form.kind = NumKind::Report;
        form.report = lead.report;
        return;
    }
    if (lead.index != nullptr) {
        form.lead = arenaNew<ClassForm>(b.arena);
        *form.lead = lead;
    }
    text = lead.text;
    const std::size_t rightStart = isTwoCharacter(op) ? p + 1 : p;
    std::string_view left = text.substr(0, p - 1);
    std::string_view right = rightStart < text.size() ? text.substr(rightStart) : std::string_view{};
    form.op = op;
    if (isStringKind(lead.kind)) {
        form.kind = NumKind::StringComparison;
        form.leftText = buildString(b, left);
        form.rightText = buildString(b, right);
        return;
    }
    if (op == Operator::Logical) {
        buildLogical(b, form, text, p);
        return;
    }
    switch (op) {
        case Operator::Plus: form.kind = NumKind::Sum; break;
        case Operator::Minus: form.kind = NumKind::Difference; break;
        case Operator::Times: form.kind = NumKind::Product; break;
        case Operator::Divide:
        case Operator::Power:
        case Operator::None:
        case Operator::Logical: form.kind = NumKind::QuotientOrPower; break;
        default: form.kind = NumKind::Comparison; break;
    }
    form.left = buildNumber(b, left);
    form.right = buildNumber(b, right);
}

Number evalUnreadQuotient(Interp& in, NumForm& form);

// An operator's leading classification, whose index nothing reads: a
// quotient there is only asked whether it reports.
void classifyUnread(Interp& in, const ClassForm& lead) {
    NumForm* index = lead.index;
    if (!lead.reports && index != nullptr && index->direct == nullptr && index->kind == NumKind::QuotientOrPower &&
        index->op == Operator::Divide) {
        evalUnreadQuotient(in, *index);
        return;
    }
    classify(in, lead);
}

// The operands of an operator, each evaluated in turn after the left
// operand's classification; false after a report.
[[gnu::always_inline]] inline bool operands(Interp& in, NumForm& form, Number& l, Number& r) {
    if (form.lead != nullptr) [[unlikely]] {
        classifyUnread(in, *form.lead);
        if (in.errorRaised) return false;
        // An index read in place (a written number, a variable found, which
        // stays so) makes the classification a read that changes nothing.
        if (form.lead->index->direct != nullptr) form.lead = nullptr;
    }
    return evalChecked(in, *form.left, l) && evalChecked(in, *form.right, r);
}

// + - * and each comparison as kinds of their own, chosen when the form is
// built: the operands, then the operator's one function.
template <Arithmetic op>
[[gnu::noinline]] Number evalArithmetic(Interp& in, NumForm& form) {
    Number l, r;
    if (!operands(in, form, l, r)) return {};
    return checked(in, arithmetic<op>(l, r));
}

[[gnu::noinline]] Number evalComparison(Interp& in, NumForm& form) {
    Number l, r;
    if (!operands(in, form, l, r)) return {};
    return truthValue(compareValues(form.op, l, r));
}

template <Operator op>
[[gnu::noinline]] Number evalComparisonOf(Interp& in, NumForm& form) {
    Number l, r;
    if (!operands(in, form, l, r)) return {};
    return truthValue(compareValues(op, l, r));
}

// A quotient, or its report: division by zero, an overflow.
Number quotient(Interp& in, Number l, Number r) {
    if (dividesByZero(r)) {
        reportError(in, Message::DivisionByZero);
        return {};
    }
    return checked(in, l / r);
}

[[gnu::noinline]] Number evalQuotientOrPower(Interp& in, NumForm& form) {
    Number l, r;
    if (!operands(in, form, l, r)) return {};
    switch (form.op) {
        case Operator::Divide: return quotient(in, l, r);
        case Operator::Power: return power(in, l, r);
        default: return {};
    }
}

// A quotient whose value nothing reads: its operands, then whether it
// reports, which the short test decides where it can say there is none.
[[gnu::noinline]] Number evalUnreadQuotient(Interp& in, NumForm& form) {
    Number l, r;
    if (!operands(in, form, l, r)) return {};
    if (!dividesByZero(r) && quotientBelowOverflow(l, r)) return {};
    return quotient(in, l, r);
}

[[gnu::noinline]] Number evalStringComparison(Interp& in, NumForm& form) {
    if (form.lead != nullptr) {
        classifyUnread(in, *form.lead);
        if (in.errorRaised) return {};
    }
    // Strings compare byte by byte; any other operator has no value.
    int order;
    if (!orderOfStrings(in, *form.leftText, *form.rightText, order)) return {};
    if (!isComparison(form.op)) {
        reportError(in, Message::TypeMismatch);
        return {};
    }
    return truthValue(compareValues(form.op, order, 0));
}

// The same for one comparison, chosen when the form is built: nothing is
// classified first, and the operator has a value.
template <Operator op>
[[gnu::noinline]] Number evalStringComparisonOf(Interp& in, NumForm& form) {
    std::string_view l, r;
    if (textInPlace(*form.leftText, l) && textInPlace(*form.rightText, r)) [[likely]]
        return truthValue(compareValues(op, compareBytes(l, r), 0));
    int order;
    if (!orderOfStrings(in, *form.leftText, *form.rightText, order)) return {};
    return truthValue(compareValues(op, order, 0));
}

[[gnu::noinline]] Number evalLogical(Interp& in, NumForm& form) {
    if (form.lead != nullptr) {
        classifyUnread(in, *form.lead);
        if (in.errorRaised) return {};
    }
    if (form.left == nullptr) {
        reportError(in, Message::SyntaxError);
        return {};
    }
    Number left, right;
    if (!evalChecked(in, *form.left, left) || !evalChecked(in, *form.right, right)) return {};
    return truthValue(logicalHolds(form.conjunction, left, right));
}

// The same with nothing classified first and both operands there, one of
// these for "и" and one for "или".
template <bool conjunction>
[[gnu::noinline]] Number evalLogicalOf(Interp& in, NumForm& form) {
    Number left, right;
    if (!evalChecked(in, *form.left, left) || !evalChecked(in, *form.right, right)) return {};
    return truthValue(logicalHolds(conjunction, left, right));
}

// The element at an evaluated index: the array looked up (a kept one
// again when an array has been declared since), the index checked.
[[gnu::noinline]] Number readElement(Interp& in, NumForm& form, Number argument) {
    const NumArray* array = keptArray(in, form.array, form.declarations, form.name);
    if (array == nullptr) {
        reportError(in, Message::ArrayNotFound, form.name);
        return {};
    }
    const Number* element = checkedElement(in, *array, truncateNumber(argument));
    return element != nullptr ? *element : Number{};
}

// An element: its index evaluated, and the element looked up at it.
[[gnu::noinline]] Number evalElement(Interp& in, NumForm& form) {
    Number argument;
    if (!evalChecked(in, *form.left, argument)) return {};
    return readElement(in, form, argument);
}

}  // namespace

Number checked(Interp& in, Number result) {
    if (isOverflow(result)) reportError(in, Message::Overflow);
    return result;
}

void* findBuilt(FormBuilder& b, std::string_view text, bool string) {
    for (unsigned i = 0; i < b.builtCount; ++i) {
        const FormBuilder::Built& built = b.built[i];
        if (built.at == text.data() && built.size == text.size() && built.string == string) return built.form;
    }
    return nullptr;
}

void rememberBuilt(FormBuilder& b, std::string_view text, bool string, void* form) {
    if (b.builtCount == FormBuilder::kBuiltMax) return;
    b.built[b.builtCount++] = {text.data(), static_cast<std::uint8_t>(text.size()), string, form};
}

NumForm* buildNumber(FormBuilder& b, std::string_view text) {
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    if (void* built = findBuilt(b, text, false)) return static_cast<NumForm*>(built);
    ExprAnalysis analysis = analyseExpression(text);
    if (analysis.unmatched) return reportForm(b, Message::MissingOpenParen);
    auto* form = arenaNew<NumForm>(b.arena);
    std::string_view work = innerText(text, analysis);
    if (analysis.position == 0) {
        buildOperand(b, *form, work, analysis);
    } else {
        buildOperator(b, *form, work, analysis);
    }
    form->compute = computeFunction(*form);
    rememberBuilt(b, text, false, form);
    return form;
}

namespace {

[[gnu::noinline]] Number evalVariable(Interp& in, NumForm& form) {
    if (form.var == nullptr) {
        form.var = findNumVar(in, form.name);
        if (form.var == nullptr) {
            reportError(in, Message::VariableNotFound, form.name);
            return {};
        }
        form.direct = &form.var->value;
    }
    return form.var->value;
}

// A written number is read in place; its function is never called then.
Number evalConstant(Interp&, NumForm& form) { return form.value; }

[[gnu::noinline]] Number evalReport(Interp& in, NumForm& form) {
    reportError(in, form.report);
    return {};
}

[[gnu::noinline]] Number evalLength(Interp& in, NumForm& form) {
    StringValue room;
    const std::string_view value = stringValue(in, *form.leftText, room);
    if (in.errorRaised) return {};
    return numberFromInt(static_cast<std::int64_t>(value.size()));
}

[[gnu::noinline]] Number evalNegation(Interp& in, NumForm& form) {
    Number value = evalNumber(in, *form.left);
    if (in.errorRaised) return {};
    return -value;
}

// A function of its argument, one of these for each function, so that
// which case of applyFunction it takes is decided once, when its form is
// built.
template <Function f>
[[gnu::noinline]] Number evalFunction(Interp& in, NumForm& form) {
    Number argument;
    if (!evalChecked(in, *form.left, argument)) return {};
    return applyFunction(in, f, argument);
}

using ComputeFunction = Number (*)(Interp&, NumForm&);

ComputeFunction functionOf(Function f) {
    switch (f) {
        case Function::Sin: return evalFunction<Function::Sin>;
        case Function::Cos: return evalFunction<Function::Cos>;
        case Function::Tg: return evalFunction<Function::Tg>;
        case Function::Sign: return evalFunction<Function::Sign>;
        case Function::Int: return evalFunction<Function::Int>;
        case Function::Sqr: return evalFunction<Function::Sqr>;
        case Function::Ln: return evalFunction<Function::Ln>;
        case Function::Exp: return evalFunction<Function::Exp>;
        case Function::Rnd: return evalFunction<Function::Rnd>;
    }
    return evalReport;
}

ComputeFunction comparisonFunction(Operator op) {
    switch (op) {
        case Operator::Equal: return evalComparisonOf<Operator::Equal>;
        case Operator::Less: return evalComparisonOf<Operator::Less>;
        case Operator::Greater: return evalComparisonOf<Operator::Greater>;
        case Operator::LessEqual: return evalComparisonOf<Operator::LessEqual>;
        case Operator::GreaterEqual: return evalComparisonOf<Operator::GreaterEqual>;
        case Operator::NotEqual: return evalComparisonOf<Operator::NotEqual>;
        default: return evalComparison;
    }
}

ComputeFunction stringComparisonFunction(Operator op) {
    switch (op) {
        case Operator::Equal: return evalStringComparisonOf<Operator::Equal>;
        case Operator::Less: return evalStringComparisonOf<Operator::Less>;
        case Operator::Greater: return evalStringComparisonOf<Operator::Greater>;
        case Operator::LessEqual: return evalStringComparisonOf<Operator::LessEqual>;
        case Operator::GreaterEqual: return evalStringComparisonOf<Operator::GreaterEqual>;
        case Operator::NotEqual: return evalStringComparisonOf<Operator::NotEqual>;
        default: return evalStringComparison;
    }
}

}  // namespace

bool quickNumberServes(const NumForm& form) {
    auto inPlace = [](const NumForm* operand) { return operand != nullptr && readsInPlace(*operand); };
    return readsInPlace(form) || ((form.kind == NumKind::Sum || form.kind == NumKind::Difference) &&
                                  form.lead == nullptr && inPlace(form.left) && inPlace(form.right));
}

namespace {

// The function of each kind, which a form calls without a dispatch.
ComputeFunction computeFunction(const NumForm& form) {
    switch (form.kind) {
        case NumKind::Constant: return evalConstant;
        case NumKind::Variable: return evalVariable;
        case NumKind::Sum: return evalArithmetic<Arithmetic::Sum>;
        case NumKind::Difference: return evalArithmetic<Arithmetic::Difference>;
        case NumKind::Product: return evalArithmetic<Arithmetic::Product>;
        case NumKind::Comparison: return comparisonFunction(form.op);
        case NumKind::QuotientOrPower: return evalQuotientOrPower;
        case NumKind::Element: return evalElement;
        case NumKind::Report: return evalReport;
        case NumKind::Length: return evalLength;
        case NumKind::Negate: return evalNegation;
        case NumKind::Function: return functionOf(form.function);
        case NumKind::StringComparison: return form.lead == nullptr ? stringComparisonFunction(form.op) : evalStringComparison;
        case NumKind::Logical:
            if (form.lead != nullptr || form.left == nullptr) return evalLogical;
            return form.conjunction ? evalLogicalOf<true> : evalLogicalOf<false>;
    }
    return evalReport;
}

}  // namespace


}  // namespace kel
