// The examples of the language reference, docs/language.md, run through the
// built kel: each ```kel block, fed the ```input block after it if there is
// one, must write exactly the ```output block that follows, between the
// banner and the end banner. So the reference cannot drift from kel.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "harness.h"

namespace kel::test {
namespace {

struct DocExample {
    int line = 0;  // of the ```kel fence, for the failure message
    std::string program;
    std::string input;
    std::string output;
    bool hasOutput = false;
};

std::vector<DocExample> docExamples() {
    std::ifstream file(std::filesystem::path(KEL_EXAMPLES_DIR).parent_path() / "docs" / "language.md");
    std::vector<DocExample> examples;
    std::string* block = nullptr;  // the text being collected, inside a fence
    bool inOtherBlock = false;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        if (block != nullptr || inOtherBlock) {
            if (line == "```") {
                block = nullptr;
                inOtherBlock = false;
            } else if (block != nullptr) {
                *block += line + "\n";
            }
            continue;
        }
        if (line == "```kel") {
            examples.push_back({number, "", "", "", false});
            block = &examples.back().program;
        } else if (line == "```input" && !examples.empty()) {
            block = &examples.back().input;
        } else if (line == "```output" && !examples.empty()) {
            examples.back().hasOutput = true;
            block = &examples.back().output;
        } else if (line.starts_with("```")) {
            inOtherBlock = true;
        }
    }
    return examples;
}

TEST(LanguageReference, EveryExampleWritesWhatTheReferenceShows) {
    std::vector<DocExample> examples = docExamples();
    ASSERT_FALSE(examples.empty());
    for (const DocExample& e : examples) {
        SCOPED_TRACE("docs/language.md:" + std::to_string(e.line));
        ASSERT_TRUE(e.hasOutput) << "a program without its output";
        std::string path = writeTempFile("doc-" + std::to_string(e.line) + ".kel", e.program);
        RunResult r = runBinary(kKel, {path}, e.input);
        // UTF-8 either way: the file's own, or the locale's (C.UTF-8) for a
        // program of ASCII only.
        EXPECT_EQ(r.out, kelOutput(e.output));
        EXPECT_EQ(r.status, 0);
    }
}

}  // namespace
}  // namespace kel::test
