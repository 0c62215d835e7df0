#include "tables/strufindreplace.h"

void StruFindReplace::PrepareKey() {
    key = findText;
    if (ignoreCase) key.MakeUpper();
}

bool StruFindReplace::MatchCell(const CStringA& text) {
    cellText = text;
    if (!text.HasText() || !key.HasText()) return false;
    u32 pos = 0;
    // Only the first occurrence counts, also with whole words: a later one is not sought.
    if (!text.Find(key, pos, ignoreCase, wholeWords)) return false;
    if (replaceMode) {
        wholeCell = pos == 0 && key.Length() == text.Length();
        replacedText = text;
        replacedText.ReplaceRange(replaceText, TextRange(static_cast<i32>(pos), static_cast<i32>(pos + key.Length())));
    }
    return true;
}
