#include "documents/formatesto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Form { Bytes, Utf8, Utf16 };

// The text's units as bytes, without a mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

Form Decided(const std::string& bytes, std::size_t piece) {
    FormaTesto form;
    for (std::size_t at = 0; at < bytes.size() && form.NeedsMore(); at += piece)
        form.Look(std::string_view(bytes).substr(at, piece));
    form.Decide();
    return form.IsUtf16() ? Form::Utf16 : form.IsUtf8() ? Form::Utf8 : Form::Bytes;
}

// All of a file decides, whatever pieces it comes in: a character cut between two pieces is
// still one character, and a first line that looks like UTF-8 does not make an 8-bit file one.
TEST(FormaTesto, TheWholeFileDecidesInPiecesOfAnySize) {
    struct Case {
        const char* name;
        std::string bytes;
        Form form;
    };
    const Case cases[] = {
        {"ASCII", "plain\t1\r\n", Form::Bytes},
        {"UTF-8", "plain\r\nZ\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80\r\n", Form::Utf8},
        {"8-bit after a UTF-8 look", "M\xC3\xA9lanie\t1\r\nZ\xFCrich\t2\r\n", Form::Bytes},
        {"mark", "\xEF\xBB\xBFplain\r\n", Form::Utf8},
        {"UTF-16 mark", std::string("\xFF\xFEp\0l\0", 6), Form::Utf16},
        {"cut at the end", "Z\xC3\xBCrich \xE2\x82", Form::Bytes},
        {"overlong", "\xC0\xAF", Form::Bytes},
        {"surrogate", "\xED\xA0\x80", Form::Bytes},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Form::Bytes},
        {"long ASCII run then UTF-8", std::string(40, 'a') + "\xC3\xBC", Form::Utf8},
        {"long ASCII run then 8-bit", std::string(40, 'a') + "\xFC" + std::string(9, 'b'),
         Form::Bytes},
        // Without a mark, UTF-16 of any script is known by the high halves of its characters.
        {"UTF-16 of Greek words", Utf16(u"Περιγραφή\t2.5\r\n", false), Form::Utf16},
        {"UTF-16 of Greek words, big-endian", Utf16(u"Περιγραφή\t2.5\r\n", true), Form::Utf16},
        {"UTF-16 of Greek letters alone", Utf16(u"ΑλφαΒήταΓάμμα", false), Form::Utf16},
        {"UTF-16 of Russian words", Utf16(u"Аренда за март\t1250\n", false), Form::Utf16},
        // Capitals А to П have control bytes for their low halves: one word and a line end.
        {"UTF-16 of a Russian word in capitals", Utf16(u"ИТОГО\n", false), Form::Utf16},
        {"UTF-16 of a Russian word in capitals, big-endian", Utf16(u"ИТОГО\n", true),
         Form::Utf16},
        {"UTF-16 of Chinese words", Utf16(u"三月房租一月\t1250.00\r\n", false), Form::Utf16},
        {"UTF-16 of Chinese words, big-endian", Utf16(u"三月房租一月\t1250.00\r\n", true),
         Form::Utf16},
        // 8-bit text holds a form feed or a DOS end mark now and then, a stray zero seldom.
        {"8-bit with a stray zero", std::string("Z\xFCrich\t1\0\r\nBern\t2\r\n", 19),
         Form::Bytes},
        {"8-bit with a form feed and an end mark", "Z\xFCrich\t1\r\n\fBern\t2\r\n\x1A",
         Form::Bytes},
    };
    for (const Case& c : cases)
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.bytes.size() + 1})
            EXPECT_EQ(Decided(c.bytes, piece), c.form) << c.name << ", pieces of " << piece;
}

}  // namespace
