// One request of the command server while it is carried out: the text split into numbered
// fields, the option words, the reply, the done mark and the error that a client reads back.
// The server, the documents, the tables and the accounting kinds all read and write it.
#pragma once
#include "base/cstringa.h"

#include <array>

class ParamDDE {
public:
    // Codes of SetError; 1 to 7 carry a text of their own.
    static constexpr int kErrFileNotFound = 1;
    static constexpr int kErrTableNotFound = 2;
    static constexpr int kErrColumnNotFound = 3;
    static constexpr int kErrRowNotFound = 4;
    static constexpr int kErrComparisonColumn = 5;
    static constexpr int kErrComparisonValue = 6;
    static constexpr int kErrArgument = 7;
    static constexpr int kErrNotDone = 8;

    ParamDDE() = default;
    explicit ParamDDE(const CStringA& raw) { Parse(raw); }

    // Fields are separated by ";", lose their blanks at both ends and, when the text holds
    // an "&" at all, have each "&SEMICOLON&" turned into ";". Parsing again starts afresh.
    void Parse(const CStringA& raw);

    CStringA GetCommand() const { return m_command; }
    // Field n from 0 (0 the command as typed, 1 the document); empty beyond the last.
    CStringA GetParam(int n) const;
    int FieldCount() const { return m_fieldCount; }
    const CStringA& RawText() const { return m_raw; }

    void SetDone(bool done) { m_done = done; }
    bool IsDone() const { return m_done; }

    // A later error replaces an earlier one. An empty argument is told as such.
    void SetError(int code, const CStringA& argument);
    // The code with a text of the string table in place of the code's own.
    void SetError(int code, u32 textId, const CStringA& argument);
    int ErrorCode() const { return m_errorCode; }
    const CStringA& ErrorText() const { return m_errorText; }

    // Written and read directly by the handlers.
    CStringA reply;
    int selectedRow = -1;    // 0 the header line, else 1-based
    bool xmlNames = true;    // look columns up by their XML name
    bool langNames = true;   // ... and by their name in the user's language
    bool noFormat = false;   // cell values as stored

private:
    CStringA FieldOf(int n) const;
    void Clean(CStringA& field) const;
    void ApplyOption(const CStringA& field);

    static constexpr int kStoredFields = 6;
    CStringA m_raw;
    std::array<CStringA, kStoredFields> m_fields;
    CStringA m_command;
    int m_fieldCount = 0;
    bool m_escapes = false;
    bool m_done = false;
    int m_errorCode = 0;
    CStringA m_errorText;
};
