// Every text kel writes of its own: error messages, prompts and banners.
#pragma once

#include <string_view>

#include "platform/cp866.h"

namespace kel {

// Names each message and holds its text in code page 866, the encoding of the program text. A
// Message value is the index of its text in kMessageTexts, so an entry added, removed or moved in
// one list needs the same change at the same place in the other. Errors that concern a name carry
// only the fixed beginning of the text, and the name is written after it. The banners, prompts and
// help texts further down stand outside this numbering and are used by their own constants.
enum class Message {
    // start-up
    Usage,
    UsageHalt,
    FileNotFound,
    // statements and dispatch
    UnknownStatement,
    // Worded differently from MissingCloseParen below, so the two stay distinguishable in the
    // output.
    NoClosingParen,
    UnknownProcedure,
    // Also the initial value of Interp::reported, so finding it there does not by itself prove
    // that an error was reported.
    SystemError,
    // blocks and loops
    EndWithoutStart,
    MissingThen,
    MissingFrom,
    MissingAssign,
    MissingTo,
    ExitWithoutLoop,
    MissingExit,
    // expressions
    MissingOpenParen,
    SyntaxError,
    DivisionByZero,
    ArgumentOutOfRange,
    // Its text says "not found", while that of ArrayNotDeclared says "not defined"; both end in a
    // blank for the array's name.
    ArrayNotFound,
    IndexOutOfRange,
    VariableNotFound,
    BadNumber,
    Overflow,
    BadOperator,
    TypeMismatch,
    MissingQuote,
    StringArrayNotFound,
    StringVariableNotFound,
    TooFewArguments,
    TooManyArguments,
    // declarations and assignment
    MissingOpenBracket,
    MissingCloseBracket,
    NoArrayBounds,
    MissingCloseParen,
    NoArrayRange,
    BadBound,
    NameTooLong,
    ArrayNotDeclared,
    StringArrayNotDeclared,
    // console input
    EndOfInput,
};

// The texts, in the order of Message. Those ending in a blank are followed by
// the name or text they are about.
inline constexpr std::string_view kMessageTexts[] = {
    "Использование: kel <имя-файла>"_cp866,
    "Использование: kel-halt <имя-файла>"_cp866,
    "Не найден файл "_cp866,
    "Неизвестный оператор "_cp866,
    "Нет закрывающей скобки"_cp866,
    "Неизвестная процедура "_cp866,
    "Системная ошибка"_cp866,
    "Конец без начала"_cp866,
    "Пропущено \"то\""_cp866,
    "Пропущено \"от\""_cp866,
    "Пропущено \":=\""_cp866,
    "Пропущено \"до\""_cp866,
    "\"при\" без \"цикл\""_cp866,
    "Пропущен \"выход\""_cp866,
    "Пропущена открывающая скобка"_cp866,
    "Синтаксическая ошибка"_cp866,
    "Деление на ноль"_cp866,
    "Аргумент вне диапазона"_cp866,
    "Не найден массив "_cp866,
    "Индекс вне диапазона"_cp866,
    "Не найдена переменная "_cp866,
    "Плохое число"_cp866,
    "Переполнение"_cp866,
    "Плохой оператор"_cp866,
    "Несоответствие типов"_cp866,
    "Пропущена кавычка"_cp866,
    "Не найден стоковой массив "_cp866,
    "Не найдена символьная переменная "_cp866,
    "Не хватает параметров"_cp866,
    "Лишние параметры"_cp866,
    "Пропущена откр. кв. скобка"_cp866,
    "Пропущена закр. кв. скобка"_cp866,
    "Не заданы индексы массива"_cp866,
    "Пропущена закрывающая скобка"_cp866,
    "Не заданы нач. и кон. индексы массива"_cp866,
    "Плохой индекс"_cp866,
    "Слишком длинное имя "_cp866,
    "Не определен массив "_cp866,
    "Не определен строковой массив "_cp866,
    "Конец входных данных"_cp866,
};
// Relies on EndOfInput being the last enumerator: its value is 39 and the table has 40 texts. A
// missing or extra text stops the build, but two swapped texts pass unnoticed.
static_assert(std::size(kMessageTexts) == static_cast<std::size_t>(Message::EndOfInput) + 1);

// The index is not checked, so m must be one of the enumerators. DivisionByZero, for example, has
// the value 16 and picks the seventeenth text.
constexpr std::string_view messageText(Message m) { return kMessageTexts[static_cast<int>(m)]; }

inline constexpr std::string_view kBanner = "---------";
// Plain ASCII has the same bytes in code page 866, so no conversion is needed. Both help tails
// below quote this wording and must change along with it.
inline constexpr std::string_view kEndBanner = "End of program";
inline constexpr std::string_view kErrorLinePrefix = "Ошибка в строке "_cp866;
inline constexpr std::string_view kErrorLineSeparator = ": ";

// What --help shows: the edition's head, the options and exit statuses
// both share, the edition's tail; then the platform's referenceHelp.
inline constexpr std::string_view kKelHelpHead =
    "kel - интерпретатор школьного алгоритмического языка.\n"
    "\n"
    "Использование: kel [параметры] <имя-файла>\n"_cp866;
// The suffix on the last literal applies to the whole joined string, so one is enough. Each help
// piece ends in a line feed, which lets the pieces be written one after another without
// separators.
inline constexpr std::string_view kKelHaltHelpHead =
    "kel-halt - интерпретатор школьного алгоритмического языка\n"
    "для проверки программ: останавливается на первой ошибке.\n"
    "\n"
    "Использование: kel-halt [параметры] <имя-файла>\n"_cp866;
// The exit statuses of the four limits, 3 to 6, are given here beside their options; kStatusesHelp
// lists only the others, so a new limit belongs in this text.
inline constexpr std::string_view kOptionsHelp =
    "Параметры (до имени файла; -- кончает параметры):\n"
    "  --max-lines N          остановить после N выполненных строк (код 3)\n"
    "  --time-limit СЕКУНДЫ   остановить, когда пройдёт столько секунд (код 4)\n"
    "  --max-output БАЙТЫ     остановить, когда вывод превысит столько байт (код 5)\n"
    "  --max-memory МИБ       остановить, когда переменные и массивы программы\n"
    "                         займут больше стольких МиБ (код 6)\n"
    "  --seed N               rnd выдаёт одни и те же числа для одного N\n"
    "  --trace                показывать каждую строку, итог каждого условия\n"
    "                         и каждое сохранённое значение (в поток ошибок)\n"
    "  --trace-lines A-B      показывать только строки с A по B (или одну: A)\n"
    "  --trace-limit N        показать N строк, дальше выполнять без показа\n"
    "  --encoding utf8|cp866  кодировка консоли, какими бы ни были файл и локаль\n"
    "  --hints, --no-hints    подсказки о частых ошибках (в поток ошибок): всегда\n"
    "                         или никогда; без них - когда поток ошибок - терминал\n"
    "  -h, --help             показать эту справку\n"
    "  -V, --version          показать версию\n"
    "\n"
    "Файл программы - текст в UTF-8 или в кодовой странице 866.\n"_cp866;
inline constexpr std::string_view kKelHelpTail =
    "Первая ошибка останавливает программу; после программы kel пишет\n"
    "\"End of program\" и завершается с кодом 0.\n"_cp866;
inline constexpr std::string_view kKelHaltHelpTail =
    "Код возврата: 0, если программа дошла до конца, 1 после ошибки.\n"
    "Строку \"End of program\" kel-halt не пишет.\n"_cp866;
// The signal statuses follow the shell's rule of 128 plus the signal number: 143 is SIGTERM (15),
// 129 is SIGHUP (1) and 141 is SIGPIPE (13). Ctrl-C departs from it with 255 instead of 130.
inline constexpr std::string_view kStatusesHelp =
    "Другие коды: 255 - прервано по Ctrl-C, 143 и 129 - сигналы SIGTERM и SIGHUP,\n"
    "141 - закрыт канал вывода, 2 - сбой системы (память, стек, чтение файла),\n"
    "64 - ошибка в параметрах.\n"_cp866;

// Has neither a blank nor a line feed after the colon, so whatever is written next stands right
// against it.
inline constexpr std::string_view kRetryPrompt = "Ошибка, повторите ввод:"_cp866;

}  // namespace kel
