// Where the importers keep their options: among the receiving document's parameter rows,
// keyed by the importer's section and "FILENAME_" with the source path as it was received, so
// that each source file remembers its own.
#pragma once
#include "base/cstringa.h"
#include "base/numeroletto.h"
#include "platform/core.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class ContCampo;
class ContDoppiaBase;
class KDTabDati;
class ListaContCampo;
class ParametriDlg;
class RigaList;
class TipoFileImportaEOL;
namespace pl {
class TWindow;
}

RigaList* ParameterRowsOf(ContDoppiaBase* kind);
CStringA FileNameKey(const CStringA& path);  // "FILENAME_" and the path
bool LoadOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path);
bool SaveOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path);

// One flag of an option record: stored as "1" or the empty text.
void LoadSaveFlag(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2,
                  const char* key3, u8& flag);

// The whole text file read by the delimited reader; false after message 3059 when the file
// cannot be opened, or when it could not be read.
bool LoadTextFile(const CStringA& path, TipoFileImportaEOL& reader);

// The main window of the kind's document; null when there is none (nothing is asked then).
pl::TWindow* MainWindowOf(ContDoppiaBase* kind);

// A number the program itself stored (a table's value): "." as decimal point; empty is 0.
long double ImportedNumber(const CStringA& text);
// A number of a file as an import reads it: all of it in the stored form, else in the regional
// form of decimal and thousands (read on the calling thread: helpers have no settings), in the
// order the point of its column of the file gives (see ReadFileNumber). Gives FieldOk with its
// value (a blank text is 0), FieldNotANumber, FieldReadsTwoWays, or FieldAboveMaximum and
// FieldBelowMinimum past what decimals places hold exactly; a refused text leaves value 0.
// rounded, where given, tells whether a number taken needs more places than decimals, to which
// the import rounds it.
int ReadImportedNumber(std::string_view text, int decimals, char decimal, char thousands,
                       long double& value, FormaPunto point = FormaPunto::Undecided,
                       bool* rounded = nullptr);
int ReadImportedNumber(std::string_view text, int decimals, long double& value,
                       FormaPunto point = FormaPunto::Undecided, bool* rounded = nullptr);
// How each of the file columns given writes its point, from all the records' texts there,
// under the regional settings; Undecided everywhere where the point reads one way only.
std::vector<LetturaPunto> ColumnReadings(const ListaContCampo& records,
                                         const std::vector<int>& fields);
std::vector<FormaPunto> PointsOf(const std::vector<LetturaPunto>& readings);
// A column of figures of a file that nothing of it decides (Undecided) reads its text that
// reads two ways one of them: the text, the field it goes to and the words that tell it once
// (TwoWaysColumnText), for the table's field of decimals places; nothing is noted where there is
// nothing to tell.
struct DettoDueModi {
    int field = 0;
    std::string text;
    CStringA words;
};
void NoteTwoWays(const LetturaPunto& seen, const KDTabDati* table, int field, int decimals,
                 std::vector<DettoDueModi>& into);
// The words noted for field said at a cell of its, after the text.
void TellTwoWays(KDTabDati* table, const DettoDueModi& told, int row);
// Where a row's text read two ways is noted for the column, one byte each.
void NoteTwoWaysColumn(std::string& columns, int column);
// A value of a file record that held a character the code page lacks (see
// TipoFileImportaEOL::LostField) noted for the column it was for: the column as one byte, then
// the value's text, one note apart from the next by '\x1e'. text is room for the value.
void NoteLostValue(const ContCampo& record, int field, int column, CStringA& text,
                   std::string& note);
// Whether any value of the record held such a character.
bool HasLostValue(const ContCampo& record);
// Adds a note to such a list (or to any list of the same shape): first, then text.
void AddNote(std::string& notes, char first, std::string_view text);
// Each note of such a list as fn(first byte, the rest).
template <class Fn>
void ForEachNote(std::string_view notes, Fn fn) {
    while (!notes.empty()) {
        const std::size_t end = std::min(notes.find('\x1e'), notes.size());
        const std::string_view one = notes.substr(0, end);
        notes.remove_prefix(std::min(end + 1, notes.size()));
        if (!one.empty()) fn(static_cast<u8>(one[0]), one.substr(1));
    }
}
constexpr int kMsgCharacterNotHeld = 9740;
constexpr int kMsgRoundedToColumn = 9883;  // a figure that came in rounded to its column

// Blanks gone at both ends and upper-cased: account, currency, VAT and cost-centre codes.
CStringA ImportedCode(CStringA text);
void MakeImportedCode(std::string& text);  // the same, in place
