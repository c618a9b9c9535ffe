// Hints for common mistakes: on standard error with --hints (or when it is
// a terminal), never with --no-hints, and never on standard output, which
// is the same byte for byte with and without them.
#include <filesystem>
#include <fstream>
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
    std::string input = "";
    // The file is read as code page 866, and so is the console; a file of
    // UTF-8 text is run as code page 866 with CR LF as well.
    enum { Text, Cp866, Bytes } kind = Text;
};

// A hint as a code page 866 console shows it: the signs code page 866 has
// not, in ASCII.
std::string onCp866Console(std::string text) {
    for (const auto& [sign, ascii] : {std::pair<std::string, std::string>{"«", "\""}, {"»", "\""}, {"—", "-"}}) {
        for (std::size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at)) {
            text.replace(at, sign.size(), ascii);
        }
    }
    return toCp866(text);
}

std::vector<HintCase> hintCases() {
    const std::string longLine = "вывод(\"" + std::string(83, 'a') + "\")";  // 91 characters
    const std::string hint = "Подсказка: ";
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
         "Подсказка: файл не в UTF-8 и не в кодовой странице 866: прочитан как Windows-1251\n", "", HintCase::Bytes},
        {"a UTF-8 file with one stray byte", "алг проба\nвывод(\"Привет\xFF\")\nкон\n",
         "Подсказка: файл в UTF-8, но в строке 2 байт 0xFF не UTF-8, и весь файл прочитан в кодовой странице 866\n",
         "", HintCase::Cp866},
        // Lookalike letters: the load names the word, the letter and its
        // place; a store that makes a new name beside a lookalike, and a
        // name not found beside one, say which.
        {"a Cyrillic letter at the end of a target", "summa:=1\nsummа:=summa+1\nвывод(summa)\n",
         hint + "строка 2: в слове «summа» буква а (5-я) — русская\n" +
             hint + "строка 2 создаёт новую переменную summа, а есть summa: в слове «summа» буква а (5-я) — русская\n"},
        {"a Cyrillic letter in a name read", "summa:=1\nвывод(summа)\n",
         hint + "строка 2: в слове «summа» буква а (5-я) — русская\n" +
             hint + "переменной summа нет, а есть summa: в слове «summа» буква а (5-я) — русская\n"},
        {"a Latin letter in a procedure", "x:=1\nвывoд(x)\n", hint + "строка 2: в слове «вывoд» буква o (4-я) — латинская\n"},
        {"a Latin letter in a keyword", "x:=1\nкoн\n", hint + "строка 2: в слове «кoн» буква o (2-я) — латинская\n"},
        {"a Latin letter in кцикл", "цикл от i:=1 до 2\nвывод(i)\nкцuкл\n",
         hint + "строка 3: в слове «кцuкл» буква u (3-я) — латинская\n"},
        {"a Latin letter in то", "x:=2\nесли x>1 тo\nвывод(1)\nкесли\n",
         hint + "строка 2: в слове «тo» буква o (2-я) — латинская\n"},
        {"a Cyrillic name", "х:=5\n",
         hint + "строка 1: в слове «х» буква х (1-я) — русская\n" + hint +
             "«х» — не имя: имена переменных пишут латинскими буквами\n"},
        {"a Russian word for a name", "сумма:=0\n",
         hint + "строка 1: в слове «сумма» все буквы — русские\n" + hint +
             "«сумма» — не имя: имена переменных пишут латинскими буквами\n"},
        {"a Russian word of no lookalikes for a name", "итог:=0\n",
         hint + "«итог» — не имя: имена переменных пишут латинскими буквами\n"},
        // Case.
        {"a new name that differs by case", "sum:=1\nSum:=sum+1\nвывод(Sum)\n",
         hint + "строка 2 создаёт новую переменную Sum, а есть sum: большие и маленькие буквы в именах различаются\n"},
        {"a name read that differs by case", "sum:=1\nвывод(Sum)\n",
         hint + "переменной Sum нет, а есть sum: большие и маленькие буквы в именах различаются\n"},
        {"a keyword in capitals", "Если 1=1 то\n", hint + "большие и маленькие буквы различаются: пишут \"если\"\n"},
        // Blocks searched for their end to the end of the program.
        {"an если never entered without кесли", "алг\nнач\nx:=1\nесли x>5 то\nвывод(x)\nкон\n",
         hint + "\"если\" из строки 4 не закрыто: нет \"кесли\", и его искали до конца программы\n"},
        {"a пока never entered without кцикл", "x:=0\nпока x>5\nx:=x+1\nкон\n",
         hint + "цикл \"пока\" из строки 2 не закрыт: нет \"кцикл\", и его искали до конца программы\n"},
        // Empty lines.
        {"an empty line run", "x:=1\n\nвывод(x)\n",
         hint + "строка 2 пустая: пустая строка, до которой дошло выполнение, — ошибка; удалите её\n"},
        {"an empty line at the end", "x:=1\nвывод(x)\n\n",
         hint + "строка 3 пустая: пустая строка, до которой дошло выполнение, — ошибка; удалите её"
                " (пустых строк не оставляют и в конце файла)\n"},
        // Misspelt words.
        {"a misspelt procedure", "вывд(1)\n", hint + "может быть, имелось в виду \"вывод\"?\n"},
        {"a misspelt запрос", "запос(x)\n", hint + "может быть, имелось в виду \"запрос\"?\n"},
        {"two letters swapped", "если 1=1 то\nкесил\n", hint + "может быть, имелось в виду \"кесли\"?\n"},
        {"a procedure without parentheses", "вывод x\n", hint + "после \"вывод\" нужны скобки: вывод(...)\n"},
        {"a word near none", "прыжок\n", ""},
        // Strings and numbers.
        {"a string into a numeric name", "n:=\"Маша\"\n",
         hint + "строку в числовую переменную n не записать: имена строковых переменных кончаются на \"$\""
                " (n$:=\"Маша\")\n"},
        {"a number into a string name", "n$:=5\n",
         hint + "число в строковую переменную n$ не записать: числа хранят в именах без \"$\" (n:=5), "
                "а строку пишут в кавычках (n$:=\"5\")\n"},
        // Indexes.
        {"an index read past the end", "[a(1..10)]\nвывод(a(11))\n", hint + "индекс 11 вне границ массива a: от 1 до 10\n"},
        {"an index stored before the start", "[a(1..10)]\ni:=0\na(i):=1\n",
         hint + "индекс 0 вне границ массива a: от 1 до 10\n"},
        {"an index computed, inside another element", "[a(1..3)]\n[b(1..2)]\ni:=2\nвывод(b(1)+a(i*2))\n",
         hint + "индекс 4 вне границ массива a: от 1 до 3\n"},
        {"an index of a string array", "[a$(1..3)]\nвывод(a$(7))\n", hint + "индекс 7 вне границ массива a$: от 1 до 3\n"},
        {"bounds out of range", "[a(0..300)]\n",
         hint + "границы массива — целые числа: нижняя от 0 до 254, верхняя больше нижней и не больше 255\n"},
        // Input that is no number: each kind of mistake once.
        {"input that is no number", "запрос(x)\nвывод(x)\n",
         hint + "в числе ставят точку, а не запятую: 1.5, а не 1,5\n" + hint +
             "после числа пробел не ставят: наберите число и сразу Enter\n" + hint +
             "нужно число, например 12 или -3.5, а набрано «abc»\n" + hint + "нужно число, а строка пустая\n",
         "1,5\n5 \nabc\n\n2,5\n7\n"},
        // No hint where nothing looks wrong, whatever the encoding.
        {"a right program in UTF-8", "алг\nвывод(\"Привет, мир\")\nкон\n", ""},
        {"a right program in code page 866", withCrLf(toCp866("алг\nвывод(\"Привет, мир\")\nкон\n")), "", "",
         HintCase::Cp866},
        {"an error without a hint", "x:=1/0\n", ""},
        {"a string holding the blanks", "вывод(\"x := 5, y\"\n", ""},
        {"lookalikes in quotes and explanations", "алг сумма x\nвывод(\"summа вывoд\")\nкцикл кoнец\n", ""},
        {"a word of the language run into a name", "цикл отi:=1 до 1\nесли i=0 то\nвывод(i)\nкеслиx\nкцикл\n", ""},
    };
}

TEST(Hints, EachMistakeGetsItsHintAndStandardOutputStaysTheSame) {
    for (const HintCase& c : hintCases()) {
        struct Variant {
            std::string file, hints, input, name;
        };
        std::vector<Variant> variants{{c.file, c.kind == HintCase::Cp866 ? toCp866(c.hints) : c.hints, c.input, "as written"}};
        // A file of ASCII only leaves the console to the locale (UTF-8 here).
        if (c.kind == HintCase::Text && hasNonAscii(c.file)) {
            variants.push_back({withCrLf(toCp866(c.file)), onCp866Console(c.hints), toCp866(c.input), "in code page 866"});
        } else if (c.kind == HintCase::Text) {
            variants.push_back({withCrLf(c.file), c.hints, c.input, "with CR LF"});
        }
        for (const Variant& v : variants) {
            const std::string path = writeTempFile("hint.kel", v.file);
            for (const std::string& binary : {kKel, kKelHalt}) {
                SCOPED_TRACE(c.what + " " + v.name + (binary == kKel ? " (kel)" : " (kel-halt)"));
                RunResult plain = runBinary(binary, {path}, v.input);
                RunResult hinted = runBinary(binary, {"--hints", path}, v.input);
                RunResult quiet = runBinary(binary, {"--no-hints", path}, v.input);
                // Standard error is a pipe here: no hints unless asked for.
                EXPECT_EQ(plain.err, "");
                EXPECT_EQ(quiet.err, "");
                EXPECT_EQ(hinted.err, v.hints);
                EXPECT_EQ(hinted.out, plain.out);
                EXPECT_EQ(quiet.out, plain.out);
                EXPECT_EQ(hinted.status, plain.status);
                EXPECT_EQ(quiet.status, plain.status);
            }
        }
    }
}

TEST(Hints, ARunLongQuietInALoopIsToldOnceHowToStop) {
    // Four seconds of a loop that writes nothing: the hint comes after
    // three, then the time limit ends the run.
    const std::string path = writeTempFile("quiet.kel", "вывод(\"начало\")\nx:=0\nпока 1=1\nx:=x+1\nкцикл\n");
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        RunResult r = runBinary(p.binary, {"--hints", "--time-limit", "4", path}, "", 60);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.out, haltOutput("начало\n"));
        EXPECT_EQ(r.err, "Подсказка: программа 3 с ничего не выводит и выполняет цикл из строки 3; "
                         "если она зациклилась, остановите её клавишами Ctrl-C\n" +
                             p.name + ": превышен лимит времени: 4 с\n");
    }
}

// No word of a right program is taken for one of lookalike letters: the
// examples, the programs of the language reference, the golden cases.
TEST(Hints, NoLookalikeHintOnARightProgram) {
    namespace fs = std::filesystem;
    std::vector<fs::path> programs;
    const fs::path top = fs::path(KEL_EXAMPLES_DIR).parent_path();
    for (const fs::path& folder : {top / "examples", top / "bench" / "programs"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".kel") programs.push_back(entry.path());
        }
    }
    // The ```kel blocks of the reference and the programs of the golden
    // cases, each written to a file of its own.
    auto collect = [&](const fs::path& file, auto begins, auto ends) {
        std::ifstream in(file);
        std::string program;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (inside && ends(line)) {
                programs.emplace_back(writeTempFile("right-" + std::to_string(programs.size()) + ".kel", program));
                inside = false;
            } else if (inside) {
                program += line + "\n";
            }
            if (begins(line)) {
                inside = true;
                program.clear();
            }
        }
    };
    collect(top / "docs" / "language.md", [](const std::string& l) { return l == "```kel"; },
            [](const std::string& l) { return l == "```"; });
    for (const auto& entry : fs::directory_iterator(KEL_CASES_DIR)) {
        collect(entry.path(), [](const std::string& l) { return l.starts_with("### "); },
                [](const std::string& l) { return l == "<<<" || l.starts_with(">>>"); });
    }
    ASSERT_GT(programs.size(), 200u);
    for (const fs::path& program : programs) {
        RunResult r = runBinary(kKelHalt, {"--hints", "--max-lines", "100000", program.string()}, "");
        for (const char* word : {"в слове", "не имя", "все буквы"}) {
            EXPECT_EQ(r.err.find(word), std::string::npos) << program << ":\n" << r.err;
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
