// Where --help sends the reader on Windows: the reference the zip holds
// beside the programs.
#include "platform/reference.h"

#include "platform/cp866.h"

namespace kel {

namespace {

constexpr Cp866Literal kKelReference(
    "Проверка по тестам: kel-check.exe. Справочник языка: справочник.txt\n"
    "рядом с kel.exe; там же ЧИТАЙМЕНЯ.txt и примеры в папке examples.\n");
constexpr Cp866Literal kCheckReference("Справочник: справочник.txt рядом с kel-check.exe, раздел 16.\n");

}  // namespace

std::string_view referenceHelp(ReferenceOf program) {
    return program == ReferenceOf::Check ? kCheckReference.view() : kKelReference.view();
}

}  // namespace kel
