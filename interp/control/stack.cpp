// The control stack and block skipping.
#include "control/stack.h"

#include "base/keywords.h"
#include "base/lines.h"
#include "base/messages.h"
#include "base/report.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr std::uint8_t kIfMark = 1;
constexpr std::uint8_t kLoopMark = 0;

void pushNestMark(Interp& in, NestMark*& top, std::uint8_t kind) {
    NestMark* mark = in.spareMarks;
    if (mark != nullptr) {
        in.spareMarks = mark->next;
    } else {
        mark = createOrFail<NestMark>();
    }
    mark->kind = kind;
    mark->next = top;
    top = mark;
}

// Removes the innermost mark, whatever its kind; with none left the closer
// belongs to no opener of the skipped text.
bool popNestMark(Interp& in, NestMark*& top) {
    if (top == nullptr) {
        reportError(in, Message::EndWithoutStart);
        return false;
    }
    NestMark* mark = top;
    top = mark->next;
    mark->next = in.spareMarks;
    in.spareMarks = mark;
    return true;
}

void dropMarks(Interp& in, NestMark*& top) {
    while (top != nullptr) {
        NestMark* mark = top;
        top = mark->next;
        mark->next = in.spareMarks;
        in.spareMarks = mark;
    }
}

template <typename Node>
void freeList(Node*& head) {
    while (head != nullptr) {
        Node* next = head->next;
        destroyRecord(head);
        head = next;
    }
}

}  // namespace

void pushControl(Interp& in, ControlKind kind) {
    ControlFrame* frame = in.spareFrames;
    if (frame != nullptr) {
        in.spareFrames = frame->next;
    } else {
        frame = createOrFail<ControlFrame>();
    }
    frame->kind = kind;
    frame->headerLine = in.lineNo;
    frame->endLine = 0;
    frame->passes = 0;
    frame->counted = nullptr;
    frame->next = in.controlTop;
    in.controlTop = frame;
}

void popControl(Interp& in, ControlKind kind) {
    ControlFrame* frame = in.controlTop;
    if (frame == nullptr || (kind != ControlKind::Any && frame->kind != kind)) {
        reportError(in, Message::EndWithoutStart);
        return;
    }
    dropTopFrame(in);
}

// The skip compares only the start of each line: openers, closers and
// "иначе" matter, every other line is passed over unread. Marks count the
// openers met; a closer removes the innermost mark whatever its kind, so
// only the count of openers and closers decides where the block ends. (A
// skip from a line it has begun on before lands where that one did: the
// inline skipBlock takes it, without reading the lines again.)
void skipBlockWhole(Interp& in, bool ifBlock, bool stopAtElse, SkipEnd& end) {
    ControlFrame* frame = in.controlTop;
    if (frame == nullptr) {
        reportError(in, Message::EndWithoutStart);
        return;
    }
    if (frame->endLine != 0) {
        in.lineNo = frame->endLine;
        dropTopFrame(in);
        return;
    }
    const std::string_view closer = keyword(ifBlock ? Statement::EndIf : Statement::EndLoop);
    NestMark* marks = nullptr;
    for (;;) {
        if (in.lineNo + 1 > in.lineCount) {
            reportError(in, Message::SystemError);
            break;
        }
        ++in.lineNo;
        ++in.scannedLines;
        std::string_view line = lineText(in, in.lineNo);
        if (marks == nullptr && startsWithKeyword(line, closer)) break;
        if (startsWithKeyword(line, keyword(Statement::If))) {
            pushNestMark(in, marks, kIfMark);
        } else if (startsWithKeyword(line, keyword(Statement::While)) ||
                   startsWithKeyword(line, keyword(Statement::Loop))) {
            pushNestMark(in, marks, kLoopMark);
        } else if (startsWithKeyword(line, keyword(Statement::EndIf)) ||
                   startsWithKeyword(line, keyword(Statement::EndLoop))) {
            if (!popNestMark(in, marks)) break;
        } else if (stopAtElse && marks == nullptr && startsWithKeyword(line, keyword(Statement::Else))) {
            end = {in.lineNo, true};
            return;  // the else-part runs next; its "кесли" pops the frame
        }
    }
    dropMarks(in, marks);
    if (in.errorRaised) return;
    end = {in.lineNo, false};
    popControl(in, ControlKind::Any);
}

void releaseControl(Interp& in) {
    freeList(in.controlTop);
    freeList(in.spareFrames);
    freeList(in.spareMarks);
}

}  // namespace kel
