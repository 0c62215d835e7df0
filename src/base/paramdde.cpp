/*
 * Splits a request at its semicolons in one walk, cleans each field, lets option words set the
 * flags wherever they stand, and keeps the first fields ready for GetParam. Later ones are cut
 * again from the raw text through the same Clean, so both ways give the same result. Errors are
 * kept apart from parsing, as a code and a finished text.
 */
#include "base/paramdde.h"

#include "base/loadresstring.h"

#include <cstdio>

namespace {

constexpr u32 kIdDdeError = 3087;
constexpr u32 kIdFirstErrorText = 3080;  // code 1; codes 1 to 7 follow in order
constexpr u32 kIdEmptyArgument = 9952;   // "(empty)"

// A separator at the end opens one more, empty field: "a;b;" has three.
int CountFields(const CStringA& raw) {
    if (!raw.HasText()) return 0;
    int n = 1;
    for (u32 i = 0; i < raw.Length(); ++i)
        if (raw.CStr()[i] == ';') ++n;
    return n;
}

}  // namespace

void ParamDDE::Parse(const CStringA& raw) {
    m_raw = raw;
    m_escapes = raw.ContainsChar('&');
    m_fieldCount = CountFields(raw);
    xmlNames = true;
    langNames = true;
    noFormat = false;
    for (CStringA& field : m_fields) field.Clear();
    // One walk over the text: a long request costs no more than its length.
    const char* s = raw.CStr();
    u32 start = 0;
    for (int i = 0; i < m_fieldCount; ++i) {
        u32 end = start;
        while (end < raw.Length() && s[end] != ';') ++end;
        CStringA field;
        field.AssignChars(s + start, end - start);
        // Cleaned only after the split, so that a semicolon made from "&SEMICOLON&" stays inside
        // its field.
        Clean(field);
        ApplyOption(field);
        if (i < kStoredFields) m_fields[i] = field;
        // After the last field this lies beyond the text, but the count ends the loop first.
        start = end + 1;
    }
    m_command = m_fields[0];
    m_command.MakeUpper();
}

void ParamDDE::Clean(CStringA& field) const {
    field.Trim(' ');
    if (m_escapes)
        while (field.Replace("&SEMICOLON&", ";")) {
        }
}

CStringA ParamDDE::FieldOf(int n) const {
    CStringA field;
    if (n < 0 || n >= m_fieldCount) return field;
    m_raw.GetToken(static_cast<u32>(n), ';', field);
    Clean(field);
    return field;
}

// Of several XML and LANG words the last one wins, as each switches the other off.
void ParamDDE::ApplyOption(const CStringA& field) {
    if (field == "XML" || field == "xml") {
        xmlNames = true;
        langNames = false;
    } else if (field == "LANG" || field == "lang") {
        langNames = true;
        xmlNames = false;
    } else if (field == "NOFMT" || field == "nofmt") {
        noFormat = true;
    }
}

CStringA ParamDDE::GetParam(int n) const {
    // Slots beyond the last field were cleared by Parse and so come back empty.
    if (n >= 0 && n < kStoredFields) return m_fields[n];
    return FieldOf(n);
}

void ParamDDE::SetError(int code, const CStringA& argument) {
    const bool ownText = code >= kErrFileNotFound && code <= kErrArgument;
    // Code 3 takes text 3082; code 8 has none and gets just its number and the general text.
    SetError(code, ownText ? kIdFirstErrorText + static_cast<u32>(code - 1) : 0u, argument);
}

void ParamDDE::SetError(int code, u32 textId, const CStringA& argument) {
    m_errorCode = code;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d: ", code);
    m_errorText = CStringA(digits) + LoadResString(kIdDdeError);
    if (textId == 0) return;
    CStringA text = LoadResString(textId);
    // A client must not read a placeholder as the argument it sent.
    text.Replace("@1", argument.HasText() ? argument : LoadResString(kIdEmptyArgument));
    m_errorText += text;
}
