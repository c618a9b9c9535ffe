// вывод and запрос.
#include "console/statements.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/messages.h"
#include "base/report.h"
#include "platform/console.h"

namespace kel {

// One argument of вывод: classified, then written as a number (a numeric
// expression, or a comparison of strings, written as 1 or 0) or a string.
struct OutputItem {
    OutputItem* next;
    ClassForm classification;
    bool unmatched;  // the search for a string's comparison reports
    bool asNumber;
    NumForm* number;
    StrForm* text;
};

// The items up to the first empty one (the list then ends with a line end),
// or up to one whose cut reports (cutFails).
struct OutputForm {
    bool cutFails;
    OutputItem* items;  // in their order
};

// One argument of запрос: a prompt written as it stands, or a target that a
// typed line is read into.
struct InputItem {
    InputItem* next;
    bool prompt;
    std::string_view promptText;
    ClassForm classification;  // of the argument
    ClassForm target;          // of it again, to store into
    StoreTarget store;
};

struct InputForm {
    bool cutFails;
    InputItem* items;  // in their order
};

namespace {

// The line вывод makes is held back (Interp::heldOutput) and written at its
// end or when the next item would not fit, so that a line of several items
// is one write: the console writes the same bytes whether they come in one
// piece or several, and a report writes what is held before its error line,
// as it would follow items written one by one.
void writeHeld(Interp& in) {
    HeldOutput& held = in.heldOutput;
    if (held.size == 0) return;
    consoleWrite(*in.console, {held.text, held.size});
    held.size = 0;
}
// Room for n more characters, the held ones written first when needed.
char* heldRoom(Interp& in, std::size_t n) {
    HeldOutput& held = in.heldOutput;
    if (HeldOutput::kRoom - held.size < n) writeHeld(in);
    return held.text + held.size;
}
void holdText(Interp& in, std::string_view part) {
    copyShort(heldRoom(in, part.size()), part.data(), part.size());
    in.heldOutput.size += part.size();
}
static_assert(kStringMax + kFormattedNumberMax <= HeldOutput::kRoom);

// A number as вывод writes it: the fixed-point form without trailing zeros
// and without a trailing point.
void holdNumber(Interp& in, Number value) {
    char* text = heldRoom(in, kFormattedNumberMax);
    std::size_t n = formatNumber(value, text);
    // The zeros dropped from the last eight characters read as one word (the
    // last character its highest byte), all eight while they are all zeros;
    // then one by one, which drops nothing more unless fewer than eight are left.
    static_assert(std::endian::native == std::endian::little);
    constexpr std::size_t kRun = 8;
    constexpr std::uint64_t kZeroWord = 0x3030303030303030ull;
    while (n >= kRun) {
        std::uint64_t word;
        std::memcpy(&word, text + n - kRun, kRun);
        const std::uint64_t differs = word ^ kZeroWord;
        if (differs != 0) {
            n -= static_cast<std::size_t>(std::countl_zero(differs) / 8);
            break;
        }
        n -= kRun;
    }
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    in.heldOutput.size += n;
}

bool readLine(Interp& in, StringValue& line) {
    std::size_t length = 0;
    if (!consoleReadLine(*in.console, line.chars, kStringMax, length)) {
        reportError(in, Message::EndOfInput);
        return false;
    }
    line.length = static_cast<std::uint8_t>(length);
    return true;
}

// Cuts the list into its items as the statements read them: up to the first
// empty item, or up to a cut that reports (cutFails).
template <typename Item, typename BuildItem>
Item* cutItems(FormBuilder& b, std::string_view list, bool& cutFails, BuildItem buildItem) {
    Item* first = nullptr;
    Item** last = &first;
    cutFails = false;
    for (;;) {
        ArgumentCut cut = cutArgument(list);
        if (cut.unmatched) {
            cutFails = true;
            break;
        }
        list = cut.rest;
        if (cut.item.empty()) break;
        Item& item = *(*last = arenaNew<Item>(b.arena));
        last = &item.next;
        buildItem(item, cut.item);
    }
    return first;
}

}  // namespace

OutputForm* buildOutput(FormBuilder& b, std::string_view list) {
    auto* form = arenaNew<OutputForm>(b.arena);
    form->items = cutItems<OutputItem>(b, list, form->cutFails, [&](OutputItem& item, std::string_view text) {
        item.classification = buildClassification(b, text, false);
        if (item.classification.reports) return;
        std::string_view inner = item.classification.text;
        item.asNumber = !isStringKind(item.classification.kind);
        if (!item.asNumber) {
            ExprAnalysis analysis = analyseExpression(inner);
            if (analysis.unmatched) {
                item.unmatched = true;
                return;
            }
            inner = innerText(inner, analysis);
            unsigned p = analysis.position;
            item.asNumber = p > 0 && (inner[p - 1] == '=' || inner[p - 1] == '<' || inner[p - 1] == '>');
        }
        if (item.asNumber) {
            item.number = buildNumber(b, inner);
        } else {
            item.text = buildString(b, inner);
        }
    });
    return form;
}

void outputStatement(Interp& in, const OutputForm& form) {
    for (const OutputItem* next = form.items; next != nullptr; next = next->next) {
        const OutputItem& item = *next;
        classify(in, item.classification);
        if (in.errorRaised) return;
        if (item.unmatched) {
            reportError(in, Message::MissingOpenParen);
            return;
        }
        if (item.asNumber) {
            Number value = evalNumber(in, *item.number);
            if (in.errorRaised) return;
            holdNumber(in, value);
        } else {
            StringValue room;
            std::string_view value = stringValue(in, *item.text, room);
            if (in.errorRaised) return;
            holdText(in, value);
        }
    }
    if (form.cutFails) {
        reportError(in, Message::MissingOpenParen);
        return;
    }
    writeHeld(in);
    consoleLineEnd(*in.console);
}

InputForm* buildInput(FormBuilder& b, std::string_view list) {
    auto* form = arenaNew<InputForm>(b.arena);
    form->items = cutItems<InputItem>(b, list, form->cutFails, [&](InputItem& item, std::string_view text) {
        if (text.front() == '"') {
            // A prompt: the item without its first and its last character.
            item.prompt = true;
            item.promptText = text.substr(1);
            if (!item.promptText.empty()) item.promptText.remove_suffix(1);
            return;
        }
        item.classification = buildClassification(b, text, false);
        if (item.classification.reports) return;
        item.target = buildClassification(b, item.classification.text, true);
        item.store = storeTarget(item.target.text);
    });
    return form;
}

void inputStatement(Interp& in, InputForm& form) {
    Console& console = *in.console;
    for (InputItem* next = form.items; next != nullptr; next = next->next) {
        InputItem& item = *next;
        if (item.prompt) {
            consoleWrite(console, item.promptText);
            continue;
        }
        classify(in, item.classification);
        if (in.errorRaised) return;
        StringValue line;
        if (isStringKind(item.classification.kind)) {
            if (!readLine(in, line)) return;
            std::int32_t index = classify(in, item.target);
            if (in.errorRaised) return;
            storeString(in, item.target.kind, item.store, index, line.view());
        } else {
            Number value;
            for (;;) {
                if (!readLine(in, line)) return;
                if (parseNumber(line.view(), value)) break;
                if (in.onInputRetry != nullptr) in.onInputRetry(in, line.view());
                if (console.column != 1) consoleLineEnd(console);
                consoleWrite(console, kRetryPrompt);
            }
            std::int32_t index = classify(in, item.target);
            if (in.errorRaised) return;
            storeNumber(in, item.target.kind, item.store, index, value);
        }
        if (in.errorRaised) return;
    }
    if (form.cutFails) reportError(in, Message::MissingOpenParen);
}

}  // namespace kel
