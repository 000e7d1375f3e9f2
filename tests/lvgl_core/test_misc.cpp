// Areas, colours, maths, memory, lists and text encodings.
#include <gtest/gtest.h>

#include <cstring>

#include "lvgl.h"

namespace {

// Checks LVGL's helper functions directly, without a display or an input device. Inputs go
// straight into area, coordinate, colour, maths, memory, list and text calls, and the results are
// compared with values worked out by hand. The tests share no fixture, but the text tests do share
// the library's global encoding, so each test that depends on it installs the one it needs, and
// the ISO 8859-1 test puts UTF-8 back at its end.
struct AlignCase {
    lv_align_t align;
    lv_coord_t x1, y1;
};

TEST(LvArea, AlignPlacesInsideAndOutside)
{
    // Ends are inclusive, so the width is 109 - 10 + 1 = 100. Centring a 20 x 10 area gives x = 10
    // + (100 - 20) / 2 = 50 and y = 20 + (50 - 10) / 2 = 40; placed outside on the right, it
    // starts at 109 + 1 = 110.
    const lv_area_t base = {10, 20, 109, 69}; /* 100 x 50 */
    const AlignCase cases[] = {
        {LV_ALIGN_TOP_LEFT, 10, 20},       {LV_ALIGN_TOP_MID, 50, 20},        {LV_ALIGN_TOP_RIGHT, 90, 20},
        {LV_ALIGN_LEFT_MID, 10, 40},       {LV_ALIGN_CENTER, 50, 40},         {LV_ALIGN_RIGHT_MID, 90, 40},
        {LV_ALIGN_BOTTOM_LEFT, 10, 60},    {LV_ALIGN_BOTTOM_MID, 50, 60},     {LV_ALIGN_BOTTOM_RIGHT, 90, 60},
        {LV_ALIGN_OUT_TOP_MID, 50, 10},    {LV_ALIGN_OUT_BOTTOM_MID, 50, 70}, {LV_ALIGN_OUT_LEFT_MID, -10, 40},
        {LV_ALIGN_OUT_RIGHT_MID, 110, 40}, {LV_ALIGN_OUT_RIGHT_TOP, 110, 20},
    };
    for (const auto &c : cases) {
        // Made anew for each case because aligning moves the area in place.
        lv_area_t a = {0, 0, 19, 9}; /* 20 x 10 */
        lv_area_align(&base, &a, c.align, 0, 0);
        EXPECT_EQ(a.x1, c.x1) << (int)c.align;
        EXPECT_EQ(a.y1, c.y1) << (int)c.align;
        EXPECT_EQ(lv_area_get_width(&a), 20);
        EXPECT_EQ(lv_area_get_height(&a), 10);
    }
}

TEST(LvArea, IntersectJoinAndContainment)
{
    lv_area_t a = {0, 0, 9, 9}, b = {5, 5, 14, 14}, r;
    ASSERT_TRUE(_lv_area_intersect(&r, &a, &b));
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 9);
    lv_area_t far = {20, 20, 30, 30};
    EXPECT_FALSE(_lv_area_intersect(&r, &a, &far));
    // The join is the bounding box of both areas, so it runs from 0 to 14.
    _lv_area_join(&r, &a, &b);
    EXPECT_EQ(r.x2, 14);
    EXPECT_EQ(r.y1, 0);
    lv_area_t inner = {2, 2, 7, 7};
    EXPECT_TRUE(_lv_area_is_in(&inner, &a, 0));
    EXPECT_FALSE(_lv_area_is_in(&b, &a, 0));
    /* With a radius the corner pixels are outside. */
    lv_point_t corner = {0, 0}, mid = {5, 0};
    EXPECT_TRUE(_lv_area_is_point_on(&a, &corner, 0));
    EXPECT_FALSE(_lv_area_is_point_on(&a, &corner, 4));
    // The point (5, 0) is on the straight part of the top edge, between the two 4 px corners, so
    // the radius does not cut it off.
    EXPECT_TRUE(_lv_area_is_point_on(&a, &mid, 4));
    EXPECT_EQ(lv_area_get_size(&a), 100u);
}

TEST(LvCoord, SpecialValuesEncode)
{
    EXPECT_TRUE(LV_COORD_IS_PCT(LV_PCT(50)));
    EXPECT_EQ(LV_COORD_GET_PCT(LV_PCT(50)), 50);
    EXPECT_EQ(LV_COORD_GET_PCT(LV_PCT(-30)), -30);
    EXPECT_TRUE(LV_COORD_IS_SPEC(LV_SIZE_CONTENT));
    // Content size is special without being a percentage, so the two checks are not
    // interchangeable.
    EXPECT_FALSE(LV_COORD_IS_PCT(LV_SIZE_CONTENT));
    EXPECT_FALSE(LV_COORD_IS_SPEC(-32768)); /* the parking position is plain */
    EXPECT_FALSE(LV_COORD_IS_SPEC(100));
}

TEST(LvColor, Rgb565Raw)
{
    // Five bits of red, six of green and five of blue: a full channel fills exactly its own bits.
    EXPECT_EQ(lv_color_hex(0xFF0000).full, 0xF800);
    EXPECT_EQ(lv_color_hex(0x00FF00).full, 0x07E0);
    EXPECT_EQ(lv_color_hex(0x0000FF).full, 0x001F);
    EXPECT_EQ(lv_color_black().full, 0x0000);
    EXPECT_EQ(lv_color_white().full, 0xFFFF);
    // The opacity is the weight of the first colour: full cover returns white, transparent returns
    // black.
    EXPECT_EQ(lv_color_mix(lv_color_white(), lv_color_black(), LV_OPA_COVER).full, 0xFFFF);
    EXPECT_EQ(lv_color_mix(lv_color_white(), lv_color_black(), LV_OPA_TRANSP).full, 0x0000);
    EXPECT_EQ(lv_color_lighten(lv_color_black(), 255).full, 0xFFFF);
    EXPECT_EQ(lv_palette_main(LV_PALETTE_GREY).full, lv_color_hex(0x9E9E9E).full);
    static_assert(sizeof(lv_color_t) == 2);
}

TEST(LvMath, TrigoMapSqrt)
{
    const struct {
        int16_t angle;
        int16_t sin;
    } cases[] = {{0, 0}, {90, 32767}, {180, 0}, {270, -32767}, {-90, -32767}, {450, 32767}, {30, 16384}};
    for (const auto &c : cases)
        EXPECT_NEAR(lv_trigo_sin(c.angle), c.sin, 1) << c.angle;
    EXPECT_EQ(lv_trigo_cos(0), 32767);
    EXPECT_EQ(lv_map(5, 0, 10, 0, 100), 50);
    // Input outside the source range is clamped to the ends of the target range, not extrapolated.
    EXPECT_EQ(lv_map(-5, 0, 10, 0, 100), 0);
    EXPECT_EQ(lv_map(50, 0, 10, 0, 100), 100);
    lv_sqrt_res_t q;
    lv_sqrt(16, &q, 0x800);
    EXPECT_EQ(q.i, 4);
    EXPECT_EQ(q.f, 0);
    EXPECT_EQ(lv_pow(3, 4), 81);
    // The first argument acts as x, the reverse of atan2 in the C library, and the result is in
    // degrees.
    EXPECT_EQ(lv_atan2(1, 0), 0);
    EXPECT_EQ(lv_atan2(0, 1), 90);
}

TEST(LvMem, ZeroSizeIsAMarkerNeverFreed)
{
    void *z = lv_mem_alloc(0);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z, lv_mem_alloc(0));
    lv_mem_free(z); /* must not reach the pool */
    // Growing the marker has to behave like a new allocation, since there is no block behind it to
    // resize.
    void *p = lv_mem_realloc(z, 32);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, z);
    std::memset(p, 0xAB, 32);
    // Shrinking to zero gives the marker back, the same pointer as at the start.
    EXPECT_EQ(lv_mem_realloc(p, 0), z);
    EXPECT_EQ(lv_mem_test(), LV_RES_OK);
}

TEST(LvLl, HeadAndTailInsertionOrder)
{
    lv_ll_t ll;
    _lv_ll_init(&ll, sizeof(int));
    // Insertion returns uninitialised node storage, so the value is written through the pointer.
    // Three head insertions turn 1, 2, 3 into 3, 2, 1.
    for (int v : {1, 2, 3})
        *(int *)_lv_ll_ins_head(&ll) = v;
    *(int *)_lv_ll_ins_tail(&ll) = 9;
    std::vector<int> got;
    int *i;
    // The macro is a loop header, and the next statement is its body.
    _LV_LL_READ(&ll, i)
    got.push_back(*i);
    EXPECT_EQ(got, (std::vector<int>{3, 2, 1, 9}));
    _lv_ll_move_before(&ll, _lv_ll_get_tail(&ll), _lv_ll_get_head(&ll));
    EXPECT_EQ(*(int *)_lv_ll_get_head(&ll), 9);
    EXPECT_EQ(_lv_ll_get_len(&ll), 4u);
    _lv_ll_clear(&ll);
    EXPECT_TRUE(_lv_ll_is_empty(&ll));
}

TEST(LvTxt, Utf8FamilyStopsAtTheTerminator)
{
    lv_txt_enc_utf8_install();
    // The characters take 1, 2, 3 and 1 bytes, so they start at bytes 0, 1, 3 and 6. The literal
    // is split because B is a hex digit and would otherwise be read as part of the escape before
    // it.
    const char *txt = "A\xC3\xA1\xE2\x82\xAC"
                      "B"; /* A, a-acute, euro, B */
    EXPECT_EQ(_lv_txt_get_encoded_length(txt), 4u);
    EXPECT_EQ(_lv_txt_encoded_get_byte_id(txt, 2), 3u);
    EXPECT_EQ(_lv_txt_encoded_get_char_id(txt, 6), 3u);
    uint32_t i = 1;
    EXPECT_EQ(_lv_txt_encoded_next(txt, &i), 0xE1u);
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(_lv_txt_encoded_next(txt, &i), 0x20ACu);
    uint32_t j = 6;
    EXPECT_EQ(_lv_txt_encoded_prev(txt, &j), 0x20ACu);
    EXPECT_EQ(j, 3u);
    // The UTF-8 bytes are packed with the first one lowest, so C3 A1 becomes 0xA1C3; the next call
    // swaps them back.
    EXPECT_EQ(lv_txt_unicode_to_utf8(0xE1), 0xA1C3u);
    EXPECT_EQ(lv_txt_utf8_conv_wc(0xA1C3), 0xC3A1u);

    /* A sequence cut by the terminator: every step stays before it. */
    const char cut[] = {'x', (char)0xE2, (char)0x82, 0, 'Z'};
    EXPECT_EQ(_lv_txt_get_encoded_length(cut), 3u);
    uint32_t k = 1;
    _lv_txt_encoded_next(cut, &k);
    EXPECT_LE(k, 3u);
    EXPECT_EQ(_lv_txt_encoded_get_byte_id(cut, 10), 3u);
}

TEST(LvTxt, Iso88591InstallSwitchesEveryPointer)
{
    lv_txt_enc_iso8859_1_install();
    const char *txt = "A\xC3\xA1";
    EXPECT_EQ(_lv_txt_get_encoded_length(txt), 3u);
    EXPECT_EQ(_lv_txt_encoded_size(txt + 1), 1);
    uint32_t i = 1;
    EXPECT_EQ(_lv_txt_encoded_next(txt, &i), 0xC3u);
    EXPECT_EQ(_lv_txt_encoded_get_byte_id(txt, 2), 2u);
    // The euro sign does not exist in ISO 8859-1, so a space takes its place.
    EXPECT_EQ(_lv_txt_unicode_to_encoded(0x20AC), (uint32_t)' ');
    // The encoding is global and would otherwise stay switched for later tests.
    lv_txt_enc_utf8_install();
    EXPECT_EQ(_lv_txt_get_encoded_length(txt), 2u);
}

TEST(LvTxt, InsertAndCutByCharacter)
{
    char buf[32] = "a\xC3\xA1"
                   "c";
    // Positions count characters: index 2 is byte 3, behind the two-byte letter. The cut then
    // removes that letter and the X, three bytes in all.
    _lv_txt_ins(buf, 2, "XY");
    EXPECT_STREQ(buf, "a\xC3\xA1XYc");
    _lv_txt_cut(buf, 1, 2);
    EXPECT_STREQ(buf, "aYc");
}

} // namespace
