// A loop's body as straight code.
//
// The code is made from the forms of the body's lines, once their records
// are found: each value a step of its own over the double of a variable
// found, a written number or an earlier step's result. A step may only
// decide that its result is what the rule's own function gives (the nearest
// double of + - * / where it is a Number as it stands, an element of a kept
// array that holds the index, a comparison) and otherwise calls that
// function; where the line would report (a divisor 0, an overflow, an
// element out of range) the code stops before the line, which has then
// done nothing: a line's only store is its last step, reading changes
// nothing, and the draws of "rnd" in an assignment's value or an "если"'s
// condition are undone (the source of random numbers is put back as it was
// before the line's first draw). The main loop runs that line the whole way.
#include "driver/loop_code.h"

#include "control/stack.h"
#include "control/statements.h"
#include "driver/forms.h"
#include "driver/line_form.h"
#include "driver/run.h"
#include "expr/form.h"
#include "base/number.h"
#include "platform/process.h"
#include "store/store.h"

namespace kel {

// The steps, one list from which their kinds and the labels of their code
// in runCode are made.
#define KEL_STEP_KINDS(X)                                                                       \
    X(Line)          /* a line with nothing to compute */                                     \
    X(Add) X(Subtract) X(Multiply) X(Divide)                                                   \
    X(Equal) X(Less) X(Greater) X(LessEqual) X(GreaterEqual) X(NotEqual)                       \
    X(And) X(Or) X(Negate) X(Integer) X(Sign)                                                  \
    X(Random)        /* result: "rnd" of a, its draw made; the line's first keeps the source */ \
    X(IntegerOfQuotient)  /* result: "int" of a / b, a quotient's step and its whole part */   \
    X(UnreadQuotient)     /* a / b, whose value nothing reads: only whether it reports */        \
    /* a - int(a/b)*b, where remainderOfWhole gives it: that into the result of step to - 1, */ \
    /* the last of the steps before `to` that compute it, and on at step `to` */               \
    X(Remainder)                                                                               \
    X(Element)       /* result: the element of `array` at a */                                \
    /* The element of `array` at a + b, a - b: an index's sum or difference and its read */     \
    X(ElementOfSum) X(ElementOfDifference)                                                      \
    X(StoreElement)  /* the element of `array` at a: b */                                     \
    X(Move)          /* result (a variable's value): a */                                     \
    X(CompareTexts)  /* result: the comparison `texts` of two texts read in place */          \
    X(CompareToQuoted)  /* the same of a string variable with a quoted text */                \
    /* the same of a "подстр" of a string variable from a for b characters with a quoted text */ \
    X(ComparePartToQuoted)                                                                      \
    X(If)            /* a: the condition; false goes to step `to` */                          \
    /* The same on a comparison of a with b, computed by the step itself */                   \
    X(IfEqual) X(IfLess) X(IfGreater) X(IfLessEqual) X(IfGreaterEqual) X(IfNotEqual)            \
    X(Else)          /* the end of a block's first part: on to step `to` */                   \
    X(EndLoop)       /* the loop's "кцикл": its header again */                               \
    /* The same for a loop whose variable is advanced in place by an increment read in      \
       place: the variable (result) advanced by a, then the limit's steps, then the end     \
       test against the limit (b) for an increment of a's sign. */                          \
    X(Advance) X(Test)                                                                          \
    X(Next)          /* both at once for a limit read in place */                             \
    /* The same for an increment whose sign is known, upward and downward */                  \
    X(TestUp) X(TestDown) X(NextUp) X(NextDown)                                                 \
    X(WhileTest)     /* a "пока" loop's re-entry: its condition (a), computed before */       \
    X(Repeat)        /* a plain loop's "кцикл": on after its header */                        \
    X(RunLine)       /* a line the steps cannot compute (output, input, strings, some rnd) */ \
    X(Evaluate)      /* result: a condition the steps cannot compute, its form evaluated, */ \
                     /* reported at line `end` */                                             \
    X(RunControl)    /* a line of an inner loop or of a block around one: its form, then */  \
                     /* on at the line the run goes on from, when the code holds it */       \
    X(OnTop)         /* the loop's "кцикл", reached with the loop's frame on top */            \
    /* An inner loop's header as a step of the code: a "пока" entered on its condition    */ \
    /* (a), a counted loop from its start (b) by its increment (a) into its variable      */ \
    /* (result); an inner "пока"'s re-entry by its "кцикл" on its condition (a), back to */ \
    /* the body's first step `to`, for a few passes, then by the line's form, which runs   */ \
    /* the inner loop's own code */                                                          \
    X(EnterWhile) X(EnterCounted) X(WhileAgain)                                                 \
    /* The same re-entry on a comparison of a with b, computed by the step itself */          \
    X(WhileAgainEqual) X(WhileAgainLess) X(WhileAgainGreater) X(WhileAgainLessEqual)             \
    X(WhileAgainGreaterEqual) X(WhileAgainNotEqual)

enum class StepKind : std::uint8_t {
#define KEL_STEP_KIND(name) name,
    KEL_STEP_KINDS(KEL_STEP_KIND)
#undef KEL_STEP_KIND
};

struct CodeStep {
    // The code of its kind in runCode, where the compiler has computed goto:
    // set when the code first runs in a way (with a line budget or not).
    const void* label;
    StepKind kind;
    bool lineStart;      // the first step of its line, which the budget counts there
    std::uint32_t line;  // the line the step belongs to
    std::uint32_t to;    // If, Else: the step after the part skipped; the comparisons of texts: its value by order
    std::uint32_t end;   // If, Else: the line where the line's skip must have ended
    bool atElse;         // If: at the block's "иначе"
    bool firstDraw;      // Random: the first of its line
    // The innermost block of the steps' own that this step is in: its "если"
    // step's number + 1, 0 for none. An "если" step's is the block around
    // it, so the blocks open at a step are a chain. The code's jumps keep to
    // them, so these are the blocks the run has entered when it is at the step.
    std::uint16_t block;
    double* result;
    const double* a;
    const double* b;
    union {                   // no step needs two of them
        NumArray* array;      // the element steps
        const SkipEnd* skip;  // If, Else: where the line's skip ended
        LineForm* form;       // RunLine, RunControl
        NumForm* number;      // Evaluate
        const NumForm* texts; // the comparisons of texts: the comparison's form
    };
};

struct LoopCode {
    CodeStep* steps;
    double* results;
    std::uint32_t declarations;  // the arrays declared when the code was made
    std::uint32_t endLine;       // the "кцикл" line it was made for
    // The first step of each line after the header, up to the "кцикл"
    // (kNoJump for a line inside a block), where a run of an inner loop's
    // line goes on.
    std::uint32_t* lineSteps;
    // The room of steps, results and lines, which code made anew for the
    // same loop (after an array is declared again) takes over.
    std::uint32_t stepRoom;
    std::uint32_t resultRoom;
    std::uint32_t lineRoom;
    std::uint32_t stepCount;
    const void* const* labels;  // the table the steps' labels were taken from
    // A counted loop whose body is one of the commonest one-line bodies,
    // which runCode runs with the loop's variable held (Tight below).
    std::uint8_t tight;
};

namespace {

constexpr std::uint32_t kStepsMax = 1024;
constexpr std::uint32_t kLinesMax = kStepsMax;  // every line of a body is one step at least
constexpr unsigned kOpenMax = 16;          // "если" blocks open at once
// The passes of an inner loop that its "кцикл" makes as steps of the outer
// loop's code before the inner loop's own code takes over.
constexpr std::uint32_t kPassesByStep = 8;
constexpr std::uint32_t kDelayMax = 4096;  // re-entries between two tries at the most

enum class Made : std::uint8_t { Yes, NotYet, Never };

// The one-line bodies of a counted loop whose increment is read in place
// (its end step Next, NextUp or NextDown, the loop's variable v its
// result) that runCode runs as one loop of its own, v held from pass to
// pass rather than read back from its record: an element stored at v
// ("a(v):=x"), a sum into a variable ("s:=s+x"), and an element at v
// added to a variable ("s:=s+a(v)"). The body writes no variable the
// steps read but its own result, and every pass writes v and the result
// to their records as the steps do, so that the steps can take over at
// any pass.
enum class Tight : std::uint8_t { None, Store, Sum, ElementSum };

// Making the code takes two passes over the same forms: the first counts
// the steps and results, the second writes them where they are kept.
struct CodeMaker {
    explicit CodeMaker(const Interp& run) : in(run) {}
    const Interp& in;
    CodeStep* steps = nullptr;  // null while counting
    double* results = nullptr;
    std::uint32_t* lineSteps = nullptr;
    std::uint32_t count = 0;
    std::uint32_t resultCount = 0;
    std::uint32_t line = 0;
    bool lineStart = false;
    Made made = Made::Yes;
    StepKind lastKind = StepKind::Line;  // the step put last
    // Whether lines are counted against a budget: only then does a line with
    // nothing to do ("кесли", an empty line) need a step, to be counted.
    bool counted = in.lineBudget.has_value();
    // Whether the value made now may draw random numbers: only an
    // assignment's value and an "если"'s condition, which their line's form
    // evaluates once, in the steps' order. The line's first draw is marked.
    bool drawsAllowed = false;
    bool drewInLine = false;
    // The blocks open: the steps of their "если" and of their "иначе"
    // (kNoElse before one). Only the blocks the steps run themselves, not
    // those that run by their lines' forms (framed).
    std::uint32_t open[kOpenMax];
    std::uint32_t openElse[kOpenMax];
    unsigned openCount = 0;
    // The lines of the body (by their distance from the header's next line)
    // that are "если", "иначе" or "кесли" of a block with a line of an
    // inner loop in it: such a block runs by its lines' forms, which push
    // and pop its frame, so that the inner loop's frame is pushed above it.
    bool framed[kLinesMax];
    bool controls = false;  // whether some step runs a line of an inner loop or a framed block
    // For an inner loop's "кцикл" line (by its distance from the header's
    // next line), its header's line as the lines nest, less the loop's own
    // header line (0 for none); and where each line's steps begin.
    std::uint16_t loopHeader[kLinesMax];
    std::uint16_t lineAt[kLinesMax];
    std::uint32_t bodyFirst = 0;  // the line after the header of the loop the code is made for
};

constexpr std::uint32_t kNoElse = ~std::uint32_t{0};
constexpr std::uint32_t kNoJump = ~std::uint32_t{0};

void fail(CodeMaker& m, Made made) {
    if (m.made == Made::Yes) m.made = made;
}

void put(CodeMaker& m, CodeStep step) {
    if (m.count == kStepsMax) {
        fail(m, Made::Never);
        return;
    }
    step.line = m.line;
    step.lineStart = m.lineStart;
    step.block = static_cast<std::uint16_t>(m.openCount == 0 ? 0 : m.open[m.openCount - 1] + 1);
    m.lineStart = false;
    if (m.steps != nullptr) m.steps[m.count] = step;
    ++m.count;
    m.lastKind = step.kind;
}

// A step whose value is its result, in a room of its own: where the value is.
const double* putResult(CodeMaker& m, CodeStep step) {
    if (m.made != Made::Yes) return nullptr;
    double* result = m.results != nullptr ? &m.results[m.resultCount] : nullptr;
    ++m.resultCount;
    step.result = result;
    put(m, step);
    return result;
}

const double* putValue(CodeMaker& m, StepKind kind, const double* a, const double* b = nullptr,
                       NumArray* array = nullptr) {
    CodeStep step{};
    step.kind = kind;
    step.a = a;
    step.b = b;
    step.array = array;
    return putResult(m, step);
}

const double* makeNumber(CodeMaker& m, const NumForm& form);

// A leading classification's index, whose value nothing reads: its steps,
// a quotient at their end only asked whether it reports.
void makeUnread(CodeMaker& m, const NumForm& form) {
    const std::uint32_t before = m.count;
    makeNumber(m, form);
    if (m.made == Made::Yes && m.count != before && m.lastKind == StepKind::Divide && form.direct == nullptr &&
        form.kind == NumKind::QuotientOrPower && form.op == Operator::Divide) {
        if (m.steps != nullptr) m.steps[m.count - 1].kind = StepKind::UnreadQuotient;
        m.lastKind = StepKind::UnreadQuotient;
    }
}

// An operator: its leading classification's index (computed, which changes
// nothing), then its operands in turn.
const double* makeOperator(CodeMaker& m, const NumForm& form, StepKind kind) {
    if (form.lead != nullptr) {
        if (form.lead->reports) fail(m, Made::Never);
        if (form.lead->index != nullptr) makeUnread(m, *form.lead->index);
    }
    const double* l = makeNumber(m, *form.left);
    const double* r = makeNumber(m, *form.right);
    return putValue(m, kind, l, r);
}

StepKind comparisonStep(Operator op, bool& known) {
    known = true;
    switch (op) {
        case Operator::Equal: return StepKind::Equal;
        case Operator::Less: return StepKind::Less;
        case Operator::Greater: return StepKind::Greater;
        case Operator::LessEqual: return StepKind::LessEqual;
        case Operator::GreaterEqual: return StepKind::GreaterEqual;
        case Operator::NotEqual: return StepKind::NotEqual;
        default: known = false; return StepKind::Equal;
    }
}

// A comparison of texts as a step of that kind over a and b: bit order + 1
// of `to` holds its value for each order of the texts (-1, 0, 1), as
// compareValues gives it.
const double* putComparison(CodeMaker& m, StepKind kind, const NumForm& form, const double* a, const double* b) {
    CodeStep step{};
    step.kind = kind;
    step.a = a;
    step.b = b;
    step.texts = &form;
    for (int order = -1; order <= 1; ++order) {
        if (compareValues(form.op, order, 0)) step.to |= 1u << (order + 1);
    }
    return putResult(m, step);
}

// Whether a string form is read in place once its variable is found, and
// whether it is found.
bool textReadable(const StrForm& text) { return text.isQuoted || text.variable != nullptr; }
bool textFound(const StrForm& text) { return text.isQuoted || *text.variable != nullptr; }

// Whether a difference is "x-int(x/y)*y" with x and y read in place, and
// where they are.
bool isRemainder(const NumForm& form, const double*& x, const double*& y) {
    const NumForm* product = form.right;
    if (form.left == nullptr || form.left->direct == nullptr || product == nullptr ||
        product->kind != NumKind::Product || product->direct != nullptr || product->left == nullptr ||
        product->right == nullptr) {
        return false;
    }
    const NumForm* whole = product->left;
    if (whole->kind != NumKind::Function || whole->function != Function::Int || whole->direct != nullptr ||
        whole->left == nullptr) {
        return false;
    }
    const NumForm* quotient = whole->left;
    if (quotient->kind != NumKind::QuotientOrPower || quotient->op != Operator::Divide || quotient->direct != nullptr ||
        quotient->left == nullptr || quotient->right == nullptr) {
        return false;
    }
    if (quotient->left->direct != form.left->direct || quotient->right->direct == nullptr ||
        product->right->direct != quotient->right->direct) {
        return false;
    }
    x = &form.left->direct->value;
    y = &quotient->right->direct->value;
    return true;
}

// Where the value of a numeric form is, once its steps have run.
const double* makeNumber(CodeMaker& m, const NumForm& form) {
    if (m.made != Made::Yes) return nullptr;
    if (form.direct != nullptr) return &form.direct->value;
    switch (form.kind) {
        case NumKind::Variable: fail(m, Made::NotYet); return nullptr;  // not found yet
        case NumKind::Sum: return makeOperator(m, form, StepKind::Add);
        case NumKind::Difference: {
            // "x-int(x/y)*y" of two values read in place: a step that gives
            // the remainder where it can, before the steps that compute it
            // the whole way, which it then skips.
            const double *x, *y;
            if (!isRemainder(form, x, y)) return makeOperator(m, form, StepKind::Subtract);
            const std::uint32_t guard = m.count;
            CodeStep step{};
            step.kind = StepKind::Remainder;
            step.a = x;
            step.b = y;
            put(m, step);
            const double* value = makeOperator(m, form, StepKind::Subtract);
            if (m.made != Made::Yes) return nullptr;
            if (m.steps != nullptr) m.steps[guard].to = m.count;
            // Its last step no later step may take over as its own (an element
            // at it): the remainder's step writes that step's result.
            m.lastKind = StepKind::Remainder;
            return value;
        }
        case NumKind::Product: return makeOperator(m, form, StepKind::Multiply);
        case NumKind::QuotientOrPower:
            if (form.op != Operator::Divide) break;
            return makeOperator(m, form, StepKind::Divide);
        case NumKind::Comparison: {
            bool known;
            const StepKind kind = comparisonStep(form.op, known);
            if (!known) break;
            return makeOperator(m, form, kind);
        }
        case NumKind::StringComparison: {
            // Two texts read in place (a quoted text, a string variable),
            // or a "подстр" of a variable and a quoted text, compared by the
            // step; any other comparison is its form's.
            bool known;
            comparisonStep(form.op, known);
            StrVar* const* part;
            const NumForm *from, *length;
            if (known && form.lead == nullptr && form.rightText->isQuoted &&
                substringOfVariable(*form.leftText, part, from, length)) {
                if (*part == nullptr) {
                    fail(m, Made::NotYet);  // a variable not found yet
                    return nullptr;
                }
                // Its start and count in turn, as the "подстр" evaluates them.
                const double* start = makeNumber(m, *from);
                const double* count = makeNumber(m, *length);
                if (m.made != Made::Yes) return nullptr;
                return putComparison(m, StepKind::ComparePartToQuoted, form, start, count);
            }
            if (!known || form.lead != nullptr || !textReadable(*form.leftText) || !textReadable(*form.rightText)) break;
            if (!textFound(*form.leftText) || !textFound(*form.rightText)) {
                fail(m, Made::NotYet);  // a variable not found yet
                return nullptr;
            }
            // A variable found keeps its record, so a variable compared with
            // a quoted text needs no test at all.
            return putComparison(m,
                                 !form.leftText->isQuoted && form.rightText->isQuoted ? StepKind::CompareToQuoted
                                                                                     : StepKind::CompareTexts,
                                 form, nullptr, nullptr);
        }
        case NumKind::Logical:
            if (form.left == nullptr) break;
            return makeOperator(m, form, form.conjunction ? StepKind::And : StepKind::Or);
        case NumKind::Element: {
            if (form.array == nullptr || form.declarations != m.in.arrayDeclarations) {
                fail(m, Made::NotYet);
                return nullptr;
            }
            const std::uint32_t before = m.count;
            const double* index = makeNumber(m, *form.left);
            if (m.made != Made::Yes) return nullptr;
            // An index that is a sum or difference computed by its own last
            // step: that step reads the element at it, into its own result.
            const bool sum = m.lastKind == StepKind::Add || m.lastKind == StepKind::Subtract;
            if (m.count != before && sum && form.left->direct == nullptr &&
                (form.left->kind == NumKind::Sum || form.left->kind == NumKind::Difference)) {
                const StepKind fused =
                    m.lastKind == StepKind::Add ? StepKind::ElementOfSum : StepKind::ElementOfDifference;
                if (m.steps != nullptr) {
                    m.steps[m.count - 1].kind = fused;
                    m.steps[m.count - 1].array = form.array;
                }
                m.lastKind = fused;
                return index;
            }
            return putValue(m, StepKind::Element, index, nullptr, form.array);
        }
        case NumKind::Negate: return putValue(m, StepKind::Negate, makeNumber(m, *form.left));
        case NumKind::Function:
            if (form.function == Function::Int) {
                const std::uint32_t before = m.count;
                const double* argument = makeNumber(m, *form.left);
                if (m.made != Made::Yes) return nullptr;
                // A quotient computed by its own last step: that step takes
                // its whole part too, into its own result.
                if (m.count != before && m.lastKind == StepKind::Divide && form.left->direct == nullptr &&
                    form.left->kind == NumKind::QuotientOrPower && form.left->op == Operator::Divide) {
                    if (m.steps != nullptr) m.steps[m.count - 1].kind = StepKind::IntegerOfQuotient;
                    m.lastKind = StepKind::IntegerOfQuotient;
                    return argument;
                }
                return putValue(m, StepKind::Integer, argument);
            }
            if (form.function == Function::Sign) return putValue(m, StepKind::Sign, makeNumber(m, *form.left));
            if (form.function == Function::Rnd && m.drawsAllowed) {
                const double* argument = makeNumber(m, *form.left);
                if (m.made != Made::Yes) return nullptr;
                CodeStep step{};
                step.kind = StepKind::Random;
                step.a = argument;
                step.firstDraw = !m.drewInLine;
                m.drewInLine = true;
                return putResult(m, step);
            }
            break;
        default: break;
    }
    fail(m, Made::Never);
    return nullptr;
}

// Where a condition's value is once its steps have run, or, where the steps
// cannot compute it and evaluating it again would do the same (byForm),
// one step that evaluates its form, reported at line `at`.
const double* makeCondition(CodeMaker& m, NumForm& condition, bool byForm, std::uint32_t at) {
    if (m.made != Made::Yes) return nullptr;
    const std::uint32_t count = m.count;
    const std::uint32_t resultCount = m.resultCount;
    const bool lineStart = m.lineStart;
    const double* value = makeNumber(m, condition);
    if (m.made != Made::Never || !byForm || count == kStepsMax) return value;
    m.made = Made::Yes;
    m.count = count;
    m.resultCount = resultCount;
    m.lineStart = lineStart;
    CodeStep step{};
    step.kind = StepKind::Evaluate;
    step.number = &condition;
    step.end = at;
    return putResult(m, step);
}

// The six comparisons, in the order their kinds of steps keep.
#define KEL_COMPARISONS(X, prefix)                                                          \
    X(prefix##Equal, Operator::Equal) X(prefix##Less, Operator::Less)                         \
    X(prefix##Greater, Operator::Greater) X(prefix##LessEqual, Operator::LessEqual)           \
    X(prefix##GreaterEqual, Operator::GreaterEqual) X(prefix##NotEqual, Operator::NotEqual)

// The step that makes a comparison step's comparison itself: of the six
// kinds from `first` (IfEqual, WhileAgainEqual) the one of that comparison;
// `plain` (If, WhileAgain) for a step of another kind.
StepKind onComparison(StepKind kind, StepKind first, StepKind plain) {
#define KEL_IN_ORDER(name, op)                                                                       \
    static_assert(static_cast<int>(StepKind::If##name) - static_cast<int>(StepKind::IfEqual) ==       \
                      static_cast<int>(StepKind::name) - static_cast<int>(StepKind::Equal) &&         \
                  static_cast<int>(StepKind::WhileAgain##name) - static_cast<int>(StepKind::WhileAgainEqual) == \
                      static_cast<int>(StepKind::name) - static_cast<int>(StepKind::Equal));
    KEL_COMPARISONS(KEL_IN_ORDER, )
#undef KEL_IN_ORDER
    if (kind < StepKind::Equal || kind > StepKind::NotEqual) return plain;
    return static_cast<StepKind>(static_cast<int>(first) + static_cast<int>(kind) - static_cast<int>(StepKind::Equal));
}

void makeSteps(CodeMaker& m, const LineForm& form) {
    CodeStep step{};
    switch (form.kind) {
        case LineKind::Nothing:
            step.kind = StepKind::Line;
            if (m.counted) put(m, step);
            return;
        case LineKind::Assign: {
            const AssignForm& assign = *form.assign;
            if (assignsVariable(assign) && assign.store.kind == ExprKind::NumericValue) {
                if (assign.where.numVar == nullptr) fail(m, Made::NotYet);  // not made yet
                const std::uint32_t before = m.count;
                m.drawsAllowed = true;
                const double* value = makeNumber(m, *assign.number);
                m.drawsAllowed = false;
                if (m.made != Made::Yes) return;
                if (m.count != before) {
                    // The value's last step stores its result in the variable
                    // itself, once it has read its operands.
                    if (m.steps != nullptr) m.steps[m.count - 1].result = &assign.where.numVar->value.value;
                    return;
                }
                step.kind = StepKind::Move;
                step.result = &assign.where.numVar->value.value;
                step.a = value;
                put(m, step);
                return;
            }
            if (assignsElement(assign)) {
                if (assign.where.numArray == nullptr || assign.where.declarations != m.in.arrayDeclarations)
                    fail(m, Made::NotYet);
                // Both classifications evaluate this index, which changes
                // nothing where it draws no random number.
                const double* index = makeNumber(m, *assign.store.index);
                m.drawsAllowed = true;
                const double* value = makeNumber(m, *assign.number);
                m.drawsAllowed = false;
                if (m.made != Made::Yes) return;
                step.kind = StepKind::StoreElement;
                step.a = index;
                step.b = value;
                step.array = assign.where.numArray;
                put(m, step);
                return;
            }
            break;
        }
        case LineKind::If: {
            if (form.condition->missingWord || m.openCount == kOpenMax) break;
            // A false condition whose skip is not known yet takes the line
            // the whole way, which evaluates the condition again.
            const std::uint32_t before = m.count;
            m.drawsAllowed = true;
            const double* condition =
                makeCondition(m, *form.condition->condition, !form.condition->drawsRandom, m.line);
            m.drawsAllowed = false;
            if (m.made != Made::Yes) return;
            m.openElse[m.openCount] = kNoElse;
            // A condition that is a comparison computed by its own last step:
            // that step compares and goes on as the "если" does.
            const StepKind fused = onComparison(m.lastKind, StepKind::IfEqual, StepKind::If);
            if (m.count != before && fused != StepKind::If) {
                if (m.steps != nullptr) {
                    m.steps[m.count - 1].kind = fused;
                    m.steps[m.count - 1].skip = &form.skip;
                }
                m.lastKind = fused;
                m.open[m.openCount++] = m.count - 1;
                return;
            }
            step.kind = StepKind::If;
            step.a = condition;
            step.skip = &form.skip;
            put(m, step);  // in the blocks around it
            m.open[m.openCount++] = m.count - 1;
            return;
        }
        case LineKind::Else: {
            // A false condition goes on after it, the first part's end to
            // the step after the "кесли".
            if (m.openCount == 0 || m.openElse[m.openCount - 1] != kNoElse) break;
            step.kind = StepKind::Else;
            step.skip = &form.skip;
            m.openElse[m.openCount - 1] = m.count;
            put(m, step);
            const std::uint32_t opener = m.open[m.openCount - 1];
            if (m.steps != nullptr) {
                m.steps[opener].to = m.count;
                m.steps[opener].end = m.line;
                m.steps[opener].atElse = true;
            }
            return;
        }
        case LineKind::While: {
            // Outside every block of the steps' own: its frame is pushed
            // above those the run has.
            if (m.openCount != 0) break;
            const double* condition = makeNumber(m, *form.condition->condition);
            if (m.made != Made::Yes) return;
            step.kind = StepKind::EnterWhile;
            step.a = condition;
            step.form = const_cast<LineForm*>(&form);
            m.controls = true;
            put(m, step);
            return;
        }
        case LineKind::CountedLoop: {
            const CountedLoopForm& loop = *form.countedLoop;
            if (m.openCount != 0 || !loop.whole || !loop.inPlace) break;
            const double* by = loop.increment == nullptr ? &kUnitIncrement.value
                               : loop.increment->direct != nullptr ? &loop.increment->direct->value
                                                              : nullptr;
            if (by == nullptr) break;
            const double* start = makeNumber(m, *loop.start);
            if (m.made != Made::Yes) return;
            step.kind = StepKind::EnterCounted;
            step.a = by;
            step.b = start;
            step.result = &loop.variable->var->value.value;
            step.form = const_cast<LineForm*>(&form);
            m.controls = true;
            put(m, step);
            return;
        }
        case LineKind::EndLoop: {
            // The "кцикл" of an inner loop whose header is in the body.
            if (m.openCount != 0) break;
            if (m.loopHeader[m.line - m.bodyFirst] == 0) break;
            const std::uint32_t header = m.bodyFirst - 1 + m.loopHeader[m.line - m.bodyFirst];
            const LineForm* opener = keptForm(m.in, header);
            step.end = header;
            step.to = m.lineAt[header + 1 - m.bodyFirst];
            step.form = const_cast<LineForm*>(&form);
            // Only a "пока": a counted loop's own code makes its passes with
            // fewer instructions than these steps, which pays for short
            // loops only, and those are mostly "пока" loops.
            if (opener->kind != LineKind::While) break;
            const std::uint32_t before = m.count;
            const double* condition = makeNumber(m, *opener->condition->condition);
            if (m.made != Made::Yes) return;
            m.controls = true;
            // A condition that is a comparison computed by its own last step:
            // that step compares and makes the re-entry.
            const StepKind fused = onComparison(m.lastKind, StepKind::WhileAgainEqual, StepKind::WhileAgain);
            if (m.count != before && fused != StepKind::WhileAgain) {
                if (m.steps != nullptr) {
                    CodeStep& last = m.steps[m.count - 1];
                    last.kind = fused;
                    last.end = step.end;
                    last.to = step.to;
                    last.form = step.form;
                }
                m.lastKind = fused;
                return;
            }
            step.kind = StepKind::WhileAgain;
            step.a = condition;
            m.controls = true;
            put(m, step);
            return;
        }
        case LineKind::EndIf: {
            if (m.openCount == 0) break;
            step.kind = StepKind::Line;  // nothing to do, but a line to count
            if (m.counted) put(m, step);
            --m.openCount;
            const std::uint32_t skipped = m.openElse[m.openCount] != kNoElse ? m.openElse[m.openCount] : m.open[m.openCount];
            if (m.steps != nullptr) {
                m.steps[skipped].to = m.count;
                m.steps[skipped].end = m.line;
            }
            return;
        }
        default: break;
    }
    fail(m, Made::Never);
}

// Whether a line is a statement that only computes and stores or writes,
// declares or reports, which its form runs as a step where the steps cannot
// compute it: it touches neither the control stack nor the run's way on.
bool runsByItsForm(const LineForm& form) {
    switch (form.kind) {
        case LineKind::Output:
        case LineKind::Input:
        case LineKind::Assign:
        case LineKind::Declare:  // the records steps keep stay valid: a name keeps its record
        case LineKind::Report:   // which ends the run where it reports
            return true;
        default: return false;
    }
}

// Whether a line is a line of an inner loop that pushes, pops or looks at
// its frame: a loop's header, its "кцикл", "при". Its form runs as a step
// where every block of the body around it is framed, so that its frame is
// pushed above theirs, as the main loop would push it.
bool controlsAnInnerLoop(const LineForm& form) {
    switch (form.kind) {
        case LineKind::While:
        case LineKind::PlainLoop:
        case LineKind::CountedLoop:
        case LineKind::EndLoop:
        case LineKind::ExitWhen: return true;
        default: return false;
    }
}

// One step that runs a line's form, the line being its own.
void putFormStep(CodeMaker& m, LineForm& form, StepKind kind) {
    m.lineStart = true;
    CodeStep step{};
    step.kind = kind;
    step.form = &form;
    if (kind == StepKind::RunControl) m.controls = true;
    put(m, step);
}

// A line as steps of their own, or else, for a line that only computes and
// stores or writes, a line of an inner loop or one of a framed block, one
// step that runs its form.
void makeLine(CodeMaker& m, LineForm& form, bool framed) {
    if (framed) {
        putFormStep(m, form, StepKind::RunControl);
        return;
    }
    const std::uint32_t count = m.count;
    const std::uint32_t resultCount = m.resultCount;
    m.drewInLine = false;
    makeSteps(m, form);
    if (m.made != Made::Never || count == kStepsMax) return;
    const bool control = controlsAnInnerLoop(form) && m.openCount == 0;
    if (!runsByItsForm(form) && !control) return;
    m.made = Made::Yes;
    m.count = count;
    m.resultCount = resultCount;
    putFormStep(m, form, control ? StepKind::RunControl : StepKind::RunLine);
}

// Whether the steps compute an "если"'s condition, its draws among them,
// or will once its records are found.
bool drawsBySteps(const CodeMaker& m, const LineForm& form) {
    CodeMaker probe(m.in);
    probe.drawsAllowed = true;
    makeNumber(probe, *form.condition->condition);
    return probe.made != Made::Never;
}

// Which blocks of the body are framed: those with a line of an inner loop
// in them, and so every block around one of those.
void findFramedBlocks(CodeMaker& m, const ControlFrame& frame) {
    struct Open {
        std::uint32_t ifLine, elseLine;
        bool framed;
    };
    Open open[kOpenMax];
    unsigned openCount = 0;
    const std::uint32_t lines = frame.endLine - frame.headerLine - 1;
    if (lines > kLinesMax) {
        fail(m, Made::Never);
        return;
    }
    for (std::uint32_t i = 0; i < lines; ++i) {
        m.framed[i] = false;
        m.loopHeader[i] = 0;
    }
    std::uint32_t loops[kOpenMax];  // the inner loops' headers open, as the lines nest
    unsigned loopCount = 0;
    bool loopsNest = true;
    for (std::uint32_t i = 0; i < lines; ++i) {
        const LineForm* form = keptForm(m.in, frame.headerLine + 1 + i);
        if (form == nullptr) {
            fail(m, Made::NotYet);  // none is: makeCode builds them
            return;
        }
        switch (form->kind) {
            case LineKind::If:
                if (openCount == kOpenMax) {
                    fail(m, Made::Never);
                    return;
                }
                open[openCount++] = {i, kNoElse, false};
                // An "если" whose text may draw random numbers and whose
                // condition the steps cannot compute is evaluated once, by
                // its line's form (as is one without "то", which reports):
                // its block is framed, and so are those around it.
                if (form->condition->missingWord || (form->condition->drawsRandom && !drawsBySteps(m, *form))) {
                    for (unsigned k = openCount; k > 0 && !open[k - 1].framed; --k) open[k - 1].framed = true;
                }
                break;
            case LineKind::Else:
                if (openCount != 0 && open[openCount - 1].elseLine == kNoElse) open[openCount - 1].elseLine = i;
                break;
            case LineKind::EndIf:
                if (openCount == 0) break;  // its steps find it unmatched
                --openCount;
                if (open[openCount].framed) {
                    m.framed[open[openCount].ifLine] = true;
                    if (open[openCount].elseLine != kNoElse) m.framed[open[openCount].elseLine] = true;
                    m.framed[i] = true;
                }
                break;
            default:
                if (controlsAnInnerLoop(*form)) {
                    for (unsigned k = openCount; k > 0 && !open[k - 1].framed; --k) open[k - 1].framed = true;
                }
                if (form->kind == LineKind::While || form->kind == LineKind::CountedLoop ||
                    form->kind == LineKind::PlainLoop) {
                    if (loopCount == kOpenMax) loopsNest = false;
                    if (loopsNest) loops[loopCount++] = frame.headerLine + 1 + i;
                } else if (form->kind == LineKind::EndLoop && loopsNest && loopCount != 0) {
                    m.loopHeader[i] = static_cast<std::uint16_t>(loops[--loopCount] - frame.headerLine);
                }
                break;
        }
    }
}

// Where line n's steps begin, for a run of an inner loop's line to go on
// there: only at a line outside every block of the body.
void markLine(CodeMaker& m, const ControlFrame& frame, std::uint32_t n) {
    if (m.lineSteps != nullptr) m.lineSteps[n - frame.headerLine - 1] = m.openCount == 0 ? m.count : kNoJump;
}

void makeBody(CodeMaker& m, const ControlFrame& frame) {
    findFramedBlocks(m, frame);
    m.bodyFirst = frame.headerLine + 1;
    for (std::uint32_t n = frame.headerLine + 1; n < frame.endLine && m.made == Made::Yes; ++n) {
        LineForm* form = keptForm(m.in, n);
        m.line = n;
        m.lineStart = true;
        markLine(m, frame, n);
        m.lineAt[n - m.bodyFirst] = static_cast<std::uint16_t>(m.count);
        makeLine(m, *form, m.framed[n - frame.headerLine - 1]);
    }
    if (m.openCount != 0) fail(m, Made::Never);
    markLine(m, frame, frame.endLine);
}

// The start of the loop's "кцикл": where a step runs an inner loop's line,
// the loop's frame may not be on top then, and the main loop runs it.
void startReentry(CodeMaker& m, const ControlFrame& frame) {
    m.line = frame.endLine;
    m.lineStart = true;
    if (!m.controls) return;
    CodeStep step{};
    step.kind = StepKind::OnTop;
    put(m, step);
}

// The loop's "кцикл": where the loop's variable is advanced in place by an
// increment read in place, the advance (advanceQuick), the limit's steps
// after the variable is stored (as the limit is evaluated then) and the end
// test (pastLimit); else the re-entry itself (reenterCountedLoop).
void makeReentry(CodeMaker& m, const ControlFrame& frame, const CountedLoopForm& loop) {
    startReentry(m, frame);
    CodeStep step{};
    const double* by = loop.increment == nullptr ? &kUnitIncrement.value
                       : loop.increment->direct != nullptr ? &loop.increment->direct->value
                                                      : nullptr;
    if (!loop.inPlace || by == nullptr) {
        step.kind = StepKind::EndLoop;
        put(m, step);
        return;
    }
    step.result = &loop.variable->var->value.value;
    step.a = by;
    // Without "шаг" or with a written one, the increment's sign is known.
    const bool known = loop.increment == nullptr || loop.increment->kind == NumKind::Constant;
    const bool upward = *by > 0.0;
    if (loop.limit->direct != nullptr) {
        step.kind = !known ? StepKind::Next : upward ? StepKind::NextUp : StepKind::NextDown;
        step.b = &loop.limit->direct->value;
        put(m, step);
        return;
    }
    step.kind = StepKind::Advance;
    put(m, step);
    const double* limit = makeNumber(m, *loop.limit);
    step.kind = !known ? StepKind::Test : upward ? StepKind::TestUp : StepKind::TestDown;
    step.b = limit;
    put(m, step);
}

// A "пока" loop's "кцикл": its condition's steps, then the test.
void makeWhileReentry(CodeMaker& m, const ControlFrame& frame, const ConditionForm& loop) {
    startReentry(m, frame);
    CodeStep step{};
    step.kind = StepKind::WhileTest;
    // The re-entry evaluates the condition at the header's line.
    step.a = makeCondition(m, *loop.condition, true, frame.headerLine);
    put(m, step);
}

void makeLoop(CodeMaker& m, const ControlFrame& frame) {
    makeBody(m, frame);
    switch (frame.kind) {
        case ControlKind::CountedLoop: makeReentry(m, frame, *frame.counted); return;
        case ControlKind::WhileLoop: makeWhileReentry(m, frame, *frame.condition); return;
        default: {
            startReentry(m, frame);
            CodeStep step{};
            step.kind = StepKind::Repeat;
            put(m, step);
            return;
        }
    }
}

// The first pass: the steps and results the code will have. A call of its
// own, so that its maker is off the stack before the second pass's is on.
[[gnu::noinline]] Made countCode(const Interp& in, const ControlFrame& frame, std::uint32_t& steps,
                                 std::uint32_t& results) {
    CodeMaker counting(in);
    makeLoop(counting, frame);
    steps = counting.count;
    results = counting.resultCount;
    return counting.made;
}

// The body's shape, where it is one of Tight's.
Tight tightShape(const LoopCode& code) {
    if (code.stepCount < 2 || code.stepCount > 3) return Tight::None;
    const CodeStep& end = code.steps[code.stepCount - 1];
    if (end.kind != StepKind::Next && end.kind != StepKind::NextUp && end.kind != StepKind::NextDown) {
        return Tight::None;
    }
    const double* v = end.result;
    const CodeStep& first = code.steps[0];
    if (code.stepCount == 2) {
        if (first.kind == StepKind::StoreElement && first.a == v) return Tight::Store;
        if (first.kind == StepKind::Add && first.result != v && first.result != nullptr) return Tight::Sum;
        return Tight::None;
    }
    const CodeStep& add = code.steps[1];
    if (first.kind == StepKind::Element && first.a == v && add.kind == StepKind::Add && add.result != v &&
        add.result != first.result && (add.a == first.result) != (add.b == first.result)) {
        return Tight::ElementSum;
    }
    return Tight::None;
}

Made makeCode(Interp& in, const ControlFrame& frame, LoopCodeState& state) {
    if (frame.endLine <= frame.headerLine) return Made::Never;
    // A line the body has not run yet gets its form now, from its text, as
    // its first run would build it: what needs a record found waits for it.
    if (frame.endLine - frame.headerLine - 1 > kLinesMax) return Made::Never;
    for (std::uint32_t n = frame.headerLine + 1; n < frame.endLine; ++n) keptFormOf(in, n);
    std::uint32_t stepCount = 0, resultCount = 0;
    const Made made = countCode(in, frame, stepCount, resultCount);
    if (made != Made::Yes) return made;
    LoopCode* code = state.code;
    const std::uint32_t lines = frame.endLine - frame.headerLine;
    if (code == nullptr || code->stepRoom < stepCount || code->resultRoom < resultCount || code->lineRoom < lines) {
        code = arenaNew<LoopCode>(in.forms);
        code->stepRoom = stepCount;
        code->steps = arenaNew<CodeStep>(in.forms, code->stepRoom);
        code->resultRoom = resultCount;
        code->results = arenaNew<double>(in.forms, code->resultRoom + 1);
        code->lineRoom = lines;
        code->lineSteps = arenaNew<std::uint32_t>(in.forms, lines);
    }
    CodeMaker writing(in);
    writing.steps = code->steps;
    writing.results = code->results;
    writing.lineSteps = code->lineSteps;
    makeLoop(writing, frame);
    code->declarations = in.arrayDeclarations;
    code->endLine = frame.endLine;
    code->stepCount = stepCount;
    code->labels = nullptr;
    code->tight = static_cast<std::uint8_t>(tightShape(*code));
    state.code = code;
    return Made::Yes;
}

// The result of + - * / of a step's operands, rounded as the operator
// rounds; false where the line reports (a quotient by 0, an overflow), which
// the main loop then runs.
template <Arithmetic op>
[[gnu::noinline]] bool roundedResult(const CodeStep* step, Number& out) {
    const Number a(*step->a), b(*step->b);
    if (op == Arithmetic::Quotient && dividesByZero(b)) return false;
    out = arithmetic<op>(a, b);
    return !isOverflow(out);
}
// The same where it is a Number as it stands without a call, else rounded.
template <Arithmetic op>
[[gnu::always_inline]] inline bool computed(const CodeStep* step, Number& out) {
    if (resultAsItStands<op>(Number(*step->a), Number(*step->b), out)) [[likely]] return true;
    return roundedResult<op>(step, out);
}
// The same kept as the step's result; nothing kept where the line reports.
template <Arithmetic op>
[[gnu::always_inline]] inline bool keep(const CodeStep* step) {
    Number result;
    if (!computed<op>(step, result)) [[unlikely]] return false;
    *step->result = result.value;
    return true;
}

// The loop's variable (result) advanced by the increment (a), where the
// advance is a Number as it stands.
[[gnu::always_inline]] inline bool keepAdvance(const CodeStep* step) {
    Number advanced;
    if (!advanceQuick(Number(*step->result), Number(*step->a), advanced)) return false;
    *step->result = advanced.value;
    return true;
}

inline double truth(bool holds) { return truthValue(holds).value; }
inline double compared(Operator op, const CodeStep* step) {
    return truth(compareValues(op, Number(*step->a), Number(*step->b)));
}
inline double logical(bool conjunction, const CodeStep* step) {
    return truth(logicalHolds(conjunction, Number(*step->a), Number(*step->b)));
}

// A comparison of texts by the value its step holds for their order
// (putComparison).
[[gnu::always_inline]] inline double comparedTexts(const CodeStep* step, std::string_view l, std::string_view r) {
    return truth((step->to >> (compareBytes(l, r) + 1)) & 1u);
}

// The element of a kept array at an index, when the array holds it.
[[gnu::always_inline]] inline Number* elementOf(NumArray& array, double index) {
    return heldElementAt(array, Number(index));
}

// How a tight loop ended: past its limit, at an interrupt or tick due, or
// at a pass the steps take over, at the body's first step or at the end
// step's advance.
enum class TightEnd : std::uint8_t { Past, Interrupt, Body, Advance };

// A Tight body's passes, each as its steps make it: the body, the advance,
// the end test, the interrupt test; what its short ways do not decide is
// left to the steps at that point of the pass, everything before it stored.
template <Tight shape, StepKind endKind>
TightEnd tightLoop(Interp& in, const LoopCode& code) {
    const CodeStep& end = code.steps[code.stepCount - 1];
    const CodeStep& first = code.steps[0];
    const CodeStep& add = shape == Tight::ElementSum ? code.steps[1] : first;
    double* const variable = end.result;
    double held = *variable;
    // The sum's operands: each read from its record, but the loop's
    // variable held, and a running sum ("s:=s+...") held too.
    const bool sumRuns = shape != Tight::Store && add.a == add.result;
    double sum = sumRuns ? *add.result : 0.0;
    for (;;) {
        if constexpr (shape == Tight::Store) {
            Number* stored = elementOf(*first.array, held);
            if (stored == nullptr) return TightEnd::Body;
            *stored = Number(*first.b);
        } else {
            double left, right;
            if constexpr (shape == Tight::ElementSum) {
                const Number* read = elementOf(*first.array, held);
                if (read == nullptr) return TightEnd::Body;
                left = add.a == first.result ? read->value : (sumRuns ? sum : *add.a);
                right = add.b == first.result ? read->value : *add.b;
            } else {
                left = sumRuns ? sum : (add.a == variable ? held : *add.a);
                right = add.b == variable ? held : *add.b;
            }
            Number result;
            if (!resultAsItStands<Arithmetic::Sum>(Number(left), Number(right), result)) [[unlikely]] {
                return TightEnd::Body;
            }
            sum = result.value;
            *add.result = sum;
        }
        Number advanced;
        if (!advanceQuick(Number(held), Number(*end.a), advanced)) [[unlikely]] return TightEnd::Advance;
        held = advanced.value;
        *variable = held;
        ++in.codePasses;
        if constexpr (endKind == StepKind::NextUp) {
            if (pastLimitGoing<true>(Number(held), Number(*end.b))) return TightEnd::Past;
        } else if constexpr (endKind == StepKind::NextDown) {
            if (pastLimitGoing<false>(Number(held), Number(*end.b))) return TightEnd::Past;
        } else {
            if (pastLimit(Number(held), Number(*end.b), Number(*end.a))) return TightEnd::Past;
        }
        if (interruptRequested()) return TightEnd::Interrupt;
    }
}

template <Tight shape>
TightEnd tightLoopOf(Interp& in, const LoopCode& code) {
    switch (code.steps[code.stepCount - 1].kind) {
        case StepKind::NextUp: return tightLoop<shape, StepKind::NextUp>(in, code);
        case StepKind::NextDown: return tightLoop<shape, StepKind::NextDown>(in, code);
        default: return tightLoop<shape, StepKind::Next>(in, code);
    }
}

TightEnd runTight(Interp& in, const LoopCode& code) {
    switch (static_cast<Tight>(code.tight)) {
        case Tight::Store: return tightLoopOf<Tight::Store>(in, code);
        case Tight::Sum: return tightLoopOf<Tight::Sum>(in, code);
        default: return tightLoopOf<Tight::ElementSum>(in, code);
    }
}

// The steps run one after another, each jumping straight to the next one's
// code through the label it holds, taken from a table of labels (a GNU
// extension that g++ and clang++ have), which costs fewer instructions than
// a switch; a compiler without it takes the switch.
#ifndef KEL_COMPUTED_GOTO
#if defined(__GNUC__)
#define KEL_COMPUTED_GOTO 1
#else
#define KEL_COMPUTED_GOTO 0
#endif
#endif
// Whether the loop's frame, as the code began, is still on the stack.
bool holdsLoop(const Interp& in, const ControlFrame& frame, std::uint32_t headerLine, ControlKind kind) {
    for (const ControlFrame* f = in.controlTop; f != nullptr; f = f->next) {
        if (f == &frame) return f->headerLine == headerLine && f->kind == kind;
    }
    return false;
}

// The frames of the "если" blocks the code has entered at a step, as their
// lines would have pushed them, the outermost first.
void pushOpenBlocks(Interp& in, const LoopCode& code, const CodeStep* step) {
    std::uint32_t lines[kOpenMax];
    unsigned count = 0;
    for (std::uint16_t b = step->block; b != 0 && count < kOpenMax; b = code.steps[b - 1].block) {
        lines[count++] = code.steps[b - 1].line;
    }
    while (count > 0) {
        in.lineNo = lines[--count];
        pushControl(in, ControlKind::IfBlock);
    }
}

#define KEL_NEXT_STEP() \
    do {                \
        ++step;         \
        goto dispatch;  \
    } while (0)

template <bool kBudget>
void runCode(Interp& in, ControlFrame& frame, LoopCode& code) {
#if KEL_COMPUTED_GOTO
#define KEL_STEP_LABEL(name) &&step##name,
    static constexpr void* kStepCode[] = {KEL_STEP_KINDS(KEL_STEP_LABEL)};
#undef KEL_STEP_LABEL
    // Each step jumps to the next one's code through its own label.
    if (code.labels != kStepCode) {
        for (std::uint32_t i = 0; i < code.stepCount; ++i) {
            code.steps[i].label = kStepCode[static_cast<std::size_t>(code.steps[i].kind)];
        }
        code.labels = kStepCode;
    }
#endif
    // The loop's frame as the code began, to tell it is still the loop's.
    const std::uint32_t headerLine = frame.headerLine;
    const ControlKind loopKind = frame.kind;
    std::uint32_t taken = 0;              // the line last taken from the budget
    const CodeStep* advance = nullptr;  // the variable advanced, the end test not yet made
    bool holds = false;                 // an inner "пока"'s condition at its re-entry
    // The source of random numbers before the first draw of the line that
    // drew last, and that draw's step: a line that then takes the whole way
    // draws the same numbers again.
    RandomSource drawnFrom{};
    const CodeStep* drawn = nullptr;
    const CodeStep* step = code.steps;
    if constexpr (!kBudget) {
        if (code.tight != static_cast<std::uint8_t>(Tight::None)) {
            ++in.tightRuns;
            switch (runTight(in, code)) {
                case TightEnd::Past: leaveLoop(in); return;
                case TightEnd::Interrupt: in.lineNo = frame.headerLine; return;
                case TightEnd::Body: break;
                case TightEnd::Advance: step = code.steps + code.stepCount - 1; break;
            }
        }
    }

dispatch:
    if constexpr (kBudget) {
        if (step->lineStart) {
            if (*in.lineBudget == 0) goto leave;  // before this line: the main loop ends the run
            --*in.lineBudget;
            taken = step->line;
        }
    }
#if KEL_COMPUTED_GOTO
    goto* step->label;
#else
#define KEL_STEP_CASE(name) \
    case StepKind::name: goto step##name;
    switch (step->kind) { KEL_STEP_KINDS(KEL_STEP_CASE) }
#undef KEL_STEP_CASE
#endif

stepLine:
    KEL_NEXT_STEP();
stepAdd:
    if (!keep<Arithmetic::Sum>(step)) goto wholeWay;
    KEL_NEXT_STEP();
stepSubtract:
    if (!keep<Arithmetic::Difference>(step)) goto wholeWay;
    KEL_NEXT_STEP();
stepMultiply:
    if (!keep<Arithmetic::Product>(step)) goto wholeWay;
    KEL_NEXT_STEP();
stepDivide:
    if (!keep<Arithmetic::Quotient>(step)) goto wholeWay;
    KEL_NEXT_STEP();
stepEqual:
    *step->result = compared(Operator::Equal, step);
    KEL_NEXT_STEP();
stepLess:
    *step->result = compared(Operator::Less, step);
    KEL_NEXT_STEP();
stepGreater:
    *step->result = compared(Operator::Greater, step);
    KEL_NEXT_STEP();
stepLessEqual:
    *step->result = compared(Operator::LessEqual, step);
    KEL_NEXT_STEP();
stepGreaterEqual:
    *step->result = compared(Operator::GreaterEqual, step);
    KEL_NEXT_STEP();
stepNotEqual:
    *step->result = compared(Operator::NotEqual, step);
    KEL_NEXT_STEP();
stepAnd:
    *step->result = logical(true, step);
    KEL_NEXT_STEP();
stepOr:
    *step->result = logical(false, step);
    KEL_NEXT_STEP();
stepNegate:
    *step->result = (-Number(*step->a)).value;
    KEL_NEXT_STEP();
stepInteger:
    *step->result = integerPart(Number(*step->a)).value;
    KEL_NEXT_STEP();
stepIntegerOfQuotient: {
    Number whole;
    if (integerOfQuotient(Number(*step->a), Number(*step->b), whole)) [[likely]] {
        *step->result = whole.value;
        KEL_NEXT_STEP();
    }
    // Else the quotient as its step would compute it, then its whole part.
    if (!roundedResult<Arithmetic::Quotient>(step, whole)) goto wholeWay;
    *step->result = integerPart(whole).value;
    KEL_NEXT_STEP();
}
stepRemainder: {
    Number remainder;
    if (!remainderOfWhole(Number(*step->a), Number(*step->b), remainder)) KEL_NEXT_STEP();
    *code.steps[step->to - 1].result = remainder.value;
    step = code.steps + step->to;
    goto dispatch;
}
stepUnreadQuotient:
    // Nothing reads the quotient: the short test decides only that its
    // rounding would not report; else the rounding decides.
    if (!dividesByZero(Number(*step->b)) && quotientBelowOverflow(Number(*step->a), Number(*step->b))) [[likely]] {
        KEL_NEXT_STEP();
    }
    {
        Number unread;
        if (!roundedResult<Arithmetic::Quotient>(step, unread)) goto wholeWay;
    }
    KEL_NEXT_STEP();
stepSign:
    *step->result = signOf(Number(*step->a)).value;
    KEL_NEXT_STEP();
stepRandom: {
    if (step->firstDraw) {
        drawnFrom = in.random;
        drawn = step;
    }
    Number share;
    if (!randomShare(randomInt(in.random), Number(*step->a), share)) goto wholeWay;
    *step->result = share.value;
    KEL_NEXT_STEP();
}
stepElement: {
    const Number* read = elementOf(*step->array, *step->a);
    if (read == nullptr) goto wholeWay;
    *step->result = read->value;
    KEL_NEXT_STEP();
}
#define KEL_ELEMENT_AT(name, op)                                    \
    step##name: {                                                   \
        Number index;                                               \
        if (!computed<op>(step, index)) goto wholeWay;              \
        const Number* read = elementOf(*step->array, index.value);  \
        if (read == nullptr) goto wholeWay;                         \
        *step->result = read->value;                                \
        KEL_NEXT_STEP();                                            \
    }
    KEL_ELEMENT_AT(ElementOfSum, Arithmetic::Sum)
    KEL_ELEMENT_AT(ElementOfDifference, Arithmetic::Difference)
#undef KEL_ELEMENT_AT
stepStoreElement: {
    Number* stored = elementOf(*step->array, *step->a);
    if (stored == nullptr) goto wholeWay;
    *stored = Number(*step->b);
    KEL_NEXT_STEP();
}
stepMove:
    *step->result = *step->a;
    KEL_NEXT_STEP();
stepCompareToQuoted: {
    const std::string_view l = (*step->texts->leftText->variable)->value.view();
    *step->result = comparedTexts(step, l, step->texts->rightText->quoted);
    KEL_NEXT_STEP();
}
stepComparePartToQuoted: {
    const std::string_view l = substringOfVariableAt(*step->texts->leftText, Number(*step->a), Number(*step->b));
    *step->result = comparedTexts(step, l, step->texts->rightText->quoted);
    KEL_NEXT_STEP();
}
stepCompareTexts: {
    std::string_view l, r;
    if (!textInPlace(*step->texts->leftText, l) || !textInPlace(*step->texts->rightText, r)) goto wholeWay;
    *step->result = comparedTexts(step, l, r);
    KEL_NEXT_STEP();
}
#define KEL_IF_ON(name, op)                                         \
    step##name:                                                     \
    if (compareValues(op, Number(*step->a), Number(*step->b))) {    \
        KEL_NEXT_STEP();                                            \
    }                                                               \
    goto ifFalse;
    KEL_COMPARISONS(KEL_IF_ON, If)
#undef KEL_IF_ON
stepIf:
    if (isTrue(Number(*step->a))) KEL_NEXT_STEP();
ifFalse:
    // A false condition goes to its "кесли", or on after its "иначе" with
    // the block open, as its skip did.
    if (step->skip->to != step->end || step->skip->atElse != step->atElse) goto wholeWay;
    step = code.steps + step->to;
    goto dispatch;
stepElse:
    // The first part's end goes to the "кесли", as the "иначе" line's skip
    // did, and the block's frame goes.
    if (step->skip->to != step->end || step->skip->atElse) goto wholeWay;
    step = code.steps + step->to;
    goto dispatch;
stepEndLoop:
    // What the "кцикл" does with the loop's frame on top, its end line this
    // line already: the header runs again.
    in.lineNo = frame.headerLine;
    ++in.codePasses;
    reenterCountedLoop(in, *frame.counted);
    if (in.errorRaised || in.controlTop != &frame) return;
    goto again;
stepAdvance:
    if (!keepAdvance(step)) goto wholeWay;
    ++in.codePasses;
    advance = step;
    KEL_NEXT_STEP();
stepNext:
    // Its own end test, not a jump to the one below: the commonest loops
    // take 1.4 % fewer instructions so.
    if (!keepAdvance(step)) goto wholeWay;
    ++in.codePasses;
    if (pastLimit(Number(*step->result), Number(*step->b), Number(*step->a))) {
        leaveLoop(in);
        return;
    }
    goto again;
stepTest:
    advance = nullptr;
    if (pastLimit(Number(*step->result), Number(*step->b), Number(*step->a))) {
        leaveLoop(in);
        return;
    }
    goto again;
#define KEL_NEXT_GOING(name, upward)                                       \
    step##name:                                                            \
    if (!keepAdvance(step)) goto wholeWay;                                 \
    ++in.codePasses;                                                       \
    if (pastLimitGoing<upward>(Number(*step->result), Number(*step->b))) { \
        leaveLoop(in);                                                     \
        return;                                                            \
    }                                                                      \
    goto again;
#define KEL_TEST_GOING(name, upward)                                       \
    step##name:                                                            \
    advance = nullptr;                                                     \
    if (pastLimitGoing<upward>(Number(*step->result), Number(*step->b))) { \
        leaveLoop(in);                                                     \
        return;                                                            \
    }                                                                      \
    goto again;
    KEL_NEXT_GOING(NextUp, true)
    KEL_NEXT_GOING(NextDown, false)
    KEL_TEST_GOING(TestUp, true)
    KEL_TEST_GOING(TestDown, false)
#undef KEL_NEXT_GOING
#undef KEL_TEST_GOING
stepWhileTest:
    ++in.codePasses;
    if (!isTrue(Number(*step->a))) {
        leaveLoop(in);
        return;
    }

    goto again;
stepRepeat:
    // A plain loop's header does not run again, and is not counted.
    goto again;
stepRunLine:
    in.lineNo = step->line;
    step->form->run(in, *step->form, false);
    if (in.errorRaised) goto reported;
    KEL_NEXT_STEP();
stepEvaluate: {
    in.lineNo = step->end;
    Number value;
    if (!evalChecked(in, *step->number, value)) goto reported;
    *step->result = value.value;
    KEL_NEXT_STEP();
}
stepRunControl:
    in.lineNo = step->line;
    step->form->run(in, *step->form, false);
    if (in.errorRaised) goto reported;
    goto goOn;
goOn: {
    // On at the line the run goes on from, when the code holds it and the
    // loop's frame is still below; else the main loop goes on from there,
    // as it does to answer an interrupt or a tick that came meanwhile (an
    // inner loop's code that saw one has left it to be answered).
    if (interruptRequested()) return;
    const std::uint32_t next = in.lineNo + 1;
    if (next <= headerLine || next > code.endLine || !holdsLoop(in, frame, headerLine, loopKind)) return;
    const std::uint32_t at = code.lineSteps[next - headerLine - 1];
    if (at == kNoJump) return;
    step = code.steps + at;
    goto dispatch;
}
stepEnterWhile:
    // As whileStatement: the frame, then a false condition's skip.
    in.lineNo = step->line;
    pushControl(in, ControlKind::WhileLoop);
    in.controlTop->condition = step->form->condition;
    if (isTrue(Number(*step->a))) KEL_NEXT_STEP();
    skipBlock(in, false, false, step->form->skip);
    goto goOn;
stepEnterCounted: {
    // As the counted loop's first entry: the frame, the start stored, the
    // limit evaluated (which may report, with the frame there), then a loop
    // run past its limit skipped.
    in.lineNo = step->line;
    CountedLoopForm& loop = *step->form->countedLoop;
    // The increment is read first, as the header does: it may be the loop's
    // own variable, which the start then replaces.
    const Number increment(*step->a);
    pushControl(in, ControlKind::CountedLoop);
    in.controlTop->counted = &loop;
    *step->result = *step->b;
    Number limit;
    if (!evalChecked(in, *loop.limit, limit)) goto reported;
    if (!pastLimit(Number(*step->result), limit, increment)) KEL_NEXT_STEP();
    skipBlock(in, false, false, step->form->skip);
    goto goOn;
}
// An inner "пока" loop's re-entry by its "кцикл", with its frame on
// top (else the line is left to the main loop, as it is when an interrupt
// is due): for its first few passes by the steps, then by the line's form,
// which goes on in the inner loop's own code (cheaper for a long loop, dearer
// to enter).
stepWhileAgain:
    holds = isTrue(Number(*step->a));
    goto whileAgain;
#define KEL_WHILE_AGAIN_ON(name, op)                                 \
    step##name:                                                      \
    holds = compareValues(op, Number(*step->a), Number(*step->b));   \
    goto whileAgain;
    KEL_COMPARISONS(KEL_WHILE_AGAIN_ON, WhileAgain)
#undef KEL_WHILE_AGAIN_ON
whileAgain: {
    // The condition computed (the steps change nothing), the re-entry.
    ControlFrame* top = in.controlTop;
    if (interruptRequested() || top == nullptr || top->kind != ControlKind::WhileLoop ||
        top->headerLine != step->end) {
        goto wholeWay;
    }
    if (++top->passes > kPassesByStep) goto stepRunControl;
    top->endLine = step->line;
    ++in.codePasses;
    if (holds) {
        step = code.steps + step->to;
        goto dispatch;
    }
    leaveLoop(in);
    KEL_NEXT_STEP();
}

stepOnTop:
    if (in.controlTop != &frame || frame.endLine != code.endLine) goto wholeWay;
    KEL_NEXT_STEP();

again:
    // The loop goes on from its header's line (no step reads lineNo before
    // setting it); the main loop answers an interrupt before the next line.
    if (interruptRequested()) {
        in.lineNo = frame.headerLine;
        return;
    }
    step = code.steps;
    goto dispatch;

wholeWay:
    // A step of the line after its first draw: the line has drawn, and
    // draws again the whole way from the source as it was before.
    if (drawn != nullptr && drawn->line == step->line && step >= drawn) in.random = drawnFrom;
    if (advance != nullptr) {
        // The re-entry has stored the advanced variable: its end test takes
        // the whole way, as the re-entry's own does then.
        in.lineNo = frame.headerLine;
        testComputedLimit(in, *frame.counted, Number(*advance->result), Number(*advance->a));
        return;
    }
    // The step's line has stored nothing; the main loop runs it, and takes
    // it from the budget then.
    if constexpr (kBudget) {
        if (taken == step->line) ++*in.lineBudget;
    }
    goto leave;
leave:
    // The blocks entered get the frames their "если" lines would have pushed.
    pushOpenBlocks(in, code, step);
    in.lineNo = step->line - 1;
    return;
reported: {
    // The run ends at the line that reported, with the frames it had.
    const std::uint32_t at = in.lineNo;
    pushOpenBlocks(in, code, step);
    in.lineNo = at;
}
}

#undef KEL_NEXT_STEP

}  // namespace

[[gnu::noinline]] void runLoopCode(Interp& in, ControlFrame& frame) {
    LoopCodeState& state = frame.kind == ControlKind::CountedLoop ? frame.counted->code
                           : frame.kind == ControlKind::WhileLoop ? frame.condition->code
                                                                  : *frame.plain;
    // Code is made again after an array is declared, and for a loop that
    // another "кцикл" has ended this time.
    if (state.code == nullptr || state.code->declarations != in.arrayDeclarations ||
        state.code->endLine != frame.endLine) [[unlikely]] {
        if (state.wait != 0) {
            --state.wait;
            return;
        }
        switch (makeCode(in, frame, state)) {
            case Made::Yes: state.delay = 0; break;
            case Made::NotYet:
                // A record not found yet: the next try
                // waits twice as long as this one.
                state.delay = state.delay == 0 ? 1 : (state.delay < kDelayMax ? 2 * state.delay : kDelayMax);
                state.wait = state.delay;
                return;
            case Made::Never: state.never = true; return;
        }
    }
    if (interruptRequested()) return;
    ++in.codeRuns;
    if (in.lineBudget) {
        runCode<true>(in, frame, *state.code);
    } else {
        runCode<false>(in, frame, *state.code);
    }
}

}  // namespace kel
