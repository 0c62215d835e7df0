// One column of a table or of one of its views: names, title, format, data definition,
// the field number its cells are stored under, widths and display flags.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include "tables/tipodefcampo.h"

class TipoColonna {
public:
    enum Allineamento : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    TipoColonna() = default;
    // From a column definition text "NAME;Header;Description" of the string table: the XML
    // name comes from the English text, name, header and description from the language's.
    TipoColonna(int language, int stringId, int field, const TipoDefCampo& def, double width);
    // From a plain name, used for names and titles alike.
    TipoColonna(const CStringA& name, int field, const TipoDefCampo& def, double width);

    // Resets the numbers and flags; the texts and the definition stay.
    void Init();

    void SetName(const CStringA& text, bool alsoXmlName);
    void SetXmlName(const CStringA& text);
    void SetHeader(const CStringA& text) { m_header = text; }
    void SetHeader2(const CStringA& text) { m_header2 = text; }
    void SetDescription(const CStringA& text) { m_description = text; }
    void SetFormat(const CStringA& text) { m_format = text; }
    void SetStyle(int style) { m_style = style; }
    void SetWidth(int width) { m_width = width; }
    void SetDefinedWidth(int width) { m_definedWidth = width; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetVisible(bool on) { m_visible = on ? 1 : 0; }
    void SetMultiLine(bool on) { m_multiLine = on ? 1 : 0; }
    void SetSystem(bool on) { m_system = on ? 1 : 0; }
    void SetDeleted(bool on) { m_deleted = on ? 1 : 0; }
    void SetFieldNumber(int field) { m_field = field; }
    void SetFieldDef(const TipoDefCampo& def) { m_def = def; }
    void SetWidthPercent(double percent) { m_widthPercent = percent; }
    // Clearing is ignored while the column is always protected.
    void SetProtected(bool on);
    void SetAlwaysProtected(bool on);
    // As a file holds them: a view may have cleared protected on an always-protected column
    // (CopyDisplay), so a load sets each flag on its own, without the rules above.
    void SetProtectedAsStored(bool on) { m_protected = on ? 1 : 0; }
    void SetAlwaysProtectedAsStored(bool on) { m_alwaysProtected = on ? 1 : 0; }

    // Takes the display attributes of from; names, definition, field number and the other flags stay.
    void CopyDisplay(const TipoColonna& from, bool withVisible);
    // Attribute codes used when columns are set up by code; field is not read here.
    void SetAttribute(int field, int code, const CStringA& text);

    const CStringA& GetName() const { return m_name; }
    const CStringA& GetXmlName() const { return m_xmlName; }
    const CStringA& GetHeader() const { return m_header; }
    const CStringA& GetHeader2() const { return m_header2; }
    const CStringA& GetDescription() const { return m_description; }
    const CStringA& GetFormat() const { return m_format; }
    const TipoDefCampo& GetFieldDef() const { return m_def; }
    int GetFieldNumber() const { return m_field; }
    int GetWidth() const { return m_width; }
    int GetDefinedWidth() const { return m_definedWidth; }
    int GetAlignment() const { return m_alignment; }
    int GetStyle() const { return m_style; }
    double GetWidthPercent() const { return m_widthPercent; }
    bool IsProtected() const { return m_protected != 0; }
    bool IsAlwaysProtected() const { return m_alwaysProtected != 0; }
    bool IsSystem() const { return m_system != 0; }
    bool IsVisible() const { return m_visible != 0; }
    bool IsMultiLine() const { return m_multiLine != 0; }
    bool IsMarkedDeleted() const { return m_deleted != 0; }

private:
    void InitWithDefinition(int field, const TipoDefCampo& def, double width);

    CStringA m_name;
    CStringA m_xmlName;
    CStringA m_header;
    CStringA m_header2;
    CStringA m_description;
    CStringA m_format;
    i32 m_alignment = AlignLeft;
    u8 m_deleted = 0;
    TipoDefCampo m_def{TipoDefCampo::Text};
    u8 m_system = 0;
    u8 m_alwaysProtected = 0;
    i32 m_width = 0;
    i32 m_definedWidth = 0;
    i32 m_field = 0;
    u8 m_protected = 0;
    u8 m_visible = 1;
    u8 m_multiLine = 0;
    i32 m_style = 0;
    double m_widthPercent = 0;
};

// A width given as a number, truncated toward zero and kept in the int range (NaN gives 0):
// widths come from code and from files.
int TruncatedWidth(long double width);
