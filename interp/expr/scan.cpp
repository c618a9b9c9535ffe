// Expression scanning.
#include "expr/scan.h"

#include <cstdint>
#include <cstring>

#include "driver/keywords.h"
#include "driver/report.h"

namespace kel {

namespace {

bool splitsAtLevel(char c, int level) {
    switch (level) {
        case 2: return c == '<' || c == '=' || c == '>';
        case 3: return c == '+' || c == '-';
        case 4: return c == '*' || c == '/';
        case 5: return c == '^';
        default: return false;
    }
}

// The search itself, level by level over the text.
unsigned searchSplitOperator(Interp& in, LineText& text) {
    // The quote flag is set once per search and carried from pass to pass.
    bool inQuotes = false;
    int level = 1;
    while (level <= 5) {
        unsigned depth = 0;
        const std::size_t length = text.size();
        for (std::size_t i = 0; i < length; ++i) {
            char c = text[i];
            if (inQuotes) {
                if (c == '"') inQuotes = false;
                continue;
            }
            switch (c) {
                case '"':
                    inQuotes = true;
                    continue;
                case '(':
                    ++depth;
                    continue;
                case ')':
                    if (depth == 0) {
                        reportError(in, Message::MissingOpenParen);
                        return 0;
                    }
                    --depth;
                    continue;
                case ' ':
                    if (level == 1 && depth == 0 && i + 1 < length && text[i + 1] == kAndOrFirst) {
                        return static_cast<unsigned>(i + 1);
                    }
                    continue;
                default:
                    if (depth == 0 && i >= 1 && splitsAtLevel(c, level) && text[i - 1] != 'E' &&
                        text[i - 1] != 'e') {
                        return static_cast<unsigned>(i + 1);
                    }
            }
        }
        if (level == 5 && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
            // Enclosing parentheses: search the text inside them from level 1.
            text.dropBack(1);
            text.dropFront(1);
            level = 1;
            continue;
        }
        ++level;
    }
    return 0;
}

// The search is a pure function of the text, and the same texts come back
// every time a line runs again. A memo keeps, for texts met before, the
// position found and how many enclosing pairs of parentheses were removed,
// so that such a text is compared once instead of searched five times over.
// A search that reports an error is never kept: it ends the run. The memo is
// direct-mapped by a hash of the text; a text whose slot another text has
// taken is simply searched again.
struct SplitMemo {
    bool used;
    std::uint8_t length;
    std::uint8_t position;
    std::uint8_t pairs;  // enclosing pairs removed
    bool isNumber;       // no split, and what remains is a valid written number
    Number number;
    char chars[kLineMax];
};
constexpr unsigned kSplitMemoBits = 10;
SplitMemo splitMemo[1u << kSplitMemoBits];

SplitMemo& memoSlot(std::string_view text) { return splitMemo[textHash(text) >> (64 - kSplitMemoBits)]; }

bool sameText(const SplitMemo& memo, std::string_view text) {
    return memo.used && memo.length == text.size() && sameBytes(memo.chars, text);
}

}  // namespace

namespace {

// A text not in the memo: searched on a copy, and remembered unless the
// search reported an error. Kept out of line, so that the working copy
// weighs only on the searches.
[[gnu::noinline]] Split searchAndRemember(Interp& in, std::string_view text, SplitMemo& memo) {
    LineText work(text);
    unsigned position = searchSplitOperator(in, work);
    if (in.errorRaised) return {};
    // The pairs removed were a "(" in front and a ")" behind, each time.
    unsigned pairs = static_cast<unsigned>(text.size() - work.size()) / 2;
    memo.used = true;
    memo.length = static_cast<std::uint8_t>(text.size());
    memo.position = static_cast<std::uint8_t>(position);
    memo.pairs = static_cast<std::uint8_t>(pairs);
    // A written number is read once; one that does not read is left to the
    // evaluation, which reports it every time.
    memo.isNumber = position == 0 && !work.empty() && isDigit(work.front()) && parseNumber(work.view(), memo.number);
    std::memcpy(memo.chars, text.data(), text.size());
    return {position, pairs, memo.isNumber, memo.number};
}

}  // namespace

Split analyseSplit(Interp& in, std::string_view text) {
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    if (text.size() <= 1) {
        // Nothing to remember: one character splits nowhere.
        if (!text.empty() && text.front() == ')') reportError(in, Message::MissingOpenParen);
        return {};
    }
    SplitMemo& memo = memoSlot(text);
    if (sameText(memo, text)) return {memo.position, memo.pairs, memo.isNumber, memo.number};
    return searchAndRemember(in, text, memo);
}

unsigned findSplitOperator(Interp& in, LineText& text) {
    Split split = analyseSplit(in, text.view());
    if (in.errorRaised) return 0;
    if (split.pairs > 0) {
        text.dropBack(split.pairs);
        text.dropFront(split.pairs);
    }
    return split.position;
}

bool splitArgument(Interp& in, LineText& item, LineText& list) {
    bool inQuotes = false;
    unsigned depth = 0;
    std::size_t comma = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                reportError(in, Message::MissingOpenParen);
                return false;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            comma = i;
            break;
        }
    }
    if (comma + 1 < list.size()) {
        item.assign(list.view().substr(0, comma));
        list.dropFront(comma + 1);
    } else {
        item = list;
        list.clear();
    }
    return !item.empty();
}

}  // namespace kel
