// Writes to the cells of one row, gathered and then made in one pass over its record.
// Completing a transaction rewrites a dozen cells; written one by one, each write would walk,
// cut and regrow the whole record. The outcome is exactly that of the same writes made in turn
// on the row: untouched fields keep their places, written ones follow in the order of their
// last write, and an empty text removes the field.
#pragma once
#include "base/cstringa.h"
#include "base/indicecampi.h"

#include <optional>
#include <string_view>

class TipoRiga;

// A row's cells read by field number.
class LettoreCampi {
public:
    virtual CStringA FieldText(int field) const = 0;
    // The same into out, whose own buffer takes the text when it has room.
    virtual void GetField(int field, CStringA& out) const = 0;

protected:
    ~LettoreCampi() = default;
};

class ModificheRiga : public LettoreCampi {
public:
    // The row must outlive the gathering and change only through it until Apply.
    explicit ModificheRiga(TipoRiga& row);
    ModificheRiga(const ModificheRiga&) = delete;
    ModificheRiga& operator=(const ModificheRiga&) = delete;

    // The value as the row would read it after the writes so far.
    CStringA FieldText(int field) const override;
    void GetField(int field, CStringA& out) const override;
    // Whether FieldText would give exactly text; a stored ASCII value is compared in place.
    bool FieldEquals(int field, std::string_view text) const;
    // As TipoRiga::SetFieldText.
    void SetFieldText(int field, const CStringA& text);
    // As TipoRiga::RemoveField: the entered text of the field goes at once.
    void RemoveField(int field);

    // Makes the gathered writes; true when the row's values or entered texts changed.
    bool Apply();

    const TipoRiga& Row() const { return m_row; }

private:
    struct Scrittura {
        int field = 0;
        std::optional<CStringA> text;  // made only when written: rows are completed by the thousand
    };
    static constexpr int kMaxWrites = 32;

    const IndiceCampi& Index() const;
    // Every field's tag in 1..127, found once, and the walk ending at the record's end: only
    // there is the one-pass result known to equal writes made in turn.
    bool RecordIsPlain() const;
    bool Rebuild();

    TipoRiga& m_row;
    mutable std::optional<IndiceCampi> m_index;
    Scrittura m_writes[kMaxWrites];
    int m_count = 0;
    bool m_changed = false;
};
