// Assignment.
#include "store/assign.h"

#include "base/messages.h"
#include "base/report.h"
#include "store/store.h"

namespace kel {

void storeNumberWhole(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, Number value) {
    switch (kind) {
        case ExprKind::NumericValue: {
            if (target.numVar == nullptr) {
                target.numVar = findNumVar(in, target.name);
                if (target.numVar == nullptr) {
                    if (!checkNameLength(in, target.name)) return;
                    target.numVar = createNumVar(in, target.name);
                }
            }
            target.numVar->value = value;
            return;
        }
        case ExprKind::NumericElement: {
            if (keptArray(in, target.numArray, target.declarations, target.name) == nullptr) {
                reportError(in, Message::ArrayNotDeclared, target.name);
                return;
            }
            if (Number* element = checkedElement(in, *target.numArray, index)) *element = value;
            return;
        }
        case ExprKind::StringValue:
        case ExprKind::StringElement:
            reportError(in, Message::TypeMismatch);
            return;
    }
}

// The target's name drops one trailing "$", and the string lookups drop one
// more, as every lookup of a string does: "s$$" stores into the variable
// stored as "s" when there is one. Only a miss creates a variable, named
// with the first drop alone: "s$$" then creates the variable stored as "s$".
void storeStringWhole(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, std::string_view value) {
    std::string_view stored = target.name;
    if (!stored.empty() && stored.back() == '$') stored.remove_suffix(1);
    if (kind == ExprKind::StringElement) {
        if (keptArray(in, target.strArray, target.declarations, stored) == nullptr) {
            reportError(in, Message::StringArrayNotDeclared, stored);
            return;
        }
        if (StringValue* element = checkedElement(in, *target.strArray, index)) element->assign(value);
        return;
    }
    if (target.strVar == nullptr) {
        target.strVar = findStrVar(in, stored);
        if (target.strVar == nullptr) {
            if (!checkNameLength(in, target.name)) return;
            target.strVar = createStrVar(in, stored);
        }
    }
    target.strVar->value.assign(value);
}

}  // namespace kel
