/*
 * Checks how packed bitmaps and icons are decoded, recoloured and drawn. A small bitmap is built
 * byte by byte, and variants of it, each with one thing wrong, must be refused. Icons come from
 * the program's own resources and are drawn onto an image in memory to see which pixels change.
 */
#include "platform/dib.h"

#include "platform/headless/headlessdc.h"
#include "platform/res.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes the lowest byte first, as the bitmap header stores its numbers.
void Put32(std::vector<pl::u8>& b, std::size_t at, pl::u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<pl::u8>(v >> (8 * i));
}
void Put16(std::vector<pl::u8>& b, std::size_t at, pl::u16 v) {
    b[at] = static_cast<pl::u8>(v);
    b[at + 1] = static_cast<pl::u8>(v >> 8);
}

// A 2 x 2 bitmap of 4 bits a pixel, bottom row first: red, white over black, light grey.
std::vector<pl::u8> Packed(int width = 2, int height = 2, int bits = 4, pl::u32 compression = 0) {
    // A 40-byte header, a palette of 16 entries of 4 bytes, and two rows of 4 bytes make 112. Two
    // pixels need a single byte, but each row is padded to four.
    std::vector<pl::u8> b(40 + 16 * 4 + 8, 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<pl::u32>(width));
    Put32(b, 8, static_cast<pl::u32>(height));
    Put16(b, 12, 1);
    Put16(b, 14, static_cast<pl::u16>(bits));
    Put32(b, 16, compression);
    const pl::u8 colours[][3] = {
        {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {192, 192, 192}};  // B, G, R
    // Only the first four palette entries get a colour; the rest stay black.
    for (int i = 0; i < 4; ++i) {
        b[40 + i * 4] = colours[i][0];
        b[40 + i * 4 + 1] = colours[i][1];
        b[40 + i * 4 + 2] = colours[i][2];
    }
    // Pixels start at 40 + 64 = 104. The high half of a byte is the left pixel, so 0x23 is entry
    // 2, red, then entry 3, grey.
    b[104] = 0x23;  // bottom row: red, grey
    b[108] = 0x10;  // top row: white, black
    return b;
}

}  // namespace

TEST(TDib, DecodesAPackedBitmapTopRowFirst) {
    const std::vector<pl::u8> bytes = Packed();
    std::unique_ptr<pl::TDib> dib = pl::TDib::Parse(bytes);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->Width(), 2);
    EXPECT_EQ(dib->Height(), 2);
    EXPECT_EQ(dib->Pixel(0, 0), pl::TColor::White);
    EXPECT_EQ(dib->Pixel(1, 0), pl::TColor::Black);
    EXPECT_EQ(dib->Pixel(0, 1), pl::TColor(255, 0, 0));
    EXPECT_EQ(dib->Pixel(1, 1), pl::TColor(192, 192, 192));
    EXPECT_TRUE(dib->IsOpaque(1, 1));
}

TEST(TDib, RefusesWhatTheBytesDoNotHold) {
    struct Caso {
        const char* what;
        std::vector<pl::u8> bytes;
    };
    std::vector<pl::u8> cut = Packed();
    cut.resize(cut.size() - 1);
    std::vector<pl::u8> shortHeader = Packed();
    shortHeader.resize(30);
    // The huge case would need 50000 bytes a row, 5000000000 in all, which no longer fits in 32
    // bits.
    const Caso casi[] = {
        {"rows cut short", cut},
        {"header cut short", shortHeader},
        {"compressed", Packed(2, 2, 4, 2)},
        {"16 bits a pixel", Packed(2, 2, 16)},
        {"no width", Packed(0, 2)},
        {"huge", Packed(100000, 100000)},
        {"nothing", {}},
    };
    for (const Caso& c : casi) EXPECT_EQ(pl::TDib::Parse(c.bytes), nullptr) << c.what;
}

TEST(TDib, MapsTheClassicButtonColoursToTheCurrentOnes) {
    pl::SetSysColor(pl::COLOR_BTNFACE, pl::TColor(1, 2, 3));
    pl::SetSysColor(pl::COLOR_BTNHIGHLIGHT, pl::TColor(4, 5, 6));
    std::unique_ptr<pl::TDib> dib = pl::TDib::Parse(Packed());
    ASSERT_NE(dib, nullptr);
    // Light grey becomes the button face, white the highlight and black the button text.
    dib->MapUIColors();
    EXPECT_EQ(dib->Pixel(1, 1), pl::TColor(1, 2, 3));
    EXPECT_EQ(dib->Pixel(0, 0), pl::TColor(4, 5, 6));
    EXPECT_EQ(dib->Pixel(1, 0), pl::GetSysColor(pl::COLOR_BTNTEXT));
    EXPECT_EQ(dib->Pixel(0, 1), pl::TColor(255, 0, 0));  // any other colour stays
    // The system colours are shared by the whole program, so they must be put back for later
    // tests.
    pl::ResetSysColors();
}

TEST(TDib, IconsKeepTheirTransparencyAndDrawOnlyTheirOpaquePixels) {
    std::unique_ptr<pl::TDib> icon = pl::TDib::LoadIcon(3007, pl::ProgramModule(), 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_FALSE(icon->IsOpaque(0, 0));  // left of the page
    EXPECT_TRUE(icon->IsOpaque(16, 16));
    EXPECT_EQ(pl::TDib::LoadIcon(3007, pl::ProgramModule(), 16)->Width(), 16);
    EXPECT_NE(pl::TDib::LoadIcon(3005, pl::ProgramModule()), nullptr);
    EXPECT_EQ(pl::TDib::LoadIcon(1, pl::ProgramModule()), nullptr);

    // An odd background colour, so that a pixel the icon leaves alone can be recognised.
    pl::PixelImage image(40, 40, pl::TColor(9, 9, 9));
    pl::HeadlessDC dc(image);
    pl::DrawDib(dc, 4, 4, *icon);
    EXPECT_EQ(image.At(4, 4), pl::TColor(9, 9, 9));
    // The icon is drawn at 4,4, so its pixel 16,16 lands on 20,20.
    EXPECT_EQ(image.At(20, 20), icon->Pixel(16, 16));
}
