// The picture type on a shown page: both placements, a missing picture, the base opacity, script
// writes, and the picture opened in the image cache.
#include "hmi/wid/hmi_wid/wid_img.h"
#include "hmi/wid/hmi_wid/wid_qrcode.h"
#include "wid_misc_env.h"

namespace {

using misctest::decoded;
using misctest::gradient_pic;

constexpr uint16_t WHITE = 0xFFFF;

// The tests draw a whole frame and compare it with the decoded picture, so they check the pixels
// that reach the screen and not just the styles that were set.
class ImgType : public misctest::MiscEnv {};

// The picture is 100 x 50 and the widget 60 x 60, so the picture is cut on the right, and the
// widget's last ten rows have nothing to show.
TEST_F(ImgType, ModeZeroShowsThePictureFromTheWidgetsCorner)
{
    pkgw::img_rec r;
    r.x = 20;
    r.y = 10;
    r.w = r.h = 60;
    r.pic = 0;
    const pkgw::res pic = gradient_pic(0, 100, 50);
    build_with({pkgw::img_record(r)}, {pic});
    const std::vector<uint16_t> want = decoded(pic);
    ASSERT_FALSE(want.empty());
    const auto f = frame();
    int wrong = 0;
    for (lv_coord_t y = 0; y < H; y++)
        for (lv_coord_t x = 0; x < W; x++) {
            // Screen point (25, 12) becomes (5, 2) inside the widget, which is entry 2 * 100 + 5 =
            // 205 of the picture.
            const lv_coord_t lx = (lv_coord_t)(x - 20), ly = (lv_coord_t)(y - 10);
            const bool in = lx >= 0 && lx < 60 && ly >= 0 && ly < 50;
            wrong += at(f, x, y) != (in ? want[(size_t)ly * 100 + lx] : WHITE);
        }
    EXPECT_EQ(wrong, 0) << "the picture's 60 x 50 corner, the rest of the widget transparent";
}

// The picture lies with its corner at the page's corner, and the widget only uncovers a part of
// it. The pixel at (100, 40) is therefore entry 40 * W + 100 of the picture, where mode 0 would
// show entry 0.
TEST_F(ImgType, ModeOneIsAWindowOntoThePagePlacedPicture)
{
    pkgw::img_rec r;
    r.x = 100;
    r.y = 40;
    r.w = 40;
    r.h = 30;
    r.mode = 1;
    r.pic = 0;
    const pkgw::res pic = gradient_pic(0, W, H);
    build_with({pkgw::img_record(r)}, {pic});
    const std::vector<uint16_t> want = decoded(pic);
    const auto f = frame();
    int wrong = 0;
    for (lv_coord_t y = 0; y < H; y++)
        for (lv_coord_t x = 0; x < W; x++) {
            const bool in = x >= 100 && x < 140 && y >= 40 && y < 70;
            wrong += at(f, x, y) != (in ? want[(size_t)y * W + x] : WHITE);
        }
    EXPECT_EQ(wrong, 0);
    // The interpreter answers 2 to a write of a read-only variable, and not 0.
    EXPECT_EQ(run_line("i0.mode = 0;"), 2) << "read-only";
}

// Only picture 0 is in the package, so id 7 finds nothing. The build still succeeds, and the page
// shows through everywhere.
TEST_F(ImgType, APictureIdWithoutAPictureLeavesTheWidgetTransparent)
{
    pkgw::img_rec r;
    r.pic = 7;
    build_with({pkgw::img_record(r)}, {gradient_pic(0, 20, 20)});
    const auto f = frame();
    for (lv_coord_t y = 0; y < H; y++)
        for (lv_coord_t x = 0; x < W; x++)
            ASSERT_EQ(at(f, x, y), WHITE) << x << "," << y;
}

// The base opacity is the picture's; the object itself stays opaque, and a later base "opa" write
// changes the object's opacity while the picture keeps its own.
TEST_F(ImgType, TheBaseOpacityIsThePicturesAtTheBuild)
{
    pkgw::img_rec r;
    r.w = r.h = 20;
    r.opa = 128;
    const pkgw::res pic = misctest::solid_pic(0, 20, 20, 0x000000);
    build_with({pkgw::img_record(r)}, {pic});
    lv_obj_t *o = obj(1);
    EXPECT_EQ(lv_obj_get_style_opa(o, LV_PART_MAIN), LV_OPA_COVER);
    EXPECT_EQ(lv_obj_get_style_bg_img_opa(o, LV_PART_MAIN), 128);
    // Black at 128 of 255 over white leaves about half of each channel: red goes from 31 to 15 and
    // green from 63 to 31.
    const lv_color_t half = lv_color_mix(lv_color_t{.full = decoded(pic)[0]}, lv_color_white(), 128);
    // Channels are compared one by one with a tolerance of 1, because the drawing may round
    // differently from the mix. Comparing the packed 16-bit values would turn one step of red into
    // a difference of 2048.
    auto near = [](uint16_t got, lv_color_t want) {
        const lv_color_t g{.full = got};
        return std::abs(g.ch.red - want.ch.red) <= 1 && std::abs(g.ch.green - want.ch.green) <= 1 &&
               std::abs(g.ch.blue - want.ch.blue) <= 1;
    };
    EXPECT_TRUE(near(at(frame(), 10, 10), half)) << std::hex << at(frame(), 10, 10);
    ASSERT_EQ(run_line("i0.opa = 100;"), 0);
    EXPECT_EQ(lv_obj_get_style_opa(o, LV_PART_MAIN), 100);
    EXPECT_EQ(lv_obj_get_style_bg_img_opa(o, LV_PART_MAIN), 128);
}

TEST_F(ImgType, APicWriteShowsTheNewPictureAtOnce)
{
    pkgw::img_rec r;
    r.w = r.h = 20;
    const pkgw::res a = misctest::solid_pic(0, 20, 20, 0xFF0000), b = misctest::solid_pic(1, 20, 20, 0x0000FF);
    build_with({pkgw::img_record(r)}, {a, b});
    // Drawing the first picture before the write shows that the change to the second one comes
    // from the script, without a new build of the page.
    EXPECT_EQ(at(frame(), 5, 5), decoded(a)[0]);
    ASSERT_EQ(run_line("i0.pic = 1;"), 0);
    EXPECT_EQ(value_of("i0.pic"), 1);
    EXPECT_EQ(at(frame(), 5, 5), decoded(b)[0]);
}

TEST_F(ImgType, ClickAndPressCodeRun)
{
    pkgw::img_rec r;
    r.x = 40;
    r.y = 20;
    r.w = r.h = 40;
    r.press_code = "v0.val = v0.val + 1;";
    r.click_code = "v0.val = v0.val + 10;";
    pkgw::value_rec v;
    v.id = 2;
    build_with({pkgw::img_record(r), pkgw::value_record(v)}, {});
    // The click presses and releases at the widget's centre, so 1 from the press and 10 from the
    // click make 11. A piece of code run twice or left out would give another sum.
    click(60, 40);
    EXPECT_EQ(value_of("v0.val"), 11);
    click(10, 10);
    EXPECT_EQ(value_of("v0.val"), 11) << "beside the widget";
}

} // namespace

namespace {

// Blocks the image cache holds after the type's pic_cache of the record (the cache emptied first).
uint32_t cached_blocks(void (*pic_cache)(void *, u8), void *rec, u8 flag)
{
    // A null source empties the whole cache. Without this, a picture opened earlier would be found
    // again, nothing would be allocated, and the count would wrongly be 0.
    lv_img_cache_invalidate_src(nullptr);
    const uint32_t before = qel_mem_get_block_count();
    pic_cache(rec, flag);
    const uint32_t after = qel_mem_get_block_count();
    // Emptied again after counting, so that no opened picture is left behind for the code that
    // follows.
    lv_img_cache_invalidate_src(nullptr);
    return after - before;
}

// The picture is opened before a page-switch effect (flag 0) whatever the mode; at the load (flag 1) only
// for a widget with an entrance effect. The QR code opens its logo only when it is shown.
TEST_F(ImgType, PicCacheOpensThePictureWhateverTheMode)
{
    // All four widgets use picture 0, so the counts are independent only because each call starts
    // from an empty cache. The two pictures differ in both mode and load_type, and the two QR
    // codes differ in show.
    pkgw::img_rec a{.name = "i0", .id = 1, .mode = 1, .pic = 0};
    pkgw::img_rec b{.name = "i1", .id = 2, .load_type = 1, .mode = 0, .pic = 0};
    pkgw::qrcode_rec q{.name = "q0", .id = 3, .str = "x", .show = 1, .pic = 0};
    pkgw::qrcode_rec hidden{.name = "q1", .id = 4, .str = "x", .show = 0, .pic = 0};
    build_with({pkgw::img_record(a), pkgw::img_record(b), pkgw::qrcode_record(q), pkgw::qrcode_record(hidden)},
               {gradient_pic(0, 40, 40)});
    // An object's user data is its record, which is what the pic_cache functions take.
    void *ra = lv_obj_get_user_data(obj(1)), *rb = lv_obj_get_user_data(obj(2));
    void *rq = lv_obj_get_user_data(obj(3)), *rh = lv_obj_get_user_data(obj(4));
    EXPECT_GT(cached_blocks(wid_img_pic_cache, ra, 0), 0u) << "mode 1";
    EXPECT_EQ(cached_blocks(wid_img_pic_cache, ra, 1), 0u) << "no entrance effect";
    EXPECT_GT(cached_blocks(wid_img_pic_cache, rb, 1), 0u) << "with an entrance effect";
    EXPECT_GT(cached_blocks(wid_qrcode_pic_cache, rq, 0), 0u);
    EXPECT_EQ(cached_blocks(wid_qrcode_pic_cache, rh, 0), 0u) << "logo hidden";
}

} // namespace
