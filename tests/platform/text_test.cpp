// Text: Shift-JIS (code page 932) conversion, the monospaced cells of the default font, brightness
// on text, the glyph cache and formatted text.
#include "../harness/trace_query.h"
#include "platform/sdl/sdl_internal.h"
#include "platform_fixture.h"

namespace {
struct Ink {
    int minX = 9999, minY = 9999, maxX = -1, maxY = -1, brightest = 0, count = 0;
};

Ink InkIn(int x0, int y0, int x1, int y1)
{
    Ink ink;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            unsigned int p = TestDrivePixel(x, y);
            int v = (int)((p >> 16) & 255);
            if (p == 0) continue;
            ink.count++;
            if (v > ink.brightest) ink.brightest = v;
            if (x < ink.minX) ink.minX = x;
            if (y < ink.minY) ink.minY = y;
            if (x > ink.maxX) ink.maxX = x;
            if (y > ink.maxY) ink.maxY = y;
        }
    }
    return ink;
}

std::string Sjis(const char* utf8)
{
    char out[512];
    EXPECT_GE(Utf8ToSjis(utf8, out, sizeof out), 0) << utf8;
    return out;
}
}  // namespace

TEST(TextConversion, Cp932ToUtf8)
{
    struct Case {
        const char* sjis;
        const char* utf8;
    } cases[] = {
        {"C:\\02dat", "C:\\02dat"},            // 0x5C stays a backslash, not a yen sign
        {"\x81\x5F", "\xEF\xBC\xBC"},          // full-width reverse solidus
        {"\x81\x60", "\xEF\xBD\x9E"},          // wave dash as code page 932 has it (U+FF5E)
        {"\x87\x40", "\xE2\x91\xA0"},          // circled one: an NEC special that plain Shift-JIS rejects
        {"\xFA\x40", "\xE2\x85\xB0"},          // small roman numeral one (IBM extension)
        {"\x83\x6C\x83\x8A\x83\x54\x82\xCC\x97\xB7\x98\x48", "ネリサの旅路"},
        {"\xB1\xDD", "\xEF\xBD\xB1\xEF\xBE\x9D"},  // half-width katakana
        {"A\x82", "A\xEF\xBF\xBD"},           // a lead byte cut off at the end
        {"\x85\x40z", "\xEF\xBF\xBDz"},        // an unassigned code
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[256];
        SjisToUtf8(c.sjis, out, sizeof out);
        EXPECT_STREQ(out, c.utf8) << c.utf8;
    }
    char small[4];
    SjisToUtf8("\x82\xA0\x82\xA2", small, sizeof small);  // room for one character only
    EXPECT_STREQ(small, "あ");
}

TEST(TextConversion, WidthsAreHalfAndFull)
{
    EXPECT_EQ(MeasureSjisText("AB", 20), 20);
    EXPECT_EQ(MeasureSjisText(Sjis("ＡＢ").c_str(), 20), 40);
    EXPECT_EQ(MeasureSjisText(Sjis("第1話 はじまり").c_str(), 20), 20 + 10 + 20 + 10 + 80);
    EXPECT_EQ(MeasureSjisText(Sjis("ｱｲｳ").c_str(), 20), 30);
    EXPECT_EQ(MeasureSjisText("", 20), 0);
}

TEST_F(PlatformTest, CharactersStayInTheirCells)
{
    // Each string repeats one character: the second copy is the first moved by exactly one cell.
    struct Case {
        const char* utf8;
        int cell;
    } cases[] = {{"ああ", 20}, {"■■", 20}, {"漢漢", 20}, {"ＷＷ", 20}, {"WW", 10}, {"gg", 10}, {"ｱｱ", 10}, {"__", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        ClearDrawTarget();
        std::string text = Sjis(c.utf8);
        ASSERT_EQ(DrawTextAt(100, 200, text.c_str(), GetColorValue(255, 255, 255), 0), 0);
        Ink all = InkIn(80, 180, 200, 240);
        ASSERT_GT(all.count, 0);
        EXPECT_GE(all.minX, 100);
        EXPECT_LT(all.maxX, 100 + 2 * c.cell);
        EXPECT_GE(all.minY, 200);
        EXPECT_LT(all.maxY, 220);
        for (int y = 200; y < 220; y++) {
            for (int x = 0; x < c.cell; x++) {
                ASSERT_EQ(TestDrivePixel(100 + x, y), TestDrivePixel(100 + c.cell + x, y)) << x << "," << y;
            }
        }
    }
    // The full block fills most of its cell: the cell really is 20 pixels.
    ClearDrawTarget();
    DrawTextAt(300, 300, Sjis("■").c_str(), GetColorValue(255, 255, 255), 0);
    Ink block = InkIn(290, 290, 330, 330);
    EXPECT_GE(block.maxX - block.minX, 14);
    EXPECT_GE(block.maxY - block.minY, 14);
}

TEST_F(PlatformTest, TextTakesColourBrightnessAndBlend)
{
    std::string text = Sjis("■");
    ClearDrawTarget();
    DrawTextAt(0, 0, text.c_str(), GetColorValue(255, 255, 255), 0);
    Ink white = InkIn(0, 0, 20, 20);
    EXPECT_EQ(white.brightest, 255);

    ClearDrawTarget();
    SetDrawBrightness(100, 100, 100);
    DrawTextAt(0, 0, text.c_str(), GetColorValue(255, 255, 255), 0);
    SetDrawBrightness(255, 255, 255);
    Ink dim = InkIn(0, 0, 20, 20);
    EXPECT_EQ(dim.brightest, 100);

    ClearDrawTarget();
    DrawTextAt(0, 0, text.c_str(), GetColorValue(150, 150, 255), 0);
    EXPECT_EQ(TestDrivePixel(white.minX + 5, white.minY + 5), 0x9696FFu);

    ClearDrawTarget();
    SetBlendMode(BlendAlpha, 128);
    DrawTextAt(0, 0, text.c_str(), GetColorValue(255, 255, 255), 0);
    SetBlendMode(BlendNone, 0);
    EXPECT_EQ(InkIn(0, 0, 20, 20).brightest, 128);

    // A shadowed text: the black copy one pixel down-right under the coloured one.
    ClearDrawTarget();
    DrawRectangle(0, 0, 100, 100, GetColorValue(90, 90, 90), 1);
    DrawTextAt(11, 11, text.c_str(), GetColorValue(0, 0, 0), 0);
    DrawTextAt(10, 10, text.c_str(), GetColorValue(255, 255, 255), 0);
    int middleY = (white.minY + white.maxY) / 2;
    EXPECT_LT(TestDrivePixel(white.maxX + 11, middleY + 11) & 255, 90u);  // the shadow shows right of the text
    EXPECT_EQ(TestDrivePixel(white.minX + 12, white.minY + 12), 0xFFFFFFu);

    // An edge colour outlines the text.
    ClearDrawTarget();
    DrawTextAt(10, 10, text.c_str(), GetColorValue(255, 255, 255), GetColorValue(255, 0, 0));
    unsigned int edge = TestDrivePixel(white.maxX + 11, middleY + 10);
    EXPECT_GT(edge >> 16, 0u);
    EXPECT_EQ(edge & 0xFFFF, 0u);
}

TEST_F(PlatformTest, GlyphsAreRenderedOnce)
{
    std::string line = Sjis("ネリサの旅路、ネリサの旅路。");
    for (int i = 0; i < 200; i++) DrawTextAt(i, i * 2, line.c_str(), GetColorValue(255, 255, 255), 0);
    TestDrivePixel(0, 0);                 // a look at the screen has the kept texts drawn
    EXPECT_EQ(TextGlyphCacheCount(), 8);  // ネ リ サ の 旅 路 、 。
    SetDefaultFontSize(30);                // another size renders again
    DrawTextAt(0, 0, line.c_str(), GetColorValue(255, 255, 255), 0);
    TestDrivePixel(0, 0);
    EXPECT_EQ(TextGlyphCacheCount(), 8);
    EXPECT_EQ(MeasureSjisText(line.c_str(), 30), 14 * 30);
}

TEST_F(PlatformTest, FormattedTextAndOddInput)
{
    TraceEnable(1);
    DrawFormattedTextAt(10, 20, GetColorValue(255, 255, 255), Sjis("残り%d日 %s").c_str(), 7, "OK");
    const TraceEntry* e = TraceFindText("残り7日 OK", ANY_FRAME);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->args[0], 10);
    EXPECT_EQ(e->args[1], 20);
    EXPECT_EQ(e->args[2], (int)GetColorValue(255, 255, 255));

    // A long result is cut to 1,024 bytes; texts off the screen and damaged bytes draw safely.
    std::string wide(3000, 'x');
    EXPECT_EQ(DrawFormattedTextAt(0, 0, 0xFFFFFF, "%s%s", wide.c_str(), wide.c_str()), 0);
    EXPECT_EQ(DrawTextAt(-5000, -5000, "abc", 0xFFFFFF, 0), 0);
    EXPECT_EQ(DrawTextAt(790, 590, Sjis("あいう").c_str(), 0xFFFFFF, 0), 0);
    EXPECT_EQ(DrawTextAt(0, 0, "\x82", 0xFFFFFF, 0), 0);
    EXPECT_EQ(DrawTextAt(0, 0, "\xFF\xFE\xFD\x80\xA0\x1B\x01", 0xFFFFFF, 0), 0);
    EXPECT_EQ(DrawTextAt(0, 0, nullptr, 0xFFFFFF, 0), -1);
}
