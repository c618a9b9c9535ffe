// Hints for common mistakes.
#include "driver/hints.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control/stack.h"
#include "driver/aside.h"
#include "base/keywords.h"
#include "base/lines.h"
#include "base/number.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"
#include "store/store.h"

namespace kel {

namespace {

// Writes advice through writeDiagnostic at three moments: after loading, after an error and at the
// end of the run. The loading hints come from the FileReading; the error hint looks again at the
// text of line in.lineNo and at the error's detail; the end hints walk the control stack. HintLine
// gathers each line from texts and numbers before it is written. An error gets one hint at most,
// while the other two moments may give several. Nothing here tests in.hints, so the caller decides
// whether hints are wanted.
constexpr std::string_view kHintPrefix = "Подсказка: "_cp866;

// Signs code page 866 has not: written as UTF-8 on a UTF-8 stream, as the
// nearest ASCII otherwise.
enum class Sign : std::uint8_t { OpenQuote, CloseQuote, Dash };

// One hint line, built from pieces in the encoding of standard error: texts
// in code page 866, numbers, signs.
struct HintLine {
    std::string bytes;
    bool utf8;
    explicit HintLine(Interp& in) : utf8(diagnosticsInUtf8(*in.console)) { *this << kHintPrefix; }
    HintLine& operator<<(std::string_view cp866) {
        for (char c : cp866) {
            char encoded[kUtf8PerCp866Max];
            bytes.append(encoded, utf8 ? encodeUtf8(c, encoded) : (encoded[0] = c, 1));
        }
        return *this;
    }
    HintLine& operator<<(std::int64_t number) {
        char digits[24];
        int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
        bytes.append(digits, static_cast<std::size_t>(n));
        return *this;
    }
    HintLine& operator<<(std::uint32_t number) { return *this << static_cast<std::int64_t>(number); }
    HintLine& operator<<(int number) { return *this << static_cast<std::int64_t>(number); }
    HintLine& operator<<(Sign sign) {
        switch (sign) {
            case Sign::OpenQuote: bytes += utf8 ? "\u00AB" : "\""; break;
            case Sign::CloseQuote: bytes += utf8 ? "\u00BB" : "\""; break;
            case Sign::Dash: bytes += utf8 ? "\u2014" : "-"; break;
        }
        return *this;
    }
    // A word in quotes: «word».
    HintLine& quoted(std::string_view cp866) { return *this << Sign::OpenQuote << cp866 << Sign::CloseQuote; }
};

void hint(Interp& in, const HintLine& line) { writeDiagnostic(*in.console, {}, line.bytes); }
void hint(Interp& in, std::string_view text) { hint(in, HintLine(in) << text); }

// What the hints of one run remember.
struct HintState {
    std::uint64_t written = 0;   // output bytes at the last tick
    unsigned quietTicks = 0;     // ticks since the output last grew
    bool quietTold = false;      // the hint about a long quiet run given
    unsigned retriesTold = 0;    // the kinds of input hints given, one bit each
};
HintState state;

// Ticks (0.1 s each) without output inside a loop before the hint.
constexpr unsigned kQuietTicks = 30;
// Lines the lookalike check names at most.
constexpr unsigned kLookalikesNamed = 5;

// The text of line n as loaded (empty for a line the program has not).
LineText programLine(Interp& in, std::uint32_t n) {
    if (n == 0 || n > in.lineCount) return LineText{};
    return LineText(lineText(in, n));
}

// The part of the line before its first quote: where blanks are the
// program's and not a string's.
std::string_view beforeQuotes(std::string_view line) { return line.substr(0, line.find('"')); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Whether a name as the error reports it, its trailing blanks dropped, is a
// variable or an array of the run.
bool isKnownName(Interp& in, std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return false;
    // An array element is looked up by the part before its parenthesis, so "a(3)" is known if a
    // numeric or a string array "a" exists.
    if (name.back() == ')') {
        std::string_view array = name.substr(0, name.find('('));
        return findNumArray(in, array) != nullptr || findStrArray(in, array) != nullptr;
    }
    if (name.back() == '$') return findStrVar(in, name) != nullptr;
    return findNumVar(in, name) != nullptr;
}

// Letters of code page 866: Latin (ASCII) and Cyrillic.
bool isCyrillic(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);
}
bool isWordChar(char c) { return isLatinLetter(c) || isCyrillic(c) || isDigit(c); }

// Cyrillic letters that look like Latin ones, and those Latin ones; and two
// that look alike in handwriting and italics only (и and u, п and n), by
// which a word is read as Cyrillic but never as Latin.
struct Lookalike {
    char cyrillic;
    char latin;
};
constexpr Lookalike kLookalikes[] = {
    {"а"_cp866[0], 'a'}, {"в"_cp866[0], 'B'}, {"е"_cp866[0], 'e'}, {"к"_cp866[0], 'k'}, {"м"_cp866[0], 'm'},
    {"н"_cp866[0], 'H'}, {"о"_cp866[0], 'o'}, {"р"_cp866[0], 'p'}, {"с"_cp866[0], 'c'}, {"т"_cp866[0], 't'},
    {"у"_cp866[0], 'y'}, {"х"_cp866[0], 'x'}, {"А"_cp866[0], 'A'}, {"В"_cp866[0], 'B'}, {"Е"_cp866[0], 'E'},
    {"К"_cp866[0], 'K'}, {"М"_cp866[0], 'M'}, {"Н"_cp866[0], 'H'}, {"О"_cp866[0], 'O'}, {"Р"_cp866[0], 'P'},
    {"С"_cp866[0], 'C'}, {"Т"_cp866[0], 'T'}, {"У"_cp866[0], 'Y'}, {"Х"_cp866[0], 'X'},
};
constexpr Lookalike kHandwritten[] = {{"и"_cp866[0], 'u'}, {"п"_cp866[0], 'n'}};

char latinLookalike(char cyrillic) {
    for (const Lookalike& l : kLookalikes) {
        if (l.cyrillic == cyrillic) return l.latin;
    }
    return 0;
}
char cyrillicLookalike(char latin) {
    for (const Lookalike& l : kLookalikes) {
        if (l.latin == latin) return l.cyrillic;
    }
    for (const Lookalike& l : kHandwritten) {
        if (l.latin == latin) return l.cyrillic;
    }
    return 0;
}

// A letter in lower case, Latin or Cyrillic.
char lowered(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (b >= 0x80 && b <= 0x8F) return static_cast<char>(b + 0x20);
    if (b >= 0x90 && b <= 0x9F) return static_cast<char>(b + 0x50);
    if (b == 0xF0) return static_cast<char>(0xF1);
    return c;
}

// The form two names share when they differ only by case or lookalikes.
std::string folded(std::string_view name) {
    std::string out;
    for (char c : name) {
        char latin = isCyrillic(c) ? latinLookalike(c) : 0;
        out += lowered(latin != 0 ? latin : c);
    }
    return out;
}

// The words of the language written in Cyrillic.
bool isLanguageWord(std::string_view word) {
    for (std::string_view k : statementKeywords) {
        if (word == k) return true;
    }
    for (std::string_view p : procedureNames) {
        if (word == p) return true;
    }
    for (std::string_view w : {kThenWord, kFromWord, kToWord, kStepWord, kExitWord, kLengthName, kSubstringName,
                               kAndWord, kOrWord}) {
        if (word == trimmed(w)) return true;
    }
    return false;
}

// "4-я буква o", "буквы o (2-я), c (5-я)": the letters of `word` at the
// places marked, then "— латинская" or "— русская".
void nameLetters(HintLine& line, std::string_view word, const std::string& marked, bool latin) {
    const auto count = std::count(marked.begin(), marked.end(), '1');
    const auto letters = std::count_if(word.begin(), word.end(), [](char c) { return !isDigit(c); });
    if (count > 1 && count == letters) {
        line << "все буквы "_cp866;
    } else {
        line << (count == 1 ? "буква "_cp866 : "буквы "_cp866);
        bool first = true;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (marked[i] != '1') continue;
            if (!first) line << ", ";
            first = false;
            line << word.substr(i, 1) << " (" << static_cast<int>(i + 1) << "-я)"_cp866;
        }
        line << " ";
    }
    line << Sign::Dash << " ";
    if (latin) {
        line << (count == 1 ? "латинская"_cp866 : "латинские"_cp866);
    } else {
        line << (count == 1 ? "русская"_cp866 : "русские"_cp866);
    }
}

// A word that mixes Latin and Cyrillic letters, or a Cyrillic word of
// lookalikes only that is no word of the language: which of its letters
// are of the wrong alphabet, marked '1' (none: the word is right).
struct WrongLetters {
    std::string marked;
    bool latin = false;  // the letters marked are Latin
};
WrongLetters wrongLetters(std::string_view word) {
    WrongLetters wrong;
    wrong.marked.assign(word.size(), '0');
    unsigned latin = 0, cyrillic = 0, lookalikes = 0;
    for (char c : word) {
        if (isLatinLetter(c)) ++latin;
        if (isCyrillic(c)) {
            ++cyrillic;
            if (latinLookalike(c) != 0) ++lookalikes;
        }
    }
    // A word of the language run together with a name ("отi", "кеслиx"):
    // two words the line reads apart.
    const std::size_t split = std::find_if(word.begin() + 1, word.end(), [&](char c) {
                                  return isLatinLetter(c) != isLatinLetter(word.front()) && !isDigit(c);
                              }) - word.begin();
    if (latin > 0 && cyrillic > 0 &&
        std::none_of(word.begin() + static_cast<std::ptrdiff_t>(split), word.end(),
                     [&](char c) { return isLatinLetter(c) == isLatinLetter(word.front()) && !isDigit(c); }) &&
        isLanguageWord(isCyrillic(word.front()) ? word.substr(0, split) : word.substr(split))) {
        wrong.marked.clear();
        return wrong;
    }
    if (latin > 0 && cyrillic > 0) {
        // The Latin letters are the wrong ones when, read as Cyrillic, the
        // word is one of the language; else the fewer letters are.
        std::string asCyrillic(word);
        bool allMapped = true;
        for (char& c : asCyrillic) {
            if (!isLatinLetter(c)) continue;
            c = cyrillicLookalike(c);
            if (c == 0) allMapped = false;
        }
        wrong.latin = (allMapped && isLanguageWord(asCyrillic)) || latin < cyrillic;
    } else if (cyrillic > 0 && lookalikes == cyrillic && !isLanguageWord(word)) {
        wrong.latin = false;
    } else {
        wrong.marked.clear();
        return wrong;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (wrong.latin ? isLatinLetter(word[i]) : isCyrillic(word[i])) wrong.marked[i] = '1';
    }
    return wrong;
}

// The part of a line the lookalike check reads: all of it but for quoted
// texts, and nothing after "алг", "кон", "иначе", "кесли" or "кцикл", whose
// explanations are anyone's words.
bool isExplained(std::string_view line) {
    const std::string_view head = line.substr(0, line.find(' '));
    for (Statement s : {Statement::Alg, Statement::End, Statement::Else, Statement::EndIf, Statement::EndLoop}) {
        if (head == keyword(s)) return true;
    }
    return false;
}

// The lookalike check of the whole program: one hint per word, for at most
// a few lines; the count of the rest.
void checkLookalikes(Interp& in) {
    unsigned named = 0, more = 0;
    for (std::uint32_t n = 1; n <= in.lineCount; ++n) {
        const LineText text = programLine(in, n);
        const std::string_view line = text.view();
        if (isExplained(line)) continue;
        bool quoted = false, lineNamed = false;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '"') quoted = !quoted;
            if (quoted || !isWordChar(line[i])) {
                ++i;
                continue;
            }
            if (isDigit(line[i])) {  // a number, or digits a name cannot begin with
                while (i < line.size() && isDigit(line[i])) ++i;
                continue;
            }
            std::size_t end = i;
            while (end < line.size() && isWordChar(line[end])) ++end;
            const std::string_view word = line.substr(i, end - i);
            i = end;
            const WrongLetters wrong = wrongLetters(word);
            if (wrong.marked.empty()) continue;
            if (named >= kLookalikesNamed && !lineNamed) {
                ++more;
                continue;
            }
            if (!lineNamed) ++named;
            lineNamed = true;
            HintLine hintLine(in);
            hintLine << "строка "_cp866 << n << ": в слове "_cp866;
            hintLine.quoted(word) << " ";
            nameLetters(hintLine, word, wrong.marked, wrong.latin);
            hint(in, hintLine);
        }
    }
    if (more > 0) hint(in, HintLine(in) << "и ещё слов с буквами не того алфавита: "_cp866 << static_cast<int>(more));
}

// "большие и маленькие буквы ... различаются", or which letters of `written`
// are of another alphabet than those of `existing`.
void nameDifference(HintLine& line, std::string_view written, std::string_view existing) {
    std::string marked(written.size(), '0');
    bool latin = false, lookalike = false;
    for (std::size_t i = 0; i < written.size() && i < existing.size(); ++i) {
        if (isLatinLetter(written[i]) != isLatinLetter(existing[i]) && (isLatinLetter(written[i]) || isCyrillic(written[i]))) {
            marked[i] = '1';
            latin = isLatinLetter(written[i]);
            lookalike = true;
        }
    }
    if (!lookalike) {
        line << "большие и маленькие буквы в именах различаются"_cp866;
        return;
    }
    line << "в слове "_cp866;
    line.quoted(written) << " ";
    nameLetters(line, written, marked, latin);
}

// A record of the list whose name differs from `name` only by case or
// lookalike letters.
template <typename Record>
const Record* lookalikeOf(const Record* list, std::string_view name) {
    const std::string key = folded(name);
    for (const Record* r = list; r != nullptr; r = r->next) {
        if (r->name.view() != name && folded(r->name.view()) == key) return r;
    }
    return nullptr;
}

// A variable created by a store, when one of nearly its name exists.
void hintNewName(Interp& in, std::string_view bare, bool string) {
    std::string_view existing;
    if (string) {
        if (const StrVar* v = lookalikeOf(in.strVars, bare)) existing = v->name.view();
    } else {
        if (const NumVar* v = lookalikeOf(in.numVars, bare)) existing = v->name.view();
    }
    if (existing.empty()) return;
    HintLine line(in);
    line << "строка "_cp866 << in.lineNo << " создаёт новую переменную "_cp866 << bare << (string ? "$" : "")
         << ", а есть "_cp866
         << existing << (string ? "$" : "") << ": ";
    nameDifference(line, bare, existing);
    hint(in, line);
}

// A line of input that is no number: what is wrong with it.
void hintInputRetry(Interp& in, std::string_view typed) {
    enum : unsigned { Comma = 1, Blank = 2, Empty = 4, Other = 8 };
    Number value;
    unsigned kind = Other;
    std::string withPoint(typed);
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    if (trimmed(typed).empty()) {
        kind = Empty;
    } else if (withPoint != typed && parseNumber(trimmed(withPoint), value)) {
        kind = Comma;
    } else if (parseNumber(trimmed(typed), value)) {
        kind = Blank;
    }
    if ((state.retriesTold & kind) != 0) return;
    state.retriesTold |= kind;
    HintLine line(in);
    switch (kind) {
        case Comma: line << "в числе ставят точку, а не запятую: 1.5, а не 1,5"_cp866; break;
        case Blank: line << "после числа пробел не ставят: наберите число и сразу Enter"_cp866; break;
        case Empty: line << "нужно число, а строка пустая"_cp866; break;
        default: line << "нужно число, например 12 или -3.5, а набрано "_cp866; line.quoted(typed); break;
    }
    hint(in, line);
}

// Levenshtein's distance with the swap of two neighbours as one step.
unsigned editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<unsigned>> d(a.size() + 1, std::vector<unsigned>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<unsigned>(i);
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<unsigned>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const unsigned cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// An unknown statement or procedure: the word of the language it is
// nearest to, if one is near enough and nearest alone.
bool hintWord(Interp& in, std::string_view word, bool statement) {
    if (word.empty() || !wrongLetters(word).marked.empty()) return false;  // the load named its letters
    std::string_view best;
    unsigned bestDistance = 3;
    bool alone = false;
    auto consider = [&](std::string_view candidate) {
        std::string lower(word), candidateLower(candidate);
        for (char& c : lower) c = lowered(c);
        if (lower == candidateLower) {
            if (word != candidate) {
                hint(in, HintLine(in) << "большие и маленькие буквы различаются: пишут \""_cp866 << candidate
                                      << "\"");
            } else if (statement) {
                hint(in, HintLine(in) << "после \""_cp866 << candidate << "\" нужны скобки: "_cp866 << candidate
                                      << "(...)");
            }
            return true;
        }
        const unsigned limit = word.size() <= 3 ? 1 : 2;
        const unsigned distance = editDistance(word, candidate);
        if (distance > limit) return false;
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            alone = true;
        } else if (distance == bestDistance) {
            alone = false;
        }
        return false;
    };
    for (std::string_view p : procedureNames) {
        if (consider(p)) return true;
    }
    if (statement) {
        for (std::string_view k : statementKeywords) {
            if (consider(k)) return true;
        }
    }
    if (best.empty() || !alone) return false;
    hint(in, HintLine(in) << "может быть, имелось в виду \""_cp866 << best << "\"?");
    return true;
}

// A name an error reports as not found, when one of nearly its name exists.
bool hintMissingName(Interp& in, Message message, std::string_view detail) {
    std::string_view name = trimmed(detail);
    name = name.substr(0, name.find('('));
    if (!name.empty() && name.back() == '$') name.remove_suffix(1);
    if (name.empty()) return false;
    std::string_view existing, what;
    bool string = false;
    switch (message) {
        case Message::VariableNotFound:
            if (const NumVar* v = lookalikeOf(in.numVars, name)) existing = v->name.view();
            what = "переменной "_cp866;
            break;
        case Message::StringVariableNotFound:
            if (const StrVar* v = lookalikeOf(in.strVars, name)) existing = v->name.view();
            what = "переменной "_cp866;
            string = true;
            break;
        case Message::ArrayNotFound:
        case Message::ArrayNotDeclared:
            if (const NumArray* a = lookalikeOf(in.numArrays, name)) existing = a->name.view();
            what = "массива "_cp866;
            break;
        case Message::StringArrayNotFound:
        case Message::StringArrayNotDeclared:
            if (const StrArray* a = lookalikeOf(in.strArrays, name)) existing = a->name.view();
            what = "массива "_cp866;
            string = true;
            break;
        default: return false;
    }
    if (existing.empty()) return false;
    HintLine line(in);
    line << what << name << (string ? "$" : "") << " нет, а есть "_cp866 << existing << (string ? "$" : "") << ": ";
    nameDifference(line, name, existing);
    hint(in, line);
    return true;
}

// An assignment's target and value, when the line is one.
struct AssignmentText {
    std::string_view target, value;
    bool found = false;
};
AssignmentText assignmentOf(std::string_view line) {
    const std::size_t at = beforeQuotes(line).find(kAssignSign);
    if (at == std::string_view::npos) return {};
    return {trimmed(line.substr(0, at)), trimmed(line.substr(at + kAssignSign.size())), true};
}

bool isStringTarget(std::string_view target) {
    const std::string_view name = target.substr(0, target.find('('));
    return !name.empty() && name.back() == '$';
}

bool hintAssignment(Interp& in, Message message, std::string_view line) {
    const AssignmentText a = assignmentOf(line);
    if (!a.found || a.target.empty()) return false;
    if (message == Message::SyntaxError && !isStringTarget(a.target) && a.value.starts_with('"')) {
        const std::string_view name = a.target.substr(0, a.target.find('('));
        hint(in, HintLine(in) << "строку в числовую переменную "_cp866 << name
                              << " не записать: имена строковых переменных кончаются на \"$\" ("_cp866 << name
                              << "$:=" << a.value << ")");
        return true;
    }
    if (message == Message::SyntaxError && std::all_of(a.target.begin(), a.target.end(), isCyrillic) &&
        !isLanguageWord(a.target)) {
        HintLine hintLine(in);
        hintLine.quoted(a.target) << " " << Sign::Dash << " не имя: имена переменных пишут латинскими буквами"_cp866;
        hint(in, hintLine);
        return true;
    }
    if (message == Message::TypeMismatch && isStringTarget(a.target) &&
        a.value.find_first_of("\"$") == std::string_view::npos) {
        const std::string_view name = a.target.substr(0, a.target.find('$'));
        hint(in, HintLine(in) << "число в строковую переменную "_cp866 << name
                              << "$ не записать: числа хранят в именах без \"$\" ("_cp866 << name << ":=" << a.value
                              << "), а строку пишут в кавычках ("_cp866 << name << "$:=\"" << a.value << "\")");
        return true;
    }
    return false;
}

bool isDeclaration(std::string_view line) {
    if (line.starts_with('[')) return true;
    const std::string_view begin = keyword(Statement::Begin);
    return line.starts_with(begin) && trimmed(line.substr(begin.size())).starts_with('[');
}

// The first element of the line whose index, evaluated again now (aside
// from the run, which is over), its array does not hold.
struct BadIndex {
    bool found = false;
    std::string_view array;  // as written, "$" and all
    int low = 0, high = 0;
    std::int32_t index = 0;
};
BadIndex findBadIndex(Interp& in, std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (quoted || !isLatinLetter(line[i]) || (i > 0 && isWordChar(line[i - 1]))) continue;
        std::size_t open = i;
        while (open < line.size() && (isLatinLetter(line[open]) || isDigit(line[open]))) ++open;
        if (open < line.size() && line[open] == '$') ++open;
        if (open >= line.size() || line[open] != '(') continue;
        std::size_t close = open + 1;
        bool inQuotes = false;
        for (int depth = 1; close < line.size(); ++close) {
            if (line[close] == '"') inQuotes = !inQuotes;
            if (inQuotes) continue;
            if (line[close] == '(') ++depth;
            if (line[close] == ')' && --depth == 0) break;
        }
        if (close >= line.size()) continue;
        const std::string_view name = line.substr(i, open - i);
        int low = 0, high = 0;
        if (name.back() == '$') {
            const StrArray* a = findStrArray(in, name);
            if (a == nullptr) continue;
            low = a->low;
            high = a->high;
        } else {
            const NumArray* a = findNumArray(in, name);
            if (a == nullptr) continue;
            low = a->low;
            high = a->high;
        }
        std::int32_t index = 0;
        if (evaluateAside(in, line.substr(open + 1, close - open - 1), index) && (index < low || index > high)) {
            return {true, name, low, high, index};
        }
    }
    return {};
}

bool hintIndex(Interp& in, std::string_view line) {
    if (isDeclaration(line)) {
        hint(in, HintLine(in) << "границы массива "_cp866 << Sign::Dash
                              << " целые числа: нижняя от 0 до "_cp866 << kArrayLowMax
                              << ", верхняя больше нижней и не больше "_cp866 << kArrayHighMax);
        return true;
    }
    const BadIndex bad = findBadIndex(in, line);
    if (!bad.found) return false;
    hint(in, HintLine(in) << "индекс "_cp866 << static_cast<std::int64_t>(bad.index) << " вне границ массива "_cp866
                          << bad.array << ": от "_cp866 << bad.low << " до "_cp866 << bad.high);
    return true;
}

// A block whose end a skip looked for up to the last line.
void hintUnclosedSkip(Interp& in, const ControlFrame& frame) {
    HintLine line(in);
    if (frame.kind == ControlKind::IfBlock) {
        line << "\"если\" из строки "_cp866 << frame.headerLine << " не закрыто: нет \"кесли\""_cp866;
    } else if (frame.kind == ControlKind::WhileLoop) {
        line << "цикл \"пока\" из строки "_cp866 << frame.headerLine << " не закрыт: нет \"кцикл\""_cp866;
    } else {
        line << "цикл из строки "_cp866 << frame.headerLine << " не закрыт: нет \"кцикл\""_cp866;
    }
    line << ", и его искали до конца программы"_cp866;
    hint(in, line);
}

}  // namespace

void startHints(Interp& in) {
    state = HintState{};
    in.onNewName = hintNewName;
    in.onInputRetry = hintInputRetry;
}

void hintAfterLoad(Interp& in, const FileReading& reading) {
    if (reading.windows1251) {
        hint(in, "файл не в UTF-8 и не в кодовой странице 866: прочитан как Windows-1251"_cp866);
    }
    if (reading.strayLine != 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", reading.strayByte);
        hint(in, HintLine(in) << "файл в UTF-8, но в строке "_cp866 << reading.strayLine << " байт "_cp866 << byte
                              << " не UTF-8, и весь файл прочитан в кодовой странице 866"_cp866);
    }
    for (std::uint32_t i = 0; i < reading.cutLineCount && i < kCutLinesNamed; ++i) {
        hint(in, HintLine(in) << "строка "_cp866 << reading.cutLines[i]
                              << " длиннее 90 знаков: читаются только первые 90"_cp866);
    }
    if (reading.cutLineCount > kCutLinesNamed) {
        hint(in, HintLine(in) << "всего строк длиннее 90 знаков: "_cp866 << reading.cutLineCount);
    }
    // A file read as another encoding than it was written in shows letters
    // of no alphabet the student chose: nothing to say about them.
    if (!reading.windows1251 && reading.strayLine == 0) checkLookalikes(in);
}

void hintAfterError(Interp& in) {
    if (!in.showLineNo || in.lineNo == 0 || in.lineNo > in.lineCount) return;
    const Message message = in.reported;
    const std::string_view detail = in.reportedDetail.view();
    const LineText text = programLine(in, in.lineNo);
    const std::string_view code = beforeQuotes(text.view());
    const std::size_t assign = code.find(kAssignSign);
    if (assign != std::string_view::npos &&
        ((assign > 0 && code[assign - 1] == ' ') ||
         (assign + kAssignSign.size() < code.size() && code[assign + kAssignSign.size()] == ' '))) {
        hint(in, "вокруг \":=\" пробелы не ставят: x:=5, а не x := 5"_cp866);
        return;
    }
    if ((message == Message::VariableNotFound || message == Message::StringVariableNotFound) &&
        !detail.empty() && detail.back() == ' ' && isKnownName(in, detail)) {
        hint(in, "перед знаком операции стоит пробел; в выражении пробелы не ставят: x+1, а не x + 1"_cp866);
        return;
    }
    if (code.find(", ") != std::string_view::npos) {
        hint(in, "после запятой в списке пробел не ставят: вывод(x,y), а не вывод(x, y)"_cp866);
        return;
    }
    if (message == Message::UnknownStatement) {
        for (std::string_view name : procedureNames) {
            if (code.starts_with(name) && code.substr(name.size()).starts_with(" (")) {
                hint(in, "между именем процедуры и скобкой пробел не ставят: вывод(x)"_cp866);
                return;
            }
        }
    }
    switch (message) {
        case Message::SystemError:
            if (in.controlTop != nullptr && in.lineNo == in.lineCount) hintUnclosedSkip(in, *in.controlTop);
            return;
        case Message::UnknownStatement:
            if (text.empty()) {
                HintLine line(in);
                line << "строка "_cp866 << in.lineNo << " пустая: пустая строка, до которой дошло выполнение, "_cp866
                     << Sign::Dash << " ошибка; удалите её"_cp866;
                if (in.lineNo == in.lineCount) line << " (пустых строк не оставляют и в конце файла)"_cp866;
                hint(in, line);
                return;
            }
            hintWord(in, detail, true);
            return;
        case Message::UnknownProcedure: hintWord(in, detail, false); return;
        case Message::IndexOutOfRange: hintIndex(in, text.view()); return;
        case Message::SyntaxError:
        case Message::TypeMismatch: hintAssignment(in, message, text.view()); return;
        default: hintMissingName(in, message, detail); return;
    }
}

void hintOnTick(Interp& in) {
    if (state.quietTold) return;
    const std::uint64_t written = in.console->outputWritten + in.console->pending;
    if (written != state.written) {
        state.written = written;
        state.quietTicks = 0;
        return;
    }
    if (++state.quietTicks < kQuietTicks) return;
    const ControlFrame* loop = in.controlTop;
    while (loop != nullptr && loop->kind == ControlKind::IfBlock) loop = loop->next;
    if (loop == nullptr) return;
    state.quietTold = true;
    hint(in, HintLine(in) << "программа "_cp866 << static_cast<int>(kQuietTicks / 10)
                          << " с ничего не выводит и выполняет цикл из строки "_cp866 << loop->headerLine
                          << "; если она зациклилась, остановите её клавишами Ctrl-C"_cp866);
}

void hintAtEnd(Interp& in) {
    unsigned named = 0;
    for (const ControlFrame* frame = in.controlTop; frame != nullptr && named < kCutLinesNamed;
         frame = frame->next, ++named) {
        HintLine line(in);
        if (frame->kind == ControlKind::IfBlock) {
            line << "\"если\" из строки "_cp866 << frame->headerLine << " не закрыто: нет \"кесли\""_cp866;
        } else if (frame->kind == ControlKind::WhileLoop) {
            line << "цикл \"пока\" из строки "_cp866 << frame->headerLine << " не закрыт: нет \"кцикл\""_cp866;
        } else {
            line << "цикл из строки "_cp866 << frame->headerLine << " не закрыт: нет \"кцикл\""_cp866;
        }
        hint(in, line);
    }
}

}  // namespace kel
