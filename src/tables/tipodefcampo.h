// The data definition of one field: what a cell of a column may hold and how it is shown.
#pragma once
#include "base/cstringa.h"
#include "base/datetime.h"
#include "base/decimalformat.h"
#include "base/numeroletto.h"
#include "platform/core.h"

#include <string_view>

class TipoDefCampo;

// Where a text written into a cell comes from, which decides how it is read: typed by a person
// (the regional form first), written by a file or a program (the stored form first), or copied
// from a cell of the program (as stored into a column of its own type, else as its shown text
// would be typed).
struct Provenienza {
    enum Via : u8 { Written, Typed, Copied };
    Via via = Written;
    const TipoDefCampo* copiedFrom = nullptr;  // Copied: the definition of the cell's column
    int language = 0;                          // the document's: yes and no, a copied cell shown
    // Written: how the file's column writes its point, decided for the whole column.
    FormaPunto point = FormaPunto::Undecided;
    // Written: where the road tells a figure finer than its column, which comes in rounded to
    // the column's places, set to whether the text read is one.
    bool* rounded = nullptr;

    static Provenienza TypedIn(int language) { return {Typed, nullptr, language}; }
    static Provenienza CopiedFrom(const TipoDefCampo& def, int language) {
        return {Copied, &def, language};
    }
    static Provenienza WrittenIn(FormaPunto point) { return {Written, nullptr, 0, point}; }
};

class TipoDefCampo {
public:
    // Data type codes; documents store them, so the values are fixed.
    static constexpr u32 Text = 0;
    static constexpr u32 Number = 1;
    static constexpr u32 Amount = 2;
    static constexpr u32 Date = 3;
    static constexpr u32 Time = 4;
    static constexpr u32 TrueFalse = 5;

    explicit TipoDefCampo(u32 type = Text);

    u32 GetType() const { return m_type; }
    static bool HoldsNumbers(u32 type) { return type == Number || type == Amount; }
    bool HoldsNumbers() const { return HoldsNumbers(m_type); }
    void SetType(u32 type) { m_type = type; }
    int GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int n) { m_maxLength = n; }
    int GetMinLength() const { return m_minLength; }
    void SetMinLength(int n) { m_minLength = n; }
    void GetDecimalFormat(DecimalFormat& out) const { out = m_format; }
    void SetDecimalFormat(int decimals, bool roundHalfUp) { m_format = DecimalFormat(decimals, roundHalfUp); }
    bool IsAllCaps() const { return m_allCaps != 0; }
    void SetAllCaps(bool on) { m_allCaps = on ? 1 : 0; }
    const CStringA& GetMinValue() const { return m_minValue; }
    void SetMinValue(const CStringA& v) { m_minValue = v; }
    const CStringA& GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(const CStringA& v) { m_maxValue = v; }
    // Columns of such fields are right-aligned.
    bool IsNonText() const { return m_type != Text; }

    // What the user typed, turned into the stored form in place; a number is read in the
    // regional form first. A date takes its left-out parts from dateReference (see
    // ParseDateInput). A text that reads as nothing is left for Validate to refuse.
    bool NormaliseInput(CStringA& text, int language,
                        const RiferimentoData& dateReference = RiferimentoData()) const;
    // Checks a text and cleans it into the stored form in place; 0 when valid, else a result
    // code for GetFieldErrorMessageId. A number is read wholly, in the stored form first, then in
    // the regional one (a file may carry either). A refused text may already have been changed.
    int Validate(CStringA& text) const;
    // The one reading of a text that comes into a cell, whichever road brings it: the text
    // becomes the stored form in place, and the answer is 0, or a result code for
    // GetFieldErrorMessageId when the text is refused. A typed date, or a written one not in
    // its stored form, takes its left-out parts from dateReference, or from none when null (a
    // pointer: an import reads millions of cells that need none, and each would make one).
    int ReadIncoming(CStringA& text, const Provenienza& from,
                     const RiferimentoData* dateReference = nullptr) const;
    // The text shown while a cell is edited or asked for.
    bool FormatForDisplay(CStringA& value, int language) const;
    // The text painted, printed or exported under a column's format; false when nothing applied.
    bool ApplyFormat(CStringA& value, const CStringA& format, int language) const;

private:
    // A date or a time a file or another program wrote, turned into the stored form in place:
    // its stored digits, else read as a typed cell reads it (a date's left-out parts from
    // dateReference). What reads as nothing is left for Validate to refuse.
    int NormaliseFileInput(CStringA& text, const RiferimentoData* dateReference) const;
    int ValidateText(CStringA& text) const;
    // A typed number, the thousands shortcut among it, read as ValidateNumber reads it.
    int ValidateTypedNumber(CStringA& text) const;
    // Written: as a file or a program writes (ReadWrittenNumber); StoredFirst: a text already in
    // or near the stored form, as Validate reads it.
    enum class Lettura : u8 { StoredFirst, RegionalFirst, StoredOnly, Written };
    int ValidateNumber(CStringA& text, Lettura reading = Lettura::StoredFirst,
                       FormaPunto point = FormaPunto::Undecided, bool* rounded = nullptr) const;

    u32 m_type;
    i32 m_maxLength;
    i32 m_minLength = 0;
    DecimalFormat m_format;
    u8 m_allCaps = 0;
    CStringA m_minValue;
    CStringA m_maxValue;
};

struct NumeroLetto;
// A number that a file or another program wrote, read for a cell of decimals places: all of it
// in the stored form, else in the regional form of these separators (given, so that an import's
// helper threads read no settings), in the order the file's column gives (see ReadFileNumber).
// FieldOk with the number in read, whose length is 0 for a blank text; else the code of the
// refusal, FieldReadsTwoWays for a text of a column that writes its point both ways. Every
// written number, whichever import brings it, is read here.
int ReadWrittenNumber(std::string_view text, int decimals, char decimal, char thousands,
                      NumeroLetto& read, FormaPunto point = FormaPunto::Undecided);

// The words that tell of a text that reads two ways in a file's column, named column, whose
// texts leave its point undecided (FormaPunto::Undecided), for a field of decimals places: the
// reading taken and the other. Empty when text does not read two ways. Said once for the column,
// after the text, at its first cell, as typing such a text in a field is told.
CStringA TwoWaysColumnText(const CStringA& column, std::string_view text, int decimals);

// Result codes of field validation and cell writes.
enum : int {
    FieldOk = 0,
    FieldUnknownType = 1,
    FieldRowNotFound = 2,
    FieldNotDefined = 3,
    FieldBelowMinimum = 5,
    FieldAboveMaximum = 6,
    FieldInvalidDate = 7,
    FieldNotANumber = 8,
    FieldInvalidTime = 9,
    FieldRecordFull = 10,
    FieldInvalidYesNo = 11,
    FieldTooLong = 12,
    FieldReadsTwoWays = 13,
};

// String-table id of the message for a result code.
int GetFieldErrorMessageId(int code);
// The words of a cell's refusal (its message id) under def: where the message names the
// column's length bound, the bound is filled in.
CStringA FieldErrorText(int messageId, const TipoDefCampo& def);
