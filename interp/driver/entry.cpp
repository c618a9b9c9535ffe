// Starting a process of kel or kel-halt.
#include "driver/entry.h"

#include <string_view>

#include "driver/messages.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr std::string_view kHelpWord = "--help";
constexpr std::string_view kVersionWord = "--version";

constexpr std::string_view kKelHelp =
    "kel - интерпретатор школьного алгоритмического языка.\n"
    "\n"
    "Использование: kel <имя-файла>\n"
    "  kel <имя-файла>  выполнить программу из файла\n"
    "  kel --help       показать эту справку\n"
    "  kel --version    показать версию\n"
    "\n"
    "Файл программы - текст в UTF-8 или в кодовой странице 866.\n"
    "Первая ошибка останавливает программу; в конце kel пишет\n"
    "\"End of program\" и всегда завершается с кодом 0.\n"
    "Справочник языка: man kel\n"_cp866;

constexpr std::string_view kKelHaltHelp =
    "kel-halt - интерпретатор школьного алгоритмического языка\n"
    "для проверки программ: останавливается на первой ошибке.\n"
    "\n"
    "Использование: kel-halt <имя-файла>\n"
    "  kel-halt <имя-файла>  выполнить программу из файла\n"
    "  kel-halt --help       показать эту справку\n"
    "  kel-halt --version    показать версию\n"
    "\n"
    "Код возврата: 0, если программа дошла до конца, 1 после ошибки.\n"
    "Строку \"End of program\" kel-halt не пишет.\n"
    "Справочник языка: man kel-halt\n"_cp866;

constexpr std::string_view kKelName = "kel ";
constexpr std::string_view kKelHaltName = "kel-halt ";

// Writes text line by line, each line end the console's own.
void writeLines(Console& console, std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        consoleWrite(console, text.substr(0, end));
        if (end == std::string_view::npos) return;
        consoleLineEnd(console);
        text.remove_prefix(end + 1);
    }
}

}  // namespace

bool answerInfoRequest(Session& session, int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view word = argv[1];
    const bool halt = session.interp.edition == Edition::KelHalt;
    if (word == kHelpWord) {
        writeLines(session.console, halt ? kKelHaltHelp : kKelHelp);
        return true;
    }
    if (word == kVersionWord) {
        consoleWrite(session.console, halt ? kKelHaltName : kKelName);
        consoleWrite(session.console, KEL_VERSION);
        consoleLineEnd(session.console);
        return true;
    }
    return false;
}

Session& startSession(Edition edition) {
    static Session session;
    openStandardConsole(session.console);
    setActiveConsole(&session.console);
    installInterruptHandler();
    session.interp.console = &session.console;
    session.interp.edition = edition;
    return session;
}

void writeEndBanner(Session& session) {
    consoleLineEnd(session.console);
    consoleWrite(session.console, kEndBanner);
    consoleLineEnd(session.console);
}

}  // namespace kel
