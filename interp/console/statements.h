// The procedures вывод (output) and запрос (input): the forms of their
// argument lists and how they run.
#pragma once

#include <string_view>

#include "base/interp.h"
#include "expr/form.h"
#include "store/assign.h"

namespace kel {

struct OutputForm;
struct InputForm;

// list: the arguments, without the closing ")".
OutputForm* buildOutput(FormBuilder& b, std::string_view list);
InputForm* buildInput(FormBuilder& b, std::string_view list);

void outputStatement(Interp& in, const OutputForm& form);
void inputStatement(Interp& in, InputForm& form);

}  // namespace kel
