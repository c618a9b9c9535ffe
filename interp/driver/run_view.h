// A run stopped between two lines, as a debugger shows it: its variables,
// its arrays with their elements, and its open blocks. Read-only: looking
// changes nothing of the run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/interp.h"
#include "control/stack.h"
#include "driver/trace.h"
#include "store/store.h"

namespace kel {

namespace runView {

// The records of a store list, oldest first (the lists hold the newest
// first; a name declared again keeps its one record).
template <typename Record>
std::vector<const Record*> oldestFirst(const Record* newest) {
    std::vector<const Record*> records;
    for (const Record* r = newest; r != nullptr; r = r->next) records.push_back(r);
    return {records.rbegin(), records.rend()};
}

}  // namespace runView

// Hands the stopped run to a viewer, a record with these four operations:
//   variable(name, string, value)
//   array(name, string, low, high), then element(index, value) for each
//     element from low to high
//   block(kind, headerLine)
// Each text in code page 866, numbers as the trace shows them; the
// variables and arrays oldest first, as the trace lists them; the open
// blocks from the outermost in.
template <typename Viewer>
void viewRun(const Interp& in, Viewer& viewer) {
    using runView::oldestFirst;
    char digits[kFormattedNumberMax];
    for (const NumVar* v : oldestFirst(in.numVars)) viewer.variable(v->name.view(), false, tracedNumberText(v->value, digits));
    for (const StrVar* v : oldestFirst(in.strVars)) viewer.variable(v->name.view(), true, v->value.view());
    for (const NumArray* a : oldestFirst(in.numArrays)) {
        viewer.array(a->name.view(), false, a->low, a->high);
        for (int i = 0; i <= a->high - a->low; ++i) viewer.element(a->low + i, tracedNumberText(a->elements[i], digits));
    }
    for (const StrArray* a : oldestFirst(in.strArrays)) {
        viewer.array(a->name.view(), true, a->low, a->high);
        for (int i = 0; i <= a->high - a->low; ++i) viewer.element(a->low + i, a->elements[i].view());
    }
    std::vector<const ControlFrame*> frames;
    for (const ControlFrame* f = in.controlTop; f != nullptr; f = f->next) frames.push_back(f);
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) viewer.block((*f)->kind, (*f)->headerLine);
}

}  // namespace kel
