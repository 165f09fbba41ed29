// The pictures the build writes into 02dat: every file the game loads is there, is an 8-bit
// PNG, and has the size its screen's layout is made for (opaque full pictures, transparent
// overlays).
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct Picture {
    std::string name;
    int width, height;
    bool alpha;
};

std::string Name(const char* fmt, int a, int b = 0)
{
    char buf[64];
    snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

std::vector<Picture> ExpectedPictures()
{
    std::vector<Picture> list = {
        { "warning.png", 600, 240, true },       { "logo02.png", 260, 160, true },
        { "eff01.png", 16, 16, true },           { "cg_title.png", 800, 600, false },
        { "vlk002titlemoji.png", 370, 150, true }, { "vlk002_3dbg_st01.png", 800, 600, false },
        { "moji_cmnd_10.png", 197, 45, true },   { "moji_cmnd_10_fl.png", 197, 45, true },
        { "moji_cmnd_14.png", 800, 600, true },  { "panel1.png", 72, 72, true },
        { "panel2.png", 72, 72, true },          { "waku_exp.png", 335, 51, true },
        { "parts_command_bar.png", 323, 41, true }, { "parts_command_x.png", 18, 17, true },
        { "parts_command_x_fl.png", 18, 17, true }, { "btn_back.png", 200, 50, true },
    };
    // CG n has variants 0 up to the highest that the reader or the gallery shows; no CG 2
    const int variants[13] = { 0, 12, 0, 3, 3, 12, 4, 15, 4, 15, 1, 1, 6 };
    for (int cg = 1; cg <= 12; ++cg) {
        if (variants[cg] == 0) continue;
        for (int v = 0; v < variants[cg]; ++v) list.push_back({ Name("vlk002_cg%02dsbn%02d.png", cg, v), 800, 600, false });
        list.push_back({ Name("vlk002_thum1_cg%02d.png", cg), 160, 120, false });   // a gallery cell
        list.push_back({ Name("vlk002_thum2_cg%02d.png", cg), 360, 270, false });   // the preview box
    }
    const int characters[5][2] = { { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 } };
    for (auto& c : characters) list.push_back({ Name("vlk002_ch%02d_sbn%d.png", c[0], c[1]), 600, 600, true });
    // placed at (-70, 20), they must reach the right and bottom edges of the screen
    for (int i = 0; i < 4; ++i) list.push_back({ Name("vlk002_3dbg_st02_sbn%d.png", i), 870, 580, false });
    for (int k = 1; k <= 9; ++k) list.push_back({ Name("moji_cmnd_%02d.png", k), 54, 54, true });
    for (int k = 11; k <= 13; ++k) list.push_back({ Name("moji_cmnd_%02d.png", k), 32, 18, true });
    for (int d = 0; d <= 9; ++d) list.push_back({ Name("suuji_cmnd_%d.png", d), 40, 40, true });
    for (int b = 1; b <= 6; ++b) list.push_back({ Name("btn001_%02d.png", b), 80, 10, true });
    // each title item is as wide as its hover underline
    const int itemWidths[7] = { 126, 161, 143, 107, 106, 105, 126 };
    for (int i = 0; i < 7; ++i) list.push_back({ Name("vlk002btn003_%02d.png", i + 1), itemWidths[i], 28, true });
    return list;
}

uint32_t BigEndian(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

TEST(Pictures, EveryPictureIsThereWithTheSizeOfItsPlace)
{
    const std::string folder = std::string(NERISA_RUN_DIR) + "/02dat/";
    FILE* probe = fopen((folder + "eff01.png").c_str(), "rb");
    if (!probe) GTEST_SKIP() << "no pictures in " << folder << " (data build off)";
    fclose(probe);

    std::vector<Picture> list = ExpectedPictures();
    EXPECT_EQ(list.size(), 158u);
    static const uint8_t SIGNATURE[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    for (const Picture& pic : list) {
        SCOPED_TRACE(pic.name);
        FILE* f = fopen((folder + pic.name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << "missing";
        uint8_t head[33] = {};
        size_t got = fread(head, 1, sizeof head, f);
        fclose(f);
        ASSERT_EQ(got, sizeof head);
        ASSERT_EQ(memcmp(head, SIGNATURE, 8), 0) << "not a PNG";
        ASSERT_EQ(memcmp(head + 12, "IHDR", 4), 0);
        EXPECT_EQ(BigEndian(head + 16), uint32_t(pic.width));
        EXPECT_EQ(BigEndian(head + 20), uint32_t(pic.height));
        EXPECT_EQ(head[24], 8) << "bit depth";
        EXPECT_EQ(head[25], pic.alpha ? 6 : 2) << "colour type";
    }
}

}  // namespace
