// Memory as the user sees it: a run's peak memory follows what the program
// declares and not how long it runs, and a run that exhausts its memory
// ends with kel's one-line platform failure instead of a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "child.h"
#include "harness.h"

namespace kel::test {
namespace {

constexpr long kKiB = 1024;
constexpr long kMiB = 1024 * kKiB;

long peakKb(const std::string& name, const std::string& programUtf8) {
    std::string path = writeTempFile(name, toCp866(programUtf8));
    ChildResult r = runChild(kKel, {path});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(r.out.find(toCp866("Ошибка")), std::string::npos) << name << ": " << r.out;
    return r.maxRssKb;
}

// `count` string arrays of 256 elements, each under a name of its own: "s"
// and four letters or digits.
std::string distinctDeclarations(int count) {
    const std::string places = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string program;
    for (int i = 0; i < count; ++i) {
        std::string name = "s";
        for (int n = i, k = 0; k < 4; ++k, n /= 36) name += places[static_cast<std::size_t>(n % 36)];
        program += "[" + name + "$(0..255)]\n";
    }
    return program;
}

TEST(Memory, PeakFollowsWhatTheProgramDeclares) {
    const long base = peakKb("base.kel", "x:=1\n");
    // A hundred thousand passes through blocks, loops and strings, and
    // nothing declared: the frames and working strings are reused.
    const long busy = peakKb("busy.kel",
                             "s$:=\"\"\n"
                             "цикл от i:=1 до 100000\n"
                             "  если i>0 то\n"
                             "    s$:=подстр(\"abcdef\",2,3)+s$\n"
                             "  кесли\n"
                             "  k:=0\n"
                             "  пока k<2\n"
                             "    k:=k+1\n"
                             "  кцикл\n"
                             "кцикл\n"
                             "вывод(длина(s$))\n");
    EXPECT_LT(busy - base, 2 * kMiB / kKiB) << "base " << base << " KiB, busy " << busy << " KiB";

    // Arrays that can still be reached keep their storage to the end of the
    // run: 256 elements of 256 bytes for a string array, of 8 bytes for a
    // number. One declared again hides the older, whose storage goes.
    std::string distinctNumbers;
    for (int i = 0; i < 5000; ++i) distinctNumbers += "[a" + std::to_string(i) + "(0..255)]\n";
    struct Case {
        std::string program;
        long reachableBytes;
    } cases[] = {
        {distinctDeclarations(500), 500L * 256 * 256},
        {distinctNumbers, 5000L * 256 * 8},
        // Each filled with a string of 243 characters, 81 written three times.
        {"x$:=\"" + std::string(81, 'x') + "\"\nx$:=x$+x$+x$\nцикл от i:=1 до 1000\n[s$(0..255)]\n"
                                               "цикл от j:=0 до 255\ns$(j):=x$\nкцикл\nкцикл\n",
         256 * 256},
        {"цикл от i:=1 до 20000\n[a(0..255)]\n[b(0..9)]\n[a(0..3)]\nкцикл\n", 256 * 8},
        {"[b(0..255)]\nцикл от i:=1 до 20000\n[a(0..255)]\nb(i/100):=i\nкцикл\n", 2 * 256 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.substr(0, 60));
        long grown = (peakKb("declares.kel", c.program) - base) * kKiB;
        if (c.reachableBytes >= kMiB) {
            EXPECT_GT(grown, c.reachableBytes * 9 / 10);
            EXPECT_LT(grown, c.reachableBytes * 3 / 2);
        } else if (!underAddressSanitizer()) {  // its quarantine holds on to the storage freed
            EXPECT_LT(grown, 2 * kMiB) << "base " << base << " KiB";
        }
    }
}

TEST(Memory, TheProgramTextTakesLessThanTwiceTheFile) {
    const long base = peakKb("base.kel", "x:=1\n");
    // Ten megabytes of empty lines (a line per byte with LF; the first one
    // ends the run, once every line is loaded), of short statements that
    // all run, of lines longer than the 90 characters kept.
    const std::size_t size = 10 * kMiB;
    struct Case {
        const char* name;
        std::string line;
    } cases[] = {
        {"empty, LF", "\n"},
        {"empty, CR LF", "\r\n"},
        {"statements", "x:=x+1\n"},
        {"long", "  x:=x+1" + std::string(100, ' ') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool empty = c.line.find('x') == std::string::npos;
        std::string program = empty ? "" : "x:=0\n";
        program.reserve(size + 64);
        std::size_t lines = 0;
        for (; program.size() + c.line.size() <= size; ++lines) program += c.line;
        program += "вывод(x)\n";  // a UTF-8 file: decoded in place
        std::string path = writeTempFile("text.kel", program);
        ChildResult r = runChild(kKel, {path});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, empty ? "---------\nОшибка в строке 1: Неизвестный оператор \n\nEnd of program\n"
                         : "---------\n" + std::to_string(lines) + "\n\nEnd of program\n");
        if (underAddressSanitizer()) continue;  // its shadow memory adds an eighth
        EXPECT_LT((r.maxRssKb - base) * kKiB, static_cast<long>(2 * program.size()))
            << "base " << base << " KiB, peak " << r.maxRssKb << " KiB";
    }
}

TEST(Memory, ExhaustionIsAPlatformFailure) {
    if (underAddressSanitizer()) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    }
    // Wine takes about a gigabyte and a half of address space of its own
    // before the Windows edition starts; the program then gets the rest.
    const std::uint64_t limit = throughRunner() ? 2048 * kMiB : 128 * kMiB;
    struct Case {
        const char* name;
        std::string program;
    } cases[] = {
        // Arrays declared until the memory runs out: each line a name of
        // its own, so that each stays reachable.
        {"while running", distinctDeclarations(throughRunner() ? 40000 : 3000)},
        // A program file larger than the memory (written as a sparse file
        // of that size).
        {"while loading", ""},
    };
    for (const Case& c : cases) {
        // Two million lines load within Wine's larger limit.
        if (throughRunner() && std::string(c.name) == "while loading") continue;
        std::string path = writeTempFile("exhausts.kel", c.program);
        if (c.program.empty()) std::filesystem::resize_file(path, 2 * limit);
        for (const std::string& binary : {kKel, kKelHalt}) {
            SCOPED_TRACE(std::string(c.name) + " " + binary);
            ChildOptions options;
            options.addressSpace = limit;
            ChildResult r = runChild(binary, {path}, options);
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "---------\n");  // no end banner
            ASSERT_FALSE(r.err.empty());
            EXPECT_EQ(r.err.rfind(diagnosticPrefix(binary), 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line on standard error: " << r.err;
        }
    }
}

}  // namespace
}  // namespace kel::test
