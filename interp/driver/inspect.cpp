// A stopped run as a debugger shows it.
#include "driver/inspect.h"

#include <vector>

#include "driver/trace.h"
#include "store/store.h"

namespace kel {

namespace {

// The records of a store list, oldest first (the lists hold the newest
// first; a name declared again keeps its one record).
template <typename Record>
std::vector<const Record*> oldestFirst(const Record* newest) {
    std::vector<const Record*> records;
    for (const Record* r = newest; r != nullptr; r = r->next) records.push_back(r);
    return {records.rbegin(), records.rend()};
}

}  // namespace

void inspectRun(const Interp& in, RunInspector& inspector) {
    char digits[kFormattedNumberMax];
    for (const NumVar* v : oldestFirst(in.numVars)) inspector.variable(v->name.view(), false, tracedNumberText(v->value, digits));
    for (const StrVar* v : oldestFirst(in.strVars)) inspector.variable(v->name.view(), true, v->value.view());
    for (const NumArray* a : oldestFirst(in.numArrays)) {
        inspector.array(a->name.view(), false, a->low, a->high);
        for (int i = 0; i <= a->high - a->low; ++i) inspector.element(a->low + i, tracedNumberText(a->elements[i], digits));
    }
    for (const StrArray* a : oldestFirst(in.strArrays)) {
        inspector.array(a->name.view(), true, a->low, a->high);
        for (int i = 0; i <= a->high - a->low; ++i) inspector.element(a->low + i, a->elements[i].view());
    }
    std::vector<const ControlFrame*> frames;
    for (const ControlFrame* f = in.controlTop; f != nullptr; f = f->next) frames.push_back(f);
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) inspector.block((*f)->kind, (*f)->headerLine);
}

}  // namespace kel
