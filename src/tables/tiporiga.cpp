/*
 * Forwards cell access to two stores keyed by the same field number, one for stored values and one
 * for texts as typed. Renumbering and removal act on both, while plain reads and writes touch just
 * one, so writing a value leaves the typed text as it was.
 */
#include "tables/tiporiga.h"

// Members are listed by hand: one added to the class but not here would take its default in
// copies, though assignment would carry it.
TipoRiga::TipoRiga(const TipoRiga& from, void* context)
    : m_kind(from.m_kind),
      m_extra(from.m_extra),
      m_text(from.m_text),
      m_lines(from.m_lines),
      m_extra2(from.m_extra2),
      m_entered(from.m_entered),
      m_values(from.m_values),
      m_protection(from.m_protection),
      m_mark(from.m_mark),
      m_pageBreak(from.m_pageBreak),
      m_style(from.m_style),
      m_originalRow(from.m_originalRow),
      m_context(context) {}

void TipoRiga::GetFieldText(int field, CStringA& out) const { m_values.GetField(field, out); }

int TipoRiga::SetFieldText(int field, const CStringA& text) { return m_values.SetField(field, text); }

void TipoRiga::GetEnteredText(int field, CStringA& out) const { m_entered.GetField(field, out); }

int TipoRiga::SetEnteredText(int field, const CStringA& text) {
    return m_entered.SetField(field, text);
}

CStringA TipoRiga::FieldText(int field) const {
    CStringA text;
    GetFieldText(field, text);
    return text;
}

// The typed text stays behind.
void TipoRiga::CopyField(int field, const TipoRiga& from) { m_values.CopyField(field, from.m_values); }

void TipoRiga::RenumberField(int from, int to) {
    m_values.RetagFields(from, to);
    m_entered.RetagFields(from, to);
}

void TipoRiga::RemoveField(int field) {
    m_values.RemoveField(field);
    m_entered.RemoveField(field);
}

int TipoRiga::CalcField(int field, const CStringA& operand, DecimalFormat format, int op) {
    // Dropped before calculating, so it is gone whatever code the calculation returns.
    m_entered.RemoveField(field);
    return m_values.CalcFieldText(field, operand, format, op);
}

bool TipoRiga::HasAnyField(int a, int b, int c) const {
    return m_values.HasAnyTag(a, b, c) || m_entered.HasAnyTag(a, b, c);
}

// True tells of a change: setting 1 over 1 gives false.
bool TipoRiga::SetMark(int mark) {
    if (m_mark == mark) return false;
    m_mark = mark;
    return true;
}
