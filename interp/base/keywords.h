// Every word of the language: statement keywords, procedure and function
// names, and the words inside statements and expressions. Held as code page
// 866, as the program text is.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/cp866.h"

namespace kel {

// The statement keywords, in the order they are searched; their numbers
// (1-based) are the statements' identities.
enum class Statement : unsigned {
    Alg = 1, Begin, End, If, Else, EndIf, While, Loop, EndLoop, ExitWhen,
};
inline constexpr std::string_view statementKeywords[] = {
    "алг"_cp866, "нач"_cp866, "кон"_cp866, "если"_cp866, "иначе"_cp866,
    "кесли"_cp866, "пока"_cp866, "цикл"_cp866, "кцикл"_cp866, "при"_cp866,
};
constexpr std::string_view keyword(Statement s) {
    return statementKeywords[static_cast<unsigned>(s) - 1];
}

inline constexpr std::string_view procedureNames[] = {"вывод"_cp866, "запрос"_cp866};

// Words inside statements, with the blanks that belong to them.
inline constexpr std::string_view kThenWord = " то"_cp866;
inline constexpr std::string_view kFromWord = "от"_cp866;
inline constexpr std::string_view kToWord = " до "_cp866;
inline constexpr std::string_view kStepWord = " шаг "_cp866;
inline constexpr std::string_view kExitWord = "выход"_cp866;
inline constexpr std::string_view kAssignSign = ":=";

// The built-in numeric functions and their names, searched in this order by
// the whole name.
enum class Function : std::uint8_t { Sin, Cos, Tg, Sign, Int, Sqr, Ln, Exp, Rnd };
struct FunctionName {
    std::string_view name;
    Function function;
};
inline constexpr FunctionName functionNames[] = {
    {"sin", Function::Sin}, {"cos", Function::Cos}, {"tg", Function::Tg},   {"sign", Function::Sign},
    {"int", Function::Int}, {"sqr", Function::Sqr}, {"ln", Function::Ln},   {"exp", Function::Exp},
    {"rnd", Function::Rnd},
};
// The one function whose evaluation changes something (the random source):
// a text without this name draws nothing.
inline constexpr std::string_view kRandomName = "rnd";

// The string functions, told apart by their first letter.
inline constexpr std::string_view kLengthName = "длина"_cp866;
inline constexpr std::string_view kSubstringName = "подстр"_cp866;
inline constexpr char kLengthFirst = kLengthName[0];
inline constexpr char kSubstringFirst = kSubstringName[0];

// The logical operators; both begin with "и".
inline constexpr std::string_view kAndWord = "и"_cp866;
inline constexpr std::string_view kOrWord = "или"_cp866;
inline constexpr char kAndOrFirst = kAndWord[0];

}  // namespace kel
