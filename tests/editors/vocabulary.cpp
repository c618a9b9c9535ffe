// Prints the words of the interpreter as JSON, in UTF-8, by the place they
// have in a line, for the editor tests to check the grammars against.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/keywords.h"
#include "support/cp866.h"

int main() {
    using kel::test::fromCp866;
    auto words = [](auto&& list) {
        std::vector<std::string> out;
        for (std::string_view w : list) out.push_back(fromCp866(std::string(w)));
        return out;
    };
    std::vector<std::string> functions;
    for (const kel::FunctionName& f : kel::functionNames) functions.push_back(fromCp866(std::string(f.name)));
    functions.push_back(fromCp866(std::string(kel::kLengthName)));
    functions.push_back(fromCp866(std::string(kel::kSubstringName)));
    nlohmann::json vocabulary = {
        {"statements", words(kel::statementKeywords)},
        {"procedures", words(kel::procedureNames)},
        {"functions", functions},
        {"logical", words(std::vector<std::string_view>{kel::kAndWord, kel::kOrWord})},
        // The words inside statements, with the blanks that belong to them.
        {"then", fromCp866(std::string(kel::kThenWord))},
        {"from", fromCp866(std::string(kel::kFromWord))},
        {"to", fromCp866(std::string(kel::kToWord))},
        {"step", fromCp866(std::string(kel::kStepWord))},
        {"exit", fromCp866(std::string(kel::kExitWord))},
    };
    std::cout << vocabulary.dump() << '\n';
}
