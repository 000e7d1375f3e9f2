// The picture number: its ids per value and format, the row's place and look against the pictures' own
// decoded pixels, and the keyboard's request and result.
#include <cstring>
#include <string>
#include <vector>

#include "btn_env.h"
#include "hmi/wid/hmi_wid/wid_img_num.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/lv_wid/lv_wid_pic_num.h"
#include "hmi/wid/wid_com/wid_com_util.h"

namespace {

using btntest::BtnEnv;

constexpr uint16_t WHITE = 0xFFFF;
constexpr int16_t PIC = 10; // the digit 0; digits 1..9 follow, then the point and the minus sign
constexpr int16_t BOX_X = 20, BOX_Y = 10, BOX_W = 100, BOX_H = 40;

pkgw::widget rec(const pkgw::img_num_rec &r)
{
    return pkgw::img_num_record(r);
}

// A solid picture of digit d (or the point, 10, and the minus, 11).
pkgw::res digit_pic(int d, uint16_t w = 20, uint16_t h = 16)
{
    pkgw::bytes rgb;
    for (int i = 0; i < w * h; i++) {
        rgb.push_back((uint8_t)(d * 20));
        rgb.push_back((uint8_t)(255 - d * 20));
        rgb.push_back((uint8_t)(d % 2 ? 40 : 200));
    }
    return pkgw::picture({.id = (int16_t)(PIC + d), .w = w, .h = h, .rgb = rgb});
}

std::vector<pkgw::res> digits(std::vector<int> skip = {})
{
    std::vector<pkgw::res> out;
    for (int d = 0; d < 12; d++) {
        if (std::find(skip.begin(), skip.end(), d) == skip.end()) {
            out.push_back(digit_pic(d));
        }
    }
    return out;
}

class ImgNum : public BtnEnv {
  protected:
    static pkgw::img_num_rec number(int32_t val, uint8_t il = 0, uint8_t fl = 0, uint8_t alx = 0)
    {
        return {.name = "p0",
                .id = 1,
                .x = BOX_X,
                .y = BOX_Y,
                .w = BOX_W,
                .h = BOX_H,
                .pic = (uint16_t)PIC,
                .val = val,
                .il = il,
                .fl = fl,
                .kb = 255,
                .alx = alx};
    }
    static std::vector<i16> ids(lv_obj_t *o)
    {
        const lv_wid_pic_num_t *pn = (const lv_wid_pic_num_t *)o;
        return pn->ids == nullptr ? std::vector<i16>{} : std::vector<i16>(pn->ids, pn->ids + pn->count);
    }
    // The picture's pixels as the package decoder gives them (opaque RGB565, rows top first).
    static std::vector<uint16_t> decoded(int16_t id, lv_img_header_t *header)
    {
        const wid_pic_src_t *src = wid_com_pic_src(id);
        EXPECT_NE(src, nullptr);
        lv_img_decoder_dsc_t dsc;
        std::vector<uint16_t> px;
        if (src == nullptr || lv_img_decoder_open(&dsc, src, lv_color_black(), 0) != LV_RES_OK) {
            ADD_FAILURE() << "picture " << id;
            return px;
        }
        *header = dsc.header;
        EXPECT_EQ(dsc.header.cf, LV_IMG_CF_TRUE_COLOR);
        const uint16_t *p = (const uint16_t *)dsc.img_data;
        px.assign(p, p + (size_t)dsc.header.w * dsc.header.h);
        lv_img_decoder_close(&dsc);
        return px;
    }
    // Columns [x, x + w) of rows [y, y + h) of the frame show the picture's pixels from (px, py).
    void expect_picture(const std::vector<uint16_t> &f, int16_t id, lv_coord_t x, lv_coord_t y, lv_coord_t w,
                        lv_coord_t h, lv_coord_t px = 0, lv_coord_t py = 0)
    {
        lv_img_header_t hd;
        std::vector<uint16_t> pic = decoded(id, &hd);
        ASSERT_FALSE(pic.empty());
        for (lv_coord_t r = 0; r < h; r++) {
            for (lv_coord_t c = 0; c < w; c++) {
                ASSERT_EQ(at(f, x + c, y + r), pic[(size_t)(py + r) * hd.w + px + c])
                    << "picture " << id << " at " << x + c << "," << y + r;
            }
        }
    }
    void expect_white(const std::vector<uint16_t> &f, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        for (lv_coord_t r = 0; r < h; r++) {
            for (lv_coord_t c = 0; c < w; c++) {
                ASSERT_EQ(at(f, x + c, y + r), WHITE) << x + c << "," << y + r;
            }
        }
    }
};

// The text of value, "il" and "fl" becomes picture ids: digit d is "pic" + d, the point "pic" + 10, the
// minus "pic" + 11, in 16 bits; "pic" 0xFFFF shows nothing.
TEST_F(ImgNum, IdsFollowTheFormattedValue)
{
    struct row {
        uint16_t pic;
        int32_t val;
        uint8_t il, fl;
        std::vector<i16> ids;
    };
    const std::vector<row> rows = {
        {100, -123456, 0, 2, {111, 101, 102, 103, 104, 110, 105, 106}},
        {100, 7, 3, 0, {100, 100, 107}},
        {100, 5, 0, 3, {100, 110, 100, 100, 105}},
        {100, 0, 0, 0, {100}},
        {100, -42, 5, 0, {111, 100, 100, 100, 104, 102}},
        {100, 123456, 3, 0, {101, 102, 103}},
        {100, 1, 11, 8, {100, 110, 100, 100, 100, 100, 100, 100, 100, 101}},
        {100, INT32_MIN, 0, 0, {111, 102, 101, 104, 107, 104, 108, 103, 106, 104, 108}},
        {65530, 9, 0, 0, {3}},
        {65535, 123, 0, 0, {}},
        {100, 42, 12, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 104, 102}}, // il 12 is 11
        {100, 42, 0, 9, {100, 110, 100, 100, 100, 100, 100, 100, 104, 102}},       // fl 9 is 8
    };
    std::vector<pkgw::widget> ws;
    for (size_t i = 0; i < rows.size(); i++) {
        pkgw::img_num_rec r = number(rows[i].val, rows[i].il, rows[i].fl);
        r.name = "n" + std::to_string(i);
        r.id = (uint8_t)(i + 1);
        r.pic = rows[i].pic;
        ws.push_back(rec(r));
    }
    build(ws);
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(ids(obj((u8)(i + 1))), rows[i].ids) << "row " << i;
    }
    EXPECT_EQ(value_of("n10.il"), 11);
    EXPECT_EQ(value_of("n11.fl"), 8);
    // Script writes re-format; "pic" and "kb" are read-only.
    EXPECT_EQ(store("n1.val", -5), 0);
    EXPECT_EQ(ids(obj(2)), (std::vector<i16>{111, 100, 100, 105}));
    EXPECT_EQ(store("n1.il", 0), 0);
    EXPECT_EQ(ids(obj(2)), (std::vector<i16>{111, 105}));
    EXPECT_EQ(store("n1.pic", 0), -1);
    EXPECT_EQ(store("n1.kb", 1), -1);
    EXPECT_EQ(store("n1.alx", 3), -1);
    EXPECT_EQ(value_of("n1.alx"), 2) << "kept within its range";
}

// The drawing events never reach the base class: an area inside the object counts as covered, whatever
// its look, and nothing but the row is drawn.
TEST_F(ImgNum, CoverCheckKeepsCoveringAreasInside)
{
    build({rec(number(12))}, {}, digits());
    lv_obj_t *o = obj(1);
    lv_area_t inside = {BOX_X + 2, BOX_Y + 30, BOX_X + 10, BOX_Y + 35};
    lv_cover_check_info_t info = {LV_COVER_RES_COVER, &inside};
    lv_event_send(o, LV_EVENT_COVER_CHECK, &info);
    EXPECT_EQ(info.res, LV_COVER_RES_COVER);
}

// Emptying the row forgets the list without a redraw; a new list is redrawn.
TEST_F(ImgNum, AnEmptyRowIsNotRedrawn)
{
    build({rec(number(12))}, {}, digits());
    lv_obj_t *o = obj(1);
    lv_refr_now(nullptr);
    lv_disp_t *d = lv_disp_get_default();
    ASSERT_EQ(d->inv_p, 0);
    lv_wid_pic_num_set_ids(o, nullptr, 0);
    EXPECT_EQ(d->inv_p, 0);
    EXPECT_TRUE(ids(o).empty());
    const i16 two[2] = {PIC, PIC + 1};
    lv_wid_pic_num_set_ids(o, two, 2);
    EXPECT_GT(d->inv_p, 0);
    EXPECT_EQ(ids(o), (std::vector<i16>{PIC, PIC + 1}));
    const i16 three[3] = {PIC + 3, PIC + 3, PIC + 4};
    lv_wid_pic_num_set_ids(o, three, 3); // a list of another length
    EXPECT_EQ(ids(o), (std::vector<i16>{PIC + 3, PIC + 3, PIC + 4}));
}

// The row's left edge by "alx" in a 100-px box with three 20-px pictures: 0, 20, 40 from the box's edge;
// each picture as the decoder gives it, nothing else drawn.
TEST_F(ImgNum, TheRowIsPlacedByAlxAndShowsThePicturesPixels)
{
    for (uint8_t alx : {0, 1, 2}) {
        SCOPED_TRACE(alx);
        build({rec(number(123, 0, 0, alx))}, {}, digits());
        const std::vector<uint16_t> f = frame();
        const lv_coord_t x = (lv_coord_t)(BOX_X + 20 * alx);
        expect_picture(f, PIC + 1, x, BOX_Y, 20, 16);
        expect_picture(f, PIC + 2, x + 20, BOX_Y, 20, 16);
        expect_picture(f, PIC + 3, x + 40, BOX_Y, 20, 16);
        expect_white(f, BOX_X, BOX_Y + 16, BOX_W, BOX_H - 16);
        expect_white(f, BOX_X, BOX_Y, (lv_coord_t)(x - BOX_X), 16);
        expect_white(f, x + 60, BOX_Y, (lv_coord_t)(BOX_X + BOX_W - x - 60), 16);
        unload();
        for (lv_obj_t *scr : screens()) {
            lv_obj_clean(scr);
        }
    }
}

// A row wider than its box starts left of it when centred, and is clipped to the box.
TEST_F(ImgNum, AWiderRowStartsLeftAndIsClipped)
{
    build({rec(number(1234567, 0, 0, 1))}, {}, digits()); // 140 px in 100: from x = 0
    const std::vector<uint16_t> f = frame();
    expect_white(f, 0, BOX_Y, BOX_X, 16);
    expect_picture(f, PIC + 2, BOX_X, BOX_Y, 20, 16);
    expect_picture(f, PIC + 6, BOX_X + 80, BOX_Y, 20, 16);
    expect_white(f, BOX_X + BOX_W, BOX_Y, 40, 16);
}

// Ids without a picture are left out of the row and of its width.
TEST_F(ImgNum, MissingPicturesAreSkipped)
{
    build({rec(number(151, 0, 0, 2))}, {}, digits({5}));
    const std::vector<uint16_t> f = frame();
    expect_white(f, BOX_X, BOX_Y, 60, 16);
    expect_picture(f, PIC + 1, BOX_X + 60, BOX_Y, 20, 16);
    expect_picture(f, PIC + 1, BOX_X + 80, BOX_Y, 20, 16);
}

// Every picture is drawn from the top edge as high as the first one, but never beyond its own rows: a
// shorter one leaves what lies beneath, a taller one is cut.
TEST_F(ImgNum, ShorterPicturesShowWhatLiesBeneathAndTallerOnesAreCut)
{
    std::vector<pkgw::res> pics = {digit_pic(1, 20, 30), digit_pic(2, 20, 20)};
    pkgw::img_num_rec a = number(12);
    pkgw::img_num_rec b = number(21);
    b.name = "p1";
    b.id = 2;
    b.y = 50;
    build({rec(a), rec(b)}, {}, pics);
    const std::vector<uint16_t> f = frame();
    expect_picture(f, PIC + 1, BOX_X, BOX_Y, 20, 30);
    expect_picture(f, PIC + 2, BOX_X + 20, BOX_Y, 20, 20);
    expect_white(f, BOX_X + 20, BOX_Y + 20, 20, 10);
    // The first picture is 20 high: the second is cut to 20 rows.
    expect_picture(f, PIC + 2, BOX_X, 50, 20, 20);
    expect_picture(f, PIC + 1, BOX_X + 20, 50, 20, 20);
    expect_white(f, BOX_X + 20, 70, 20, 10);
}

// The row is drawn with the widget's opacity over the page.
TEST_F(ImgNum, OpacityBlendsTheRowWithThePage)
{
    pkgw::img_num_rec r = number(3);
    r.opa = 128;
    build({rec(r)}, {}, digits());
    const std::vector<uint16_t> f = frame();
    lv_img_header_t hd;
    std::vector<uint16_t> pic = decoded(PIC + 3, &hd);
    ASSERT_FALSE(pic.empty());
    for (lv_coord_t c : {0, 7, 19}) {
        lv_color_t fg{.full = pic[(size_t)5 * hd.w + c]};
        lv_color_t want = lv_color_mix(fg, lv_color_white(), 128);
        EXPECT_EQ(at(f, BOX_X + c, BOX_Y + 5), want.full) << c;
    }
}

// A click hands the shown number to the picture keyboard; its result becomes "val" and runs the
// keyboard code. "kb" 255 opens none; an object whose page was released does nothing.
TEST_F(ImgNum, ClickRequestsTheKeyboardAndItsResultBecomesTheValue)
{
    pkgw::img_num_rec r = number(-1234, 0, 2);
    r.kb = 3;
    r.click_code = "page0.bg.color=1;";
    r.kb_code = "page0.bg.color=page0.bg.color+12;";
    pkgw::img_num_rec none = number(5);
    none.name = "p1";
    none.id = 2;
    none.y = 55;
    none.click_code = "page0.bg.color=2;";
    build({rec(r), rec(none)}, {}, digits());
    wid_txt_kb_last_clear();
    click(BOX_X + 10, BOX_Y + 10);
    EXPECT_EQ(value_of("page0.bg.color"), 1);
    ASSERT_EQ(wid_txt_kb_last()->loader, WID_TXT_KB_PIC);
    EXPECT_EQ(wid_txt_kb_last()->page_id, r.kb);
    const wid_kb_req_t *req = &wid_txt_kb_last()->req;
    EXPECT_STREQ(req->text, "-12.34");
    EXPECT_EQ(req->max_len, 0);
    EXPECT_EQ(req->pwd, 0);
    EXPECT_EQ(req->target, obj(1));
    ASSERT_NE(req->done, nullptr);
    req->done(req->target, "12.5");
    EXPECT_EQ(value_of("p0.val"), 1250);
    EXPECT_EQ(ids(obj(1)), (std::vector<i16>{PIC + 1, PIC + 2, PIC + 10, PIC + 5, PIC + 0}));
    EXPECT_EQ(value_of("page0.bg.color"), 13);
    req->done(req->target, "abc");
    EXPECT_EQ(value_of("p0.val"), 0);

    click(BOX_X + 10, 60);
    EXPECT_EQ(value_of("page0.bg.color"), 2) << "the click code runs";
    EXPECT_EQ(wid_txt_kb_last()->req.target, obj(1)) << "no keyboard request";

    // A released page's objects are inert.
    lv_obj_t *o = obj(1);
    void *record = lv_obj_get_user_data(o);
    lv_obj_set_user_data(o, nullptr);
    req->done(o, "77");
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    lv_obj_set_user_data(o, record);
    EXPECT_EQ(value_of("p0.val"), 0);
    EXPECT_EQ(value_of("page0.bg.color"), 2);
}

} // namespace
