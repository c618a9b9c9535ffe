// The example programs of examples/ run by the built kel and kel-halt as a
// user runs them: each file as it is (UTF-8, LF) and again converted to code
// page 866 with CR LF line ends, with NAME.in on standard input and the
// random seed that NAME.out was written with.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "harness.h"
#include "support/files.h"

namespace kel::test {
namespace {

const std::filesystem::path kExamples = KEL_EXAMPLES_DIR;
const std::string kEndBanner = "\nEnd of program\n";

const std::string kSeed = "1";

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() != ".kel") continue;
        names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Example : public testing::TestWithParam<std::string> {};

TEST_P(Example, RunsThroughTheBuiltPrograms) {
    const std::string name = GetParam();
    const std::filesystem::path inPath = kExamples / (name + ".in");
    const std::string input = std::filesystem::exists(inPath) ? readFile(inPath) : "";
    const std::string expected = readFile(kExamples / (name + ".out"));
    ASSERT_GT(expected.size(), kEndBanner.size());
    ASSERT_EQ(expected.substr(expected.size() - kEndBanner.size()), kEndBanner);

    struct Variant {
        const char* what;
        std::string path;
        std::string input;
        std::string output;
    } variants[] = {
        {"UTF-8, LF", (kExamples / (name + ".kel")).string(), input, expected},
        {"code page 866, CR LF",
         writeTempFile(name + "-cp866.kel", withCrLf(toCp866(readFile(kExamples / (name + ".kel"))))),
         withCrLf(toCp866(input)), toCp866(expected)},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        RunResult kel = runBinary(kKel, {"--seed", kSeed, v.path}, v.input);
        EXPECT_EQ(kel.out, v.output);
        EXPECT_EQ(kel.status, 0);
        EXPECT_EQ(kel.err, "");
        RunResult halt = runBinary(kKelHalt, {"--seed", kSeed, v.path}, v.input);
        EXPECT_EQ(halt.out, v.output.substr(0, v.output.size() - kEndBanner.size()));
        EXPECT_EQ(halt.status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, Example, testing::ValuesIn(exampleNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace kel::test
