// Golden programs: every case of tests/e2e/cases/*.t runs through kel and
// kel-halt, once as a UTF-8 file with LF line ends and once as a code page
// 866 file with CR LF line ends (its input too), and must give the exact
// output and status. The other readers of the case files, the browser
// edition's tests and the fuzz seeds, must read the same cases.
//
// A case file holds cases one after another:
//   ### what the case shows
//   program lines
//   <<<                   (optional) standard input follows
//   input lines
//   >>>                   the output between "---------" and kel's end banner
//   output lines
//   >>> kel-halt          (optional) kel-halt's output where it differs
// ">>> error" (and ">>> kel-halt error") mark a run that ends with a report:
// kel-halt then exits with status 1. Sections are exact: every line ends with
// a line end, except a last line that ends in "\c". Lines before the first
// "###" are a comment.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "harness.h"
#include "support/files.h"

namespace kel::test {
namespace {

struct Expected {
    std::string output;
    bool error = false;
};

struct Case {
    std::string id;     // file stem and number, for the test name
    std::string title;  // the "###" line
    std::string program;
    std::string input;
    Expected both;
    std::optional<Expected> halt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.id; }

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i + 1 == lines.size() && line.size() >= 2 && line.compare(line.size() - 2, 2, "\\c") == 0) {
            text += line.substr(0, line.size() - 2);
        } else {
            text += line + "\n";
        }
    }
    return text;
}

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KEL_CASES_DIR)) {
        if (entry.path().extension() == ".t") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        enum Section { None, Program, Input, Output, HaltOutput } section = None;
        std::vector<std::string> lines;
        Case current;
        int number = 0;
        auto flush = [&] {
            std::string text = joinLines(lines);
            lines.clear();
            switch (section) {
                case Program: current.program = text; break;
                case Input: current.input = text; break;
                case Output: current.both.output = text; break;
                case HaltOutput: current.halt->output = text; break;
                case None: break;
            }
        };
        auto finish = [&] {
            flush();
            if (section != None) cases.push_back(current);
        };
        while (std::getline(in, line)) {
            if (line == "###" || line.rfind("### ", 0) == 0) {
                finish();
                current = Case{};
                char id[16];
                std::snprintf(id, sizeof id, "%02d", ++number);
                current.id = file.stem().string() + "_" + id;
                current.title = line.size() > 4 ? line.substr(4) : "";
                section = Program;
            } else if (section != None && line.rfind("<<<", 0) == 0) {
                flush();
                section = Input;
            } else if (section != None && line.rfind(">>> kel-halt", 0) == 0) {
                flush();
                current.halt = Expected{};
                current.halt->error = line.find("error") != std::string::npos;
                section = HaltOutput;
            } else if (section != None && line.rfind(">>>", 0) == 0) {
                flush();
                current.both.error = line.find("error") != std::string::npos;
                section = Output;
            } else if (section != None) {
                lines.push_back(line);
            }
        }
        finish();
    }
    return cases;
}

const std::vector<Case>& allCases() {
    static const std::vector<Case> cases = loadCases();
    return cases;
}

struct Variant {
    const char* name;
    bool cp866CrLf;
};

class GoldenProgram : public ::testing::TestWithParam<Case> {
protected:
    void check(const Variant& variant) {
        const Case& c = GetParam();
        SCOPED_TRACE(c.id + " \"" + c.title + "\" as " + variant.name);
        // The console speaks the program file's encoding; a file without any
        // non-ASCII character leaves it to the locale, C.UTF-8 in the tests.
        bool utf8 = !(variant.cp866CrLf && hasNonAscii(c.program));
        auto encode = [&](const std::string& text) { return utf8 ? text : toCp866(text); };
        std::string program = variant.cp866CrLf ? withCrLf(toCp866(c.program)) : encode(c.program);
        std::string path = writeTempFile(c.id + (variant.cp866CrLf ? "-866.kel" : "-utf8.kel"), program);
        // The input in the file's form too: code page 866 with CR LF.
        std::string input = variant.cp866CrLf ? withCrLf(encode(c.input)) : encode(c.input);

        RunResult kel = runBinary(kKel, {path}, input);
        ASSERT_FALSE(kel.timedOut);
        EXPECT_EQ(kel.status, 0);
        EXPECT_EQ(kel.out, encode(kelOutput(c.both.output)));
        EXPECT_EQ(kel.err, "");

        const Expected& halt = c.halt ? *c.halt : c.both;
        RunResult kelHalt = runBinary(kKelHalt, {path}, input);
        ASSERT_FALSE(kelHalt.timedOut);
        EXPECT_EQ(kelHalt.status, halt.error ? 1 : 0);
        EXPECT_EQ(kelHalt.out, encode(haltOutput(halt.output)));
        EXPECT_EQ(kelHalt.err, "");
    }
};

TEST_P(GoldenProgram, Utf8Lf) { check({"UTF-8 with LF", false}); }
TEST_P(GoldenProgram, Cp866CrLf) { check({"code page 866 with CR LF", true}); }

// The browser edition's tests (tests/web/cases.mjs) and the fuzz seeds
// (tests/fuzz/make-corpus) read the case files with readers of their own.
// Each writes the cases it reads into a folder, ID.prog and ID.in: the same
// cases as read here, one for one, with the same program and input.
TEST(CaseFiles, EveryReaderReadsTheSameCases) {
    if (throughRunner()) GTEST_SKIP() << "the readers are the same whatever runs the programs";
    const std::filesystem::path top = std::filesystem::path(KEL_CASES_DIR).parent_path().parent_path().parent_path();
    const std::filesystem::path folder = std::filesystem::path(writeTempFile("readers.probe", "")).parent_path() / "readers";
    const struct {
        const char* reader;
        std::string command;
    } readers[] = {
        {"tests/web/cases.mjs", "node '" + (top / "tests/web/cases.mjs").string() + "' "},
        {"tests/fuzz/make-corpus", "'" + (top / "tests/fuzz/make-corpus").string() + "' --cases "},
    };
    const std::vector<Case>& cases = allCases();
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        const std::filesystem::path out = folder / std::filesystem::path(r.reader).filename();
        std::filesystem::remove_all(out);
        ASSERT_EQ(std::system((r.command + "'" + out.string() + "'").c_str()), 0);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) files += entry.path().extension() == ".prog";
        EXPECT_EQ(files, cases.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            ASSERT_TRUE(std::filesystem::exists(out / (c.id + ".prog")));
            EXPECT_EQ(readFile(out / (c.id + ".prog")), c.program);
            EXPECT_EQ(readFile(out / (c.id + ".in")), c.input);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenProgram, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.id; });

}  // namespace
}  // namespace kel::test
