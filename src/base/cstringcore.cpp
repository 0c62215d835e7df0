/*
 * Manages the storage behind both string widths: each string points to one buffer, which copies
 * share until one of them changes. Changing methods first obtain a private buffer through Reserve,
 * Unshare or MakeWritable, then write the characters, and set the length last. Buffers come from
 * the string pool when StringPool gives one and from the heap otherwise, and Drop returns them the
 * same way. Capacities count the terminating zero, so a text always has to be shorter than its
 * buffer's capacity. Fixed buffers are not reference-counted, and Drop leaves them alone.
 */
#include "base/cstringcore.h"

#include <cstring>

namespace {

// The unnamed pointer is passed as null and only selects the overload, letting the templates reach
// the pool's separately named methods.
CStringRefA* TakeFromPool(ListaCStringRefSalvati& pool, u32 cap, CStringRefA*) { return pool.TakeA(cap); }
CStringRefW* TakeFromPool(ListaCStringRefSalvati& pool, u32 cap, CStringRefW*) { return pool.TakeW(cap); }
void GiveToPool(ListaCStringRefSalvati& pool, CStringRefA* buf) { pool.GiveBackA(buf); }
void GiveToPool(ListaCStringRefSalvati& pool, CStringRefW* buf) { pool.GiveBackW(buf); }

template <class Ch>
void CopyUnits(Ch* to, const Ch* from, u32 n) {
    // memmove allows the overlapping copies of InsertUnits and AssignChars. The test for 0 keeps
    // null pointers of texts without storage away from it.
    if (n != 0) std::memmove(to, from, n * sizeof(Ch));
}

// Characters that fit beside the terminating zero: 7 for a capacity of 8. A capacity of 0 gives 0
// instead of wrapping.
u32 Room(u32 capacity) { return capacity == 0 ? 0 : capacity - 1; }

}  // namespace

template <class Ch, class Ref>
Ref* CStringCore<Ch, Ref>::NewBuffer(u32 cap) {
    // cap includes the zero. The pool's buffer may turn out smaller, so callers check its capacity
    // or cut the text to fit.
    if (ListaCStringRefSalvati* pool = StringPool()) return TakeFromPool(*pool, cap, static_cast<Ref*>(nullptr));
    return new Ref(cap);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::Drop(Ref* buf) {
    // Release gives the number of references left; while others remain the buffer stays.
    if (buf == nullptr || IsFixedBuffer(buf) || buf->Release() > 0) return;
    buf->count = 0;
    if (ListaCStringRefSalvati* pool = StringPool()) GiveToPool(*pool, buf);
    else delete buf;
}

template <class Ch, class Ref>
CStringCore<Ch, Ref>::CStringCore(const Ch* text, u32 n) {
    if (text == nullptr || n == 0) { InitEmpty(); return; }
    m_buf = NewBuffer(n + 1);
    // Text beyond the buffer's room is cut off.
    const u32 fit = n < Room(m_buf->capacity) ? n : Room(m_buf->capacity);
    if (fit != 0) CopyUnits(m_buf->data, text, fit);
    SetLen(fit);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::ReleaseBuffer() {
    Drop(m_buf);
    m_buf = nullptr;
}

template <class Ch, class Ref>
Ref* CStringCore<Ch, Ref>::NewEmptyBuffer() {
    return StringPool() != nullptr ? NewBuffer(0) : new Ref();
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::InitEmpty() {
    ReleaseBuffer();
    if (Ref* empty = SharedEmptyBuffer(static_cast<Ref*>(nullptr)))
        m_buf = empty;
    else
        m_buf = NewEmptyBuffer();
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::Unshare() {
    // The private copy below gets the same capacity as the shared buffer, so room reserved earlier
    // is not lost.
    if (m_buf->count <= 1) return;
    Ref* shared = m_buf;
    Ref* own = NewBuffer(shared->capacity);
    if (own->data != nullptr && shared->data != nullptr) {
        const u32 n = shared->length < own->capacity ? shared->length : own->capacity - 1;
        CopyUnits(own->data, shared->data, n);
        own->SetLen(n);
    }
    m_buf = own;
    // Given up only after the copy, which still reads from it.
    Drop(shared);
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::Reserve(u32 cap) {
    // True does not mean private: a shared buffer that is large enough is left shared.
    // MakeWritable adds the Unshare.
    if (m_buf->capacity >= cap) return true;
    if (StringPool() != nullptr) {
        Ref* bigger = NewBuffer(cap);
        // The short buffer goes back and the string keeps its old one, text included.
        if (bigger->capacity < cap) {
            Drop(bigger);
            return false;
        }
        CopyUnits(bigger->data, m_buf->data, m_buf->length);
        bigger->SetLen(m_buf->length);
        Drop(m_buf);
        m_buf = bigger;
        return true;
    }
    // A shared text goes straight into storage of the new size: unsharing first would
    // copy it twice.
    if (m_buf->count > 1) {
        Ref* bigger = new Ref(cap);
        if (bigger->capacity >= cap) {
            const u32 n = m_buf->data != nullptr ? m_buf->length : 0;
            CopyUnits(bigger->data, m_buf->data, n);
            bigger->SetLen(n);
            Drop(m_buf);
            m_buf = bigger;
            return true;
        }
        delete bigger;
    }
    Unshare();
    return m_buf->Resize(cap);
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::MakeWritable(u32 cap) {
    const bool enough = Reserve(cap);
    // Runs even after a failed Reserve, so a caller may still write as much as fits. The capacity
    // is tested again because Unshare may have changed the buffer.
    Unshare();
    return enough && m_buf->capacity >= cap;
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::Clear() {
    // Setting the length of a shared buffer would empty the other owners too. A private buffer is
    // kept with its capacity for the next text.
    if (m_buf->count > 1) InitEmpty();
    else SetLen(0);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::AssignChars(const Ch* text, u32 n) {
    if (text == nullptr || n == 0) { Clear(); return; }
    // text may be part of this string's own buffer. If that is private, the characters just move
    // within it; if not, the buffer must outlive the copy.
    if (Owns(text)) {
        if (m_buf->count == 1 && n < m_buf->capacity) {
            CopyUnits(m_buf->data, text, n);
            SetLen(n);
            return;
        }
        // Keep the source alive while this string takes a new buffer.
        Ref* source = m_buf;
        m_buf = NewBuffer(n + 1);
        const u32 fit = n < Room(m_buf->capacity) ? n : Room(m_buf->capacity);
        if (fit != 0) CopyUnits(m_buf->data, text, fit);
        SetLen(fit);
        Drop(source);
        return;
    }
    if (m_buf->count > 1) {
        // The old text is about to be replaced, so a shared buffer is let go without copying it.
        ReleaseBuffer();
        m_buf = NewBuffer(n + 1);
    } else {
        MakeWritable(n + 1);
    }
    const u32 fit = n < Room(m_buf->capacity) ? n : Room(m_buf->capacity);
    if (fit != 0) CopyUnits(m_buf->data, text, fit);
    SetLen(fit);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::AssignExact(const Ch* text, u32 n) {
    AssignWithRoom(text, n, n);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::AssignInPlace(const Ch* text, u32 n) {
    if (text != nullptr && n != 0 && m_buf->count == 1 && m_buf->data != nullptr &&
        n < m_buf->capacity) {
        std::memmove(m_buf->data, text, static_cast<std::size_t>(n) * sizeof(Ch));
        SetLen(n);
        return;
    }
    AssignExact(text, n);
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::AssignWithRoom(const Ch* text, u32 n, u32 room) {
    if (text == nullptr || n == 0) { Clear(); return; }
    // An unusable room falls back to n. Keeping it below the limit also means room + 1 cannot
    // wrap.
    if (room < n || room >= StringCapacityLimit()) room = n;
    Ref* exact = n < StringCapacityLimit() ? Ref::NewExact(room + 1) : nullptr;
    if (exact == nullptr) {
        // Without an exact buffer an ordinary one is used, where the text may be cut to fit.
        AssignChars(text, n);
        return;
    }
    CopyUnits(exact->data, text, n);  // before the old buffer goes: text may lie in it
    exact->SetLen(n);
    Drop(m_buf);
    m_buf = exact;
}

template <class Ch, class Ref>
Ch* CStringCore<Ch, Ref>::FillIn(u32 n) {
    if (n == 0 || n >= StringCapacityLimit()) {
        Clear();
        return nullptr;
    }
    if (m_buf->count > 1) {
        ReleaseBuffer();
        m_buf = NewBuffer(n + 1);
    } else {
        MakeWritable(n + 1);
    }
    // A capacity of n would leave no place for the zero.
    if (m_buf->capacity <= n) {
        Clear();
        return nullptr;
    }
    SetLen(n);
    return m_buf->data;
}

template <class Ch, class Ref>
Ch* CStringCore<Ch, Ref>::FillInExact(u32 n) {
    return FillInWithRoom(n, n);
}

template <class Ch, class Ref>
Ch* CStringCore<Ch, Ref>::FillInWithRoom(u32 n, u32 room) {
    if (n == 0 || n >= StringCapacityLimit()) {
        Clear();
        return nullptr;
    }
    if (room < n || room >= StringCapacityLimit()) room = n;
    Ref* exact = Ref::NewExact(room + 1);
    if (exact == nullptr) {
        Clear();
        return nullptr;
    }
    exact->SetLen(n);
    // The old text may be gone from here on, so the caller must not decode from it. Unlike
    // AssignWithRoom, a failed allocation above empties the text instead of trying an ordinary
    // buffer.
    Drop(m_buf);
    m_buf = exact;
    return m_buf->data;
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::AssignCore(const CStringCore& other) {
    if (&other == this || other.m_buf == m_buf) return;
    // A private buffer with room is kept and the characters are copied: with capacity 16 a text of
    // 5 is copied, while one of 20 is shared.
    if (m_buf->count == 1) {
        if (!other.HasText()) { Clear(); return; }
        if (other.Length() < m_buf->capacity) {
            CopyUnits(m_buf->data, other.m_buf->data, other.Length());
            SetLen(other.Length());
            return;
        }
    }
    Ref* theirs = other.m_buf;
    // The new reference is counted before the old buffer is dropped; fixed buffers carry no count.
    if (!IsFixedBuffer(theirs)) theirs->AddRef();
    Drop(m_buf);
    m_buf = theirs;
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::SetLength(u32 n) {
    const u32 len = Length();
    if (n == len) return;
    if (n < len) {
        // Cutting a shared text to nothing needs no private copy.
        if (n == 0 && m_buf->count > 1) { InitEmpty(); return; }
        Unshare();
        SetLen(n < Room(m_buf->capacity) ? n : Room(m_buf->capacity));
        return;
    }
    // The largest u32 is excluded because n + 1 would wrap to 0. If the buffer cannot grow, the
    // text keeps its length.
    if (n == ~0u || !MakeWritable(n + 1)) return;
    for (u32 i = len; i < n; ++i) m_buf->data[i] = Ch(' ');
    SetLen(n);
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::AppendChar(Ch ch, u32 growBy) {
    const u32 len = Length();
    if (len >= Room(StringCapacityLimit())) return false;
    u32 cap = m_buf->capacity;
    // Grows one place before it must: with capacity 10 and growBy 10, a text of 8 asks for 20.
    if (len + 2 >= cap) {
        u32 wanted = cap + (growBy == 0 ? 1 : growBy);
        if (wanted < len + 2) wanted = len + 2;
        cap = wanted;
    }
    // The answer is not needed: even if growth fails, a ninth character still fits in a capacity
    // of 10, and the next line tests for that.
    MakeWritable(cap);
    if (len + 1 >= m_buf->capacity) return false;
    m_buf->data[len] = ch;
    SetLen(len + 1);
    return true;
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::InsertChar(Ch ch, u32 pos) {
    return InsertUnits(&ch, 1, pos);
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::AppendUnits(const Ch* text, u32 n) {
    if (n == 0) return true;
    const u32 len = Length();
    // The comparisons catch a length that wraps past u32. They can skip MakeWritable, which is why
    // Unshare follows when grown is false.
    const bool grown = len + n >= len && len + n < ~0u && MakeWritable(len + n + 1);
    if (!grown) Unshare();
    const u32 room = Room(m_buf->capacity) > len ? Room(m_buf->capacity) - len : 0;
    const u32 fit = n < room ? n : room;
    if (fit != 0) CopyUnits(m_buf->data + len, text, fit);
    SetLen(len + fit);
    return fit == n;
}

template <class Ch, class Ref>
bool CStringCore<Ch, Ref>::InsertUnits(const Ch* text, u32 n, u32 pos) {
    if (n == 0) return true;
    const u32 len = Length();
    if (pos > len) pos = len;
    // An insertion grows the buffer by at least 5 places, so typing rarely reallocates.
    u32 wanted = len + n + 1;
    // A single character added to a full buffer of capacity 10 asks for 15, not 11; longer
    // insertions ask for just what they need.
    if (wanted <= m_buf->capacity) wanted = m_buf->capacity;
    else if (n == 1 && wanted < m_buf->capacity + 5) wanted = m_buf->capacity + 5;
    const bool grown = len + n >= len && len + n < ~0u && MakeWritable(wanted);
    if (!grown) Unshare();
    const u32 room = Room(m_buf->capacity);
    if (pos >= room) return false;  // nothing of the text fits
    const u32 fit = n < room - pos ? n : room - pos;
    // The tail gets what the inserted text leaves. With capacity 8 and no growth, "XYZ" put at 2
    // into "abcdef" gives "abXYZcd" and false.
    const u32 tail = len - pos < room - pos - fit ? len - pos : room - pos - fit;
    // The tail moves first, or the new text would overwrite it. For the same reason text must not
    // lie in this buffer.
    CopyUnits(m_buf->data + pos + fit, m_buf->data + pos, tail);
    CopyUnits(m_buf->data + pos, text, fit);
    SetLen(pos + fit + tail);
    return fit == n && tail == len - pos;
}

template <class Ch, class Ref>
void CStringCore<Ch, Ref>::Complement(u32 n) {
    if (n > Length()) n = Length();
    if (n == 0) return;
    Unshare();
    // The cast is needed because ~ works on int. Applying it twice with the same n restores the
    // text.
    for (u32 i = 0; i < n; ++i) m_buf->data[i] = static_cast<Ch>(~m_buf->data[i]);
}

// The members are defined in this file and the header declares these two instances extern, so
// another character type needs its own line here.
template class CStringCore<char, CStringRefA>;
template class CStringCore<WChar, CStringRefW>;
