// Assignment.
#include "store/assign.h"

#include "driver/messages.h"
#include "driver/report.h"
#include "expr/operand.h"
#include "store/store.h"

namespace kel {

namespace {

template <typename Array>
bool indexInBounds(Interp& in, const Array& array) {
    if (in.elementIndex < array.low || in.elementIndex > array.high) {
        reportError(in, Message::IndexOutOfRange);
        return false;
    }
    return true;
}

// Storing into the target once it is classified (operandKind) and cut
// down to its name.
[[gnu::always_inline]] inline void storeNumber(Interp& in, std::string_view name, Number value) {
    switch (in.operandKind) {
        case ExprKind::NumericValue: {
            NumVar* var = findNumVar(in, name);
            if (var == nullptr) {
                if (!checkNameLength(in, name)) return;
                var = createNumVar(in, name);
            }
            var->value = value;
            return;
        }
        case ExprKind::NumericElement: {
            NumArray* array = findNumArray(in, name);
            if (array == nullptr) {
                reportError(in, Message::ArrayNotDeclared, name);
                return;
            }
            if (!indexInBounds(in, *array)) return;
            array->elements[in.elementIndex - array->low] = value;
            return;
        }
        case ExprKind::StringValue:
        case ExprKind::StringElement:
            reportError(in, Message::TypeMismatch);
            return;
    }
}

// The string lookups and createStrVar drop the one "$" of the name as
// written themselves: "s$$" is the variable stored as "s$".
[[gnu::always_inline]] inline void storeString(Interp& in, std::string_view asWritten, std::string_view value) {
    if (in.operandKind == ExprKind::StringElement) {
        StrArray* array = findStrArray(in, asWritten);
        if (array == nullptr) {
            std::string_view stored = asWritten;
            if (!stored.empty() && stored.back() == '$') stored.remove_suffix(1);
            reportError(in, Message::StringArrayNotDeclared, stored);
            return;
        }
        if (!indexInBounds(in, *array)) return;
        array->elements[in.elementIndex - array->low].assign(value);
        return;
    }
    StrVar* var = findStrVar(in, asWritten);
    if (var == nullptr) {
        if (!checkNameLength(in, asWritten)) return;
        var = createStrVar(in, asWritten);
    }
    var->value.assign(value);
}

}  // namespace

void assignNumber(Interp& in, std::string_view target, Number value) {
    std::string_view name = classifyView(in, target, true);
    if (in.errorRaised) return;
    storeNumber(in, name, value);
}

void assignNumber(Interp& in, std::string_view target, const Split& analysis, Number value) {
    std::string_view name = classifyViewAnalysed(in, target, analysis, true);
    if (in.errorRaised) return;
    storeNumber(in, name, value);
}

void assignString(Interp& in, std::string_view target, std::string_view value) {
    std::string_view asWritten = classifyView(in, target, true);
    if (in.errorRaised) return;
    storeString(in, asWritten, value);
}

void assignString(Interp& in, std::string_view target, const Split& analysis, std::string_view value) {
    std::string_view asWritten = classifyViewAnalysed(in, target, analysis, true);
    if (in.errorRaised) return;
    storeString(in, asWritten, value);
}

}  // namespace kel
