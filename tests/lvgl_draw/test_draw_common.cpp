// What every drawing shares: the mask stack, clipping to the clip area, and the golden frames of the
// standard scenes.
#include <gtest/gtest.h>

#include <vector>

#include "draw_canvas.h"

namespace {

lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

TEST(MaskStack, MasksAreAddedRemovedByIdAndAppliedTogether)
{
    // The mask stack keeps pointers to these parameters, as the removals below show by returning
    // them. They must therefore outlive their place on the stack.
    lv_draw_mask_line_param_t left, top;
    lv_draw_mask_line_points_init(&left, 5, 0, 5, 10, LV_DRAW_MASK_LINE_SIDE_LEFT);  // keeps x < 5
    lv_draw_mask_line_points_init(&top, 0, 3, 10, 3, LV_DRAW_MASK_LINE_SIDE_BOTTOM); // keeps y >= 3
    EXPECT_EQ(lv_draw_mask_get_cnt(), 0);
    int16_t id1 = lv_draw_mask_add(&left, nullptr);
    // The second argument is a tag chosen by the caller, by which the mask can be removed later
    // without its id. Here the mask's own address serves as the tag.
    int16_t id2 = lv_draw_mask_add(&top, (void *)&top);
    ASSERT_NE(id1, LV_MASK_ID_INV);
    ASSERT_NE(id2, LV_MASK_ID_INV);
    EXPECT_EQ(lv_draw_mask_get_cnt(), 2);

    lv_opa_t buf[10];
    memset(buf, 255, sizeof(buf));
    // The arguments are the buffer, the line's first x, its y and its length. Row 4 lies in the
    // half that top keeps, so the left mask alone decides: columns 0 to 4 stay at 255 and the
    // others become 0.
    EXPECT_EQ(lv_draw_mask_apply(buf, 0, 4, 10), LV_DRAW_MASK_RES_CHANGED);
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(buf[x], x < 5 ? 255 : 0) << x;
    // Masks change the buffer in place, so it is filled again before each call; otherwise the cuts
    // of the previous call would carry over.
    memset(buf, 255, sizeof(buf));
    EXPECT_EQ(lv_draw_mask_apply(buf, 0, 2, 10), LV_DRAW_MASK_RES_TRANSP) << "above the top mask";
    memset(buf, 255, sizeof(buf));
    // Four pixels from x = 0 on row 5 lie wholly in the kept half of both masks.
    EXPECT_EQ(lv_draw_mask_apply(buf, 0, 5, 4), LV_DRAW_MASK_RES_FULL_COVER) << "left of the edge: untouched";

    EXPECT_EQ(lv_draw_mask_remove_custom((void *)&top), &top);
    EXPECT_EQ(lv_draw_mask_get_cnt(), 1);
    memset(buf, 255, sizeof(buf));
    // Row 0 was cut away entirely while top was present. A result of changed instead of
    // transparent shows that top has really gone.
    EXPECT_EQ(lv_draw_mask_apply(buf, 0, 0, 10), LV_DRAW_MASK_RES_CHANGED) << "only the left mask is left";
    EXPECT_EQ(lv_draw_mask_remove_id(id1), &left);
    // An id that has already been removed gives null and does no harm to the empty stack.
    EXPECT_EQ(lv_draw_mask_remove_id(id1), nullptr);
    EXPECT_EQ(lv_draw_mask_get_cnt(), 0);
    EXPECT_FALSE(lv_draw_mask_is_any(nullptr));

    // The stack holds a fixed number of masks; the next one is refused.
    std::vector<lv_draw_mask_line_param_t> many(_LV_MASK_MAX_NUM + 1, left);
    std::vector<int16_t> ids;
    for (auto &m : many)
        ids.push_back(lv_draw_mask_add(&m, nullptr));
    // There is one mask more than the stack holds, so just the last add is refused. The loop below
    // passes this invalid id to the removal as well, and the count must still come down to 0.
    EXPECT_EQ(ids.back(), LV_MASK_ID_INV);
    for (int16_t id : ids)
        lv_draw_mask_remove_id(id);
    EXPECT_EQ(lv_draw_mask_get_cnt(), 0);
}

TEST(MaskStack, RadiusMaskKeepsTheRoundedRectangleOrItsOutside)
{
    lv_area_t r = A(2, 2, 21, 21);
    for (int inv = 0; inv < 2; inv++) {
        lv_draw_mask_radius_param_t p;
        lv_draw_mask_radius_init(&p, &r, 6, inv);
        int16_t id = lv_draw_mask_add(&p, nullptr);
        lv_opa_t buf[24];
        memset(buf, 255, sizeof(buf));
        lv_draw_mask_apply(buf, 0, 12, 24);
        // Row 12 crosses the straight sides of the 20 x 20 rectangle, so the edge is sharp between
        // columns 1 and 2 and between 21 and 22. With inv set, the kept and the cut parts change
        // places.
        EXPECT_EQ(buf[1], inv ? 255 : 0);
        EXPECT_EQ(buf[2], inv ? 0 : 255);
        EXPECT_EQ(buf[21], inv ? 0 : 255);
        EXPECT_EQ(buf[22], inv ? 255 : 0);
        memset(buf, 255, sizeof(buf));
        // Row 2 is the rectangle's top row. Column 2 is cut by the radius of 6, while column 12
        // lies on the flat part between the corners.
        lv_draw_mask_apply(buf, 0, 2, 24);
        EXPECT_EQ(buf[2], inv ? 255 : 0) << "the corner";
        EXPECT_EQ(buf[12], inv ? 0 : 255) << "the top edge";
        lv_draw_mask_remove_id(id);
        // The parameter is released after its mask has left the stack, because the stack still
        // points at it until then.
        lv_draw_mask_free_param(&p);
    }
}

// Each kind of drawing, drawn with a clip area, changes only pixels inside it, and there exactly what the
// unclipped drawing shows.
struct Drawing {
    const char *name;
    // This is a plain function pointer, so the lambdas in the table below can capture nothing; the
    // clip arrives as the argument.
    void (*draw)(const lv_area_t *clip);
};

const lv_img_dsc_t *img16()
{
    static std::vector<uint8_t> data(16 * 16 * 3);
    static lv_img_dsc_t d;
    // The bytes are rewritten with the same values on each call, so the full and the clipped
    // drawings see the same picture. Products above 255 wrap in the cast, which merely varies the
    // colours. Alpha alternates between 100 and 255, so blended and plain pixels are both tested.
    for (int i = 0; i < 16 * 16; i++) {
        data[i * 3] = (uint8_t)(i * 7);
        data[i * 3 + 1] = (uint8_t)(i * 3);
        data[i * 3 + 2] = (uint8_t)(i & 1 ? 255 : 100);
    }
    d.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    d.header.w = 16;
    d.header.h = 16;
    d.data = data.data();
    d.data_size = (uint32_t)data.size();
    return &d;
}

const Drawing drawings[] = {
    {"rounded rectangle with border, outline, shadow",
     [](const lv_area_t *clip) {
         lv_draw_rect_dsc_t d;
         lv_draw_rect_dsc_init(&d);
         d.radius = 8;
         d.bg_color = lv_color_make(200, 50, 50);
         d.bg_grad_color = lv_color_make(20, 50, 250);
         d.bg_grad_dir = LV_GRAD_DIR_HOR;
         d.border_width = 3;
         d.border_color = lv_color_white();
         // The outline begins 2 pixels outside the rectangle and is 2 wide, so it reaches from x =
         // 6 to x = 44 around an area of 10 to 40. The clip areas therefore cut parts that lie
         // outside the rectangle proper.
         d.outline_width = 2;
         d.outline_pad = 2;
         d.outline_color = lv_color_make(0, 255, 0);
         d.shadow_width = 10;
         d.shadow_ofs_x = 3;
         d.shadow_color = lv_color_make(255, 255, 0);
         lv_area_t a = A(10, 8, 40, 30);
         lv_draw_rect(&a, clip, &d);
     }},
    {"label",
     [](const lv_area_t *clip) {
         lv_draw_label_dsc_t d;
         lv_draw_label_dsc_init(&d);
         d.color = lv_color_white();
         lv_area_t a = A(2, 2, 47, 37);
         lv_draw_label(&a, clip, &d, "Clip AVA\nlines " LV_SYMBOL_OK, nullptr);
     }},
    {"rotated image",
     [](const lv_area_t *clip) {
         lv_draw_img_dsc_t d;
         lv_draw_img_dsc_init(&d);
         // This is 45 degrees at 400 / 256, about 1.56 times the size, turned about the centre of
         // the 16 x 16 picture. The result reaches beyond the area given below.
         d.angle = 450;
         d.zoom = 400;
         d.pivot = {8, 8};
         lv_area_t a = A(16, 12, 31, 27);
         lv_draw_img(&a, clip, img16(), &d);
     }},
    {"sloped line",
     [](const lv_area_t *clip) {
         lv_draw_line_dsc_t d;
         lv_draw_line_dsc_init(&d);
         d.color = lv_color_white();
         d.width = 5;
         d.round_start = 1;
         d.round_end = 1;
         lv_point_t p1 = {3, 5}, p2 = {45, 33};
         lv_draw_line(&p1, &p2, clip, &d);
     }},
    {"arc",
     [](const lv_area_t *clip) {
         lv_draw_arc_dsc_t d;
         lv_draw_arc_dsc_init(&d);
         d.color = lv_color_white();
         d.width = 6;
         d.rounded = 1;
         // Running from 200 to 120 degrees, the arc crosses the zero angle and spans 280 degrees.
         lv_draw_arc(25, 20, 18, 200, 120, clip, &d);
     }},
};

TEST(Clip, EveryDrawingStaysInsideItsClipArea)
{
    // Two corners, a vertical band and a band five rows high cut the drawings on different sides.
    // Several drawings therefore start above or left of the clip and have to skip their first rows
    // or columns correctly.
    const lv_area_t clips[] = {A(0, 0, 24, 19), A(20, 15, 49, 39), A(12, 0, 30, 39), A(0, 18, 49, 22)};
    lv_draw_init();
    for (const auto &d : drawings) {
        DrawCanvas full(50, 40);
        lv_area_t all = A(0, 0, 49, 39);
        d.draw(&all);
        std::vector<lv_color_t> ref = full.px;
        // A drawing that paints nothing would match in every clipped comparison, so the unclipped
        // picture has to contain something first.
        bool any = false;
        for (auto p : ref)
            any |= p.full != 0;
        ASSERT_TRUE(any) << d.name;
        for (const auto &clip : clips) {
            // This canvas takes over as the drawing target while full still exists. Nothing is
            // drawn into full after this point, and the comparison uses the copied pixels.
            DrawCanvas cv(50, 40);
            d.draw(&clip);
            for (int y = 0; y < 40; y++)
                for (int x = 0; x < 50; x++) {
                    bool in = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
                    // The match is exact, so smoothing, gradients and shadows must not depend on
                    // where the clip begins. Outside the clip the canvas has to keep its black.
                    ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), in ? ref[(size_t)y * 50 + x].full : 0)
                        << d.name << " clipped to " << clip.x1 << "," << clip.y1 << "," << clip.x2 << "," << clip.y2
                        << " at " << x << "," << y;
                }
        }
    }
}

// The frames of the standard scenes, recorded from this renderer: a later change to the renderer that
// must not change its pixels is checked against them.
TEST(Golden, StandardScenesRenderTheRecordedFrames)
{
    struct Case {
        const char *name;
        uint64_t hash;
    } expected[] = {
        {"solid_rects", 0x9b470a84554cf183ULL},   {"buttons", 0xda87e83e2b5247dbULL},
        {"text", 0x6730e6197da14fe3ULL},          {"alpha_images", 0x708aa7ff1c655853ULL},
        {"rotated_image", 0xa5acad20dd1a71e0ULL}, {"arcs", 0x456d81ffe70f3533ULL},
    };
    lv_draw_init();
    for (const auto &s : scenes::all) {
        DrawCanvas cv(scenes::W, scenes::H);
        s.draw();
        // A scene with no recorded hash fails here instead of being passed over.
        bool found = false;
        for (const auto &e : expected) {
            if (strcmp(e.name, s.name) == 0) {
                found = true;
                // A failure prints the new hash in hexadecimal, the form in which the table above
                // holds it.
                EXPECT_EQ(cv.hash(), e.hash) << s.name << " 0x" << std::hex << cv.hash();
            }
        }
        EXPECT_TRUE(found) << s.name;
    }
}

} // namespace
