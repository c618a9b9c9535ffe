// kel-check as a whole, from its command line to its exit status: the
// program itself (main.cpp), and the page's checking, which runs the same
// checks inside the WebAssembly module.
#pragma once

namespace kel {

// Reads the command line, checks, writes the table (or CSV) on standard
// output and ends with kel-check's status through endProcess.
[[noreturn]] void checkMain(int argc, char** argv);

}  // namespace kel
