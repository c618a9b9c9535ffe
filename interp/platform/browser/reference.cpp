// Where --help sends the reader: the sources' docs/ and, installed, the
// documentation folder and the manual pages.
#include "platform/reference.h"

#include "platform/cp866.h"

namespace kel {

std::string_view referenceHelp(ReferenceOf program) {
    if (program == ReferenceOf::Check) return "Справочник: /usr/share/doc/kel/language.md, раздел 16; man kel-check\n"_cp866;
    return "Проверка по тестам: kel-check. Справочник языка: docs/language.md,\n"
           "после установки /usr/share/doc/kel/language.md; man kel, man kel-halt.\n"_cp866;
}

}  // namespace kel
