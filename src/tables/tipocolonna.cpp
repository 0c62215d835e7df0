/*
 * Holds one table column's names, texts, widths and flags, and the rules for changing them. Both
 * constructors first call InitWithDefinition, which resets the plain fields and applies the field
 * number, definition and width, and then they fill in the names and texts. Names and XML names are
 * turned into identifiers on every path here, while headers and descriptions keep their text as
 * given.
 */
#include "tables/tipocolonna.h"

#include "base/loadresstring.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kEnglish = 9;

CStringA IdentifierOf(const CStringA& text) {
    CStringA id(text);
    id.MakeIdentifier();
    return id;
}

// Part index of a column definition text "NAME;Header;Description"; empty when missing.
CStringA DefinitionPart(const CStringA& text, u32 index) {
    CStringA part;
    text.GetToken(index, ';', part);
    return part;
}

}  // namespace

// Casting NaN or an out-of-range value to int is undefined in C++, so those cases are settled
// before the cast. The cast drops the fraction toward zero: 12.9 gives 12, -3.7 gives -3, and 1e12
// gives the largest int.
int TruncatedWidth(long double width) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (std::isnan(width)) return 0;
    if (width >= kMax) return kMax;
    if (width <= kMin) return kMin;
    return static_cast<int>(width);
}

TipoColonna::TipoColonna(int language, int stringId, int field, const TipoDefCampo& def, double width) {
    InitWithDefinition(field, def, width);
    // The XML name is read from outside (DDE, files) and must not follow the interface language.
    m_xmlName = IdentifierOf(DefinitionPart(LoadResStringLang(static_cast<u32>(stringId), kEnglish), 0));
    const CStringA text = LoadResStringLang(static_cast<u32>(stringId), language);
    // The raw part is kept because it also stands in for a missing header, as the header does for
    // a missing description: a text of just "Unit price" gives that wording to both.
    const CStringA first = DefinitionPart(text, 0);
    m_name = IdentifierOf(first);
    m_header = DefinitionPart(text, 1);
    if (!m_header.HasText()) m_header = first;
    m_description = DefinitionPart(text, 2);
    if (!m_description.HasText()) m_description = m_header;
}

TipoColonna::TipoColonna(const CStringA& name, int field, const TipoDefCampo& def, double width) {
    InitWithDefinition(field, def, width);
    m_name = IdentifierOf(name);
    m_xmlName = m_name;
    m_header = name;
    m_description = name;
}

void TipoColonna::InitWithDefinition(int field, const TipoDefCampo& def, double width) {
    // Must come first, since it would clear the field number, defined width and alignment set
    // below.
    Init();
    m_field = field;
    m_def = def;
    m_definedWidth = TruncatedWidth(width);
    if (def.IsNonText()) m_alignment = AlignRight;
}

// Names, texts, format and definition are left alone; visible is the one flag that starts on.
void TipoColonna::Init() {
    m_alignment = AlignLeft;
    m_deleted = 0;
    m_system = 0;
    m_alwaysProtected = 0;
    m_width = 0;
    m_definedWidth = 0;
    m_field = 0;
    m_protected = 0;
    m_visible = 1;
    m_multiLine = 0;
    m_style = 0;
    m_widthPercent = 0;
}

void TipoColonna::SetName(const CStringA& text, bool alsoXmlName) {
    m_name = IdentifierOf(text);
    if (alsoXmlName) m_xmlName = m_name;
}

void TipoColonna::SetXmlName(const CStringA& text) { m_xmlName = IdentifierOf(text); }

// Switching protection off is ignored while the column is always protected; switching it on works
// in either case.
void TipoColonna::SetProtected(bool on) {
    if (on || !IsAlwaysProtected()) m_protected = on ? 1 : 0;
}

// Clearing the flag leaves m_protected set, so the column stays protected until
// SetProtected(false).
void TipoColonna::SetAlwaysProtected(bool on) {
    m_alwaysProtected = on ? 1 : 0;
    if (on) m_protected = 1;
}

// The names, field number and definition stay this column's own.
void TipoColonna::CopyDisplay(const TipoColonna& from, bool withVisible) {
    m_header = from.m_header;
    m_header2 = from.m_header2;
    m_description = from.m_description;
    m_format = from.m_format;
    m_style = from.m_style;
    m_alignment = from.m_alignment;
    m_width = from.m_width;
    m_definedWidth = from.m_definedWidth;
    m_widthPercent = from.m_widthPercent;
    // Assigned as it is: a view's display decides, even for an always-protected column.
    m_protected = from.m_protected;
    if (withVisible) m_visible = from.m_visible;
}

void TipoColonna::SetAttribute(int, int code, const CStringA& text) {
    switch (code) {
    case 1:
    case 2: m_header = text; break;
    case 3: m_name = IdentifierOf(text); break;
    case 4: m_xmlName = IdentifierOf(text); break;
    // Any text switches the flag on, even "0"; only an empty one switches it off. Code 7 works the
    // same way.
    case 5: m_visible = text.HasText() ? 1 : 0; break;
    case 6: m_width = static_cast<int>(text.ToLong()); break;
    case 7: m_multiLine = text.HasText() ? 1 : 0; break;
    case 8: m_style = static_cast<int>(text.ToLong()); break;
    default: break;
    }
}
