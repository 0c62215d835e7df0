/*
 * Rewrites a text character by character for use in HTML. One loop, Escape, takes the entity
 * lookup as a template argument; the attribute lookup adds the two quotes and hands the rest to
 * the plain one. A lookup only names an entity, and Escape decides what happens to a character
 * without a name.
 */
#include "base/escapehtml.h"

#include "platform/text.h"

#include <cstdio>

namespace {

// Entities for 192..255; the multiplication and division signs (215, 247) stay as they are.
const char* const kLatin1Entities[64] = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   nullptr,
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   nullptr,
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

const char* EntityFor(unsigned char c) {
    switch (c) {
    case '&': return "amp";
    case '<': return "lt";
    case '>': return "gt";
    case 153: return "trade";
    case 169: return "copy";
    case 174: return "reg";
    // The table starts at 192, so 224 reads entry 32, "agrave". Null means no name, both for plain
    // ASCII and for characters that then go out as a number.
    default: return c >= 192 ? kLatin1Entities[c - 192] : nullptr;
    }
}

const char* AttributeEntityFor(unsigned char c) {
    switch (c) {
    case '"': return "quot";
    case '\'': return "#39";
    default: return EntityFor(c);
    }
}

// A browser reads a page without a declared character set as UTF-8 as often as not: every
// other character beyond ASCII goes as its number, so the page is all ASCII.
void AppendNumberEntity(CStringA& out, unsigned char c) {
    // Large enough for the longest 32-bit number: "&#4294967295;" takes 13 characters and the
    // terminator.
    char digits[16];
    const int n =
        std::snprintf(digits, sizeof digits, "&#%u;", static_cast<unsigned>(pl::AnsiCharToWide(c)));
    for (int k = 0; k < n; ++k) out.AppendChar(digits[k], 10);
}

template <const char* (*Entity)(unsigned char)>
CStringA Escape(const CStringA& text) {
    CStringA out;
    const char* s = text.CStr();
    for (u32 i = 0; i < text.Length(); ++i) {
        // Where char is signed, 224 would arrive as a negative value and miss both the table and
        // the test against 0x80.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char* entity = Entity(c);
        if (entity == nullptr) {
            if (c >= 0x80)
                AppendNumberEntity(out, c);
            else
                out.AppendChar(s[i], 10);
            continue;
        }
        // The lookups return bare names, so "#39" becomes "&#39;" here just as "amp" becomes
        // "&amp;".
        out.AppendChar('&', 10);
        for (const char* p = entity; *p != 0; ++p) out.AppendChar(*p, 10);
        out.AppendChar(';', 10);
    }
    return out;
}

}  // namespace

CStringA EscapeHtml(const CStringA& text) { return Escape<EntityFor>(text); }

CStringA EscapeHtmlAttribute(const CStringA& text) { return Escape<AttributeEntityFor>(text); }
