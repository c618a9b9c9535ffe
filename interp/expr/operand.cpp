// The classification of operands, string forms and argument lists.
#include "base/keywords.h"
#include "base/messages.h"
#include "base/report.h"
#include "expr/form.h"
#include "expr/scan.h"
#include "store/assign.h"
#include "store/store.h"

namespace kel {

// One item of a string expression, classified first.
enum class ItemKind : std::uint8_t { Report, Quoted, Substring, Element, Variable };

// How an item's value is read without the whole way, once what it reads is
// found (chosen when the item is built): a quoted text, a variable, a
// "подстр" whose arguments substringQuick reads, an element whose index
// quickNumber reads; Whole for every other item.
enum class ItemWay : std::uint8_t { Whole, Quoted, Variable, Substring, Element };

struct ArgsForm;

struct StrItem {
    StrItem* next;
    ClassForm classification;
    ItemKind kind;
    ItemWay way;
    Message report;
    std::string_view text;  // Quoted: the value; Element, Variable: the name
    ArgsForm* args;         // Substring
    bool quickArguments;    // Substring: its arguments may be read by substringQuick
    StrVar* var;
    StrArray* array;
    std::uint32_t declarations;
};

// One argument of a list with a signature: its classification, then the
// form its kind calls for, or a type mismatch.
struct ArgItem {
    ClassForm classification;
    bool mismatch;
    bool string;
    NumForm* number;
    StrForm* text;
};

// Holds the arguments up to and including the first faulty one. tooMany is set only when the whole
// signature was matched and text is left over.
struct ArgsForm {
    std::uint8_t count;
    bool tooMany;
    ArgItem* items;
};

// The values of one argument list, strings and numbers each in their order.
// A string is read in place when it is one variable's value (which no later
// argument can change), else it is built in its room.
struct ArgValues {
    // A string shares its index with its room, so two built strings never overwrite each other.
    // The views may point into rooms, so they are good only as long as this struct lives.
    std::string_view strings[kArgumentSlots];
    Number numbers[kArgumentSlots];
    StringValue rooms[kArgumentSlots];
};

namespace {

constexpr std::string_view kSubstringSignature = "snn";

// Building raises nothing itself: the message is stored here and comes out when the form is
// evaluated, in its turn among the other items.
ClassForm reporting(Message message) {
    ClassForm form{};
    form.reports = true;
    form.report = message;
    return form;
}


// Walks the signature and the list together, 's' asking for a string and 'n' for a number, and
// stops at the first argument that cannot be used.
ArgsForm* buildArguments(FormBuilder& b, std::string_view list, std::string_view signature) {
    if (list.size() > kLineMax) list = list.substr(0, kLineMax);
    if (signature.size() > kArgumentSlots) signature = signature.substr(0, kArgumentSlots);
    // The items are gathered on the stack because their number is known only at the end; the arena
    // then gets exactly that many.
    ArgItem items[kArgumentSlots] = {};
    std::size_t count = 0;
    auto* form = arenaNew<ArgsForm>(b.arena);
    bool stopped = false;
    for (char letter : signature) {
        // Counted before any check, so that a faulty argument is part of the form and
        // evalArguments reaches its report.
        ArgItem& item = items[count++];
        if (list.empty()) {
            item.classification = reporting(Message::TooFewArguments);
            stopped = true;
            break;
        }
        ArgumentCut cut = cutArgument(list);
        if (cut.unmatched) {
            item.classification = reporting(Message::MissingOpenParen);
            stopped = true;
            break;
        }
        list = cut.rest;
        if (cut.item.empty()) {
            item.classification = reporting(Message::TooFewArguments);
            stopped = true;
            break;
        }
        // The text is not cut to the name here, since buildString and buildNumber below need an
        // element together with its index.
        item.classification = buildClassification(b, cut.item, false);
        if (item.classification.reports) {
            stopped = true;
            break;
        }
        item.string = isStringKind(item.classification.kind);
        if (item.string ? letter != 's' : letter != 'n') {
            item.mismatch = true;
            stopped = true;
            break;
        }
        if (item.string) {
            item.text = buildString(b, item.classification.text);
        } else {
            item.number = buildNumber(b, item.classification.text);
        }
    }
    // After an early stop the leftover text says nothing about the number of arguments, and the
    // stored fault is the one to report.
    form->tooMany = !stopped && !list.empty();
    form->count = static_cast<std::uint8_t>(count);
    form->items = arenaNew<ArgItem>(b.arena, count);
    for (std::size_t i = 0; i < count; ++i) form->items[i] = items[i];
    return form;
}

// Whether the arguments of "подстр" are one string variable and two numbers,
// all of whose classifications evaluate nothing and report nothing, and no
// more: their values are then all evalArguments finds.
bool argumentsClassifyToNothing(const ArgsForm& args) {
    if (args.count != 3 || args.tooMany) return false;
    for (std::size_t i = 0; i < args.count; ++i) {
        const ArgItem& item = args.items[i];
        if (item.classification.reports || item.classification.index != nullptr || item.mismatch ||
            item.string != (i == 0))
            return false;
    }
    return args.items[0].text->variable != nullptr;
}

// The value of "подстр" as evalArguments and substring give it, when its
// text is a string variable found before: the variable read in place, then
// the start and the count evaluated in their order (after a report, out is
// meaningless). False, with nothing done, otherwise.
[[gnu::always_inline]] inline bool substringQuick(Interp& in, const StrItem& item, std::string_view& out) {
    if (!item.quickArguments) return false;
    const ArgItem* args = item.args->items;
    const StrVar* var = *args[0].text->variable;
    if (var == nullptr) return false;
    Number start, count;
    if (!evalChecked(in, *args[1].number, start) || !evalChecked(in, *args[2].number, count)) return true;
    out = substring(var->value.view(), start, count);
    return true;
}

// A string variable's value, found as evalString finds it; nullptr after a
// report.
const StrVar* stringVariable(Interp& in, StrItem& item) {
    // Only a successful lookup is kept. A variable not found is looked up again at the next
    // evaluation, so it may be created in between.
    if (item.var == nullptr) {
        item.var = findStrVar(in, item.text);
        if (item.var == nullptr) reportError(in, Message::StringVariableNotFound, item.text);
    }
    return item.var;
}

// Works from left to right and stops at the first report, after which values is only partly
// filled. For each argument the classification reports first, then the mismatch, then the value;
// too many arguments are reported only once all of them have been evaluated.
void evalArguments(Interp& in, ArgsForm& form, ArgValues& values) {
    std::size_t nextString = 0;
    std::size_t nextNumber = 0;
    for (std::size_t i = 0; i < form.count; ++i) {
        ArgItem& item = form.items[i];
        classify(in, item.classification);
        if (in.errorRaised) return;
        if (item.mismatch) {
            reportError(in, Message::TypeMismatch);
            return;
        }
        if (item.string) {
            values.strings[nextString] = stringValue(in, *item.text, values.rooms[nextString]);
            ++nextString;
        } else {
            values.numbers[nextNumber++] = evalNumber(in, *item.number);
        }
        if (in.errorRaised) return;
    }
    if (form.tooMany) reportError(in, Message::TooManyArguments);
}

// What the value of an item, once classified, is read from.
void buildItemValue(FormBuilder& b, StrItem& item) {
    std::string_view text = item.classification.text;
    char first = text.front();
    if (first == '"') {
        if (text.back() != '"') {
            item.kind = ItemKind::Report;
            item.report = Message::MissingQuote;
            return;
        }
        item.kind = ItemKind::Quoted;
        item.text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view{};
        return;
    }
    if (first == kSubstringFirst) {
        item.kind = ItemKind::Report;
        if (text.back() != ')' || !startsWith(text, kSubstringName)) {
            item.report = Message::SyntaxError;
            return;
        }
        std::size_t open = findChar(text, '(');
        if (open == std::string_view::npos) {
            item.report = Message::MissingOpenParen;
            return;
        }
        item.kind = ItemKind::Substring;
        item.args = buildArguments(b, text.substr(open + 1, text.size() - open - 2), kSubstringSignature);
        item.quickArguments = argumentsClassifyToNothing(*item.args);
        return;
    }
    item.kind = item.classification.kind == ExprKind::StringElement ? ItemKind::Element : ItemKind::Variable;
    item.text = text;
}

std::string_view elementValue(Interp& in, StrItem& item, std::int32_t index) {
    const StrArray* array = keptArray(in, item.array, item.declarations, item.text);
    if (array == nullptr) {
        reportError(in, Message::StringArrayNotFound, item.text);
        return {};
    }
    const StringValue* element = checkedElement(in, *array, index);
    return element != nullptr ? element->view() : std::string_view{};
}

// An element read without a call: a kept array, an index quickNumber reads
// and the array holds. False, with nothing done, when any of that is missing.
[[gnu::always_inline]] inline bool elementQuick(const Interp& in, const StrItem& item, std::string_view& out) {
    const StrArray* array = item.array;
    if (array == nullptr || item.declarations != in.arrayDeclarations) return false;
    Number index;
    if (!quickNumber(*item.classification.index, index)) return false;
    const StringValue* held = heldElement(*array, truncateNumber(index));
    if (held == nullptr) return false;
    out = held->view();
    return true;
}

// An item's value by its way without a call, where nothing is evaluated:
// its classification evaluates nothing but an index quickNumber reads, what
// it reads is found, and a "подстр" has its start and count read in place.
// False, with nothing done, otherwise; reading changes nothing, so such an
// item is then read by itemQuick or the whole way. A quoted text of a line
// is shorter than a value, so nothing of it is cut.
[[gnu::always_inline]] inline bool itemInPlace(const Interp& in, const StrItem& item, std::string_view& out) {
    switch (item.way) {
        case ItemWay::Quoted: out = item.text; return true;
        case ItemWay::Variable:
            if (item.var == nullptr) return false;
            out = item.var->value.view();
            return true;
        case ItemWay::Substring: {
            const ArgItem* args = item.args->items;
            const StrVar* var = *args[0].text->variable;
            const Number* start = args[1].number->direct;
            const Number* count = args[2].number->direct;
            if (var == nullptr || start == nullptr || count == nullptr) return false;
            out = substring(var->value.view(), *start, *count);
            return true;
        }
        case ItemWay::Element: return elementQuick(in, item, out);
        case ItemWay::Whole: return false;
    }
    return false;
}

}  // namespace

bool substringOfVariable(const StrForm& form, StrVar* const*& variable, const NumForm*& start, const NumForm*& count) {
    const StrItem* item = form.single;
    if (item == nullptr || item->way != ItemWay::Substring || !item->quickArguments) return false;
    const ArgItem* args = item->args->items;
    variable = args[0].text->variable;
    start = args[1].number;
    count = args[2].number;
    return true;
}

std::string_view substringOfVariableAt(const StrForm& form, Number start, Number count) {
    return substring((*form.single->args->items[0].text->variable)->value.view(), start, count);
}

namespace {

// The same, a "подстр" also with its start and count evaluated
// (substringQuick). True when it took its way (after a report from the
// start or the count, out is meaningless); false, with nothing done,
// otherwise.
[[gnu::always_inline]] inline bool itemQuick(Interp& in, const StrItem& item, std::string_view& out) {
    if (itemInPlace(in, item, out)) return true;
    return item.way == ItemWay::Substring && substringQuick(in, item, out);
}

// The way an item is read by itemQuick, once it is built.
ItemWay itemWay(const StrItem& item) {
    if (item.classification.reports) return ItemWay::Whole;
    const NumForm* index = item.classification.index;
    switch (item.kind) {
        case ItemKind::Quoted: return index == nullptr ? ItemWay::Quoted : ItemWay::Whole;
        case ItemKind::Variable: return index == nullptr ? ItemWay::Variable : ItemWay::Whole;
        case ItemKind::Substring: return index == nullptr && item.quickArguments ? ItemWay::Substring : ItemWay::Whole;
        case ItemKind::Element: return index != nullptr && quickNumberServes(*index) ? ItemWay::Element : ItemWay::Whole;
        case ItemKind::Report: return ItemWay::Whole;
    }
    return ItemWay::Whole;
}

// One item appended the whole way: classified, then read by its kind;
// false after a report.
[[gnu::noinline]] bool appendItemWhole(Interp& in, StrItem& item, StringValue& result) {
    std::int32_t index = classify(in, item.classification);
    if (in.errorRaised) return false;
    switch (item.kind) {
        case ItemKind::Report: reportError(in, item.report); return false;
        case ItemKind::Quoted: result.append(item.text); return true;
        case ItemKind::Substring: {
            std::string_view part;
            ArgValues args;  // part may be read from its rooms
            if (!substringQuick(in, item, part)) {
                evalArguments(in, *item.args, args);
                if (in.errorRaised) return false;
                part = substring(args.strings[0], args.numbers[0], args.numbers[1]);
            }
            if (in.errorRaised) return false;
            result.append(part);
            return true;
        }
        case ItemKind::Element: {
            std::string_view value = elementValue(in, item, index);
            if (in.errorRaised) return false;
            result.append(value);
            return true;
        }
        case ItemKind::Variable: {
            const StrVar* var = stringVariable(in, item);
            if (var == nullptr) return false;
            result.append(var->value.view());
            return true;
        }
    }
    return true;
}

// The items from `item` on, appended to what result holds.
[[gnu::always_inline]] inline void appendItems(Interp& in, StrItem* item, StringValue& result) {
    for (; item != nullptr; item = item->next) {
        std::string_view value;
        if (itemQuick(in, *item, value)) {
            if (in.errorRaised) return;
            result.append(value);
        } else if (!appendItemWhole(in, *item, result)) {
            return;
        }
    }
}

}  // namespace

ClassForm buildClassification(FormBuilder& b, std::string_view text, bool cutToName) {
    // One letter or digit is numeric as it stands, so the analysis is skipped.
    if (text.size() == 1 && (isLatinLetter(text.front()) || isDigit(text.front()))) {
        ClassForm form{};
        form.kind = ExprKind::NumericValue;
        form.text = text;
        return form;
    }
    if (text.size() > kLineMax) text = text.substr(0, kLineMax);
    ExprAnalysis analysis = analyseExpression(text);
    if (analysis.unmatched) return reporting(Message::MissingOpenParen);
    return buildClassificationOf(b, innerText(text, analysis), analysis, cutToName);
}

// analysis.open and analysis.position are used as offsets into inner, so inner must be the text
// that innerText gave for this same analysis.
ClassForm buildClassificationOf(FormBuilder& b, std::string_view inner, const ExprAnalysis& analysis,
                                bool needIndex) {
    ClassForm form{};
    form.text = inner;
    switch (analysis.lead) {
        case LeadForm::SyntaxError: return reporting(Message::SyntaxError);
        case LeadForm::MissingOpenParen: return reporting(Message::MissingOpenParen);
        case LeadForm::Numeric: form.kind = ExprKind::NumericValue; return form;
        case LeadForm::String: form.kind = ExprKind::StringValue; return form;
        case LeadForm::NumericElement:
        case LeadForm::StringElement: break;
    }
    // The index is the text between the first "(" and the ")" ending the
    // leading part. A leading part of several operands, as in "a(i)+a(j)", is
    // classified by its first operand alone, without an index, unless the
    // caller stores into or reads the element and so needs one ("a(1)(2)"
    // then reports its index text as it stands).
    std::size_t open = analysis.open;
    if (analysis.singleReference || needIndex) {
        // The position counts from 1 and is 0 without a split. In "a(i)+a(j)" the "+" has position
        // 5, so close is 3, the ")" just before it; in "a(12)" close is 4 and the index text is
        // "12".
        std::size_t close = (analysis.position == 0 ? inner.size() : analysis.position - 1u) - 1;
        std::string_view indexText = open < close ? inner.substr(open + 1, close - open - 1) : std::string_view{};
        form.index = buildNumber(b, indexText);
        if (needIndex) form.text = inner.substr(0, open);
    }
    form.kind = analysis.lead == LeadForm::StringElement ? ExprKind::StringElement : ExprKind::NumericElement;
    return form;
}

StrForm* buildString(FormBuilder& b, std::string_view text) {
    std::string_view rest = text.substr(0, kLineMax);
    if (void* built = findBuilt(b, rest, true)) return static_cast<StrForm*>(built);
    auto* form = arenaNew<StrForm>(b.arena);
    rememberBuilt(b, rest, true, form);
    if (rest.empty()) {
        form->empty = true;
        return form;
    }
    StrItem** last = &form->items;
    while (!rest.empty()) {
        StrItem& item = *(*last = arenaNew<StrItem>(b.arena));
        last = &item.next;
        item.kind = ItemKind::Report;
        ExprAnalysis analysis = analyseExpression(rest);
        if (analysis.unmatched) {
            item.classification = reporting(Message::MissingOpenParen);
            break;
        }
        rest = innerText(rest, analysis);
        unsigned p = analysis.position;
        std::string_view itemText;
        if (p == 0) {
            itemText = rest;
            rest = {};
        } else {
            if (rest[p - 1] != '+' || p == 2) {
                item.classification = reporting(Message::BadOperator);
                break;
            }
            itemText = rest.substr(0, p - 1);
            rest.remove_prefix(p);
        }
        // With no split and no pairs the item is the text just analysed.
        item.classification = p == 0 && analysis.pairs == 0 ? buildClassificationOf(b, itemText, analysis, true)
                                                            : buildClassification(b, itemText, true);
        if (item.classification.reports) break;
        if (!isStringKind(item.classification.kind)) {
            item.report = Message::TypeMismatch;
            break;
        }
        buildItemValue(b, item);
        if (item.kind == ItemKind::Report) break;
        item.way = itemWay(item);
    }
    if (form->items != nullptr && form->items->next == nullptr) form->single = form->items;
    StrItem* only = form->single;
    if (only != nullptr && only->way == ItemWay::Quoted) {
        form->isQuoted = true;
        form->quoted = only->text;
    }
    if (only != nullptr && only->way == ItemWay::Variable) form->variable = &only->var;
    if (form->items != nullptr && form->items->way == ItemWay::Variable) form->lead = &form->items->var;
    return form;
}

// One item's value is read where it stands (a variable's, an element's, a
// part of a variable's, a quoted text); any other value is built in room.
[[gnu::noinline]] std::string_view readStringWhole(Interp& in, StrForm& form, StringValue& room) {
    std::string_view value;
    if (form.single != nullptr && itemQuick(in, *form.single, value)) return in.errorRaised ? std::string_view{} : value;
    evalString(in, form, room);
    return room.view();
}

[[gnu::always_inline]] inline std::string_view readString(Interp& in, StrForm& form, StringValue& room) {
    std::string_view value;
    if (form.single != nullptr && itemInPlace(in, *form.single, value)) [[likely]] return value;
    return readStringWhole(in, form, room);
}

std::string_view stringValue(Interp& in, StrForm& form, StringValue& room) { return readString(in, form, room); }

// The right value once the left one is read, and their order.
[[gnu::noinline]] bool orderAfterLeft(Interp& in, std::string_view l, StrForm& right, int& order) {
    StringValue room;
    const std::string_view r = readStringWhole(in, right, room);
    if (in.errorRaised) return false;
    order = compareBytes(l, r);
    return true;
}

[[gnu::noinline]] bool orderOfStringsWhole(Interp& in, StrForm& left, StrForm& right, int& order) {
    StringValue room;
    const std::string_view l = readStringWhole(in, left, room);
    if (in.errorRaised) return false;
    return orderAfterLeft(in, l, right, order);
}

// Each one item read by its way where it can be (reading changes nothing,
// so the whole way then reads again what was read).
bool orderOfStrings(Interp& in, StrForm& left, StrForm& right, int& order) {
    std::string_view l, r;
    if (left.single == nullptr || !itemQuick(in, *left.single, l)) return orderOfStringsWhole(in, left, right, order);
    if (in.errorRaised) return false;
    if (right.single == nullptr || !itemQuick(in, *right.single, r)) return orderAfterLeft(in, l, right, order);
    if (in.errorRaised) return false;
    order = compareBytes(l, r);
    return true;
}

bool storeStringQuick(Interp& in, const ClassForm& store, StoreTarget& where, StrForm& text) {
    if (store.kind != ExprKind::StringValue || store.reports || store.index != nullptr || where.strVar == nullptr)
        return false;
    std::string_view value;
    if (text.single != nullptr) {
        if (!itemQuick(in, *text.single, value)) return false;
        if (!in.errorRaised) where.strVar->value.assign(value);
        return true;
    }
    // "s$:=s$+...": the item read before the variable grows, as the rest is.
    if (leadingVariable(text) != where.strVar || text.items->next->next != nullptr) return false;
    if (!itemQuick(in, *text.items->next, value)) return false;
    if (!in.errorRaised) where.strVar->value.append(value);
    return true;
}

void evalString(Interp& in, StrForm& form, StringValue& result) {
    if (form.empty) {
        reportError(in, Message::SyntaxError);
        return;
    }
    // Cleared before any item is read, so result must not be the storage of a variable the
    // expression uses. After a report it may hold the items appended so far.
    result.clear();
    appendItems(in, form.items, result);
}

// Call only when leadingVariable gave a variable, because the first item is skipped unchecked.
// With a single item rest ends up empty.
void evalStringAfterLead(Interp& in, StrForm& form, StringValue& rest) {
    rest.clear();
    appendItems(in, form.items->next, rest);
}

}  // namespace kel
