// Fuzz target: programs built from the language's grammar.
//
// Every byte of the fuzz input is one choice of a production: which
// statement comes next, how deep a block nests, which operator, function,
// name, number or quoted text an expression uses, how long a line grows.
// Random bytes thus always give a program that reaches deep into the
// interpreter (loops that run, blocks that are skipped, arrays that are
// indexed, strings that are cut), with now and then a line broken on
// purpose. When the input is used up every choice is 0, which always picks
// the simplest form, so the program ends.
//
// Each program runs as a code page 866 file and as a UTF-8 file with its
// input in UTF-8 too: the two runs must write the same text, each in its
// own encoding. The code page 866 file runs once more with every line
// analysed afresh, which must write what the kept forms wrote.
//
// Where one text is made of several drawn parts, each part is drawn in a
// statement of its own, so that an input makes the same program whatever
// order a compiler evaluates the operands of + in: the parts to the right
// first, as g++ builds drew them, so that a corpus replayed by a g++ build
// (tests/fuzz/differential) makes the programs it made before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_run.h"

namespace {

using kel::operator""_cp866;

// Program text is put together from strings and the code page 866 words.
std::string operator+(std::string a, std::string_view b) { return a.append(b); }
// The standard strings have no + with a view on the left, and text such as kStepWord +
// numExpr(...) needs one.
std::string operator+(std::string_view a, const std::string& b) { return std::string(a).append(b); }

// The one cursor over the fuzz input. Program holds it by reference, so every pick moves the same
// position on, and adding, dropping or reordering a pick changes what all the later bytes mean for
// a saved input.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return size_ > 0; }
    // Spends one byte per choice and reduces it to 0..range-1: byte 23 with range 18 gives 5. The
    // range must not be 0, and since one byte is read, a result above 255 cannot come out however
    // large the range is.
    unsigned pick(unsigned range) {
        if (size_ == 0) return 0;
        unsigned v = *data_++;
        --size_;
        return v % range;
    }
    // True for the remainder 1, not 0, so that a used-up input answers no: with oneIn 4, byte 5
    // says yes and byte 4 says no. The 1 % oneIn makes chance(1) always true, where pick(1) can
    // give nothing but 0.
    bool chance(unsigned oneIn) { return pick(oneIn) == 1 % oneIn; }
    // Up to `count` bytes of the input, taken as they are.
    std::string_view raw(std::size_t count) {
        // Near the end fewer bytes come back than were asked for, down to an empty view. The view
        // points into the fuzz input itself and copies nothing.
        if (count > size_) count = size_;
        std::string_view bytes(reinterpret_cast<const char*>(data_), count);
        data_ += count;
        size_ -= count;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The table's length is taken from its type, so a table can grow without another number to change.
// Entry 0 is what a used-up input picks, so a plain, short form belongs first.
template <std::size_t N>
std::string_view from(Choices& c, const std::string_view (&table)[N]) {
    return table[c.pick(N)];
}

// Several names stand in more than one table on purpose of the mix: a and x are also arrays, and s
// differs from s$ by its last character alone. count1 has six characters, one more than
// creatable() accepts.
constexpr std::string_view kNumVars[] = {"i", "j", "x", "y", "n", "k", "a", "A", "e", "de", "z5", "count1", "s"};
constexpr std::string_view kStrVars[] = {"s$", "t$", "u$", "a$", "x$", "q$", "abcdef$"};
// sin is in kFunctions as well, so the text sin(1) can come from an array pick or from a function
// pick.
constexpr std::string_view kNumArrays[] = {"a", "b", "m", "x", "sin"};
constexpr std::string_view kStrArrays[] = {"s$", "t$", "w$", "a$"};
// Whole numbers on both sides of powers of two (255 and 256, 2147483647 and 2147483648) stand
// beside forms with a part missing, such as "1e" and ".".
constexpr std::string_view kNumbers[] = {
    "0", "1", "2", "3", "10", "5", "0.5", ".5", "1E1", "1e-5", "2.5e-3", "255", "256", "254",
    "65535", "1E38", "1e39", "2147483647", "2147483648", "4294967296", "1e63", "1e64", "1e-50",
    "3.14159265", "007", "5.", ".", "1E+05", "123456789012345", "1e", "1,5", "-0", "0.1",
};
// The two bounds of a declaration are picked independently, so they can come out reversed, as in
// [a(5..1)], or with one side empty, as in [a(..3)].
constexpr std::string_view kBounds[] = {
    "0", "1", "2", "3", "5", "10", "254", "255", "256", "-1", "1.5", "1.0", "n", " 1", "1 ", "1E1",
    "2147483648", "1e39", "",
};
constexpr std::string_view kFunctions[] = {"sin", "cos", "tg", "sign", "int", "sqr", "ln", "exp", "rnd"};
constexpr std::string_view kArithmetic[] = {"+", "-", "*", "/", "^"};
constexpr std::string_view kComparisons[] = {"=", "<", ">", "<=", ">=", "<>", "=<"};
// Not each entry is one closed text: some have a quote too many or too few, and the last is two
// texts with a comma between them. Others hold operators, brackets or block words that must count
// as plain text inside quotes.
constexpr std::string_view kQuoted[] = {
    "\"\"", "\"a\"", "\"Привет, мир\""_cp866, "\"a,b\"", "\"(\"", "\")\"", "\"a+b\"", "\"x=\"",
    "\"a\"b\"", "\" и \""_cp866, "\"или\""_cp866, "\"[a(1..3)]\"", "\"ёж\""_cp866, "\"\"\"", "\"",
    "\"Ошибка в строке 1: \""_cp866, "\"кцикл\""_cp866, "\"a\",\"b\"",
};
// Words of the statements, with the blanks that belong to them.
constexpr std::string_view kQuotedChars = "ab,() +-*/<=>и$"_cp866;
constexpr std::string_view kLengthCall = "длина("_cp866;
constexpr std::string_view kAnd = " и "_cp866;
constexpr std::string_view kOr = " или "_cp866;
constexpr std::string_view kSubstringCall = "подстр("_cp866;
constexpr std::string_view kBeginWord = "нач "_cp866;
constexpr std::string_view kOutputCall = "вывод("_cp866;
constexpr std::string_view kInputCall = "запрос("_cp866;
constexpr std::string_view kIfWord = "если "_cp866;
constexpr std::string_view kThenWord = " то"_cp866;
constexpr std::string_view kElseWord = "иначе"_cp866;
constexpr std::string_view kEndIfWord = "кесли"_cp866;
constexpr std::string_view kWhileWord = "пока "_cp866;
constexpr std::string_view kEndLoopWord = "кцикл"_cp866;
constexpr std::string_view kCountedWord = "цикл от "_cp866;
constexpr std::string_view kToWord = " до "_cp866;
constexpr std::string_view kStepWord = " шаг "_cp866;
constexpr std::string_view kLoopWord = "цикл"_cp866;
constexpr std::string_view kExitWhenWord = "при "_cp866;
constexpr std::string_view kExitWord = " выход"_cp866;
// The same word as kExitWord without its leading blank, so that it sticks to the end of the
// condition before it.
constexpr std::string_view kExitGlued = "выход"_cp866;
constexpr std::string_view kAlgWord = "алг"_cp866;
constexpr std::string_view kBeginAlone = "нач"_cp866;
constexpr std::string_view kEndWord = "кон"_cp866;
constexpr std::string_view kAlgNamed = "алг программа"_cp866;
constexpr std::string_view kEndNamed = "кон программы"_cp866;
constexpr std::string_view kOutputQuoted = "вывод(\""_cp866;
constexpr std::string_view kFromOneTo = ":=1 до "_cp866;
constexpr std::string_view kIfTrue = "если 1 то"_cp866;

// Lines that stand alone: block words out of place, statements missing a
// part, the blank rules, names the dispatch does not know.
constexpr std::string_view kOddLines[] = {
    "кесли"_cp866, "кцикл"_cp866, "иначе"_cp866, "при x>1 выход"_cp866, "при 1выход"_cp866,
    "если x>0то"_cp866, "если x>0  то"_cp866, "если(x>0) то"_cp866, "цикл i:=1 до 3"_cp866,
    "цикл от i:=1"_cp866, "цикл от i 1 до 3"_cp866, "цикл отi:=1 до 3"_cp866, "цикл x"_cp866,
    "при x"_cp866, "x :=1", "x:= 1", "вывод (x)"_cp866, "печать(x)"_cp866, "вывод(x"_cp866,
    "a(i) :=1", "кеслиx"_cp866, "кциклы"_cp866, "Если 1 то"_cp866, "[a]", "[a(1,5)]", "[a(1..5)",
    "[a(1..5]", "a(1..5)]", "[(1..3)]", "[ a(1..3)]", "[a(1..3)] [b(1..3)]", "нач a(1..3)]"_cp866,
    "5:=3", "x$:=5", "x:=s$", "вывод()"_cp866, "вывод(a,,b)"_cp866, "вывод(1),2)"_cp866,
    "запрос(\"abc)"_cp866, "запрос()"_cp866, "s$(1)(2):=\"z\"", "a(1)(2):=5", "вывод(a(1)(2))"_cp866,
    "вывод(s$(1)(2))"_cp866, "х:=1"_cp866, "\t", " ", "", "\x1A",
};

class Program {
public:
    // Keeps a reference, so the Choices must outlive the Program.
    explicit Program(Choices& c) : c_(c) {}

    // The settings for the whole file are drawn first, because line() reads the line end and the
    // indent from the first line on. With an empty fuzz input there is no prelude and no
    // statement, and the program is an empty file.
    void build() {
        edition_ = c_.pick(2) == 0 ? kel::Edition::Kel : kel::Edition::KelHalt;
        lineEnd_ = c_.pick(3);
        byteOrderMark_ = c_.pick(2) != 0;
        indent_ = c_.pick(3);
        // Three values in four write the prelude; the rest start with names that have no value
        // yet.
        if (c_.pick(4) != 0) prelude();
        while (c_.more() && lines_ < kMaxLines) statement(0);
        // Comes last, so it gets the bytes that are left when the program stopped at kMaxLines.
        buildInput();
    }

    const std::string& text() const { return text_; }
    // What comes before a Ctrl-Z, which ends the file.
    std::string_view beforeEnd() const { return std::string_view(text_).substr(0, text_.find('\x1A')); }
    // The same text in UTF-8. Without a character beyond ASCII before its
    // end such a file would count as code page 866, so then it gets a byte
    // order mark, which is one.
    std::string utf8File() const {
        // Looks only at the part before Ctrl-Z: a Russian letter after it would not help to tell
        // the encoding.
        bool ascii = true;
        for (char c : beforeEnd()) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // The brackets close after the whole choice, so the mark or nothing is put in front and
        // the text follows in both cases. The mark goes into this form alone; text() never has it.
        return (byteOrderMark_ || ascii ? "\xEF\xBB\xBF" : "") + kel::fuzz::inEncoding(text_, kel::Encoding::Utf8);
    }
    const std::string& input() const { return input_; }
    kel::Edition edition() const { return edition_; }

private:
    // Tested between statements, not inside one, so the text can run past it by the lines the last
    // statement writes, such as the openers and closers of a deep nesting.
    static constexpr int kMaxLines = 400;
    // At this depth statement() writes a simple statement in place of a block, which bounds the
    // recursion through body().
    static constexpr int kMaxDepth = 6;

    Choices& c_;
    std::string text_;
    std::string input_;
    kel::Edition edition_ = kel::Edition::Kel;
    // 0 is CR LF, 1 is LF and 2 is CR alone.
    unsigned lineEnd_ = 0;
    bool byteOrderMark_ = false;
    // 0 is no indent, 1 is two blanks per level and 2 is one tab per level.
    unsigned indent_ = 0;
    // Counts calls of line(), so line ends inside raw or mutated bytes are not counted.
    int lines_ = 0;

    // Most programs first give their names values, so that the statements
    // after them get past the lookups; the names too long to create are
    // left to the statements.
    static bool creatable(std::string_view name) {
        // At most five characters, with a final $ not counted: de passes, while count1 and abcdef$
        // both come to six and fail.
        return name.size() - (name.ends_with('$') ? 1 : 0) <= 5;
    }
    // Writes 27 lines, which count towards kMaxLines: 12 numbers, 6 strings and 9 arrays. A name
    // that is in both kinds of table, such as a, first gets a value and is then declared as an
    // array.
    void prelude() {
        for (std::string_view v : kNumVars) {
            if (creatable(v)) line(std::string(v) + ":=" + std::to_string(c_.pick(12)), 0);
        }
        for (std::string_view v : kStrVars) {
            // The text comes from quoted(), so even here a line can have unbalanced quotes.
            if (creatable(v)) line(std::string(v) + ":=" + quoted(), 0);
        }
        for (std::string_view a : kNumArrays) line("[" + std::string(a) + "(0..255)]", 0);
        for (std::string_view a : kStrArrays) line("[" + std::string(a) + "(0..9)]", 0);
    }

    // The single place that adds to text_, so that indent, line end and count stay in step. It
    // draws one choice per line, and one more when the line gets its own line end.
    void line(std::string_view text, int depth) {
        if (indent_ == 1) text_.append(static_cast<std::size_t>(2 * depth), ' ');
        if (indent_ == 2) text_.append(static_cast<std::size_t>(depth), '\t');
        text_ += text;
        unsigned end = lineEnd_;
        if (c_.chance(64)) end = c_.pick(3);  // a file of mixed line ends
        text_ += end == 0 ? "\r\n" : end == 1 ? "\n" : "\r";
        ++lines_;
    }

    std::string digits() {
        std::string s;
        unsigned n = 1 + c_.pick(15);
        for (unsigned i = 0; i < n; ++i) s += static_cast<char>('0' + c_.pick(10));
        if (c_.chance(3)) s += "." + std::string(1, static_cast<char>('0' + c_.pick(10)));
        if (c_.chance(4)) {
            const std::string exponent = std::to_string(c_.pick(70));
            s += (c_.pick(2) ? "E" : "e-") + exponent;
        }
        return s;
    }

    std::string number() { return c_.chance(4) ? digits() : std::string(from(c_, kNumbers)); }

    std::string quoted() {
        if (!c_.chance(4)) return std::string(from(c_, kQuoted));
        // A longer text, up to past the length of a line.
        std::string s = "\"";
        // From 0 to 99 characters between the quotes.
        unsigned n = c_.pick(100);
        // 15 is the length of kQuotedChars, in which the Russian letter is one byte in code page
        // 866. A change to that string has to change this number too.
        for (unsigned i = 0; i < n; ++i) s += static_cast<char>(kQuotedChars[c_.pick(15)]);
        return s + "\"";
    }

    std::string numExpr(int depth) {
        if (depth <= 0) {
            switch (c_.pick(3)) {
                case 0: return number();
                case 1: return std::string(from(c_, kNumVars));
                default: {
                    const std::string index = number();
                    return std::string(from(c_, kNumArrays)) + "(" + index + ")";
                }
            }
        }
        switch (c_.pick(18)) {
            case 0: return number();
            case 1: return std::string(from(c_, kNumVars));
            case 2: {
                const std::string index = numExpr(depth - 1);
                return std::string(from(c_, kNumArrays)) + "(" + index + ")";
            }
            case 3: {
                const std::string argument = numExpr(depth - 1);
                return std::string(from(c_, kFunctions)) + "(" + argument + ")";
            }
            case 4: return std::string(kLengthCall) + strExpr(depth - 1) + ")";
            case 5:
            case 6: {
                const std::string right = numExpr(depth - 1);
                const std::string sign(from(c_, kArithmetic));
                return numExpr(depth - 1) + sign + right;
            }
            case 7: {
                const std::string right = numExpr(depth - 1);
                const std::string sign(from(c_, kComparisons));
                return numExpr(depth - 1) + sign + right;
            }
            case 8: {
                const std::string right = numExpr(depth - 1);
                const std::string_view word = c_.pick(2) ? kAnd : kOr;
                return numExpr(depth - 1) + std::string(word) + right;
            }
            case 9: return "(" + numExpr(depth - 1) + ")";
            case 10: return "-" + numExpr(depth - 1);
            case 11: {
                const std::string right = strExpr(depth - 1);
                const std::string sign(from(c_, kComparisons));
                return strExpr(depth - 1) + sign + right;
            }
            case 12: {
                const std::string exponent = numExpr(depth - 1);
                return "(-" + number() + ")^" + exponent;
            }
            case 13: {
                // Blanks where the language does not skip them.
                std::string e = numExpr(depth - 1);
                return c_.pick(2) ? " " + e : e + " ";
            }
            case 14: {
                std::string e = numExpr(depth - 1);
                std::size_t at = c_.pick(static_cast<unsigned>(e.size() + 1));
                e.insert(at, 1, "()\"$,.:;[]^-+ "[c_.pick(14)]);
                return e;
            }
            case 15: {
                unsigned n = 1 + c_.pick(45);
                return std::string(n, '(') + numExpr(depth - 1) + std::string(n, ')');
            }
            case 16: {
                const std::string second = number();
                const std::string index = numExpr(depth - 1);
                return std::string(from(c_, kNumArrays)) + "(" + index + ")(" + second + ")";
            }
            default: {
                const std::string factor = number();
                return "rnd(" + numExpr(depth - 1) + ")*" + factor;
            }
        }
    }

    std::string strExpr(int depth) {
        if (depth <= 0) {
            switch (c_.pick(3)) {
                case 0: return quoted();
                case 1: return std::string(from(c_, kStrVars));
                default: {
                    const std::string index = number();
                    return std::string(from(c_, kStrArrays)) + "(" + index + ")";
                }
            }
        }
        switch (c_.pick(9)) {
            case 0: return quoted();
            case 1: return std::string(from(c_, kStrVars));
            case 2: {
                const std::string index = numExpr(depth - 1);
                return std::string(from(c_, kStrArrays)) + "(" + index + ")";
            }
            case 3: {
                const std::string count = numExpr(depth - 1);
                const std::string start = numExpr(depth - 1);
                return std::string(kSubstringCall) + strExpr(depth - 1) + "," + start + "," + count + ")";
            }
            case 4:
            case 5: {
                const std::string right = strExpr(depth - 1);
                return strExpr(depth - 1) + "+" + right;
            }
            case 6: return "(" + strExpr(depth - 1) + ")";
            case 7: {
                const std::string right = strExpr(depth - 1);
                const char* plus = c_.pick(2) ? " +" : "+ ";
                return strExpr(depth - 1) + plus + right;
            }
            default: {
                std::string args;
                unsigned n = c_.pick(5);
                for (unsigned i = 0; i < n; ++i) args += (i ? "," : "") + numExpr(depth - 1);
                return std::string(kSubstringCall) + args + ")";
            }
        }
    }

    // Mostly short expressions, so that most lines fit their 90 characters.
    int exprDepth() {
        // Repeated values are weights: depth 1 has three chances in eight and depth 4 has one. The
        // 0 in front gives a used-up input the shortest expression.
        static constexpr int depths[] = {0, 1, 1, 2, 2, 1, 3, 4};
        return depths[c_.pick(8)];
    }

    std::string numTarget() {
        if (c_.chance(3)) {
            const std::string index = numExpr(exprDepth());
            return std::string(from(c_, kNumArrays)) + "(" + index + ")";
        }
        return std::string(from(c_, kNumVars));
    }
    std::string strTarget() {
        if (c_.chance(3)) {
            const std::string index = numExpr(exprDepth());
            return std::string(from(c_, kStrArrays)) + "(" + index + ")";
        }
        return std::string(from(c_, kStrVars));
    }

    // Zero to five items for either call. For input they are prompts and places to store a value;
    // for output they are expressions and quoted texts.
    std::string items(bool forInput) {
        std::string list;
        unsigned n = c_.pick(6);
        for (unsigned i = 0; i < n; ++i) {
            // The second chance is drawn only when the first fails. Byte 17 gives a comma with a
            // blank, since 17 % 16 is 1; bytes 16 and 33 give two commas, which leaves an empty
            // item.
            if (i > 0) list += c_.chance(16) ? ", " : c_.chance(32) ? ",," : ",";
            switch (c_.pick(3)) {
                case 0: list += forInput ? quoted() : numExpr(exprDepth()); break;
                case 1: list += forInput ? numTarget() : strExpr(exprDepth()); break;
                default: list += forInput ? strTarget() : quoted(); break;
            }
        }
        return list;
    }

    std::string declaration() {
        std::string name = c_.pick(2) ? std::string(from(c_, kNumArrays)) : std::string(from(c_, kStrArrays));
        const std::string upper(from(c_, kBounds));
        std::string decl = "[" + name + "(" + std::string(from(c_, kBounds)) + ".." + upper + ")]";
        return c_.chance(3) ? std::string(kBeginWord) + decl : decl;
    }

    // Makes one to three edits. An erase can leave nothing, and the test for an empty text then
    // stops the loop before pick() would get the range 0.
    std::string mutated(std::string s) {
        unsigned edits = 1 + c_.pick(3);
        for (unsigned i = 0; i < edits && !s.empty(); ++i) {
            std::size_t at = c_.pick(static_cast<unsigned>(s.size()));
            switch (c_.pick(3)) {
                case 0: s.erase(at, 1); break;
                case 1: s.insert(at, 1, s[c_.pick(static_cast<unsigned>(s.size()))]); break;
                // Any byte can come in here, also a line end, a NUL or the Ctrl-Z that ends the
                // file.
                default: s[at] = static_cast<char>(c_.pick(256)); break;
            }
        }
        return s;
    }

    std::string numAssignment() {
        const std::string value = numExpr(exprDepth());
        return numTarget() + ":=" + value;
    }
    std::string strAssignment() {
        const std::string value = strExpr(exprDepth());
        return strTarget() + ":=" + value;
    }

    std::string simpleStatement() {
        switch (c_.pick(6)) {
            case 0: return numAssignment();
            case 1: return strAssignment();
            case 2: return std::string(kOutputCall) + items(false) + ")";
            case 3: return std::string(kInputCall) + items(true) + ")";
            case 4: return declaration();
            default: return std::string(from(c_, kOddLines));
        }
    }

    // Each round goes on with three values in four. A used-up input stops it at once, and the
    // blocks still being built can then write their closing lines.
    void body(int depth) {
        while (c_.pick(4) != 0 && lines_ < kMaxLines) statement(depth);
    }

    void statement(int depth) {
        const int d = depth + 1 > kMaxDepth ? kMaxDepth : depth + 1;
        switch (c_.pick(20)) {
            case 0: line(numAssignment(), depth); return;
            case 1: line(strAssignment(), depth); return;
            case 2: line(std::string(kOutputCall) + items(false) + ")", depth); return;
            case 3: line(std::string(kInputCall) + items(true) + ")", depth); return;
            case 4: line(declaration(), depth); return;
            case 5:
                if (depth >= kMaxDepth) break;
                line(std::string(kIfWord) + numExpr(exprDepth()) + kThenWord, depth);
                body(d);
                if (c_.chance(2)) {
                    line(kElseWord, depth);
                    body(d);
                }
                if (!c_.chance(16)) line(kEndIfWord, depth);
                return;
            case 6: {
                if (depth >= kMaxDepth) break;
                // A while loop with its own counter, so that it ends.
                std::string k(from(c_, kNumVars));
                line(k + ":=0", depth);
                line(std::string(kWhileWord) + k + "<" + number(), depth);
                body(d);
                line(k + ":=" + k + "+1", d);
                if (!c_.chance(16)) line(kEndLoopWord, depth);
                return;
            }
            case 7: {
                if (depth >= kMaxDepth) break;
                const std::string limit = numExpr(exprDepth());
                const std::string start = numExpr(exprDepth());
                std::string head = std::string(kCountedWord) + numTarget() + ":=" + start + kToWord + limit;
                if (c_.chance(2)) head += kStepWord + numExpr(exprDepth());
                line(head, depth);
                body(d);
                if (!c_.chance(16)) line(kEndLoopWord, depth);
                return;
            }
            case 8: {
                if (depth >= kMaxDepth) break;
                line(kLoopWord, depth);
                body(d);
                const std::string_view exit = c_.pick(2) ? kExitWord : kExitGlued;
                line(std::string(kExitWhenWord) + numExpr(exprDepth()) + std::string(exit), d);
                body(d);
                if (!c_.chance(16)) line(kEndLoopWord, depth);
                return;
            }
            case 9: {
                static constexpr std::string_view words[] = {kAlgWord, kBeginAlone, kEndWord,
                                                             kAlgNamed, kEndNamed};
                line(from(c_, words), depth);
                return;
            }
            case 10:
            case 11: line(from(c_, kOddLines), depth); return;
            case 12: {
                // Around the 90 characters of a line: padding in front or a
                // long quoted text.
                std::string s = simpleStatement();
                unsigned pad = 80 + c_.pick(20);
                if (c_.pick(2)) {
                    line(std::string(pad > s.size() ? pad - s.size() : 0, c_.pick(2) ? ' ' : '\t') + s, depth);
                } else {
                    line(std::string(kOutputQuoted) + std::string(pad, 'x') + "\")", depth);
                }
                return;
            }
            case 13: line(c_.raw(1 + c_.pick(12)), depth); return;
            case 14: {
                // Arrays declared again and again, and strings that grow.
                std::string k(from(c_, kNumVars));
                line(std::string(kCountedWord) + k + kFromOneTo + number(), depth);
                line(declaration(), d);
                line("s$:=s$+\"" + std::string(c_.pick(60), 'z') + "\"", d);
                line(kEndLoopWord, depth);
                return;
            }
            case 15: line(mutated(simpleStatement()), depth); return;
            case 16: {
                // Deep nesting, closed or not.
                unsigned n = 1 + c_.pick(60);
                bool close = c_.pick(4) != 0;
                for (unsigned i = 0; i < n; ++i) line(c_.pick(2) ? kIfTrue : kLoopWord, depth);
                statement(depth);
                if (close) {
                    for (unsigned i = 0; i < n; ++i) line(c_.pick(2) ? kEndIfWord : kEndLoopWord, depth);
                }
                return;
            }
            default: break;
        }
        line(simpleStatement(), depth);
    }

    void buildInput() {
        // 0 to 7 pieces. Once the bytes are used up this is 0 and the standard input is empty, so
        // a read meets its end at once.
        unsigned n = c_.pick(8);
        for (unsigned i = 0; i < n; ++i) {
            switch (c_.pick(6)) {
                case 0: input_ += number(); break;
                case 1: input_ += "abc"; break;
                // A typed line much longer than a program line may be.
                case 2: input_ += std::string(300, 'y'); break;
                case 3: break;
                case 4: input_ += quoted(); break;
                default: input_ += c_.raw(c_.pick(20)); break;
            }
            // Pieces are always parted by a line end, but the last gets one half of the time, so
            // the input may stop in the middle of a line.
            if (i + 1 < n || c_.pick(2)) input_ += c_.pick(4) == 0 ? "\r\n" : "\n";
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Choices choices(data, size);
    Program program(choices);
    program.build();
    bool exhausted = true;
    const std::string cp866 =
        kel::fuzz::runCase(program.text(), program.input(), program.edition(), false, true, &exhausted);
    kel::fuzz::checkUncounted(program.text(), program.input(), program.edition(), cp866, exhausted);
    // The same file with every line analysed afresh on every run must write
    // what the forms kept from each line's first run wrote. This run stays
    // out of the replay digest, which holds one line per file form.
    std::FILE* sink = std::exchange(kel::fuzz::digestSink, nullptr);
    const std::string fresh = kel::fuzz::runCase(program.text(), program.input(), program.edition(), true);
    kel::fuzz::digestSink = sink;
    if (fresh != cp866) {
        kel::fuzz::violated("the kept forms wrote something else than fresh analysis",
                            cp866 + "\n--- afresh ---\n" + fresh);
    }
    // Code page 866 bytes that happen to be valid UTF-8 are read as UTF-8;
    // such a program has no second form to compare with.
    if (kel::isUtf8WithNonAscii(program.beforeEnd())) return 0;
    std::string utf8 = kel::fuzz::runCase(program.utf8File(), kel::fuzz::inEncoding(program.input(), kel::Encoding::Utf8),
                                          program.edition());
    utf8.resize(kel::decodeUtf8ToCp866(utf8, utf8.data()));
    if (utf8 != cp866) {
        kel::fuzz::violated("the UTF-8 file gave another output than the code page 866 file",
                            cp866 + "\n--- UTF-8 file, decoded ---\n" + utf8);
    }
    return 0;
}
