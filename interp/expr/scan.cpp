// Expression scanning.
#include "expr/scan.h"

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

}  // namespace

unsigned findSplitOperator(Interp& in, LineText& text) {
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
