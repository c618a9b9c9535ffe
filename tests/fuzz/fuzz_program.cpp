// Fuzz target: arbitrary program bytes and standard input.
//
// Input layout: the first byte holds flags, the rest is the program file.
//   bit 0: run as kel-halt (the counted loop tests its limit first)
//   bit 1: the program ends at the first NUL byte and standard input
//          follows it; without this bit everything is program, NULs too
// Seeds are made from the golden cases and the examples by make-corpus.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view program = rest;
    std::string_view input;
    if ((flags & 2) != 0) {
        std::size_t nul = rest.find('\0');
        if (nul != std::string_view::npos) {
            program = rest.substr(0, nul);
            input = rest.substr(nul + 1);
        }
    }
    const kel::Edition edition = (flags & 1) != 0 ? kel::Edition::KelHalt : kel::Edition::Kel;
    // Run with the forms kept from each line's first run, then with every
    // line analysed afresh: what a kept form does on the later runs of its
    // line must be what a form built anew for that run does.
    bool exhausted = true;
    const std::string kept = kel::fuzz::runCase(program, input, edition, false, true, &exhausted);
    const std::string fresh = kel::fuzz::runCase(program, input, edition, true);
    if (fresh != kept) kel::fuzz::violated("the kept forms wrote something else than fresh analysis", kept + "\n--- afresh ---\n" + fresh);
    kel::fuzz::checkUncounted(program, input, edition, kept, exhausted);
    return 0;
}
