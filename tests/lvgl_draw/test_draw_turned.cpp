// Drawing straight into a panel turned by 90 or 270 degrees (the draw-rotated flag on): the geometry of
// areas, points, arc angles and glyph buffers, the flag around sloped lines, and turned frames equal to the
// unturned ones turned afterwards, through objects and through the practice scenes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lvgl.h"
#include "src/draw/lvgl_port_draw.h"
#include "src/draw/sw/lv_draw_sw.h"

namespace {

lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

// A logical frame of w x h pixels turned as the panel shows it (turn 1 or 3; 0 leaves it).
std::vector<uint16_t> turn_frame(const std::vector<uint16_t> &logical, int w, int h, int turn)
{
    if (turn == 0)
        return logical;
    std::vector<uint16_t> panel(logical.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int px = turn == 1 ? y : h - 1 - y;
            int py = turn == 1 ? w - 1 - x : x;
            panel[(size_t)py * h + px] = logical[(size_t)y * w + x];
        }
    return panel;
}

uint32_t g_ms;
class Turned;
Turned *s_open; // the fixture whose display is open

// A registered full-refresh display whose panel is the logical w x h turned by turn (0: unturned, flag 0).
class Turned : public ::testing::Test {
  protected:
    void TearDown() override
    {
        lv_deinit();
        lv_tick_set_source(nullptr);
    }
    void open(int w, int h, int turn, int32_t flag = 1)
    {
        s_open = this;
        g_ms = 1000;
        lv_tick_set_source([]() { return g_ms; });
        lv_init();
        lw = w;
        lh = h;
        buf.assign((size_t)w * h, lv_color_black());
        frame.assign((size_t)w * h, 0);
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        bool swapped = turn == 1 || turn == 3;
        drv.hor_res = (lv_coord_t)(swapped ? h : w);
        drv.ver_res = (lv_coord_t)(swapped ? w : h);
        drv.rotated = (uint32_t)turn;
        drv.draw_buf = &draw_buf;
        drv.full_refresh = 1;
        rotated_flag = flag;
        drv.user_data = &rotated_flag;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px) {
            Turned *self = s_open;
            int pw = d->hor_res;
            for (int y = a->y1; y <= a->y2; y++)
                for (int x = a->x1; x <= a->x2; x++)
                    self->frame[(size_t)y * pw + x] = (px++)->full;
            lv_disp_flush_ready(d);
        };
        disp = lv_disp_drv_register(&drv);
        ASSERT_NE(disp, nullptr);
        lv_obj_t *scr = lv_scr_act();
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr, lv_color_white(), 0);
    }
    // Draw calls outside a refresh: the display is the one being refreshed, its buffer the panel.
    void draw_direct()
    {
        lv_area_set(&draw_buf.area, 0, 0, (lv_coord_t)(drv.hor_res - 1), (lv_coord_t)(drv.ver_res - 1));
        _lv_refr_set_disp_refreshing(disp);
    }
    std::vector<uint16_t> refresh()
    {
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(disp);
        return frame;
    }

    int32_t rotated_flag = 0;
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    lv_disp_t *disp = nullptr;
    int lw = 0, lh = 0;
    std::vector<lv_color_t> buf;
    std::vector<uint16_t> frame;
};

TEST_F(Turned, AreasAndPointsMapOntoA480x800Panel)
{
    struct Case {
        int turn, rot;
        lv_area_t area_out;
        lv_point_t point_out;
    } cases[] = {
        {1, 1, A(0, 700, 49, 799), {20, 789}},
        {3, 3, A(430, 0, 479, 99), {459, 10}},
        {1, 0, A(0, 0, 99, 49), {10, 20}},
        {3, 4, A(0, 0, 99, 49), {10, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " rotation " << c.rot);
        open(800, 480, c.turn);
        ASSERT_EQ(drv.hor_res, 480);
        lv_area_t a = A(0, 0, 99, 49);
        lv_area_rotate_disp(&a, c.rot);
        EXPECT_TRUE(_lv_area_is_equal(&a, &c.area_out)) << a.x1 << "," << a.y1 << "," << a.x2 << "," << a.y2;
        lv_point_t p = {10, 20};
        lv_point_rotate_disp(&p, c.rot);
        EXPECT_EQ(p.x, c.point_out.x);
        EXPECT_EQ(p.y, c.point_out.y);
        lv_deinit();
    }
}

TEST_F(Turned, EffectiveRotationNeedsTheFlag)
{
    struct Case {
        int rot;
        int32_t flag;
        bool user_data;
        int rotation, turn;
    } cases[] = {
        {1, 1, true, 1, 1}, {3, 1, true, 3, 3}, {2, 1, true, 2, 0}, {1, 0, true, 0, 0}, {1, 1, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << c.rot << " flag " << c.flag);
        open(80, 48, c.rot, c.flag);
        if (!c.user_data)
            drv.user_data = nullptr;
        EXPECT_EQ(lvgl_port_draw_rotation(), c.rotation);
        EXPECT_EQ(lvgl_port_draw_turn(), c.turn);
        lv_deinit();
    }
    EXPECT_EQ(lvgl_port_draw_rotation(), 0); // no display at all
}

TEST(TurnedArc, AnglesShiftByAQuarterTurn)
{
    struct Case {
        int32_t in;
        int turn;
        int32_t out;
    } cases[] = {
        {30, 1, 300},  {120, 1, 30}, {30, 3, 120}, {120, 3, 210}, {90, 1, 0},
        {270, 3, 360}, {300, 3, 30}, {45, 0, 45},  {45, 2, 45},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lvgl_port_draw_arc_angle_turn(c.in, c.turn), c.out) << c.in << " turn " << c.turn;
}

TEST(TurnedGlyph, ThreeByTwoGlyphStoresItsRowsInPanelOrder)
{
    struct Case {
        int turn;
        uint32_t row0[3], row1[3];
    } cases[] = {{1, {4, 2, 0}, {5, 3, 1}}, {3, {1, 3, 5}, {0, 2, 4}}, {0, {0, 1, 2}, {3, 4, 5}}};
    for (const auto &c : cases) {
        for (int col = 0; col < 3; col++) {
            EXPECT_EQ(_lv_draw_sw_letter_index(0, col, 2, 3, c.turn), c.row0[col]) << c.turn << " col " << col;
            EXPECT_EQ(_lv_draw_sw_letter_index(1, col, 2, 3, c.turn), c.row1[col]) << c.turn << " col " << col;
        }
    }
}

TEST_F(Turned, SlopedLineLeavesTheFlagOnWhetherOrNotItDraws)
{
    open(120, 80, 1);
    draw_direct();
    lv_draw_line_dsc_t d;
    lv_draw_line_dsc_init(&d);
    d.width = 3;
    d.color = lv_color_make(255, 0, 0);
    lv_point_t p1 = {0, 0}, p2 = {60, 60};
    // The clip meets the line's box but not the line itself: nothing is drawn.
    lv_area_t clip = A(50, 0, 59, 9);
    lv_draw_line(&p1, &p2, &clip, &d);
    EXPECT_EQ(rotated_flag, 1);
    for (const auto &px : buf)
        ASSERT_EQ(px.full, lv_color_black().full);
    lv_area_t all = A(0, 0, 119, 79);
    lv_draw_line(&p1, &p2, &all, &d);
    EXPECT_EQ(rotated_flag, 1);
    // The line's middle (30, 30) shows at panel (30, 89).
    EXPECT_EQ(buf[(size_t)89 * 80 + 30].full, d.color.full);
    _lv_refr_set_disp_refreshing(nullptr);
}

// A rounded parent that clips its text: the corners stay the parent's, turned or not.
void rounded_parent_with_text()
{
    lv_obj_t *parent = lv_obj_create(lv_scr_act());
    lv_obj_remove_style_all(parent);
    lv_obj_set_pos(parent, 6, 4);
    lv_obj_set_size(parent, 100, 64);
    lv_obj_set_style_radius(parent, 24, 0);
    lv_obj_set_style_clip_corner(parent, true, 0);
    lv_obj_set_style_bg_opa(parent, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(parent, lv_color_hex(0x3949ab), 0);
    lv_obj_t *label = lv_label_create(parent);
    lv_obj_set_pos(label, -4, -4);
    lv_obj_set_width(label, 110);
    lv_label_set_long_mode(label, LV_LABEL_LONG_WRAP);
    lv_obj_set_style_text_color(label, lv_color_hex(0xffeb3b), 0);
    lv_label_set_text(label, "MMMMMMMMMMMMMMMM WWWWWWWWWWWWWWW MMMMMMMMMMMMMMMM WWWWWWWWWWWWWWW");
}

TEST_F(Turned, RoundedParentClipsTextTheSameTurnedAndUnturned)
{
    open(120, 80, 0, 0);
    rounded_parent_with_text();
    std::vector<uint16_t> logical = refresh();
    // The corner is outside the rounding: the screen's white, not the text's yellow.
    EXPECT_EQ(logical[(size_t)5 * 120 + 7], lv_color_white().full);
    lv_deinit();
    for (int turn : {1, 3}) {
        SCOPED_TRACE(turn);
        open(120, 80, turn);
        rounded_parent_with_text();
        EXPECT_EQ(refresh(), turn_frame(logical, 120, 80, turn));
        lv_deinit();
    }
}

// The practice scenes beside the project, drawn by a program of their own.
#if defined(HMISIM_LVGL_REF_SCENES) && defined(HMISIM_LVGL_REF_SCENES_TURNED)
constexpr int kSceneW = 800, kSceneH = 480;

std::vector<uint16_t> read_frame(const std::filesystem::path &p)
{
    std::vector<uint16_t> f((size_t)kSceneW * kSceneH);
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char *>(f.data()), (std::streamsize)(f.size() * 2));
    EXPECT_TRUE(in.good()) << p;
    return f;
}

// Within 2 levels of red and blue and 4 of green, as compare.py counts a pixel near.
bool near_px(uint16_t a, uint16_t b)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a >> 11, b >> 11) <= 2 && d((a >> 5) & 63, (b >> 5) & 63) <= 4 && d(a & 31, b & 31) <= 2;
}

// Run a scenes program into dir once; turn sets the display's turn.
void run_scenes(const char *program, const std::filesystem::path &dir, int turn)
{
    std::filesystem::create_directories(dir);
    std::string cmd =
        "HMISIM_SCENES_TURN=" + std::to_string(turn) + " '" + program + "' '" + dir.string() + "' 1 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(PracticeScenes, TurnedFramesEqualTheUnturnedFramesTurned)
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hmisim_turned_" + std::to_string(::getpid()));
    run_scenes(HMISIM_LVGL_REF_SCENES, root / "0", 0);
    run_scenes(HMISIM_LVGL_REF_SCENES_TURNED, root / "1", 1);
    run_scenes(HMISIM_LVGL_REF_SCENES_TURNED, root / "3", 3);
    // Horizontal gradients are not turned; every other scene is.
    for (const char *scene : {"solid", "rounded", "shadow", "text", "images", "lines_arcs"}) {
        SCOPED_TRACE(scene);
        std::string file = std::string(scene) + ".raw";
        std::vector<uint16_t> logical = read_frame(root / "0" / file);
        for (int turn : {1, 3}) {
            SCOPED_TRACE(turn);
            std::vector<uint16_t> want = turn_frame(logical, kSceneW, kSceneH, turn);
            std::vector<uint16_t> got = read_frame(root / std::to_string(turn) / file);
            size_t differ = 0, far = 0;
            for (size_t i = 0; i < want.size(); i++) {
                differ += want[i] != got[i];
                far += !near_px(want[i], got[i]);
            }
            // Sloped lines are worked out along the panel's axes: near, not equal.
            if (std::string(scene) == "lines_arcs")
                EXPECT_LE(far, want.size() / 100);
            else
                EXPECT_EQ(differ, 0u);
        }
    }
    std::filesystem::remove_all(root);
}

// The frames come near stock LVGL's: compare.py's near fraction of every scene at or above its bar.
TEST(PracticeScenes, FramesComeNearStockLvgl)
{
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 for compare.py";
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hmisim_practice_" + std::to_string(::getpid()));
    run_scenes(HMISIM_LVGL_REF_SCENES, dir, 0);
    std::string cmd = std::string("python3 '") + HMISIM_LVGL_REF_DIR + "/compare.py' '" + dir.string() + "'";
    FILE *out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[512];
    int scenes = 0;
    while (fgets(line, sizeof line, out) != nullptr) {
        char name[64];
        double equal = 0, near = 0, bar = 0;
        if (std::sscanf(line, "%63[^:]: equal %lf near %lf (bar %lf)", name, &equal, &near, &bar) != 4)
            continue;
        scenes++;
        EXPECT_GE(near, bar) << line;
    }
    pclose(out);
    EXPECT_EQ(scenes, 7);
    std::filesystem::remove_all(dir);
}
#endif

} // namespace
