// A run stopped between two lines, as a debugger shows it: its variables,
// its arrays with their elements, and its open blocks. Read-only: looking
// changes nothing of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"
#include "control/stack.h"

namespace kel {

// What inspectRun hands over, each text in code page 866; numbers as the
// trace shows them. The variables and arrays oldest first, as the trace
// lists them; the open blocks from the outermost in.
struct RunInspector {
    virtual void variable(std::string_view name, bool string, std::string_view value) = 0;
    // An array, then its elements from low to high, each by element().
    virtual void array(std::string_view name, bool string, int low, int high) = 0;
    virtual void element(int index, std::string_view value) = 0;
    virtual void block(ControlKind kind, std::uint32_t headerLine) = 0;

protected:
    ~RunInspector() = default;
};

void inspectRun(const Interp& in, RunInspector& inspector);

}  // namespace kel
