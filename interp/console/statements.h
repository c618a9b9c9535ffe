// The procedures вывод (output) and запрос (input); each gets its argument
// list in lineText.
#pragma once

#include "driver/interp.h"

namespace kel {

void outputStatement(Interp& in);
void inputStatement(Interp& in);

}  // namespace kel
