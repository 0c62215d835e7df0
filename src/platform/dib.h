// Device-independent bitmaps from resources: tool-bar glyphs (RT_BITMAP) and window icons
// (RT_GROUP_ICON with its RT_ICON images), decoded into plain pixels that any DC can draw.
#pragma once
#include "platform/core.h"
#include "platform/gdi.h"

#include <memory>
#include <span>
#include <vector>

namespace pl {

class ResModule;

class TDib {
public:
    // A packed bitmap as a bitmap resource holds it: the info header, the colour table and
    // the bits (uncompressed, 1, 4, 8, 24 or 32 bits a pixel). Every size is checked against
    // the bytes; null when they do not hold.
    static std::unique_ptr<TDib> Parse(std::span<const u8> bytes);
    // The bitmap resource from the module (null: the current language module); null if none.
    static std::unique_ptr<TDib> Load(int id, const ResModule* module = nullptr);
    // The image of the icon group whose size is nearest to size, its transparent pixels
    // taken from the icon's mask or alpha; null when the module has no usable image.
    static std::unique_ptr<TDib> LoadIcon(int id, const ResModule* module = nullptr, int size = 32);
    // The first image of the cursor group and its hot spot; null when the module has none.
    static std::unique_ptr<TDib> LoadCursor(int id, TPoint& hotSpot, const ResModule* module = nullptr);

    TDib(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Top row first. A transparent pixel draws nothing.
    TColor Pixel(int x, int y) const { return TColor::FromValue(At(x, y)); }
    bool IsOpaque(int x, int y) const { return (At(x, y) >> 24) != 0; }
    void SetPixel(int x, int y, TColor c, bool opaque = true);

    // The four colours of the classic button scheme become the current ones: black the button
    // text, dark grey the shadow, light grey the face and white the highlight.
    void MapUIColors();

private:
    u32 At(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<u32> m_pixels;  // 0xAABBGGRR, alpha 0 or 255
};

// Draws the bitmap with its top left at (x, y); transparent pixels leave the surface alone.
void DrawDib(TDC& dc, int x, int y, const TDib& dib);

}  // namespace pl
