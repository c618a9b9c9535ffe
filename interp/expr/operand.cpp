// Operand kinds, string expressions and argument lists.
#include "expr/operand.h"

#include "driver/messages.h"
#include "driver/report.h"
#include "expr/numeric.h"
#include "expr/scan.h"
#include "driver/keywords.h"
#include "store/store.h"

namespace kel {

namespace {

constexpr std::string_view kSubstringSignature = "snn";

// The substring of "подстр": positions from 1, a start below 1 counts as 1.
std::string_view substring(std::string_view text, Number startValue, Number countValue) {
    std::int64_t start = truncateNumber(startValue);
    std::int64_t count = truncateNumber(countValue);
    if (start < 1) start = 1;
    auto size = static_cast<std::int64_t>(text.size());
    if (start > size || count <= 0) return {};
    std::int64_t available = size - start + 1;
    return text.substr(static_cast<std::size_t>(start - 1),
                       static_cast<std::size_t>(count < available ? count : available));
}

// The value of one item of a string expression, already classified.
bool itemValue(Interp& in, std::string_view text, std::string_view& value, ArgValues& args) {
    char first = text.front();
    if (first == '"') {
        if (text.back() != '"') {
            reportError(in, Message::MissingQuote);
            return false;
        }
        value = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view{};
        return true;
    }
    if (first == kSubstringFirst) {
        if (text.back() != ')' || !startsWith(text, kSubstringName)) {
            reportError(in, Message::SyntaxError);
            return false;
        }
        std::size_t open = findChar(text, '(');
        if (open == std::string_view::npos) {
            reportError(in, Message::MissingOpenParen);
            return false;
        }
        parseArguments(in, text.substr(open + 1, text.size() - open - 2), kSubstringSignature, args);
        if (in.errorRaised) return false;
        value = substring(args.argStrings[0].view(), args.argNumbers[0], args.argNumbers[1]);
        return true;
    }
    if (in.operandKind == ExprKind::StringElement) {
        StrArray* array = findStrArray(in, text);
        if (array == nullptr) {
            reportError(in, Message::StringArrayNotFound, text);
            return false;
        }
        if (in.elementIndex < array->low || in.elementIndex > array->high) {
            reportError(in, Message::IndexOutOfRange);
            return false;
        }
        value = array->elements[in.elementIndex - array->low].view();
        return true;
    }
    StrVar* var = findStrVar(in, text);
    if (var == nullptr) {
        reportError(in, Message::StringVariableNotFound, text);
        return false;
    }
    value = var->value.view();
    return true;
}

}  // namespace

void classifyOperandText(Interp& in, LineText& text, bool cutToName) {
    Split split = analyseSplit(in, text.view());
    if (in.errorRaised) return;
    if (split.pairs > 0) {
        text.dropBack(split.pairs);
        text.dropFront(split.pairs);
    }
    std::size_t cut = classifyText(in, text.view(), split, cutToName);
    if (in.errorRaised) return;
    if (cutToName && cut != std::string_view::npos) text.keepFront(cut);
}

bool classifyTargetText(Interp& in, LineText& target, Split& analysis) {
    analysis = analyseSplit(in, target.view());
    if (in.errorRaised) return false;
    if (analysis.pairs > 0) {
        target.dropBack(analysis.pairs);
        target.dropFront(analysis.pairs);
    }
    classifyText(in, target.view(), analysis, false);
    return !in.errorRaised && analysis.pairs == 0;
}

std::string_view classifyViewText(Interp& in, std::string_view text, bool cutToName) {
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    Split split = analyseSplit(in, text);
    if (in.errorRaised) return {};
    return classifyViewAnalysed(in, text, split, cutToName);
}

std::string_view classifyViewAnalysed(Interp& in, std::string_view text, const Split& analysis, bool cutToName) {
    text = innerText(text, analysis);
    std::size_t cut = classifyText(in, text, analysis, cutToName);
    if (in.errorRaised) return {};
    if (cutToName && cut != std::string_view::npos) text = text.substr(0, cut);
    return text;
}

std::size_t classifyText(Interp& in, std::string_view view, const Split& split, bool needIndex) {
    constexpr std::size_t kNoCut = std::string_view::npos;
    switch (split.lead) {
        case LeadForm::SyntaxError:
            reportError(in, Message::SyntaxError);
            return kNoCut;
        case LeadForm::MissingOpenParen:
            reportError(in, Message::MissingOpenParen);
            return kNoCut;
        case LeadForm::Numeric:
            in.operandKind = ExprKind::NumericValue;
            return kNoCut;
        case LeadForm::String:
            in.operandKind = ExprKind::StringValue;
            return kNoCut;
        case LeadForm::NumericElement:
        case LeadForm::StringElement:
            break;
    }
    // The index is the text between the first "(" and the ")" ending the
    // leading part. A leading part of several operands, as in "a(i)+a(j)", is
    // classified by its first operand alone, without an index, unless the
    // caller stores into or reads the element and so needs one ("a(1)(2)"
    // then reports its index text as it stands).
    std::size_t open = split.open;
    if (split.singleReference || needIndex) {
        std::size_t close = (split.position == 0 ? view.size() : split.position - 1u) - 1;
        std::string_view indexText = open < close ? view.substr(open + 1, close - open - 1) : std::string_view{};
        Number index = evalNumber(in, indexText);
        if (in.errorRaised) return kNoCut;
        in.elementIndex = truncateNumber(index);
    }
    in.operandKind = split.lead == LeadForm::StringElement ? ExprKind::StringElement : ExprKind::NumericElement;
    return open;
}

void evalString(Interp& in, std::string_view text, StringValue& result) {
    // The text is only read: the items are cut from it as views, with no
    // working copies. Nothing that evaluates an item changes the text.
    std::string_view rest = text.substr(0, kLineMax);
    if (rest.empty()) {
        reportError(in, Message::SyntaxError);
        return;
    }
    result.clear();
    ArgValues args;
    while (!rest.empty()) {
        Split split = analyseSplit(in, rest);
        if (in.errorRaised) return;
        rest = innerText(rest, split);
        unsigned p = split.position;
        std::string_view item;
        if (p == 0) {
            item = rest;
            rest = {};
        } else {
            if (rest[p - 1] != '+' || p == 2) {
                reportError(in, Message::BadOperator);
                return;
            }
            item = rest.substr(0, p - 1);
            rest.remove_prefix(p);
        }
        if (p == 0 && split.pairs == 0) {
            // The item is the text just analysed.
            std::size_t cut = classifyText(in, item, split, true);
            if (in.errorRaised) return;
            if (cut != std::string_view::npos) item = item.substr(0, cut);
        } else {
            item = classifyView(in, item, true);
            if (in.errorRaised) return;
        }
        if (!isStringKind(in.operandKind)) {
            reportError(in, Message::TypeMismatch);
            return;
        }
        std::string_view value;
        if (!itemValue(in, item, value, args)) return;
        result.append(value);
    }
}

void parseArguments(Interp& in, std::string_view list, std::string_view signature, ArgValues& values) {
    // The items are cut from the list as views: nothing that evaluates one
    // changes the text they stand in.
    if (list.size() > kLineMax) list = list.substr(0, kLineMax);
    if (signature.size() > kArgumentSlots) signature = signature.substr(0, kArgumentSlots);
    std::size_t nextString = 0;
    std::size_t nextNumber = 0;
    for (char letter : signature) {
        if (list.empty()) {
            reportError(in, Message::TooFewArguments);
            return;
        }
        std::string_view item;
        bool got = splitArgument(in, item, list);
        if (in.errorRaised) return;
        if (!got) {
            reportError(in, Message::TooFewArguments);
            return;
        }
        item = classifyView(in, item, false);
        if (in.errorRaised) return;
        if (!isStringKind(in.operandKind)) {
            if (letter != 'n') {
                reportError(in, Message::TypeMismatch);
                return;
            }
            values.argNumbers[nextNumber++] = evalNumber(in, item);
        } else {
            if (letter != 's') {
                reportError(in, Message::TypeMismatch);
                return;
            }
            evalString(in, item, values.argStrings[nextString++]);
        }
        if (in.errorRaised) return;
    }
    if (!list.empty()) reportError(in, Message::TooManyArguments);
}

}  // namespace kel
