// kel-check's children on the page: there are no processes, so each is a
// run of kel-halt inside this module, one after another, by the runner the
// entry sets (programs/kel-web/check.cpp). The files are the module's own
// (the page writes the dropped folders into them).
#include "platform/children.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <emscripten/emscripten.h>

#include "platform/browser/host.h"

namespace kel {

namespace {

ChildRunner childRunner = nullptr;
unsigned temporaryCount = 0;

}  // namespace

void setChildRunner(ChildRunner runner) { childRunner = runner; }

ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& inputPath,
                  std::size_t keepOut, std::size_t keepErr, std::uint64_t) {
    ChildRun child;
    std::ifstream in(inputPath, std::ios::binary);
    if (childRunner == nullptr || !in || program != "kel-halt") {
        child.cannotStart = true;
        return child;
    }
    std::ostringstream input;
    input << in.rdbuf();
    const double start = emscripten_get_now();
    childRunner(args, input.str(), child);
    child.seconds = (emscripten_get_now() - start) / 1000;
    if (child.out.size() > keepOut) child.out.resize(keepOut);
    if (child.err.size() > keepErr) child.err.resize(keepErr);
    return child;
}

// The page ends its module itself; nothing runs beside the check.
void endChildrenWithProcess() {}

unsigned childrenAtOnce() { return 1; }

std::string programBeside(const std::string& name) { return name; }

bool writeTemporaryFile(const std::string& bytes, std::string& path) {
    const std::string name = "/tmp/kel-check-" + std::to_string(++temporaryCount);
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) return false;
    path = name;
    return true;
}

void removeFile(const std::string& path) { std::remove(path.c_str()); }

}  // namespace kel
