/*
 * Turns packed bitmap bytes into a grid of 32-bit pixels, top row first, and paints such a grid
 * onto a DC. The bitmap, icon and cursor loaders find their bytes through a resource module and
 * all end in Decode, which has ReadHeader prove the layout against the byte count before ReadPixel
 * indexes the data unchecked. The header offsets are therefore shared state that must be filled in
 * first. Icons and cursors carry a one-bit mask after the colour rows, which decides opacity when
 * the image has no alpha of its own.
 */
#include "platform/dib.h"

#include "platform/res.h"
#include "platform/window.h"

#include <cstdlib>

namespace pl {

namespace {

constexpr u32 kOpaque = 0xFF000000u;
constexpr u32 kInfoHeaderSize = 40;
constexpr u32 kRgb = 0;  // uncompressed
// Larger images are not glyphs or icons; refusing them keeps a damaged header from
// asking for a huge allocation.
constexpr int kMaxSide = 1024;

u16 ReadU16(std::span<const u8> b, std::size_t at) {
    return static_cast<u16>(b[at] | b[at + 1] << 8);
}
u32 ReadU32(std::span<const u8> b, std::size_t at) {
    return static_cast<u32>(b[at]) | static_cast<u32>(b[at + 1]) << 8 |
           static_cast<u32>(b[at + 2]) << 16 | static_cast<u32>(b[at + 3]) << 24;
}

std::size_t RowBytes(int width, int bits) {
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit take (33 + 31) / 32 = 2 words, so
    // 8 bytes.
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

struct Header {
    int width = 0, height = 0;
    bool bottomUp = true;
    int bits = 0;
    std::size_t paletteAt = 0, paletteCount = 0, bitsAt = 0;
};

// The layout of a packed bitmap whose stored height is storedHeight rows (icons store twice
// their height: the colour rows, then the mask).
bool ReadHeader(std::span<const u8> b, int heightDivisor, Header& h) {
    if (b.size() < kInfoHeaderSize) return false;
    // The header states its own size, and the palette starts right after it, so longer headers are
    // accepted as long as they fit in the bytes.
    const u32 size = ReadU32(b, 0);
    if (size < kInfoHeaderSize || size > b.size()) return false;
    const auto width = static_cast<i32>(ReadU32(b, 4));
    const auto stored = static_cast<i32>(ReadU32(b, 8));
    const u16 bits = ReadU16(b, 14);
    const u32 compression = ReadU32(b, 16);
    const u32 used = ReadU32(b, 32);
    if (compression != kRgb) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (width <= 0 || width > kMaxSide || stored == 0 ||
        std::abs(stored) > kMaxSide * heightDivisor)
        return false;
    h.width = width;
    // A positive stored height means the last row comes first in the data, a negative one that the
    // top row does.
    h.bottomUp = stored > 0;
    h.height = std::abs(stored) / heightDivisor;
    // A stored height of 1 halves to 0 for an icon, which leaves no rows to decode.
    if (h.height == 0) return false;
    h.bits = bits;
    h.paletteAt = size;
    // A count of 0 means the full palette for the depth, for example 16 entries at 4 bits. Deeper
    // images get none, so their bits follow the header directly.
    h.paletteCount = bits <= 8 ? (used != 0 ? used : (1u << bits)) : 0;
    if (h.paletteCount > 256) return false;
    h.bitsAt = h.paletteAt + h.paletteCount * 4;
    // Only the colour rows are covered here; Decode checks the mask separately. The side limit and
    // the palette limit keep this sum small.
    return h.bitsAt + RowBytes(h.width, bits) * static_cast<std::size_t>(h.height) <= b.size();
}

u32 PaletteEntry(std::span<const u8> b, const Header& h, std::size_t index) {
    // A pixel may name an entry past a short palette; it becomes opaque black instead of reading
    // pixel data as a colour.
    if (index >= h.paletteCount) return kOpaque;
    const std::size_t at = h.paletteAt + index * 4;
    // Entries are stored blue, green, red, while pixels here keep red in the low byte: bytes 10 20
    // 30 (hex) become 0xFF102030.
    return kOpaque | static_cast<u32>(b[at + 2]) | static_cast<u32>(b[at + 1]) << 8 |
           static_cast<u32>(b[at]) << 16;
}

// The pixel in the colour rows, alpha included for 32-bit images.
u32 ReadPixel(std::span<const u8> b, const Header& h, int x, int y, bool keepAlpha) {
    const int row = h.bottomUp ? h.height - 1 - y : y;
    const std::size_t at = h.bitsAt + RowBytes(h.width, h.bits) * static_cast<std::size_t>(row);
    switch (h.bits) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case 1: return PaletteEntry(b, h, (b[at + x / 8] >> (7 - x % 8)) & 1);
    case 4: return PaletteEntry(b, h, (b[at + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8: return PaletteEntry(b, h, b[at + x]);
    case 24: {
        const std::size_t p = at + static_cast<std::size_t>(x) * 3;
        return kOpaque | static_cast<u32>(b[p + 2]) | static_cast<u32>(b[p + 1]) << 8 |
               static_cast<u32>(b[p]) << 16;
    }
    default: {
        const std::size_t p = at + static_cast<std::size_t>(x) * 4;
        // Alpha is reduced to on or off, as TDib has no partial transparency: 127 gives 0 and 128
        // gives 255.
        const u32 alpha = keepAlpha ? (b[p + 3] >= 128 ? kOpaque : 0) : kOpaque;
        return alpha | static_cast<u32>(b[p + 2]) | static_cast<u32>(b[p + 1]) << 8 |
               static_cast<u32>(b[p]) << 16;
    }
    }
}

std::unique_ptr<TDib> Decode(std::span<const u8> bytes, bool icon) {
    Header h;
    if (!ReadHeader(bytes, icon ? 2 : 1, h)) return nullptr;
    const std::size_t maskRow = RowBytes(h.width, 1);
    const std::size_t maskAt =
        h.bitsAt + RowBytes(h.width, h.bits) * static_cast<std::size_t>(h.height);
    // A truncated mask does not reject the image; its pixels then keep the opacity ReadPixel gave
    // them.
    const bool hasMask =
        icon && maskAt + maskRow * static_cast<std::size_t>(h.height) <= bytes.size();
    // A 32-bit icon whose alpha is all zero relies on its mask alone.
    bool anyAlpha = false;
    if (icon && h.bits == 32)
        for (int y = 0; y < h.height && !anyAlpha; ++y)
            for (int x = 0; x < h.width && !anyAlpha; ++x)
                anyAlpha = (ReadPixel(bytes, h, x, y, true) >> 24) != 0;
    auto dib = std::make_unique<TDib>(h.width, h.height);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            // Without usable alpha ReadPixel reports each pixel as opaque, which leaves the
            // decision to the mask below.
            const u32 p = ReadPixel(bytes, h, x, y, anyAlpha);
            bool opaque = (p >> 24) != 0;
            if (hasMask && !anyAlpha) {
                const int row = h.bottomUp ? h.height - 1 - y : y;
                const u8 m = bytes[maskAt + maskRow * static_cast<std::size_t>(row) +
                                   static_cast<std::size_t>(x / 8)];
                // A set mask bit marks a transparent pixel.
                opaque = ((m >> (7 - x % 8)) & 1) == 0;
            }
            dib->SetPixel(x, y, TColor::FromValue(p), opaque);
        }
    return dib;
}

}  // namespace

TDib::TDib(int width, int height)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaque) {}

u32 TDib::At(int x, int y) const {
    // Outside the bitmap reads as 0, so IsOpaque answers false there.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

void TDib::SetPixel(int x, int y, TColor c, bool opaque) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(x)] = c.Value() | (opaque ? kOpaque : 0);
}

void TDib::MapUIColors() {
    struct Map {
        TColor from;
        int to;
    };
    const Map maps[] = {
        {TColor(0, 0, 0), COLOR_BTNTEXT},
        {TColor(128, 128, 128), COLOR_BTNSHADOW},
        {TColor(192, 192, 192), COLOR_BTNFACE},
        {TColor(255, 255, 255), COLOR_BTNHIGHLIGHT},
    };
    for (u32& p : m_pixels)
        for (const Map& m : maps)
            if ((p & 0xFFFFFF) == m.from.Value()) {
                // Alpha is kept. The break matters because p has changed: a new colour equal to a
                // later entry's source would otherwise be mapped a second time.
                p = (p & kOpaque) | GetSysColor(m.to).Value();
                break;
            }
}

std::unique_ptr<TDib> TDib::Parse(std::span<const u8> bytes) { return Decode(bytes, false); }

std::unique_ptr<TDib> TDib::Load(int id, const ResModule* module) {
    if (module == nullptr) module = CurrentResModule();
    // Checked before the narrowing cast, which would turn 65537 into resource 1.
    if (module == nullptr || id <= 0 || id > 0xFFFF) return nullptr;
    return Parse(module->FindData(ResId(RT_BITMAP), ResId(static_cast<u16>(id))));
}

std::unique_ptr<TDib> TDib::LoadIcon(int id, const ResModule* module, int size) {
    if (module == nullptr) module = CurrentResModule();
    if (module == nullptr || id <= 0 || id > 0xFFFF) return nullptr;
    const std::span<const u8> group =
        module->FindData(ResId(RT_GROUP_ICON), ResId(static_cast<u16>(id)));
    constexpr std::size_t kDirSize = 6, kEntrySize = 14;
    if (group.size() < kDirSize) return nullptr;
    const std::size_t count = ReadU16(group, 4);
    // The count comes from the data, so the whole table must fit before an entry is read: two
    // entries need 6 + 2 * 14 = 34 bytes.
    if (kDirSize + count * kEntrySize > group.size()) return nullptr;
    std::unique_ptr<TDib> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirSize + i * kEntrySize;
        const u16 imageId = ReadU16(group, at + 12);
        std::unique_ptr<TDib> image =
            Decode(module->FindData(ResId(RT_ICON), ResId(imageId)), true);
        if (!image) continue;  // a compressed image is left to a program that reads it
        // Compares decoded widths only. The strict comparison keeps the earlier image on a tie:
        // for size 32, a 24 wide image stays ahead of a later 40 wide one.
        if (!best || std::abs(image->Width() - size) < std::abs(best->Width() - size))
            best = std::move(image);
    }
    return best;
}

std::unique_ptr<TDib> TDib::LoadCursor(int id, TPoint& hotSpot, const ResModule* module) {
    if (module == nullptr) module = CurrentResModule();
    if (module == nullptr || id <= 0 || id > 0xFFFF) return nullptr;
    const std::span<const u8> group =
        module->FindData(ResId(RT_GROUP_CURSOR), ResId(static_cast<u16>(id)));
    constexpr std::size_t kDirSize = 6, kEntrySize = 14, kHotSpotSize = 4;
    if (group.size() < kDirSize + kEntrySize || ReadU16(group, 4) == 0) return nullptr;
    const u16 imageId = ReadU16(group, kDirSize + 12);
    const std::span<const u8> image = module->FindData(ResId(RT_CURSOR), ResId(imageId));
    if (image.size() <= kHotSpotSize) return nullptr;
    // Four bytes of hot spot precede the header, and the rest is laid out like an icon image, mask
    // included.
    std::unique_ptr<TDib> dib = Decode(image.subspan(kHotSpotSize), true);
    // The caller's hot spot stays unchanged when decoding fails.
    if (dib) hotSpot = TPoint(ReadU16(image, 0), ReadU16(image, 2));
    return dib;
}

void DrawDib(TDC& dc, int x, int y, const TDib& dib) {
    // Runs of one colour go as one rectangle each.
    for (int row = 0; row < dib.Height(); ++row) {
        int col = 0;
        while (col < dib.Width()) {
            if (!dib.IsOpaque(col, row)) {
                ++col;
                continue;
            }
            const TColor c = dib.Pixel(col, row);
            int end = col + 1;
            while (end < dib.Width() && dib.IsOpaque(end, row) && dib.Pixel(end, row) == c) ++end;
            // The right edge is exclusive: with x = 10, a run from column 2 to end 5 fills 12 up
            // to 15, three pixels.
            dc.FillRect(TRect(x + col, y + row, x + end, y + row + 1), TBrush(c));
            col = end;
        }
    }
}

}  // namespace pl
