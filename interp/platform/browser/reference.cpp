// Where --help sends the reader: the sources' docs/ and, installed, the
// documentation folder and the manual pages.
#include "platform/reference.h"

#include "platform/cp866.h"

namespace kel {

namespace {

constexpr Cp866Literal kKelReference(
    "Проверка по тестам: kel-check. Справочник языка: docs/language.md,\n"
    "после установки /usr/share/doc/kel/language.md; man kel, man kel-halt.\n");
constexpr Cp866Literal kCheckReference("Справочник: /usr/share/doc/kel/language.md, раздел 16; man kel-check\n");

}  // namespace

std::string_view referenceHelp(ReferenceOf program) {
    return program == ReferenceOf::Check ? kCheckReference.view() : kKelReference.view();
}

}  // namespace kel
