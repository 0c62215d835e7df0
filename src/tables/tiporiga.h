// One row of a table: the stored cell values and the texts as typed, both keyed by field
// number, plus the row's own attributes.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"

class TipoRiga {
public:
    TipoRiga() = default;
    // A copy of every field except the context, which is the given one (null for ordinary copies).
    TipoRiga(const TipoRiga& from, void* context = nullptr);
    // Assignment copies every field, the context included.
    TipoRiga& operator=(const TipoRiga& from) = default;
    ~TipoRiga() = default;

    // Cell values: an empty text removes the field; 0 done, 10 the record has no room.
    void GetFieldText(int field, CStringA& out) const;
    CStringA FieldText(int field) const;
    int SetFieldText(int field, const CStringA& text);
    void GetEnteredText(int field, CStringA& out) const;
    int SetEnteredText(int field, const CStringA& text);
    void CopyField(int field, const TipoRiga& from);
    void RenumberField(int from, int to);
    void RemoveField(int field);
    // op is a CalcOp; the entered text of the field is dropped first.
    int CalcField(int field, const CStringA& operand, DecimalFormat format, int op);
    bool HasAnyField(int a, int b, int c) const;

    const ContCampo& GetFieldStore() const { return m_values; }
    ContCampo& GetFieldStore() { return m_values; }
    const ContCampo& GetEnteredTexts() const { return m_entered; }
    ContCampo& GetEnteredTexts() { return m_entered; }

    // The row kind: 0 ordinary rows, 2 the opening and totals rows that reports make.
    u32 GetKind() const { return m_kind; }
    void SetKind(u32 kind) { m_kind = kind; }

    // Height in text lines; 0 and 1 both mean one line.
    int GetLines() const { return m_lines > 1 ? m_lines : 1; }
    int GetStoredLines() const { return m_lines; }
    void SetLines(int lines) { m_lines = lines; }

    // 0 none, 1 protected by the user, 2 locked by the transaction lock.
    int GetProtection() const { return m_protection; }
    void SetProtection(int protection) { m_protection = protection; }

    // 0 none; 1 and 2 are the two results of the accounting row checks.
    int GetStatus() const { return m_mark; }
    bool SetMark(int mark);

    bool HasPageBreak() const { return m_pageBreak != 0; }
    void SetPageBreak(bool on) { m_pageBreak = on ? 1 : 0; }

    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }

    // The row of the table it was copied from, -1 for none; not saved.
    int GetOriginalRow() const { return m_originalRow; }
    void SetOriginalRow(int row) { m_originalRow = row; }

    // The undo history keeps the row's index here; not saved.
    void* GetContext() const { return m_context; }
    void SetContext(void* context) { m_context = context; }

    // Carried with the row and written to the file, read by nothing else.
    i32 GetExtra() const { return m_extra; }
    void SetExtra(i32 value) { m_extra = value; }
    i32 GetExtra2() const { return m_extra2; }
    void SetExtra2(i32 value) { m_extra2 = value; }
    // Copied with the row, never saved.
    const CStringA& GetText() const { return m_text; }
    void SetText(const CStringA& text) { m_text = text; }

private:
    u32 m_kind = 0;
    i32 m_extra = 0;
    CStringA m_text;
    i32 m_lines = 0;
    i32 m_extra2 = 0;
    ContCampo m_entered;
    ContCampo m_values;
    i32 m_protection = 0;
    i32 m_mark = 0;
    u8 m_pageBreak = 0;
    i32 m_style = 0;
    i32 m_originalRow = -1;
    void* m_context = nullptr;
};
