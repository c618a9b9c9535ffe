// The example programs of examples/: each one runs in memory as the UTF-8
// file it is, with a fixed random seed and its NAME.in as standard input,
// and must write exactly NAME.out, the output of kel on it.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "base/interp.h"
#include "base/messages.h"
#include "driver/run.h"
#include "platform/console.h"
#include "support/files.h"

namespace kel::test {
namespace {

// guess.out holds the game as it goes with this seed.
constexpr std::uint64_t kExampleSeed = 1;
// Far more lines than any example runs; a program that loops for ever fails
// the test instead of hanging it.
constexpr std::uint64_t kLineBudget = 10'000'000;

const std::filesystem::path kExamples = KEL_EXAMPLES_DIR;

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".kel") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Example : public testing::TestWithParam<std::string> {};

TEST_P(Example, WritesItsGoldenOutput) {
    const std::string name = GetParam();
    const std::filesystem::path outPath = kExamples / (name + ".out");
    const std::filesystem::path inPath = kExamples / (name + ".in");
    ASSERT_TRUE(std::filesystem::exists(outPath)) << name << ".kel has no " << name << ".out";
    const std::string program = readFile(kExamples / (name + ".kel"));
    const std::string input = std::filesystem::exists(inPath) ? readFile(inPath) : "";

    std::string output;
    auto console = std::make_unique<Console>();
    openMemoryConsole(*console, &output, input);
    Interp interp;
    interp.console = console.get();
    interp.fixedSeed = kExampleSeed;
    interp.lineBudget = kLineBudget;
    runProgramBytes(interp, program);
    // kel's end banner, as its process entry writes it after the run.
    consoleLineEnd(*console);
    consoleWrite(*console, kEndBanner);
    consoleLineEnd(*console);
    consoleFlush(*console);
    releaseRun(interp);

    EXPECT_FALSE(interp.budgetExhausted);
    EXPECT_FALSE(interp.errorRaised);
    EXPECT_EQ(output, readFile(outPath));
    // Every line of NAME.in is an answer the program asks for.
    EXPECT_TRUE(console->scripted.empty() && console->inStart == console->inEnd)
        << name << ".in holds lines the program never reads";
}

INSTANTIATE_TEST_SUITE_P(Gallery, Example, testing::ValuesIn(exampleNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace kel::test
