// Hints for common mistakes: on standard error with --hints (or when it is
// a terminal), never with --no-hints, and never on standard output, which
// is the same byte for byte with and without them.
#include <gtest/gtest.h>

#include "harness.h"

namespace kel::test {
namespace {

// Windows-1251 bytes of a UTF-8 text of Russian letters and ASCII.
std::string toWindows1251(const std::string& utf8) { return iconvConvert(utf8, "CP1251", "UTF-8"); }

std::string repeatLine(const std::string& line, int times) {
    std::string lines;
    for (int i = 0; i < times; ++i) lines += line + "\n";
    return lines;
}

struct HintCase {
    std::string what;
    std::string file;   // the program file's bytes
    std::string hints;  // standard error with --hints, UTF-8
    bool cp866 = false;  // the file is read as code page 866, and so is the console
};

std::vector<HintCase> hintCases() {
    const std::string longLine = "вывод(\"" + std::string(83, 'a') + "\")";  // 91 characters
    return {
        {"a blank before an operator", "x:=1\ny:=x + 1\n",
         "Подсказка: перед знаком операции стоит пробел; в выражении пробелы не ставят: x+1, а не x + 1\n"},
        {"a blank behind a string name", "s$:=\"a\"\nвывод(s$ +\"b\")\n",
         "Подсказка: перед знаком операции стоит пробел; в выражении пробелы не ставят: x+1, а не x + 1\n"},
        {"blanks around :=", "x := 5\n", "Подсказка: вокруг \":=\" пробелы не ставят: x:=5, а не x := 5\n"},
        {"a blank after :=", "x:= 5\n", "Подсказка: вокруг \":=\" пробелы не ставят: x:=5, а не x := 5\n"},
        {"a blank after a comma", "x:=1\ny:=2\nвывод(x, y)\n",
         "Подсказка: после запятой в списке пробел не ставят: вывод(x,y), а не вывод(x, y)\n"},
        {"a blank before a procedure's parenthesis", "вывод (1)\n",
         "Подсказка: между именем процедуры и скобкой пробел не ставят: вывод(x)\n"},
        {"a loop never closed", "x:=0\nпока x<3\nx:=x+1\nвывод(x)\n",
         "Подсказка: цикл \"пока\" из строки 2 не закрыт: нет \"кцикл\"\n"},
        {"blocks never closed", "цикл от i:=1 до 3\nесли i=1 то\nвывод(i)\n",
         "Подсказка: \"если\" из строки 2 не закрыто: нет \"кесли\"\n"
         "Подсказка: цикл из строки 1 не закрыт: нет \"кцикл\"\n"},
        {"a line cut at 90 characters", "x:=1\n" + longLine + "\n",
         "Подсказка: строка 2 длиннее 90 знаков: читаются только первые 90\n"},
        {"more lines cut than are named", "x:=1\n" + repeatLine(longLine, 3) + "x:=2\n" + repeatLine(longLine, 4),
         "Подсказка: строка 2 длиннее 90 знаков: читаются только первые 90\n"
         "Подсказка: строка 3 длиннее 90 знаков: читаются только первые 90\n"
         "Подсказка: строка 4 длиннее 90 знаков: читаются только первые 90\n"
         "Подсказка: строка 6 длиннее 90 знаков: читаются только первые 90\n"
         "Подсказка: строка 7 длиннее 90 знаков: читаются только первые 90\n"
         "Подсказка: всего строк длиннее 90 знаков: 7\n"},
        {"a Windows-1251 file", toWindows1251("алг привет\nвывод(\"Привет, мир\")\nкон\n"),
         "Подсказка: файл не в UTF-8 и не в кодовой странице 866: прочитан как Windows-1251\n"},
        {"a UTF-8 file with one stray byte", "алг проба\nвывод(\"Привет\xFF\")\nкон\n",
         "Подсказка: файл в UTF-8, но в строке 2 байт 0xFF не UTF-8, и весь файл прочитан в кодовой странице 866\n",
         true},
        // No hint where nothing looks wrong, whatever the encoding.
        {"a right program in UTF-8", "алг\nвывод(\"Привет, мир\")\nкон\n", ""},
        {"a right program in code page 866", withCrLf(toCp866("алг\nвывод(\"Привет, мир\")\nкон\n")), "", true},
        {"an error without a hint", "x:=1/0\n", ""},
        {"a string holding the blanks", "вывод(\"x := 5, y\"\n", ""},
    };
}

TEST(Hints, EachMistakeGetsItsHintAndStandardOutputStaysTheSame) {
    for (const HintCase& c : hintCases()) {
        const std::string path = writeTempFile("hint.kel", c.file);
        for (const std::string& binary : {kKel, kKelHalt}) {
            SCOPED_TRACE(c.what + (binary == kKel ? " (kel)" : " (kel-halt)"));
            RunResult plain = runBinary(binary, {path}, "");
            RunResult hinted = runBinary(binary, {"--hints", path}, "");
            RunResult quiet = runBinary(binary, {"--no-hints", path}, "");
            // Standard error is a pipe here: no hints unless asked for.
            EXPECT_EQ(plain.err, "");
            EXPECT_EQ(quiet.err, "");
            EXPECT_EQ(hinted.err, c.cp866 ? toCp866(c.hints) : c.hints);
            EXPECT_EQ(hinted.out, plain.out);
            EXPECT_EQ(quiet.out, plain.out);
            EXPECT_EQ(hinted.status, plain.status);
            EXPECT_EQ(quiet.status, plain.status);
        }
    }
}

TEST(Hints, AWindows1251FileRunsAsWritten) {
    const std::string path = writeTempFile("cp1251.kel", toWindows1251("алг\nзапрос(\"Имя: \",n$)\nвывод(\"Привет, \",n$)\nкон\n"));
    // Such a file decides nothing: the console keeps the locale's UTF-8.
    RunResult r = runBinary(kKelHalt, {path}, "Маша\n");
    EXPECT_EQ(r.out, haltOutput("Имя: Привет, Маша\n"));
    EXPECT_EQ(r.status, 0);
    // "рыу" is "алг" read as Windows-1251: a file whose only line it is was
    // written there, and runs.
    const std::string alg = writeTempFile("alg-1251.kel", toWindows1251("алг\n"));
    EXPECT_EQ(runBinary(kKelHalt, {alg}, "").out, haltOutput(""));
    // A code page 866 program is never read otherwise: one line beginning
    // with a word of the language in code page 866 keeps it so.
    const std::string mixed = writeTempFile("mixed-866.kel", toCp866("вывод(1)\nрыу\n"));
    EXPECT_EQ(runBinary(kKelHalt, {mixed}, "").out, toCp866(haltOutput("1\nОшибка в строке 2: Неизвестный оператор рыу\n")));
}

TEST(Hints, HintsTakeTheEncodingOfTheConsole) {
    const std::string path = writeTempFile("hint-866.kel", withCrLf(toCp866("вывод(\"ок\")\nx := 5\n")));
    RunResult r = runBinary(kKelHalt, {"--hints", path}, "");
    EXPECT_EQ(r.err, toCp866("Подсказка: вокруг \":=\" пробелы не ставят: x:=5, а не x := 5\n"));
    RunResult utf8 = runBinary(kKelHalt, {"--hints", "--encoding", "utf8", path}, "");
    EXPECT_EQ(utf8.err, "Подсказка: вокруг \":=\" пробелы не ставят: x:=5, а не x := 5\n");
}

}  // namespace
}  // namespace kel::test
