// The Windows console's text is UTF-16: code page 866 goes out one unit per
// byte and typed UTF-16 comes back one byte per character.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "support/cp866.h"

namespace kel {
namespace {

std::u16string toUtf16(std::string_view cp866) {
    std::u16string units(cp866.size(), u'\0');
    units.resize(cp866ToUtf16(cp866, units.data()));
    return units;
}

std::string fromUtf16(std::u16string_view units) {
    std::string bytes(units.size(), '\0');
    bytes.resize(utf16ToCp866(units, bytes.data()));
    return bytes;
}

TEST(WideText, EveryByteGoesOutAndComesBackAsItself) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string units = toUtf16(all);
    // The units are glibc's own UTF-16 of code page 866.
    const std::string little = test::iconvConvert(all, "UTF-16LE", "CP866");
    ASSERT_EQ(units.size(), 256u);
    ASSERT_EQ(little.size(), 512u);
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto expected = static_cast<char16_t>(static_cast<unsigned char>(little[2 * i]) |
                                              static_cast<unsigned char>(little[2 * i + 1]) << 8);
        EXPECT_EQ(units[i], expected) << "byte " << i;
    }
    EXPECT_EQ(fromUtf16(units), all);
}

TEST(WideText, CyrillicAndThePseudographics) {
    EXPECT_EQ(toUtf16(test::toCp866("Привет, Ёж ▒│")), u"Привет, Ёж ▒│");
    EXPECT_EQ(fromUtf16(u"ЖЁлка №5 ░"), test::toCp866("ЖЁлка №5 ░"));
}

TEST(WideText, TypedCharactersWithoutACp866FormBecomeOneQuestionMarkEach) {
    struct Case {
        std::u16string typed;
        std::string kept;
    } cases[] = {
        {u"€5", "?5"},
        {u"a\U0001F600b", "a?b"},          // a surrogate pair is one character
        {std::u16string{u'x', char16_t(0xD83D)}, "x?"},  // a high half at the end
        {std::u16string{char16_t(0xDE00), u'y'}, "?y"},  // a low half alone
        {std::u16string{char16_t(0xD83D), u'z'}, "?z"},  // a high half before no low one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromUtf16(c.typed), c.kept) << c.kept;
    }
}

}  // namespace
}  // namespace kel
