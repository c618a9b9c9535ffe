// The executable forms of expressions. A form is built once from an
// expression's text (its analysis, the forms of its operands, its written
// numbers as values) and then evaluated any number of times: evaluating it
// does at run time exactly what evaluating the text does, in the same order
// (lookups, every evaluation of an index, random draws, the errors at the
// point where the text reports them), without reading the text again.
//
// Each builder mirrors one evaluation of a text: wherever evaluating a text
// analyses a part of it, the form holds the form of that part, built from
// the same analysis. A text whose analysis finds an error gets a form that
// reports it when it is reached.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/arena.h"
#include "base/interp.h"
#include "base/messages.h"
#include "base/report.h"
#include "expr/scan.h"
#include "store/store.h"

namespace kel {

struct NumForm;
struct StrForm;
struct StrItem;
struct NumVar;
struct StrVar;
struct NumArray;
struct StrArray;
struct StoreTarget;

inline constexpr std::size_t kArgumentSlots = 5;

// What building forms needs: the arena they live in, and the forms built
// for the line so far, so that a text evaluated twice (an index, which the
// element's classification and its value each evaluate) gets one form.
struct FormBuilder {
    explicit FormBuilder(FormArena& into) : arena(into) {}
    FormArena& arena;
    struct Built {
        const char* at;
        std::uint8_t size;
        bool string;
        void* form;
    };
    static constexpr unsigned kBuiltMax = 64;
    Built built[kBuiltMax];
    unsigned builtCount = 0;
};
// The form already built for exactly this text (the same place of the line),
// or nullptr; and remembering one.
void* findBuilt(FormBuilder& b, std::string_view text, bool string);
void rememberBuilt(FormBuilder& b, std::string_view text, bool string, void* form);

// The classification of an operand's text: the kind of its first operand
// and, for an element reference whose index is needed, the form of the
// index; the text left once its enclosing parentheses are gone (and, for an
// element cut down to its name, the name).
struct ClassForm {
    Message report;       // when reports: what the classification reports
    bool reports;
    ExprKind kind;
    NumForm* index;       // evaluated when not null
    std::string_view text;
};

// classifyView: the text as it stands; with cutToName an element reference
// is cut down to its name and its index is always evaluated.
ClassForm buildClassification(FormBuilder& b, std::string_view text, bool cutToName);
// The same for a text whose analysis the builder has, the text already
// without its enclosing pairs.
ClassForm buildClassificationOf(FormBuilder& b, std::string_view inner, const ExprAnalysis& analysis,
                                bool needIndex);

// Runs the classification: reports, or evaluates the index and returns it
// cut to a whole number (0 when there is none).
inline std::int32_t classify(Interp& in, const ClassForm& form);

NumForm* buildNumber(FormBuilder& b, std::string_view text);
StrForm* buildString(FormBuilder& b, std::string_view text);

// The value of a numeric expression; after a report it is meaningless.
inline Number evalNumber(Interp& in, NumForm& form);
// The value of a string expression (quoted texts, string variables and
// elements, "подстр" calls, joined by "+"), at most 255 characters.
void evalString(Interp& in, StrForm& form, StringValue& result);
// The value evalString gives, read in place where the expression is one
// item that is a string variable, an element, a "подстр" of a variable or a
// quoted text, else built in room. Evaluating a string stores nothing, so a
// value read in place stays while other expressions are evaluated.
std::string_view stringValue(Interp& in, StrForm& form, StringValue& room);
// The order of the values of two string forms, evaluated in turn as
// stringValue evaluates them, by compareBytes; false after a report.
bool orderOfStrings(Interp& in, StrForm& left, StrForm& right, int& order);
// An assignment of a string form to a variable found before, whose target's
// classification (`store`) evaluates and reports nothing, where the value
// is one item read by its way, or that variable followed by one such item:
// the item's value stored into the variable, or appended to it, in place,
// as storing the value evalString gives would leave it. True when it was
// (after a report nothing is stored); false, with nothing done, otherwise.
bool storeStringQuick(Interp& in, const ClassForm& store, StoreTarget& where, StrForm& text);

// A string expression: its items (expr/operand.cpp), and where its value is
// read in place without evaluating anything when it is one quoted text or
// one string variable whose classification evaluates and reports nothing.
struct StrForm {
    bool empty;      // an empty text: a syntax error
    StrItem* items;  // in their order
    StrItem* single; // the one item, when there is only one
    bool isQuoted;   // the one item is a quoted text, `quoted`
    std::string_view quoted;
    StrVar* const* variable;  // the one item is that variable, its record once found
    StrVar* const* lead;      // the first item is that variable, as `variable`
};

// The substring of "подстр": positions from 1, a start below 1 counts as 1.
[[gnu::always_inline]] inline std::string_view substring(std::string_view text, Number startValue, Number countValue) {
    std::int32_t start = truncateNumber(startValue);
    const std::int32_t count = truncateNumber(countValue);
    if (start < 1) start = 1;
    const auto size = static_cast<std::int32_t>(text.size());  // at most 255
    if (start > size || count <= 0) return {};
    const std::int32_t available = size - start + 1;
    return {text.data() + (start - 1), static_cast<std::size_t>(count < available ? count : available)};
}

// Whether a string form is one "подстр" of a string variable whose value
// substringQuick reads (its classification evaluates nothing): then the
// variable's record slot, and the forms of the start and the count, which
// it evaluates in that order before it takes the part by substring.
bool substringOfVariable(const StrForm& form, StrVar* const*& variable, const NumForm*& start, const NumForm*& count);
// Such a form's value for a start and a count, its variable found.
std::string_view substringOfVariableAt(const StrForm& form, Number start, Number count);

// For a string expression that begins with one string variable found before
// whose classification evaluates nothing ("s$+..."), that variable's record,
// else nullptr; and the value of the items after it, evaluated as evalString
// evaluates them. The first item's reading changes nothing and no later
// item can change the variable, so its value followed by the rest is the
// expression's value.
inline const StrVar* leadingVariable(const StrForm& form) { return form.lead != nullptr ? *form.lead : nullptr; }
void evalStringAfterLead(Interp& in, StrForm& form, StringValue& rest);

// The value stringValue gives for such a form, read in place; false, with
// nothing done, for any other form and a variable not found yet.
[[gnu::always_inline]] inline bool textInPlace(const StrForm& form, std::string_view& out) {
    if (form.isQuoted) {
        out = form.quoted;
        return true;
    }
    if (form.variable == nullptr || *form.variable == nullptr) return false;
    out = (*form.variable)->value.view();
    return true;
}

// How a numeric form computes its value.
enum class NumKind : std::uint8_t {
    Report,            // what its analysis found wrong
    Constant,          // a written number
    Variable,
    Length,            // "длина(...)" of the string form
    Negate,
    Function,          // a built-in function of the argument form
    Element,           // an array element, the index the argument form
    // An operator of two numeric forms, a kind of its own for each of the commonest.
    Sum,
    Difference,
    Product,
    Comparison,        // op tells which
    QuotientOrPower,   // "/" and "^"
    StringComparison,  // a comparison (or another operator, which reports) of two string forms
    Logical,           // "и" / "или"; without operands a syntax error
};

struct NumForm {
    Number (*compute)(Interp& in, NumForm& form);  // its kind's, set once it is built
    // Where the value is read in place: a written number's own value, a
    // variable's record once found; null for every other form.
    const Number* direct;
    NumKind kind;
    Operator op;
    Function function;
    bool conjunction;  // Logical: "и", else "или"
    Message report;
    std::uint32_t declarations;  // Element: the arrays declared when `array` was found
    std::string_view name;       // Variable, Element
    // Looked-up records are kept once found: variables are never removed;
    // an array is looked up again when an array has been declared since.
    union {
        Number value;     // Constant
        NumVar* var;      // Variable
        NumArray* array;  // Element
        // An operator's left operand is classified first; kept only when
        // that evaluates an index.
        ClassForm* lead;
    };
    union {
        NumForm* left;  // also the argument, the index, the negated operand
        StrForm* leftText;  // also the text of "длина"
    };
    union {
        NumForm* right;
        StrForm* rightText;
    };
};

// The rules of the comparisons and of "и"/"или", for every way of running
// them. Numbers compare by value; strings by compareBytes, against 0.
template <typename T>
constexpr bool compareValues(Operator op, const T& l, const T& r) {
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
// The first bytes, which decide most comparisons; then eight bytes at a time
// while they agree (read as big-endian words, the first byte that differs
// decides as it does alone), then byte by byte: for the short texts of
// values, cheaper than a library call.
[[gnu::always_inline]] inline int compareBytes(std::string_view a, std::string_view b) {
    static_assert(std::endian::native == std::endian::little);
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    if (common > 0 && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    for (; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

// A number as a condition or an operand of "и"/"или": true when not 0.
inline bool isTrue(Number condition) { return condition != Number(0); }
inline bool logicalHolds(bool conjunction, Number l, Number r) {
    return conjunction ? isTrue(l) && isTrue(r) : isTrue(l) || isTrue(r);
}
// The value of a comparison or a logical operator: 1 or 0.
inline Number truthValue(bool holds) { return Number(holds ? 1.0 : 0.0); }

// A quotient by 0 is reported ("Деление на ноль") and has no value.
inline bool dividesByZero(Number divisor) { return divisor == Number(0); }

// A result that left the range of Number is reported as an overflow.
Number checked(Interp& in, Number result);

// The value of an index, cut to a whole number (0 after a report).
inline std::int32_t indexValue(Interp& in, NumForm& form);

// A written number and a variable found before are read in place.
inline Number evalNumber(Interp& in, NumForm& form) {
    if (form.direct != nullptr) return *form.direct;
    return form.compute(in, form);
}


// Whether a form is read in place once its record is found: a written
// number or a variable.
inline bool readsInPlace(const NumForm& form) {
    return form.kind == NumKind::Constant || form.kind == NumKind::Variable;
}

// An index read without a call where it can be: in place, or a sum or
// difference of two operands read in place that is a Number as it stands.
// False, with nothing done, otherwise (the index is then evaluated, which
// reads the same again: reading in place changes nothing).
[[gnu::always_inline]] inline bool quickNumber(const NumForm& form, Number& out) {
    if (form.direct != nullptr) {
        out = *form.direct;
        return true;
    }
    if (form.kind != NumKind::Sum && form.kind != NumKind::Difference) return false;
    const Number* l = form.left->direct;
    const Number* r = form.right->direct;
    if (l == nullptr || r == nullptr || form.lead != nullptr) return false;
    return form.kind == NumKind::Sum ? resultAsItStands<Arithmetic::Sum>(*l, *r, out)
                                     : resultAsItStands<Arithmetic::Difference>(*l, *r, out);
}

// Whether quickNumber gives a form's value once its records are found.
bool quickNumberServes(const NumForm& form);

// The value of a numeric form into out; false after a report. A form read
// in place reports nothing, so only a computed one is followed by the test.
[[gnu::always_inline]] inline bool evalChecked(Interp& in, NumForm& form, Number& out) {
    if (form.direct != nullptr) {
        out = *form.direct;
        return true;
    }
    out = form.compute(in, form);
    return !in.errorRaised;
}

inline std::int32_t indexValue(Interp& in, NumForm& form) {
    Number index;
    if (!evalChecked(in, form, index)) return 0;
    return truncateNumber(index);
}

inline std::int32_t classify(Interp& in, const ClassForm& form) {
    if (form.reports) {
        reportError(in, form.report);
        return 0;
    }
    return form.index != nullptr ? indexValue(in, *form.index) : 0;
}

}  // namespace kel
