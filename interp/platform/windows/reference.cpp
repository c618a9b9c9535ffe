// Where --help sends the reader on Windows: the reference the zip holds
// beside the programs.
#include "platform/reference.h"

#include "platform/cp866.h"

namespace kel {

std::string_view referenceHelp(ReferenceOf program) {
    if (program == ReferenceOf::Check) return "Справочник: справочник.txt рядом с kel-check.exe, раздел 16.\n"_cp866;
    return "Проверка по тестам: kel-check.exe. Справочник языка: справочник.txt\n"
           "рядом с kel.exe; там же ЧИТАЙМЕНЯ.txt и примеры в папке examples.\n"_cp866;
}

}  // namespace kel
