// Expression scanning.
#include "expr/scan.h"

#include <cstdint>

#include "base/keywords.h"
#include "base/report.h"

namespace kel {

namespace {

bool splitsAtLevel(char c, int level) {
    switch (level) {
        case 2: return c == '<' || c == '=' || c == '>';
        case 3: return c == '+' || c == '-';
        case 4: return c == '*' || c == '/';
        case 5: return c == '^';
        default: return false;
    }
}

// The search itself, level by level over the text.
unsigned searchSplitOperator(LineText& text, bool& unmatched) {
    // The quote flag is set once per search and never cleared again: it is
    // carried from pass to pass and across the removal of enclosing
    // parentheses, so with an odd number of quotes it changes from one pass
    // to the next.
    bool inQuotes = false;
    int level = 1;
    while (level <= 5) {
        unsigned depth = 0;
        const std::size_t length = text.size();
        for (std::size_t i = 0; i < length; ++i) {
            char c = text[i];
            if (inQuotes) {
                if (c == '"') inQuotes = false;
                continue;
            }
            switch (c) {
                case '"':
                    inQuotes = true;
                    continue;
                case '(':
                    ++depth;
                    continue;
                case ')':
                    if (depth == 0) {
                        unmatched = true;
                        return 0;
                    }
                    --depth;
                    continue;
                case ' ':
                    if (level == 1 && depth == 0 && i + 1 < length && text[i + 1] == kAndOrFirst) {
                        return static_cast<unsigned>(i + 1);
                    }
                    continue;
                default:
                    if (depth == 0 && i >= 1 && splitsAtLevel(c, level) && text[i - 1] != 'E' &&
                        text[i - 1] != 'e') {
                        return static_cast<unsigned>(i + 1);
                    }
            }
        }
        if (level == 5 && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
            // Enclosing parentheses: the text inside them is searched from
            // level 1 on, the quote flag as the last pass left it.
            text.dropBack(1);
            text.dropFront(1);
            level = 1;
            continue;
        }
        ++level;
    }
    return 0;
}

// The position of the ")" that closes the "(" at `open`, or npos.
std::size_t matchingClose(std::string_view text, std::size_t open) {
    bool inQuotes = false;
    unsigned depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == '(') {
            ++depth;
        } else if (!inQuotes && c == ')') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

Operator operatorAt(std::string_view text, unsigned position) {
    char next = position < text.size() ? text[position] : '\0';
    switch (text[position - 1]) {
        case '+': return Operator::Plus;
        case '-': return Operator::Minus;
        case '*': return Operator::Times;
        case '/': return Operator::Divide;
        case '^': return Operator::Power;
        case '=': return Operator::Equal;
        case '<': return next == '=' ? Operator::LessEqual : next == '>' ? Operator::NotEqual : Operator::Less;
        case '>': return next == '=' ? Operator::GreaterEqual : Operator::Greater;
        case ' ': return Operator::Logical;
        default: return Operator::None;
    }
}

// The kind of the first operand, for a text without its enclosing pairs: a
// quote or "подстр" make a string, a digit, "(", a sign or "длина" a number;
// a name is a string when its leading part ends in "$", and an element
// reference when that part ends in ")".
void findLeadForm(std::string_view text, ExprAnalysis& split) {
    if (text.empty()) {
        split.lead = LeadForm::SyntaxError;
        return;
    }
    std::string_view leading = split.position == 0 ? text : text.substr(0, split.position - 1u);
    char first = text.front();
    if (first == '"' || first == kSubstringFirst) {
        split.lead = LeadForm::String;
    } else if (isDigit(first) || first == '(' || first == '+' || first == '-' || first == kLengthFirst) {
        split.lead = LeadForm::Numeric;
    } else if (!isLatinLetter(first)) {
        split.lead = LeadForm::SyntaxError;
    } else if (leading.empty() || leading.back() != ')') {
        split.lead = !leading.empty() && leading.back() == '$' ? LeadForm::String : LeadForm::Numeric;
    } else if (findChar(text, '(') == std::string_view::npos) {
        split.lead = LeadForm::MissingOpenParen;
    } else {
        std::size_t open = findChar(text, '(');
        std::size_t close = leading.size() - 1;
        split.singleReference = open < close && matchingClose(leading, open) == close;
        split.lead = open > 0 && text[open - 1] == '$' ? LeadForm::StringElement : LeadForm::NumericElement;
    }
}

// What an operand without a split is: a written number, "длина(...)", a
// variable, a call of a function or an element, or a negated operand.
void findOperandForm(std::string_view text, ExprAnalysis& split) {
    if (text.empty()) {
        split.operand = OperandForm::SyntaxError;
        return;
    }
    char first = text.front();
    bool closes = text.back() == ')';
    bool hasOpen = findChar(text, '(') != std::string_view::npos;
    if (first == kLengthFirst) {
        split.operand = !closes || !startsWith(text, kLengthName) ? OperandForm::SyntaxError
                        : hasOpen                                  ? OperandForm::Length
                                                                   : OperandForm::MissingOpenParen;
    } else if (isLatinLetter(first)) {
        split.operand = !closes ? OperandForm::Variable : hasOpen ? OperandForm::Call : OperandForm::MissingOpenParen;
        if (split.operand == OperandForm::Call) {
            std::string_view name = text.substr(0, findChar(text, '('));
            for (const FunctionName& f : functionNames) {
                if (name == f.name) {
                    split.builtIn = true;
                    split.function = f.function;
                    break;
                }
            }
        }
    } else if (first == '-') {
        split.operand = OperandForm::Negation;
    } else if (isDigit(first)) {
        split.operand = parseNumber(text, split.number) ? OperandForm::Number : OperandForm::BadNumber;
    } else {
        split.operand = OperandForm::SyntaxError;
    }
}

// Everything but the search itself: the operator at the split and the forms,
// read from the text without its enclosing pairs.
void describe(std::string_view text, ExprAnalysis& split) {
    std::size_t open = findChar(text, '(');
    split.open = static_cast<std::uint8_t>(open == std::string_view::npos ? 0 : open);
    if (split.position != 0) split.op = operatorAt(text, split.position);
    findLeadForm(text, split);
    if (split.position == 0) findOperandForm(text, split);
}

}  // namespace

ExprAnalysis analyseExpression(std::string_view text) {
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    ExprAnalysis analysis;
    if (text.empty()) {
        describe(text, analysis);
        return analysis;
    }
    LineText work(text);
    analysis.position = static_cast<std::uint8_t>(searchSplitOperator(work, analysis.unmatched));
    if (analysis.unmatched) return analysis;
    // The pairs removed were a "(" in front and a ")" behind, each time.
    analysis.pairs = static_cast<std::uint8_t>((text.size() - work.size()) / 2);
    describe(work.view(), analysis);
    return analysis;
}

unsigned findSplitOperator(Interp& in, LineText& text) {
    ExprAnalysis analysis = analyseExpression(text.view());
    if (analysis.unmatched) {
        reportError(in, Message::MissingOpenParen);
        return 0;
    }
    if (analysis.pairs > 0) {
        text.dropBack(analysis.pairs);
        text.dropFront(analysis.pairs);
    }
    return analysis.position;
}

ArgumentCut cutArgument(std::string_view list) {
    bool inQuotes = false;
    unsigned depth = 0;
    std::size_t comma = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return {true, {}, list};
            --depth;
        } else if (c == ',' && depth == 0) {
            comma = i;
            break;
        }
    }
    if (comma + 1 < list.size()) return {false, list.substr(0, comma), list.substr(comma + 1)};
    return {false, list, {}};
}

bool splitArgument(Interp& in, std::string_view& item, std::string_view& list) {
    ArgumentCut cut = cutArgument(list);
    if (cut.unmatched) {
        reportError(in, Message::MissingOpenParen);
        return false;
    }
    item = cut.item;
    list = cut.rest;
    return !item.empty();
}

bool splitArgument(Interp& in, LineText& item, LineText& list) {
    std::string_view first;
    std::string_view rest = list.view();
    bool got = splitArgument(in, first, rest);
    if (in.errorRaised) return false;
    item.assign(first);
    list.dropFront(list.size() - rest.size());
    return got;
}

}  // namespace kel
