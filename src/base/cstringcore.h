// What the 8-bit and the wide strings share: a pointer to a reference-counted buffer,
// copy-on-write, and the character-level editing. Ch is the character type, Ref its buffer.
// Nothing here throws; a buffer that cannot grow keeps as much text as fits.
#pragma once
#include "base/cstringref.h"

#include <string_view>

template <class Ch, class Ref>
class CStringCore {
public:
    // --- reading (never copies) ---
    u32 Length() const { return m_buf->length; }
    u32 Capacity() const { return m_buf->capacity; }
    bool HasText() const { return m_buf->length != 0; }
    // Never null: a text without storage reads as an empty zero-terminated text.
    const Ch* CStr() const { return m_buf->data != nullptr ? m_buf->data : kNoText; }
    Ch CharAt(u32 index) const { return index < m_buf->length ? m_buf->data[index] : Ch(0); }
    std::basic_string_view<Ch> View() const { return {CStr(), m_buf->length}; }
    const Ref* Buffer() const { return m_buf; }
    i32 RefCount() const { return m_buf->GetCount(); }

    // --- buffer ---
    // At least cap characters (the zero included). false when the buffer cannot grow; it
    // then keeps its text and capacity.
    bool Reserve(u32 cap);
    // Gives this string a private buffer holding the same text when the buffer is shared.
    void Unshare();
    // Makes the text empty, sharing the library's empty buffer once it exists.
    void InitEmpty();

    // --- changing ---
    void Clear();
    // The first n characters of text (which may contain zeros); null or 0 empties.
    void AssignChars(const Ch* text, u32 n);
    // The same in a new buffer of just the room the text needs, not rounded up: for the
    // many texts that are read once and kept, such as a document's rows.
    void AssignExact(const Ch* text, u32 n);
    // The same with room for room characters (at least n): for a text known to grow once
    // soon, which AssignInPlace can then take without a second buffer.
    void AssignWithRoom(const Ch* text, u32 n, u32 room);
    // Into the text's own buffer when it is unshared and large enough, else as AssignExact.
    void AssignInPlace(const Ch* text, u32 n);
    // Storage for a text of n characters that the caller then fills, for texts made by
    // decoding (a file's records): the text's length is n at once. FillIn reuses the text's
    // own buffer where AssignChars would; FillInExact takes a new buffer of just that room,
    // as AssignExact. Null, with an empty text, for n 0 or when the storage cannot be had.
    Ch* FillIn(u32 n);
    Ch* FillInExact(u32 n);
    // As FillInExact with room for room characters (at least n), as AssignWithRoom.
    Ch* FillInWithRoom(u32 n, u32 room);
    // Cuts the text, or pads it with blanks up to n (nothing when it cannot grow).
    void SetLength(u32 n);
    // Appends one character, growing by at least growBy places when the buffer is about
    // to be full; false when the character could not be added.
    bool AppendChar(Ch ch, u32 growBy = 10);
    // pos beyond the text appends. When the buffer cannot grow the last character is
    // dropped to make room and the answer is false.
    bool InsertChar(Ch ch, u32 pos);
    // Every character of the length replaced by its bitwise complement, zeros included.
    void Complement(u32 n);

protected:
    // Made and dropped inline: decoded records hold dozens of mostly empty texts each, and a
    // call per empty text was a good part of decoding them.
    CStringCore() {
        if (Ref* empty = SharedEmptyBuffer(static_cast<Ref*>(nullptr)))
            m_buf = empty;
        else
            m_buf = NewEmptyBuffer();
    }
    // A new text of n characters in a buffer of its own; null or 0 gives an empty text.
    CStringCore(const Ch* text, u32 n);
    CStringCore(const CStringCore& other) : m_buf(other.m_buf) {
        if (!IsFixedBuffer(m_buf)) m_buf->AddRef();
    }
    ~CStringCore() {
        if (IsFixedBuffer(m_buf)) return;
        if (m_buf != nullptr && m_buf->count > 1) m_buf->Release();  // not the last: nothing to free
        else ReleaseBuffer();
    }
    CStringCore& operator=(const CStringCore&) = delete;

    // One reference less on the buffer, which is left null: only for the destructor and
    // just before the buffer is replaced.
    void ReleaseBuffer();
    // A private buffer of at least cap characters; false when it cannot have that many.
    bool MakeWritable(u32 cap);
    // The rules of assignment: a private buffer with room copies, otherwise share.
    void AssignCore(const CStringCore& other);
    // Appends n characters that do not lie in this string's own buffer; false when cut.
    bool AppendUnits(const Ch* text, u32 n);
    // Inserts n characters at pos (clamped); false when the result was cut.
    bool InsertUnits(const Ch* text, u32 n, u32 pos);
    // Writable characters; only after MakeWritable or Unshare.
    Ch* Data() { return m_buf->data; }
    void SetLen(u32 n) { if (m_buf->data != nullptr) m_buf->SetLen(n); }
    bool Owns(const Ch* p) const {
        return m_buf->data != nullptr && p >= m_buf->data && p < m_buf->data + m_buf->capacity;
    }

    Ref* m_buf = nullptr;  // never null while the string lives

private:
    static Ref* NewBuffer(u32 cap);  // from the pool when there is one
    static Ref* NewEmptyBuffer();    // an empty text's own buffer, before the library starts
    static void Drop(Ref* buf);      // one reference less; the last one frees the buffer
    static constexpr Ch kNoText[1] = {0};
};

using CStringCoreA = CStringCore<char, CStringRefA>;
using CStringCoreW = CStringCore<WChar, CStringRefW>;
extern template class CStringCore<char, CStringRefA>;
extern template class CStringCore<WChar, CStringRefW>;
