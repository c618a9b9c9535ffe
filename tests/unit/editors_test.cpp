// The editor support in editors/: the TextMate grammar (and the VS Code
// package around it) is valid JSON, and it and the Vim syntax file highlight
// exactly the words the interpreter knows, each in its own group.
#include <filesystem>
#include <map>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "driver/keywords.h"
#include "support/cp866.h"
#include "support/files.h"

namespace kel::test {
namespace {

using Words = std::set<std::string>;

const std::filesystem::path kEditors = std::filesystem::path(KEL_EXAMPLES_DIR).parent_path() / "editors";

// A word of the interpreter in UTF-8, without the blanks it is searched with.
std::string word(std::string_view cp866) {
    std::string text = fromCp866(std::string(cp866));
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The words of the interpreter, by the group an editor shows them in.
struct Vocabulary {
    Words statements;  // statement keywords and the words inside statements
    Words remarkers;   // statements after which the rest of the line is ignored
    Words procedures;
    Words functions;
    Words logical;
};

Vocabulary interpreterWords() {
    Vocabulary v;
    for (std::string_view k : statementKeywords) v.statements.insert(word(k));
    for (std::string_view k : {kThenWord, kFromWord, kToWord, kStepWord, kExitWord}) v.statements.insert(word(k));
    for (Statement s : {Statement::Alg, Statement::End, Statement::Else, Statement::EndIf, Statement::EndLoop}) {
        v.remarkers.insert(word(keyword(s)));
    }
    for (std::string_view p : procedureNames) v.procedures.insert(word(p));
    for (const FunctionName& f : functionNames) v.functions.insert(word(f.name));
    v.functions.insert(word(kLengthName));
    v.functions.insert(word(kSubstringName));
    v.logical = {word(kAndWord), word(kOrWord)};
    return v;
}

// The alternatives of the one word group "(?<!...)(a|b|c)(?!...)" of a rule.
Words wordsOfPattern(const std::string& pattern) {
    static const std::regex group(R"(\)\(([^()]+)\)\(\?!)");
    std::smatch m;
    if (!std::regex_search(pattern, m, group)) return {};
    Words words;
    std::stringstream alternatives(m[1].str());
    for (std::string w; std::getline(alternatives, w, '|');) words.insert(w);
    return words;
}

nlohmann::json readJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(readFile(path), nullptr, /*allow_exceptions=*/false);
}

TEST(TextMateGrammar, IsValidJsonForKelFiles) {
    nlohmann::json grammar = readJson(kEditors / "textmate" / "kel.tmLanguage.json");
    ASSERT_FALSE(grammar.is_discarded());
    EXPECT_EQ(grammar.value("scopeName", ""), "source.kel");
    EXPECT_EQ(grammar.value("fileTypes", nlohmann::json::array()), nlohmann::json::array({"kel"}));
    // Every included rule exists.
    for (const auto& include : grammar.at("patterns")) {
        std::string name = include.at("include").get<std::string>();
        ASSERT_EQ(name[0], '#');
        EXPECT_TRUE(grammar.at("repository").contains(name.substr(1))) << name;
    }
}

TEST(TextMateGrammar, HighlightsTheInterpretersWords) {
    nlohmann::json grammar = readJson(kEditors / "textmate" / "kel.tmLanguage.json");
    ASSERT_FALSE(grammar.is_discarded());
    const nlohmann::json& rules = grammar.at("repository");
    auto wordsOf = [&](const char* rule) { return wordsOfPattern(rules.at(rule).at("match").get<std::string>()); };
    Vocabulary v = interpreterWords();
    EXPECT_EQ(wordsOf("statement"), v.statements);
    EXPECT_EQ(wordsOf("remark"), v.remarkers);
    EXPECT_EQ(wordsOf("procedure"), v.procedures);
    EXPECT_EQ(wordsOf("function"), v.functions);
    EXPECT_EQ(wordsOf("logical"), v.logical);
}

TEST(TextMateGrammar, TheVsCodePackageNamesIt) {
    nlohmann::json package = readJson(kEditors / "textmate" / "package.json");
    ASSERT_FALSE(package.is_discarded());
    const nlohmann::json& contributes = package.at("contributes");
    EXPECT_EQ(contributes.at("languages").at(0).at("extensions"), nlohmann::json::array({".kel"}));
    const nlohmann::json& grammar = contributes.at("grammars").at(0);
    EXPECT_EQ(grammar.at("scopeName"), "source.kel");
    EXPECT_TRUE(std::filesystem::exists(kEditors / "textmate" / grammar.at("path").get<std::string>()));
}

TEST(VimSyntax, HighlightsTheInterpretersWords) {
    // "syntax keyword GROUP word ... [options]": the words by group.
    const Words options = {"contained", "skipwhite", "skipnl", "skipempty", "transparent", "conceal"};
    std::map<std::string, Words> groups;
    std::stringstream lines(readFile(kEditors / "vim" / "syntax" / "kel.vim"));
    for (std::string line; std::getline(lines, line);) {
        std::stringstream fields(line);
        std::string syntax, keyword, group;
        fields >> syntax >> keyword >> group;
        if (syntax != "syntax" || keyword != "keyword") continue;
        for (std::string w; fields >> w;) {
            if (w.find('=') == std::string::npos && !options.contains(w)) groups[group].insert(w);
        }
    }
    Vocabulary v = interpreterWords();
    Words statements = groups["kelStatement"];
    statements.insert(groups["kelEnder"].begin(), groups["kelEnder"].end());
    EXPECT_EQ(statements, v.statements);
    EXPECT_EQ(groups["kelEnder"], v.remarkers);
    EXPECT_EQ(groups["kelProcedure"], v.procedures);
    EXPECT_EQ(groups["kelFunction"], v.functions);
    EXPECT_EQ(groups["kelOperator"], v.logical);
    EXPECT_EQ(groups.size(), 5u);
}

}  // namespace
}  // namespace kel::test
