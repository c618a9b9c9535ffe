// kel-check: runs programs on every test of a task (NAME.in on standard
// input, NAME.out or NAME.ans the expected output) through kel-halt with
// limits, all cores at once, and prints a table of verdicts, a CSV for a
// spreadsheet or an HTML report. A task is a folder of tests; a folder of
// tasks gives a column per task; a folder of students' folders a row per
// student. Exit status 0 only when every test of every program passes.
#include "kel-check/check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/file_encoding.h"
#include "driver/options.h"
#include "platform/children.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/device.h"
#include "platform/diagnostics.h"
#include "platform/process.h"
#include "platform/reference.h"

namespace {

namespace fs = std::filesystem;
using kel::operator""_cp866;

// These four go into the command line's limits before the options are read, and the help text
// below quotes the same numbers (2 seconds, 10000000, 1000000, 256), so a change here needs one
// there.
constexpr std::uint64_t kDefaultTimeMs = 2000;
constexpr std::uint64_t kDefaultMaxLines = 10000000;
constexpr std::uint64_t kDefaultMaxOutput = 1000000;
constexpr std::uint64_t kDefaultMaxMemoryMiB = 256;
constexpr std::size_t kShownMax = 40;           // characters of a differing line shown
constexpr std::size_t kReportTextMax = 16384;   // bytes of a test's text in the report
constexpr const char* kTaskFile = "kel-check.txt";

// The status when the check ran to its end and some outcome was other than right. The one after it
// is for a check that could not be carried out, a bad task file and an unwritable report included.
constexpr int kExitSomeFailed = 1;
constexpr int kExitCannotRun = 2;

// Kept in UTF-8 like the other texts here. say() converts it for the locale, and the platform's
// own reference lines are appended when it is printed.
constexpr std::string_view kHelpHead =
    "kel-check - проверка программ по тестам.\n"
    "\n"
    "Использование:\n"
    "  kel-check [параметры] ПРОГРАММА.kel ТЕСТЫ/\n"
    "  kel-check [параметры] --tests ТЕСТЫ/ ПРОГРАММА.kel... ПАПКА/...\n"
    "\n"
    "Тест - файл ИМЯ.in (стандартный ввод) и ИМЯ.out или ИМЯ.ans (ожидаемый\n"
    "вывод без строки \"---------\"; файл, записанный самим kel, с этой строкой\n"
    "и с \"End of program\", тоже годится), в папке задачи или, как у олимпиад,\n"
    "в её data/sample/ и data/secret/. Файлы - в UTF-8, CP866 или Windows-1251.\n"
    "Папка папок с тестами - несколько задач, по столбцу на задачу. Папка с\n"
    "программами даёт строку на программу, папка папок учеников - строку на\n"
    "ученика (его программа к задаче - ЗАДАЧА.kel или единственная). Программа\n"
    "выполняется как kel-halt, с ограничениями, все тесты сразу на всех ядрах.\n"
    "\n"
    "Параметры (где угодно до --):\n"
    "  --tests ТЕСТЫ/        папка тестов (или задач) для нескольких программ\n"
    "  --ignore-space        не считать пробелы в конце строк, пустые строки\n"
    "                        в конце и число пробелов подряд\n"
    "  --tokens              сравнивать вывод как последовательность слов\n"
    "  --last-word           сравнивать в каждой строке только последнее слово\n"
    "                        (текст подсказки перед ответом не важен)\n"
    "  --tolerance E         числа равны, если отличаются не больше чем на E\n"
    "                        (или на долю E от ожидаемого числа)\n"
    "  --csv                 таблица CSV для электронной таблицы (UTF-8 с BOM,\n"
    "                        разделитель \";\", десятичная запятая)\n"
    "  --csv=plain           CSV прежнего вида для сценариев: \",\", точка, без BOM\n"
    "  --report ФАЙЛ.html    отчёт: цветная таблица, ввод, ожидаемый и\n"
    "                        полученный вывод каждого непройденного теста\n"
    "  --time-limit СЕКУНДЫ  время на тест, по умолчанию 2\n"
    "  --max-lines N         строк на тест, по умолчанию 10000000\n"
    "  --max-output БАЙТЫ    вывода на тест, по умолчанию 1000000\n"
    "  --max-memory МИБ      памяти переменных и массивов на тест, по умолчанию 256\n"
    "  --seed N              rnd выдаёт одни и те же числа (как у kel)\n"
    "  --jobs N              сколько тестов выполнять сразу (по умолчанию\n"
    "                        по числу ядер)\n"
    "  -h, --help            показать эту справку\n"
    "  -V, --version         показать версию\n"
    "\n"
    "Файл kel-check.txt в папке задачи задаёт её сравнение и веса тестов:\n"
    "  compare = ignore-space      (exact, ignore-space, tokens, last-word)\n"
    "  tolerance = 0.001\n"
    "  weight 5 = 3                (тест 5 стоит 3 балла, остальные по 1)\n"
    "Параметры командной строки важнее файла.\n"
    "\n"
    "Код возврата: 0, если все тесты пройдены; 1, если нет; 2, если программы\n"
    "или kel-halt нет; 64 - ошибка в параметрах.\n";

// ---------------------------------------------------------------- text

std::string cp866Of(const std::string& utf8) {
    // A character of code page 866 is one byte and takes at least one byte in UTF-8, so a buffer
    // as long as the input is large enough. It is then cut to the count the decoder returns.
    std::string cp866(utf8.size(), '\0');
    cp866.resize(kel::decodeUtf8ToCp866(utf8, cp866.data()));
    return cp866;
}

// The opposite of cp866Of, a byte at a time. The buffer is reused for each character and append is
// given its length, so no terminator is needed.
std::string utf8Of(std::string_view cp866) {
    std::string out;
    char utf8[kel::kUtf8PerCp866Max];
    for (char c : cp866) out.append(utf8, kel::encodeUtf8(c, utf8));
    return out;
}

// A text file as UTF-8: its byte order mark dropped, code page 866 and
// Windows-1251 recognised as kel recognises them.
std::string textOf(std::string bytes) {
    // The encoding is judged on the bytes as they were read, before the next line cuts the mark
    // off the front.
    const kel::DataEncoding encoding = kel::examineDataFile(bytes);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    if (encoding == kel::DataEncoding::Utf8) return bytes;
    // Windows-1251 takes two steps: each byte is first turned into its code page 866 counterpart
    // in place, then the shared last line turns the result into UTF-8.
    if (encoding == kel::DataEncoding::Windows1251) {
        for (char& c : bytes) c = kel::cp866FromWindows1251(c);
    }
    return utf8Of(bytes);
}

// What a child wrote, shown as UTF-8 (it writes UTF-8; anything else is
// taken as code page 866).
std::string shownUtf8(const std::string& bytes) {
    // Pure ASCII reads the same either way, so it is passed through without a conversion, as is
    // text recognised as UTF-8.
    bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || kel::isUtf8WithNonAscii(bytes) ? bytes : utf8Of(bytes);
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so each character
// counts once by its first byte: "тест" is 8 bytes and 4 characters. Column widths rest on this.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The cut comes at the first byte of character 41, so the 40 kept before it are whole. A text of
// exactly 40 characters comes back without the dots.
std::string cutShown(const std::string& utf8) {
    std::string out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && ++n > kShownMax) return out + "...";
        out += utf8[i];
    }
    return out;
}

// Pads by characters, since padding by bytes would shift the columns after a Cyrillic name. A text
// already as wide as the column, or wider, is returned uncut.
std::string padded(const std::string& utf8, std::size_t width) {
    std::size_t n = characters(utf8);
    return n >= width ? utf8 : utf8 + std::string(width - n, ' ');
}

// Going through u8string makes the path take the bytes as UTF-8. From a plain std::string Windows
// would read them in the system's code page. nameOf is the way back.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Gives back the whole path it is handed, so callers wanting just the last part pass filename(),
// stem() or extension().
std::string nameOf(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// False when the file does not open, with bytes left as they were, or when reading breaks off. An
// empty file is a success: streaming nothing marks the output stream as failed, while the result
// asks the input stream.
bool readWhole(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return !in.bad();
}

// Does not pass on whether the reading worked: a file that cannot be opened comes back as an empty
// text.
std::string readText(const fs::path& path) {
    std::string bytes;
    readWhole(path, bytes);
    return textOf(std::move(bytes));
}

// Cuts text into lines without their ends. CR LF counts as LF while a lone CR stays in its line,
// and all line ends at the end of the text are dropped, so "a\r\n\r\nb\n\n" gives "a", "" and "b".
// Trailing empty lines therefore do not count in any compare mode.
std::vector<std::string> splitLines(const std::string& text) {
    std::string unified;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        unified += text[i];
    }
    while (!unified.empty() && unified.back() == '\n') unified.pop_back();
    std::vector<std::string> lines;
    // Without this an empty text would come out of the loop as one empty line, and a program that
    // prints nothing would differ from an empty expected file by a line.
    if (unified.empty()) return lines;
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = unified.find('\n', pos);
        lines.push_back(unified.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Splits at runs of blanks, line ends included. Blanks at the end leave start equal to i, and the
// test below keeps that from adding an empty word.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// What a test expects: the file's lines, without kel's banner line and end
// banner when a run of kel wrote it.
std::vector<std::string> expectedLines(const std::string& text) {
    // Example: "---------", "5", "", "End of program" becomes just "5". The end banner is taken
    // off only together with the empty line before it, so an expected output that merely ends in
    // those words keeps them.
    std::vector<std::string> lines = splitLines(text);
    if (!lines.empty() && lines.front() == "---------") lines.erase(lines.begin());
    if (lines.size() >= 2 && lines.back() == "End of program" && lines[lines.size() - 2].empty()) {
        lines.resize(lines.size() - 2);
    }
    return lines;
}

// Names in the order a person numbers them: "2" before "10".
bool naturalLess(const std::string& a, const std::string& b) {
    // Walks both names together, comparing runs of digits by value and other bytes one by one. For
    // "test2" and "test10" the letters agree, then the runs "2" and "10" decide.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string na = a.substr(i, ei - i);
            std::string nb = b.substr(j, ej - j);
            // With leading zeros gone, the longer run is the larger number, and runs of equal
            // length compare as text. No conversion takes place, so a run of digits of any length
            // cannot overflow. A run of zeros alone becomes empty, since min() turns "not found"
            // into the run's size.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // Reached when one name has run out with no difference found: the name with less left comes
    // first. "1" and "01" both end here with nothing left, so neither is less.
    return a.size() - i < b.size() - j;
}

// tolower takes the value of an unsigned char. Without the cast, a byte of a Cyrillic name could
// arrive as a negative number, for which the call is undefined.
std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A number as a program prints one: digits with an optional point and
// exponent; false for any other word.
bool readNumber(const std::string& word, double& value) {
    // The form is checked by hand because strtod alone would also take "inf", "nan", "0x10" or the
    // front part of a longer word. "5." and ".5" pass, while "." and "1e" do not. value is written
    // only on success.
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++digits;
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so one on either side is enough.
    if (digits == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    if (i != word.size()) return false;
    value = std::strtod(word.c_str(), nullptr);
    return true;
}

// ---------------------------------------------------------------- compare

enum class CompareMode { Exact, IgnoreSpace, Tokens, LastWord };

struct Compare {
    CompareMode mode = CompareMode::Exact;
    // A tolerance of 0 is a real setting that differs from none: it makes "0.50" and "0.5" equal,
    // while with a negative one words must match byte for byte.
    double tolerance = -1;  // none when negative
};

bool parseCompareMode(std::string_view word, CompareMode& mode) {
    if (word == "exact") mode = CompareMode::Exact;
    else if (word == "ignore-space") mode = CompareMode::IgnoreSpace;
    else if (word == "tokens") mode = CompareMode::Tokens;
    else if (word == "last-word") mode = CompareMode::LastWord;
    else return false;
    return true;
}

// The finite test is for a number such as 1e999, which has the right form but overflows to
// infinity. value may have been written even when the result is false, so callers must not go on
// with it.
bool parseTolerance(const std::string& text, double& value) {
    return readNumber(text, value) && value >= 0 && std::isfinite(value);
}

// Each run of spaces and tabs becomes one space and the end is trimmed, but a run at the front
// leaves its one space: "\t 5  6 " becomes " 5 6", which still differs from "5 6".
std::string collapseBlanks(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (out.empty() || out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Words differing as text can be equal only as two numbers within the tolerance, taken as a
// distance or as a share of the expected number. With 0.01, 1005 passes for 1000: the distance 5
// is over 0.01 but within 0.01 * 1000 = 10. For an expected 0 the share is nothing, so the
// distance alone counts.
bool sameWord(const std::string& got, const std::string& expected, double tolerance) {
    if (got == expected) return true;
    double a = 0;
    double b = 0;
    if (tolerance < 0 || !readNumber(got, a) || !readNumber(expected, b)) return false;
    const double difference = std::fabs(a - b);
    return difference <= tolerance || difference <= tolerance * std::fabs(b);
}

// With a tolerance set, a line that differs is compared word by word, so the spacing inside it
// stops mattering even in the exact mode. Words that are not numbers must still match as text.
bool sameLine(const std::string& got, const std::string& expected, double tolerance) {
    if (got == expected) return true;
    if (tolerance < 0) return false;
    const std::vector<std::string> a = wordsOf(got);
    const std::vector<std::string> b = wordsOf(expected);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameWord(a[i], b[i], tolerance)) return false;
    }
    return true;
}

// The units compared in order: lines, or words. Empty when they agree,
// otherwise where the first difference is and what it is.
std::string firstDifference(std::vector<std::string> got, std::vector<std::string> expected, const Compare& compare) {
    // Both lists are taken by value because the modes below rewrite them into the units to
    // compare. After that a single loop serves all four modes.
    std::string unit = "строка";
    std::string missing = "нет строки";
    std::string extra = "лишняя строка";
    switch (compare.mode) {
        case CompareMode::Exact: break;
        case CompareMode::IgnoreSpace:
            for (std::vector<std::string>* lines : {&got, &expected}) {
                // Lines of blanks alone become empty only here, after splitLines has already
                // dropped the empty ones at the end, so the end has to be trimmed once more.
                for (std::string& line : *lines) line = collapseBlanks(line);
                while (!lines->empty() && lines->back().empty()) lines->pop_back();
            }
            break;
        case CompareMode::Tokens:
            for (std::vector<std::string>* lines : {&got, &expected}) {
                // The words of all lines go into one list, so where the lines break no longer
                // matters: "1 2" then "3" equals "1" then "2 3".
                std::vector<std::string> words;
                for (const std::string& line : *lines) {
                    for (std::string& w : wordsOf(line)) words.push_back(std::move(w));
                }
                *lines = std::move(words);
            }
            unit = "слово";
            missing = "нет слова";
            extra = "лишнее слово";
            break;
        case CompareMode::LastWord:
            for (std::vector<std::string>* lines : {&got, &expected}) {
                // A line without words adds nothing, so the number in the message counts the lines
                // that have words and not the lines of the file.
                std::vector<std::string> last;
                for (const std::string& line : *lines) {
                    std::vector<std::string> words = wordsOf(line);
                    if (!words.empty()) last.push_back(words.back());
                }
                *lines = std::move(last);
            }
            break;
    }
    // In these two modes a unit is already a single word and needs no splitting.
    const bool words = compare.mode == CompareMode::Tokens || compare.mode == CompareMode::LastWord;
    std::size_t n = std::max(got.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string where = unit + " " + std::to_string(i + 1) + ": ";
        if (i >= got.size()) return where + missing + " \"" + cutShown(expected[i]) + "\"";
        if (i >= expected.size()) return where + extra + " \"" + cutShown(got[i]) + "\"";
        const bool same = words ? sameWord(got[i], expected[i], compare.tolerance)
                                : sameLine(got[i], expected[i], compare.tolerance);
        if (!same) return where + "ожидалось \"" + cutShown(expected[i]) + "\", получено \"" + cutShown(got[i]) + "\"";
    }
    // check() takes the empty string as the right verdict, so any new kind of difference must
    // return some text.
    return "";
}

// ---------------------------------------------------------------- tasks

struct Test {
    // Holds the prefix too, as in "secret/5", and that is how a weight line of the task file must
    // name the test.
    std::string name;
    fs::path input;     // NAME.in
    fs::path expected;  // NAME.out or NAME.ans
    // 0 is allowed: such a test is still run and still counts towards the exit status, but adds
    // nothing to the score.
    double weight = 1;
};

struct Task {
    std::string name;
    fs::path folder;
    std::vector<Test> tests;
    Compare compare;
    // The sum of the tests' weights, which readTask works out last. Scores are divided by it.
    double totalWeight = 0;
};

// kel-check writes in the locale's encoding as kel does: UTF-8 as it is,
// otherwise code page 866. Its lines on standard error go through kel's
// console, which knows the locale.
kel::Console console;

// Bytes in `encoding` on standard output, through the platform's device (a
// Windows console gets them as wide characters, a pipe or file as they are).
void writeOut(const std::string& bytes, kel::Encoding encoding) {
    // The device is told the encoding through the console, so it must be set before each write. It
    // stays set afterwards.
    console.outEncoding = encoding;
    kel::deviceWrite(console, bytes.data(), bytes.size());
}

// Takes UTF-8, like the texts in these sources, and converts it when the locale is not UTF-8. The
// CSV goes straight to writeOut, since its bytes must not depend on the locale.
void say(const std::string& utf8) {
    const bool asUtf8 = console.localeEncoding == kel::Encoding::Utf8;
    writeOut(asUtf8 ? utf8 : cp866Of(utf8), console.localeEncoding);
}

void warn(const std::string& utf8) { kel::writeDiagnostic(console, cp866Of("kel-check: " + utf8)); }

[[noreturn]] void finish(int status) { kel::endProcess(console, status); }

// For a command line that cannot be followed: the problem, a pointer to the help, and the status
// kept for bad command lines. Neither this nor cannotRun returns, and callers rely on that by
// using values afterwards without another test.
[[noreturn]] void refuse(const std::string& problem) {
    warn(problem);
    kel::writeDiagnostic(console, "Справка: kel-check --help"_cp866);
    kel::endProcess(console, kel::kExitBadCommandLine);
}

// For a command line that was understood but cannot be carried out, so the pointer to the help is
// left out.
[[noreturn]] void cannotRun(const std::string& problem) {
    warn(problem);
    kel::endProcess(console, kExitCannotRun);
}

// A folder that is missing or cannot be opened gives an empty list, which lets callers ask for
// data/sample without checking that it exists. The sorting here also sets the order of tests,
// tasks and rows in the tables.
std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) found.push_back(entry.path());
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return naturalLess(nameOf(a.filename()), nameOf(b.filename())); });
    return found;
}

// The error code form turns a missing or unreachable path into false where the plain call could
// throw. isFile does the same.
bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Looks for inputs alone, not for their expected outputs, so a folder can pass as a task and still
// end up without tests. checkMain drops such tasks.
bool holdsInputs(const fs::path& folder) {
    for (const fs::path& p : entries(folder)) {
        if (p.extension() == ".in") return true;
    }
    return false;
}

bool isTaskFolder(const fs::path& folder) {
    return holdsInputs(folder) || holdsInputs(folder / "data" / "sample") || holdsInputs(folder / "data" / "secret");
}

// The tests of one folder: NAME.in with NAME.out or NAME.ans; `prefix`
// goes before the names (sample/, secret/). A test without its expected
// output is named on standard error and left out.
void addTests(const fs::path& folder, const std::string& prefix, std::vector<Test>& tests) {
    for (const fs::path& p : entries(folder)) {
        if (p.extension() != ".in") continue;
        fs::path base = p;
        base.replace_extension();
        const std::string name = prefix + nameOf(base.filename());
        // The ending is appended to the bare name, not put in with replace_extension, because a
        // name may hold a point of its own: "1.a.in" has the base "1.a" and needs "1.a.out", where
        // a replacement would give "1.out". When both files exist, .out is taken over .ans.
        fs::path expected = fs::path(base) += ".out";
        if (!isFile(expected)) expected = fs::path(base) += ".ans";
        if (!isFile(expected)) {
            warn("у теста " + nameOf(p) + " нет файла " + nameOf(base.filename()) + ".out, тест не считается");
            continue;
        }
        tests.push_back({name, p, expected, 1});
    }
}

// The task's own file: how it compares and what its tests weigh, lines of
// "key = value" ("#" begins a comment).
void readTaskFile(Task& task) {
    // Runs after the tests are collected, since a weight line looks its test up by name. No such
    // file leaves the defaults, and a line that is not understood stops the whole check rather
    // than being skipped.
    const fs::path path = task.folder / kTaskFile;
    if (!isFile(path)) return;
    const std::vector<std::string> lines = splitLines(readText(path));
    // splitLines keeps empty lines in the middle, so n + 1 is the line's number in the file.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Without a "#" find gives npos, and substr then takes the whole line.
        std::string line = lines[n].substr(0, lines[n].find('#'));
        if (wordsOf(line).empty()) continue;
        const std::size_t equals = line.find('=');
        const std::vector<std::string> key = wordsOf(line.substr(0, equals));
        // The missing "=" is tested on its own because npos + 1 wraps round to 0, which would make
        // the whole line its own value.
        const std::vector<std::string> value = equals == std::string::npos ? std::vector<std::string>{}
                                                                           : wordsOf(line.substr(equals + 1));
        // A value is exactly one word. "weight 5 = 3" gives the key words "weight" and "5" and the
        // value "3", and the number of key words then picks the branch.
        bool good = value.size() == 1 && !key.empty();
        if (good && key.size() == 1 && key[0] == "compare") {
            good = parseCompareMode(value[0], task.compare.mode);
        } else if (good && key.size() == 1 && key[0] == "tolerance") {
            good = parseTolerance(value[0], task.compare.tolerance);
        } else if (good && key.size() == 2 && key[0] == "weight") {
            double weight = 0;
            good = readNumber(value[0], weight) && weight >= 0;
            auto test = std::find_if(task.tests.begin(), task.tests.end(), [&](const Test& t) { return t.name == key[1]; });
            // A name that matches no test ends the run here, so below a good line has a test to
            // write to.
            if (good && test == task.tests.end()) {
                cannotRun(nameOf(path) + ", строка " + std::to_string(n + 1) + ": нет теста " + key[1]);
            }
            if (good) test->weight = weight;
        } else {
            good = false;
        }
        // Quotes the line as it stands in the file, comment included, not the part that was
        // parsed.
        if (!good) cannotRun(nameOf(path) + ", строка " + std::to_string(n + 1) + ": непонятно \"" + lines[n] + "\"");
    }
}

Task readTask(const fs::path& folder, std::string name) {
    Task task;
    task.name = std::move(name);
    task.folder = folder;
    // The order matters: tests first, then the task file that weighs them, then the sum of the
    // weights. The first three calls also set the order of the columns, with the folder's own
    // tests before sample/ and secret/.
    addTests(folder, "", task.tests);
    addTests(folder / "data" / "sample", "sample/", task.tests);
    addTests(folder / "data" / "secret", "secret/", task.tests);
    readTaskFile(task);
    for (const Test& t : task.tests) task.totalWeight += t.weight;
    return task;
}

// ---------------------------------------------------------------- programs

// A row of the table: a program, or a student with a program per task.
struct Row {
    std::string name;
    // Has one entry for each task, in the order of the tasks. checkMain computes places from this,
    // so a row must not be made shorter or longer.
    std::vector<std::string> programs;  // per task; empty when there is none
};

// Looks at the folder itself and not below it. The ending is compared in lower case, so "SUM.KEL"
// is found as well.
std::vector<fs::path> programsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::path& p : entries(folder)) {
        if (isFile(p) && lowerAscii(nameOf(p.extension())) == ".kel") found.push_back(p);
    }
    return found;
}

// A student's program for a task: TASK.kel, or the only program there is.
std::string programFor(const fs::path& student, const Task& task, std::size_t taskCount) {
    // The task's name is matched against the file's name without its ending, letter case aside. Of
    // several matches, the first in natural order is taken.
    const std::vector<fs::path> found = programsIn(student);
    for (const fs::path& p : found) {
        if (lowerAscii(nameOf(p.stem())) == lowerAscii(task.name)) return nameOf(p);
    }
    // The lone program is taken whatever its name, but only when there is a single task. With
    // several it could not be told which one it answers, so it has to be named after its task.
    if (taskCount == 1 && found.size() == 1) return nameOf(found.front());
    return "";
}

bool holdsStudents(const fs::path& folder) {
    for (const fs::path& p : entries(folder)) {
        if (isDirectory(p) && !programsIn(p).empty()) return true;
    }
    return false;
}

void addRows(const std::string& operand, const std::vector<Task>& tasks, std::vector<Row>& rows) {
    // A path that is not a folder is taken as a program even when nothing is there, and checkMain
    // then reports it by name. With several tasks the program goes to the task it is named after:
    // sum.kel with the tasks "sum" and "max" gets the entries "sum.kel" and "".
    const fs::path path = pathOf(operand);
    if (!isDirectory(path)) {
        Row row{operand, std::vector<std::string>(tasks.size())};
        if (tasks.size() == 1) {
            row.programs[0] = operand;
        } else {
            for (std::size_t t = 0; t < tasks.size(); ++t) {
                if (lowerAscii(nameOf(path.stem())) == lowerAscii(tasks[t].name)) row.programs[t] = operand;
            }
        }
        rows.push_back(row);
        return;
    }
    auto student = [&](const fs::path& folder) {
        Row row{nameOf(folder.filename()), {}};
        for (const Task& task : tasks) row.programs.push_back(programFor(folder, task, tasks.size()));
        rows.push_back(row);
    };
    // One subfolder with a program in it makes this a folder of students, and programs lying
    // beside the subfolders are then not looked at. A student whose folder has no program still
    // gets a row, so that the gap shows in the table.
    if (holdsStudents(path)) {
        for (const fs::path& p : entries(path)) {
            if (isDirectory(p)) student(p);
        }
    } else if (tasks.size() == 1) {
        // The single entry in programs fits because there is one task on this path.
        for (const fs::path& p : programsIn(path)) rows.push_back({nameOf(p), {nameOf(p)}});
    } else {
        // With several tasks, a folder of programs without student folders is one student's work,
        // so it makes one row and not a row per program.
        student(path);
    }
}

// ---------------------------------------------------------------- runs

enum class Verdict { Right, Wrong, Error, LineLimit, TimeLimit, OutputLimit, MemoryLimit, NoProgram, Failure };

struct Outcome {
    // Failure is the starting value, so a run that no case in check() recognises counts as a
    // failure with no further step.
    Verdict verdict = Verdict::Failure;
    std::string detail;  // the difference, the error line, the failure
    // Stays 0 when the child reported an error but its last line did not name the place.
    std::uint32_t errorLine = 0;
    double seconds = 0;
    std::string received;  // what the program wrote, for the report
};

// Filled before the workers start and only read by them. The time and output limits appear twice:
// in limitArgs for kel-halt, and as numbers for the bounds kel-check itself puts on the child.
struct Settings {
    std::string kelHalt;
    std::vector<std::string> limitArgs;
    std::uint64_t timeLimitMs = kDefaultTimeMs;
    std::uint64_t maxOutput = kDefaultMaxOutput;
    // Set only when a report is asked for, so that otherwise the outputs of all runs are not kept
    // in memory until the end.
    bool keepReceived = false;
};

// Why a program cannot be read, or nothing.
std::string programProblem(const std::string& program) {
    // Opens the file as well, since one may exist and still refuse to be read. checkMain asks this
    // twice: to warn, and to decide which runs to skip.
    const fs::path path = pathOf(program);
    std::error_code error;
    if (!fs::exists(path, error)) return "нет файла программы " + program;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "не читается файл программы " + program;
    return "";
}

// One program on one test: the input is put into UTF-8, kel-halt runs, and its exit status picks
// the verdict, with the outputs compared only on status 0. Workers call this at the same time,
// which works because it changes nothing shared and returns its result by value.
Outcome check(const Settings& settings, const std::string& program, const Task& task, const Test& test) {
    Outcome outcome;
    // The console is UTF-8 (--encoding utf8), so the input is given as UTF-8.
    std::string inputPath = nameOf(test.input);
    std::string input;
    readWhole(test.input, input);
    const std::string inputUtf8 = textOf(input);
    std::string temporary;
    // The test's own file is passed when it already is UTF-8 without a mark. It is also what the
    // program gets when the temporary file cannot be written.
    if (inputUtf8 != input && kel::writeTemporaryFile(inputUtf8, temporary)) inputPath = temporary;
    std::vector<std::string> args = {"--no-hints", "--encoding", "utf8"};
    args.insert(args.end(), settings.limitArgs.begin(), settings.limitArgs.end());
    // Ends the options, so that a program whose name begins with "-" is not taken for one.
    args.push_back("--");
    args.push_back(program);
    // kel-halt keeps its own limits; the guard is for a child that cannot
    // notice them (stopped, or the machine overloaded).
    kel::ChildRun child = kel::runChild(settings.kelHalt, args, inputPath, settings.maxOutput + 4096, 4096,
                                        settings.timeLimitMs + 10000);
    outcome.seconds = child.seconds;
    // Done before the early returns below, so that none of them leaves the file behind.
    if (!temporary.empty()) kel::removeFile(temporary);

    const std::string out = shownUtf8(child.out);
    std::vector<std::string> got = splitLines(out);
    // expectedLines drops the matching line from the expected side, so both lists begin with the
    // program's own output.
    if (!got.empty()) got.erase(got.begin());  // kel-halt's banner line
    if (settings.keepReceived) {
        // The banner is cut from the raw text as well, which keeps the program's line ends and
        // trailing blank lines for the report. Output without a line end is the banner at most, so
        // nothing was received.
        const std::size_t banner = out.find('\n');
        outcome.received = banner == std::string::npos ? "" : out.substr(banner + 1);
    }
    // These two come before the status, since a child that never started or was stopped from
    // outside has no exit status of its own to go by. Here the verdict is already Failure and only
    // the reason is added.
    if (child.cannotStart) {
        outcome.detail = "kel-halt не запустился";
        return outcome;
    }
    if (child.endedByGuard) {
        outcome.verdict = Verdict::TimeLimit;
        return outcome;
    }
    switch (child.status) {
        case 0:
            // An empty difference is the sign of agreement. A program that printed the right
            // answer and then stopped with an error never gets here: its status is not 0.
            outcome.detail = firstDifference(got, expectedLines(readText(test.expected)), task.compare);
            outcome.verdict = outcome.detail.empty() ? Verdict::Right : Verdict::Wrong;
            break;
        case 1: {
            outcome.verdict = Verdict::Error;
            const std::string prefix = "Ошибка в строке ";
            // The error message is looked for in the last line of the output. rfind takes its last
            // occurrence there, in case the program printed something on the same line first.
            const std::string last = got.empty() ? "" : got.back();
            std::size_t at = last.rfind(prefix);
            if (at != std::string::npos) {
                // strtoul stops at the first character that is no digit, so from "Ошибка в строке
                // 12: ..." it reads 12. The text after the next ": " becomes the detail.
                outcome.errorLine = static_cast<std::uint32_t>(std::strtoul(last.c_str() + at + prefix.size(), nullptr, 10));
                std::size_t colon = last.find(": ", at);
                if (colon != std::string::npos) outcome.detail = cutShown(last.substr(colon + 2));
            }
            break;
        }
        case kel::kExitLineLimit: outcome.verdict = Verdict::LineLimit; break;
        case kel::kExitTimeLimit: outcome.verdict = Verdict::TimeLimit; break;
        case kel::kExitOutputLimit: outcome.verdict = Verdict::OutputLimit; break;
        case kel::kExitMemoryLimit: outcome.verdict = Verdict::MemoryLimit; break;
        // Any other status leaves the verdict at Failure. The number and the start of what the
        // child wrote to standard error are all there is to explain it.
        default: {
            std::string err = shownUtf8(child.err);
            while (!err.empty() && err.back() == '\n') err.pop_back();
            outcome.detail = "код " + std::to_string(child.status) + (err.empty() ? "" : ": " + cutShown(err));
            break;
        }
    }
    return outcome;
}

// ---------------------------------------------------------------- report

std::string numberText(double value, bool comma) {
    // Two decimals, then the zeros and a bare point removed: 2.5 gives "2.50" and then "2.5", 10
    // gives "10.00" and then "10". The point is always there to stop the zeros, so the zero of 10
    // itself is kept.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (comma) std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// Unlike numberText this keeps both decimals, so the times in a column have the same form.
std::string secondsText(double seconds, bool comma = false) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    std::string s = text;
    if (comma) std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// The long form, used in the table of one program, in both CSVs and in the report. Since it can
// hold text a program printed, the callers that write CSV or HTML quote or escape it.
std::string verdictText(const Outcome& o, const Settings& settings) {
    switch (o.verdict) {
        case Verdict::Right: return "верно";
        case Verdict::Wrong: return "неверно: " + o.detail;
        case Verdict::Error:
            return "ошибка в строке " + std::to_string(o.errorLine) + (o.detail.empty() ? "" : ": " + o.detail);
        case Verdict::LineLimit: return "превышен лимит строк";
        case Verdict::TimeLimit: {
            char seconds[32];
            // %g leaves out needless zeros: 2000 ms is shown as 2 and 1500 ms as 1.5.
            std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(settings.timeLimitMs) / 1000);
            return std::string("превышен лимит времени (") + seconds + " с)";
        }
        case Verdict::OutputLimit: return "превышен лимит вывода";
        case Verdict::MemoryLimit: return "превышен лимит памяти";
        case Verdict::NoProgram: return "нет программы";
        case Verdict::Failure: return "сбой: " + o.detail;
    }
    return "";
}

// The short form in the table of several programs.
std::string verdictMark(const Outcome& o) {
    switch (o.verdict) {
        case Verdict::Right: return "+";
        case Verdict::Wrong: return "-";
        case Verdict::Error: return "E" + std::to_string(o.errorLine);
        case Verdict::LineLimit: return "L";
        case Verdict::TimeLimit: return "T";
        case Verdict::OutputLimit: return "O";
        case Verdict::MemoryLimit: return "M";
        case Verdict::NoProgram: return "н";
        case Verdict::Failure: return "!";
    }
    return "";
}

// These names are the classes in the style sheet of reportOf, and a new one needs a rule there.
// The four limits share one colour through the default.
const char* verdictClass(Verdict v) {
    switch (v) {
        case Verdict::Right: return "ok";
        case Verdict::Wrong: return "wrong";
        case Verdict::Error: return "error";
        case Verdict::NoProgram: return "none";
        case Verdict::Failure: return "fail";
        default: return "limit";
    }
}

// A CSV field: quoted when it holds the separator, a quote or a line end.
std::string csvField(const std::string& text, char separator) {
    // A quote inside the field is doubled: with ";" as the separator, a;"b" becomes "a;""b""".
    // Only the separator in use forces quoting, so a decimal comma stays bare in the ";" form.
    if (text.find_first_of(std::string(1, separator) + "\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Text for the page: the five characters HTML gives a meaning escaped, and
// bytes that are no UTF-8 shown as U+FFFD, so that nothing a program writes
// can become markup.
std::string html(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte's high bits give the sequence's length: 110 means 2 bytes, 1110 means 3,
        // 11110 means 4. A stray continuation byte fits none of them and gets 0, which counts as
        // invalid.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += "\xEF\xBF\xBD";
            // Steps over one byte, not the length it claimed, so a good character right after a
            // broken sequence is still read.
            ++i;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters other than the line end and the tab have no place in a page,
                // so they are shown by the same replacement sign.
                if (c < 0x20 && c != '\n' && c != '\t') {
                    out += "\xEF\xBF\xBD";
                } else {
                    out.append(text, i, length);
                }
        }
        i += length;
    }
    return out;
}

std::string cutForReport(const std::string& text) {
    if (text.size() <= kReportTextMax) return text;
    // text[end] is the first byte left out. If it continues a character, end moves back to that
    // character's first byte, so the whole character is dropped: a two-byte letter starting at
    // byte 16383 moves the cut from 16384 to 16383.
    std::size_t end = kReportTextMax;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "\n...";
}

// A view of the results for the writers below. It holds references to checkMain's locals and
// copies nothing, so it must not outlive them.
struct Table {
    const std::vector<Task>& tasks;
    const std::vector<Row>& rows;
    const std::vector<std::size_t>& firstOfTask;  // index of a task's first test among a row's
    const std::vector<Outcome>& outcomes;
    std::size_t testsPerRow;
    const Settings& settings;

    const Outcome& at(std::size_t row, std::size_t task, std::size_t test) const {
        // Outcomes lie in one list, row after row. With tasks of 3 and 2 tests a row takes 5
        // places and the tasks start at 0 and 3, so test 1 of task 1 in row 1 is at 5 + 3 + 1 = 9.
        return outcomes[row * testsPerRow + firstOfTask[task] + test];
    }
    std::size_t right(std::size_t row, std::size_t task) const {
        std::size_t n = 0;
        for (std::size_t t = 0; t < tasks[task].tests.size(); ++t) n += at(row, task, t).verdict == Verdict::Right;
        return n;
    }
    std::size_t rightAll(std::size_t row) const {
        std::size_t n = 0;
        for (std::size_t k = 0; k < tasks.size(); ++k) n += right(row, k);
        return n;
    }
    // Share of the task's weight the row earned, 0..1.
    double score(std::size_t row, std::size_t task) const {
        // With weights 1, 1 and 3 and the second test failed, the score is 4 / 5 = 0.8. A task
        // whose weights are all 0 scores 0 and is not divided by.
        double earned = 0;
        for (std::size_t t = 0; t < tasks[task].tests.size(); ++t) {
            if (at(row, task, t).verdict == Verdict::Right) earned += tasks[task].tests[t].weight;
        }
        return tasks[task].totalWeight > 0 ? earned / tasks[task].totalWeight : 0;
    }
    double points(std::size_t row, std::size_t task) const { return score(row, task) * tasks[task].totalWeight; }
    // The row's score in per cent: every task counts the same.
    double percent(std::size_t row) const {
        // Averages the tasks' shares whatever their weights: a full task and a half-solved one
        // give 100 * 1.5 / 2 = 75.
        double sum = 0;
        for (std::size_t k = 0; k < tasks.size(); ++k) sum += score(row, k);
        return tasks.empty() ? 0 : 100 * sum / static_cast<double>(tasks.size());
    }
    double slowest(std::size_t row) const {
        double s = 0;
        // A test that was not run for lack of a program has 0 seconds and so does not change the
        // maximum.
        for (std::size_t i = 0; i < testsPerRow; ++i) s = std::max(s, outcomes[row * testsPerRow + i].seconds);
        return s;
    }
    bool weighted() const {
        for (const Task& task : tasks) {
            for (const Test& t : task.tests) {
                if (t.weight != 1) return true;
            }
        }
        return false;
    }
    std::string taskCell(std::size_t row, std::size_t task) const {
        if (rows[row].programs[task].empty()) return "н";
        return std::to_string(right(row, task)) + "/" + std::to_string(tasks[task].tests.size());
    }
};

// Rounded to a whole number, so 99.6 is shown as 100%. The count of right tests beside it tells
// whether all of them passed.
std::string percentText(double percent) { return std::to_string(static_cast<long>(std::lround(percent))) + "%"; }

// Reads row 0 and task 0 only, so it is for a table with one of each. The first pass measures the
// two text columns, the second writes the lines.
std::string textOfOneProgram(const Table& table) {
    const Task& task = table.tasks[0];
    std::size_t nameWidth = characters("тест");
    std::size_t verdictWidth = characters("результат");
    for (std::size_t t = 0; t < task.tests.size(); ++t) {
        nameWidth = std::max(nameWidth, characters(task.tests[t].name));
        verdictWidth = std::max(verdictWidth, characters(verdictText(table.at(0, 0, t), table.settings)));
    }
    std::string out = padded("тест", nameWidth) + "  " + padded("результат", verdictWidth) + "  время\n";
    for (std::size_t t = 0; t < task.tests.size(); ++t) {
        const Outcome& o = table.at(0, 0, t);
        out += padded(task.tests[t].name, nameWidth) + "  " + padded(verdictText(o, table.settings), verdictWidth) + "  " +
               secondsText(o.seconds) + " с\n";
    }
    out += "Итого: верно " + std::to_string(table.right(0, 0)) + " из " + std::to_string(task.tests.size());
    // With all weights at 1 the points would repeat the count of right tests, so they are left
    // out.
    if (table.weighted()) {
        out += ", баллы " + numberText(table.points(0, 0), false) + " из " + numberText(task.totalWeight, false);
    }
    return out + "\n";
}

std::string textOfMany(const Table& table) {
    // With several tasks a column is a task and its cell a count such as 3/5. With one task a
    // column is a test and its cell a mark. The header and the lines branch on the same flag,
    // which keeps their numbers of cells equal.
    const bool byTask = table.tasks.size() > 1;
    std::vector<std::string> header = {"программа"};
    std::vector<std::vector<std::string>> cells;
    if (byTask) {
        for (const Task& task : table.tasks) header.push_back(task.name);
    } else {
        for (const Test& t : table.tasks[0].tests) header.push_back(t.name);
    }
    header.insert(header.end(), {"верно", "баллы", "время"});
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::vector<std::string> line = {table.rows[r].name};
        if (byTask) {
            for (std::size_t k = 0; k < table.tasks.size(); ++k) line.push_back(table.taskCell(r, k));
        } else {
            for (std::size_t t = 0; t < table.tasks[0].tests.size(); ++t) line.push_back(verdictMark(table.at(r, 0, t)));
        }
        line.push_back(std::to_string(table.rightAll(r)) + " из " + std::to_string(table.testsPerRow));
        line.push_back(percentText(table.percent(r)));
        line.push_back(secondsText(table.slowest(r)) + " с");
        cells.push_back(line);
    }
    // Each column is as wide as its widest cell, header included, measured in characters. This
    // needs all the cells built first, hence the list of lines.
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = characters(header[c]);
        for (const auto& line : cells) widths[c] = std::max(widths[c], characters(line[c]));
    }
    auto render = [&](const std::vector<std::string>& line) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            // The last column is not padded, which keeps spaces off the ends of the lines.
            out += c + 1 == line.size() ? line[c] : padded(line[c], widths[c]) + "  ";
        }
        return out + "\n";
    };
    std::string out = render(header);
    for (const auto& line : cells) out += render(line);
    if (byTask) {
        out += "N/M - верно N тестов задачи из M, н - нет программы; баллы - доля от всех задач,\n"
               "время - самый долгий тест\n";
    } else {
        out += "+ верно, - неверно, EN ошибка в строке N, T лимит времени, L лимит строк,\n"
               "O лимит вывода, M лимит памяти, н нет программы, ! сбой; время - самый долгий тест\n";
    }
    return out;
}

// The name of a test in a column: with its task's when there are several.
std::string columnName(const Table& table, std::size_t task, std::size_t test) {
    const std::string& name = table.tasks[task].tests[test].name;
    return table.tasks.size() > 1 ? table.tasks[task].name + "/" + name : name;
}

// The CSV for a spreadsheet in a Russian locale: a byte order mark, ";",
// decimal commas, CR LF; each test's verdict and time, then the count, the
// points, the weight and the per cent.
std::string csvOf(const Table& table) {
    auto field = [](const std::string& text) { return csvField(text, ';'); };
    const std::vector<Task>& tasks = table.tasks;
    std::string out = "\xEF\xBB\xBF";
    // One program on one task is written a test per line. All other tables are written a row per
    // line, with two columns for each test.
    if (table.rows.size() == 1 && tasks.size() == 1) {
        out += "тест;результат;время;вес\r\n";
        for (std::size_t t = 0; t < tasks[0].tests.size(); ++t) {
            const Outcome& o = table.at(0, 0, t);
            out += field(tasks[0].tests[t].name) + ";" + field(verdictText(o, table.settings)) + ";" +
                   secondsText(o.seconds, true) + ";" + numberText(tasks[0].tests[t].weight, true) + "\r\n";
        }
        return out;
    }
    out += "программа";
    for (std::size_t k = 0; k < tasks.size(); ++k) {
        for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) {
            out += ";" + field(columnName(table, k, t)) + ";" + field(columnName(table, k, t) + ", с");
        }
    }
    out += ";верно;всего;баллы;из;%\r\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += field(table.rows[r].name);
        // Points are summed over the tasks by weight, while the per cent averages the tasks'
        // shares, so the two need not agree: 1 of 1 in one task and 0 of 3 in another give 1 point
        // of 4 but 50 per cent.
        double points = 0;
        double total = 0;
        for (std::size_t k = 0; k < tasks.size(); ++k) {
            points += table.points(r, k);
            total += tasks[k].totalWeight;
            for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) {
                const Outcome& o = table.at(r, k, t);
                out += ";" + field(verdictText(o, table.settings)) + ";" + secondsText(o.seconds, true);
            }
        }
        out += ";" + std::to_string(table.rightAll(r)) + ";" + std::to_string(table.testsPerRow) + ";" +
               numberText(points, true) + ";" + numberText(total, true) + ";" + numberText(table.percent(r), true) +
               "\r\n";
    }
    return out;
}

// The plain CSV, the form kel-check has always written for scripts: ",",
// points, LF, no byte order mark; for one program its tests' verdicts and
// times, for several a verdict a test and the count.
std::string plainCsvOf(const Table& table) {
    auto field = [](const std::string& text) { return csvField(text, ','); };
    std::string out;
    if (table.rows.size() == 1 && table.tasks.size() == 1) {
        out += "тест,результат,время\n";
        for (std::size_t t = 0; t < table.tasks[0].tests.size(); ++t) {
            const Outcome& o = table.at(0, 0, t);
            char time[32];
            // Times here have three decimals and a point, unlike the two decimals and the comma of
            // the other CSV.
            std::snprintf(time, sizeof time, "%.3f", o.seconds);
            out += field(table.tasks[0].tests[t].name) + "," + field(verdictText(o, table.settings)) + "," + time + "\n";
        }
        return out;
    }
    out += "программа";
    for (std::size_t k = 0; k < table.tasks.size(); ++k) {
        for (std::size_t t = 0; t < table.tasks[k].tests.size(); ++t) out += "," + field(columnName(table, k, t));
    }
    out += ",верно,всего\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += field(table.rows[r].name);
        for (std::size_t k = 0; k < table.tasks.size(); ++k) {
            for (std::size_t t = 0; t < table.tasks[k].tests.size(); ++t) {
                out += "," + field(verdictText(table.at(r, k, t), table.settings));
            }
        }
        out += "," + std::to_string(table.rightAll(r)) + "," + std::to_string(table.testsPerRow) + "\n";
    }
    return out;
}

std::string reportOf(const Table& table) {
    const std::vector<Task>& tasks = table.tasks;
    // The styles are written into the page, so the report is one file that needs nothing beside
    // it. Names, verdicts and test texts below all pass through html() on their way in.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>kel-check: результаты</title>\n<style>\n"
        "body{font-family:sans-serif;margin:1.5em;color:#222}\n"
        "table{border-collapse:collapse;margin-bottom:1.5em}\n"
        "th,td{border:1px solid #bbb;padding:.25em .6em;text-align:center}\n"
        "td.name{text-align:left}\n"
        ".ok{background:#c8f0c8}.wrong{background:#f6c0c0}.error{background:#f8dca8}\n"
        ".limit{background:#dccbf2}.none{background:#e4e4e4}.fail{background:#f0a0a0}\n"
        "pre{background:#f6f6f6;border:1px solid #ddd;padding:.4em;max-height:20em;overflow:auto;margin:.2em 0 .8em}\n"
        "h3{margin-bottom:.3em}\n"
        "</style>\n</head>\n<body>\n<h1>kel-check: результаты</h1>\n";
    page += "<table>\n<tr><th>программа</th>";
    for (std::size_t k = 0; k < tasks.size(); ++k) {
        for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) page += "<th>" + html(columnName(table, k, t)) + "</th>";
    }
    page += "<th>верно</th><th>баллы</th><th>время</th></tr>\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        page += "<tr><td class=\"name\">" + html(table.rows[r].name) + "</td>";
        for (std::size_t k = 0; k < tasks.size(); ++k) {
            for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) {
                const Outcome& o = table.at(r, k, t);
                // The cell shows the short mark, and its title adds the full verdict and the time
                // when pointed at.
                page += std::string("<td class=\"") + verdictClass(o.verdict) + "\" title=\"" +
                        html(verdictText(o, table.settings)) + ", " + secondsText(o.seconds) + " с\">" +
                        html(verdictMark(o)) + "</td>";
            }
        }
        page += "<td>" + std::to_string(table.rightAll(r)) + " из " + std::to_string(table.testsPerRow) + "</td><td>" +
                percentText(table.percent(r)) + "</td><td>" + secondsText(table.slowest(r)) + " с</td></tr>\n";
    }
    page += "</table>\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t k = 0; k < tasks.size(); ++k) {
            // Where a row has no program for the task, repeating the tests' texts would tell
            // nothing. A program that was named but could not be read still gets its sections.
            if (table.rows[r].programs[k].empty()) continue;
            for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) {
                const Outcome& o = table.at(r, k, t);
                if (o.verdict == Verdict::Right) continue;
                const Test& test = tasks[k].tests[t];
                page += "<h3>" + html(table.rows[r].name) + ", тест " + html(columnName(table, k, t)) + ": <span class=\"" +
                        verdictClass(o.verdict) + "\">" + html(verdictText(o, table.settings)) + "</span></h3>\n";
                // The input and the expected output are read from the disk again at this point,
                // since an outcome keeps only what the program wrote.
                page += "<div>ввод</div><pre>" + html(cutForReport(readText(test.input))) + "</pre>\n";
                page += "<div>ожидалось</div><pre>" + html(cutForReport(readText(test.expected))) + "</pre>\n";
                page += "<div>получено</div><pre>" + html(cutForReport(o.received)) + "</pre>\n";
            }
        }
    }
    page += "<p>+ верно, - неверно, EN ошибка в строке N, T лимит времени, L лимит строк, O лимит вывода, "
            "M лимит памяти, н нет программы, ! сбой.</p>\n</body>\n</html>\n";
    return page;
}

struct CommandLine {
    kel::RunOptions limits;
    // Empty means not given, which lets checkMain leave the task file's own setting in place. The
    // tolerance works the same way.
    std::optional<CompareMode> mode;
    std::optional<double> tolerance;
    bool csv = false;
    bool plainCsv = false;
    std::string report;
    unsigned jobs = kel::childrenAtOnce();
    std::string testsFolder;
    std::vector<std::string> operands;
};

// The value of an option at argv[i]: after "=" or the next word.
std::string valueOf(int argc, char** argv, int& i, std::string_view name) {
    const std::string_view word = argv[i];
    // isOption has already matched, so a longer word has "=" right after the name: for "--jobs=4"
    // the name takes 6 characters and the value starts at 7. "--jobs=" gives an empty value, not
    // the next word.
    if (word.size() > name.size()) return std::string(word.substr(name.size() + 1));
    if (i + 1 >= argc) refuse("после параметра нужно значение: " + std::string(word));
    // Moves the caller's index on to the value, so that the main loop does not read it again as an
    // operand.
    return argv[++i];
}

bool isOption(std::string_view word, std::string_view name) {
    // The "=" must follow the name directly, otherwise "--testsuite" would be taken for "--tests".
    return word == name || (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=');
}

// Options anywhere before "--", GNU style.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    // The limits are filled in before any option is read, so checkMain can use these four without
    // asking whether they were given. The seed stays empty unless it is named.
    line.limits.timeLimitMs = kDefaultTimeMs;
    line.limits.maxLines = kDefaultMaxLines;
    line.limits.maxOutput = kDefaultMaxOutput;
    line.limits.maxMemoryMiB = kDefaultMaxMemoryMiB;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            // Takes all the remaining words as operands, a leading "-" included, using the same
            // index as the outer loop, which then ends.
            for (++i; i < argc; ++i) line.operands.emplace_back(argv[i]);
            break;
        }
        // A lone "-" and an empty word count as operands. The size is tested first, so front() is
        // not called on an empty word.
        if (word.size() < 2 || word.front() != '-') {
            line.operands.emplace_back(word);
            continue;
        }
        if (word == "-h" || word == "--help") {
            say(std::string(kHelpHead) + utf8Of(kel::referenceHelp(kel::ReferenceOf::Check)));
            finish(0);
        }
        if (word == "-V" || word == "--version") {
            say("kel-check " KEL_VERSION "\n");
            finish(0);
        }
        if (word == "--csv" || word == "--csv=plain") {
            line.csv = true;
            // Of several CSV options the last one decides the form.
            line.plainCsv = word == "--csv=plain";
        } else if (word == "--ignore-space") {
            line.mode = CompareMode::IgnoreSpace;
        } else if (word == "--tokens") {
            line.mode = CompareMode::Tokens;
        } else if (word == "--last-word") {
            line.mode = CompareMode::LastWord;
        } else if (isOption(word, "--tolerance")) {
            const std::string value = valueOf(argc, argv, i, "--tolerance");
            double tolerance = 0;
            if (!parseTolerance(value, tolerance)) refuse("плохое число у параметра: " + value);
            line.tolerance = tolerance;
        } else if (isOption(word, "--report")) {
            line.report = valueOf(argc, argv, i, "--report");
        } else if (isOption(word, "--tests")) {
            line.testsFolder = valueOf(argc, argv, i, "--tests");
        } else if (isOption(word, "--jobs")) {
            const std::string value = valueOf(argc, argv, i, "--jobs");
            std::uint64_t n = 0;
            if (!kel::parseCount(value, n) || n == 0 || n > 1024) refuse("плохое число у параметра: " + value);
            line.jobs = static_cast<unsigned>(n);
        } else {
            kel::OptionError error;
            bool bad = false;
            // A fresh set for each word, so what is filled in afterwards came from this option
            // alone and only that is copied over. The trace, encoding and hint options are known
            // to kel's parser but refused here, since check() passes its own encoding and hint
            // settings to kel-halt.
            kel::RunOptions seen;
            if (!kel::parseRunOption(argc, argv, i, seen, error, bad) || seen.trace || seen.encoding ||
                seen.hints != kel::HintMode::Auto) {
                refuse("неизвестный параметр: " + std::string(word));
            }
            // Tested after the check for an unknown option, as it concerns an option that was
            // recognised. The problem's text comes in code page 866, while the word is as it was
            // typed.
            if (bad) refuse(utf8Of(error.problem) + std::string(error.word));
            if (seen.timeLimitMs) line.limits.timeLimitMs = seen.timeLimitMs;
            if (seen.maxLines) line.limits.maxLines = seen.maxLines;
            if (seen.maxOutput) line.limits.maxOutput = seen.maxOutput;
            if (seen.maxMemoryMiB) line.limits.maxMemoryMiB = seen.maxMemoryMiB;
            if (seen.seed) line.limits.seed = seen.seed;
        }
    }
    return line;
}

}  // namespace

void kel::checkMain(int argc, char** argv) {
    // The arguments are settled and the console opened before anything is parsed, because a
    // refusal or the help text is written through that console.
    kel::useCommandLineAsTyped(argc, argv);
    kel::openStandardConsole(console);
    kel::setActiveConsole(&console);

    CommandLine line = readCommandLine(argc, argv);
    std::vector<std::string> operands = line.operands;
    if (line.testsFolder.empty()) {
        // Without --tests the form is fixed: one program, then the folder. The second operand is
        // moved to testsFolder, leaving operands with programs alone, as with --tests.
        if (operands.size() != 2) refuse("нужны программа и папка тестов");
        line.testsFolder = operands[1];
        operands.resize(1);
    } else if (operands.empty()) {
        refuse("нужна хотя бы одна программа");
    }
    const fs::path testsFolder = pathOf(line.testsFolder);
    if (!isDirectory(testsFolder)) refuse("нет папки тестов " + line.testsFolder);

    // One task, or a folder of tasks.
    std::vector<Task> tasks;
    if (isTaskFolder(testsFolder)) {
        // A path written with a slash at the end, such as tasks/sum/, has an empty last part, so
        // the name is then taken from the parent path: "sum".
        const fs::path normal = testsFolder.lexically_normal();
        tasks.push_back(readTask(testsFolder, nameOf(normal.has_filename() ? normal.filename() : normal.parent_path().filename())));
    } else {
        // Subfolders are looked at only when the folder is not a task itself. Those without inputs
        // are passed over.
        for (const fs::path& p : entries(testsFolder)) {
            if (isDirectory(p) && isTaskFolder(p)) tasks.push_back(readTask(p, nameOf(p.filename())));
        }
    }
    // From here on each task has at least one test, so testsPerRow is above 0 and can be divided
    // by.
    std::erase_if(tasks, [](const Task& t) { return t.tests.empty(); });
    if (tasks.empty()) refuse("в папке " + line.testsFolder + " нет тестов (файлов ИМЯ.in с ИМЯ.out)");
    for (Task& task : tasks) {
        if (line.mode) task.compare.mode = *line.mode;
        if (line.tolerance) task.compare.tolerance = *line.tolerance;
    }

    std::vector<Row> rows;
    for (const std::string& operand : operands) addRows(operand, tasks, rows);
    // Comes about when the operands are folders without a program in them, since an operand that
    // is no folder gives a row in any case.
    if (rows.empty()) cannotRun("нет программ в " + operands.front());
    // A program named on the command line that cannot be read is named;
    // alone, it stops the check.
    for (const Row& row : rows) {
        for (const std::string& program : row.programs) {
            if (program.empty()) continue;
            const std::string problem = programProblem(program);
            if (problem.empty()) continue;
            // With nothing else to check the run stops with status 2. Otherwise this is a warning,
            // and the program's tests are later marked as having no program.
            if (rows.size() == 1 && tasks.size() == 1) cannotRun(problem);
            warn(problem);
        }
    }

    Settings settings;
    settings.kelHalt = kel::programBeside("kel-halt");
    if (settings.kelHalt.empty()) cannotRun("не найден kel-halt");
    settings.timeLimitMs = *line.limits.timeLimitMs;
    settings.maxOutput = *line.limits.maxOutput;
    settings.keepReceived = !line.report.empty();
    char seconds[32];
    // Built from whole numbers, 1500 ms as "1.500", so that the point does not depend on the
    // locale and nothing is rounded.
    std::snprintf(seconds, sizeof seconds, "%llu.%03llu", static_cast<unsigned long long>(*line.limits.timeLimitMs / 1000),
                  static_cast<unsigned long long>(*line.limits.timeLimitMs % 1000));
    settings.limitArgs = {"--time-limit", seconds, "--max-lines", std::to_string(*line.limits.maxLines),
                          "--max-output", std::to_string(*line.limits.maxOutput),
                          "--max-memory", std::to_string(*line.limits.maxMemoryMiB)};
    // Each run gets the same seed, and without the option none is passed.
    if (line.limits.seed) settings.limitArgs.insert(settings.limitArgs.end(), {"--seed", std::to_string(*line.limits.seed)});

    // Every program on every test, as many at once as there are cores. A
    // request to end kel-check ends the children too.
    std::vector<std::size_t> firstOfTask;
    std::size_t testsPerRow = 0;
    struct Job {
        std::size_t task;
        std::size_t test;
    };
    std::vector<Job> jobsOfRow;
    for (std::size_t k = 0; k < tasks.size(); ++k) {
        // The task's start is noted before its tests are added: tasks of 3 and 2 tests give the
        // starts 0 and 3 and 5 tests per row.
        firstOfTask.push_back(testsPerRow);
        testsPerRow += tasks[k].tests.size();
        for (std::size_t t = 0; t < tasks[k].tests.size(); ++t) jobsOfRow.push_back({k, t});
    }
    // Worked out once before the workers start, one entry per row and task in the order of
    // Row::programs, so that they do not try the file again for every test.
    std::vector<char> readable;
    for (const Row& row : rows) {
        for (const std::string& program : row.programs) readable.push_back(!program.empty() && programProblem(program).empty());
    }
    kel::endChildrenWithProcess();
    const std::size_t total = rows.size() * testsPerRow;
    // Made at its full size at once: each worker writes only to the places it has drawn, and with
    // no growth nothing moves under the others, so no lock is needed.
    std::vector<Outcome> outcomes(total);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // next++ is atomic, so no two workers draw the same number, and each stops when its number
        // is past the end. A slow test therefore holds up one worker while the others go on.
        for (std::size_t i; (i = next++) < total;) {
            // With 5 tests per row, number 9 is row 1 and place 4 of the row, the last test of the
            // second task in the example of 3 and 2.
            const std::size_t r = i / testsPerRow;
            const Job job = jobsOfRow[i % testsPerRow];
            if (!readable[r * tasks.size() + job.task]) {
                outcomes[i].verdict = Verdict::NoProgram;
                continue;
            }
            outcomes[i] = check(settings, rows[r].programs[job.task], tasks[job.task], tasks[job.task].tests[job.test]);
        }
    };
    // One at a time runs here, with no thread (the page has none to give).
    std::vector<std::thread> workers;
    // Counting starts at 1 because this thread takes a share as well: 4 jobs make 3 threads. No
    // more are started than there are runs.
    for (unsigned w = 1; w < std::min<std::size_t>(line.jobs, total); ++w) workers.emplace_back(work);
    work();
    // The outcomes may be read only after this, when no worker can still be writing.
    for (std::thread& t : workers) t.join();

    bool allRight = true;
    for (const Outcome& o : outcomes) allRight = allRight && o.verdict == Verdict::Right;
    const Table table{tasks, rows, firstOfTask, outcomes, testsPerRow, settings};
    if (!line.report.empty()) {
        std::ofstream page(pathOf(line.report), std::ios::binary);
        page << reportOf(table);
        // Closed before the test, because what is still in the buffer is written only now and a
        // full disk may not show earlier. The report comes before the table, so if it fails no
        // table is printed.
        page.close();
        if (!page) cannotRun("не записывается отчёт " + line.report);
    }
    if (line.csv) {
        // The CSV is bytes for a spreadsheet, UTF-8 whatever the locale.
        writeOut(line.plainCsv ? plainCsvOf(table) : csvOf(table), kel::Encoding::Utf8);
    } else if (rows.size() == 1 && tasks.size() == 1) {
        say(textOfOneProgram(table));
    } else {
        say(textOfMany(table));
    }
    // The status follows the verdicts, not the score, so a failed test of weight 0 still gives 1.
    finish(allRight ? 0 : kExitSomeFailed);
}
