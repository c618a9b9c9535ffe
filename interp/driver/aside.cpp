// Evaluating aside from the run.
#include "driver/aside.h"

#include <memory>
#include <string>

#include "expr/form.h"
#include "platform/console.h"

namespace kel {

// Swaps a memory console into the interpreter, evaluates the text there and puts back the saved
// console, error flag, report and random source on the single path out. On failure `value` keeps
// what the caller had in it.
bool evaluateAside(Interp& in, std::string_view text, std::int32_t& value) {
    Console* const console = in.console;
    const bool errorRaised = in.errorRaised;
    const Message reported = in.reported;
    const StringValue reportedDetail = in.reportedDetail;
    const RandomSource random = in.random;
    std::string discarded;
    auto aside = std::make_unique<Console>();
    openMemoryConsole(*aside, &discarded, {});
    in.console = aside.get();
    // A flag still set by the run's own error would make this evaluation count as failed.
    in.errorRaised = false;
    FormArena arena;
    FormBuilder builder(arena);
    const Number number = evalNumber(in, *buildNumber(builder, text));
    const bool evaluated = !in.errorRaised;
    if (evaluated) value = truncateNumber(number);
    arenaRelease(arena);
    in.console = console;
    in.errorRaised = errorRaised;
    in.reported = reported;
    in.reportedDetail = reportedDetail;
    in.random = random;
    return evaluated;
}

}  // namespace kel
