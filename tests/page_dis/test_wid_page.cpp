// The page and sleep-screen widget types: the objects they build, their clamps, the overlay's catcher, the
// picture cache, and released objects that run nothing.
#include <cstring>

#include "hmi/wid/hmi_wid/wid_page.h"
#include "hmi/wid/hmi_wid/wid_screen.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "page_env.h"

namespace {

using pagetest::channel2;
using pagetest::PageEnv;

class WidPage : public PageEnv {
  protected:
    // The first object the record made on parent.
    static lv_obj_t *obj_of(lv_obj_t *parent, const void *attr)
    {
        for (u32 i = 0; i < lv_obj_get_child_cnt(parent); i++) {
            lv_obj_t *c = lv_obj_get_child(parent, (i32)i);
            if (lv_obj_get_user_data(c) == attr) {
                return c;
            }
        }
        return nullptr;
    }
};

// A page object has no styles of its own beyond its groups, does not scroll, puts its opacity on its
// background and takes touches as its touch flag says; only an overlay has a catcher.
TEST_F(WidPage, TheObjectFollowsItsRecord)
{
    struct row {
        uint8_t opa, touch, overlay;
    } rows[] = {{255, 1, 0}, {100, 0, 0}, {200, 1, 1}, {255, 0, 1}};
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << (int)r.opa << " " << (int)r.touch << " " << (int)r.overlay);
        pkgw::package p = package();
        pkgw::page_rec rec = page_rec("p");
        rec.opa = r.opa;
        rec.touch = r.touch;
        rec.overlay = r.overlay;
        rec.x = 10;
        rec.y = 5;
        rec.w = 40;
        rec.h = 30;
        rec.bg = 0x1234;
        p.pages.push_back(page_of(rec));
        ASSERT_EQ(load(p), 0);
        hmi_page_t page{};
        ASSERT_EQ(hmi_page_one_page_malloc(0, &page, 0), 0);
        lv_obj_t *parent = lv_obj_create(lv_scr_act());
        lv_obj_t *obj = wid_page_create(parent, page.wid_ptr_pri);
        ASSERT_NE(obj, nullptr);
        lv_obj_update_layout(obj);
        EXPECT_EQ(lv_obj_get_user_data(obj), page.wid_ptr_pri);
        EXPECT_FALSE(lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE));
        EXPECT_EQ(lv_obj_get_style_pad_left(obj, 0), 0);
        EXPECT_EQ(lv_obj_get_style_border_width(obj, 0), 0);
        EXPECT_EQ(lv_obj_get_style_radius(obj, 0), 0);
        EXPECT_EQ(lv_obj_get_x(obj), 10);
        EXPECT_EQ(lv_obj_get_y(obj), 5);
        EXPECT_EQ(lv_obj_get_width(obj), 40);
        EXPECT_EQ(lv_obj_get_height(obj), 30);
        EXPECT_EQ(lv_obj_get_style_bg_color(obj, 0).full, 0x1234);
        EXPECT_EQ(lv_obj_get_style_bg_opa(obj, 0), r.opa);
        EXPECT_EQ(lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE), r.touch == 1);
        ASSERT_EQ(lv_obj_get_child_cnt(parent), r.overlay ? 2u : 1u);
        if (r.overlay) {
            lv_obj_t *catcher = lv_obj_get_child(parent, 1);
            lv_obj_update_layout(catcher);
            EXPECT_EQ(lv_obj_get_user_data(catcher), page.wid_ptr_pri);
            EXPECT_EQ(lv_obj_get_width(catcher), W);
            EXPECT_EQ(lv_obj_get_height(catcher), H);
            EXPECT_FALSE(lv_obj_has_flag(catcher, LV_OBJ_FLAG_SCROLLABLE));
            EXPECT_EQ(lv_obj_has_flag(catcher, LV_OBJ_FLAG_CLICKABLE), r.touch == 1);
        }
        hmi_page_one_page_free(&page, 0);
        lv_obj_del(parent);
        unload();
    }
}

// Out-of-range private fields take their defaults when the page is built; neighbour ids are kept.
TEST_F(WidPage, CreateClampsThePrivateFields)
{
    pkgw::package p = package();
    pkgw::page_rec rec = page_rec("p");
    rec.tid = 3;
    rec.bgbl = 7;
    rec.close = 9;
    rec.overlay = 5;
    p.pages.push_back(page_of(rec));
    ASSERT_EQ(load(p), 0);
    show(0);
    const wid_page_t *page = (const wid_page_t *)hmi_page_get_page_attr(hmi_page_get_cur());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tid, 3);
    EXPECT_EQ(page->bid, 255);
    EXPECT_EQ(page->bgbl, 1);
    EXPECT_EQ(page->close, 1);
    EXPECT_EQ(page->overlay, 5);
}

// A script that gives the page widget touch 0 makes its catcher refuse clicks too.
TEST_F(WidPage, TouchZeroTurnsTheCatcherOff)
{
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("base")));
    pkgw::page_rec ov = page_rec("ov");
    ov.overlay = 1;
    ov.w = 20;
    ov.h = 20;
    ov.click_code = "page(0);";
    p.pages.push_back(page_of(ov));
    ASSERT_EQ(load(p), 0);
    show(0);
    show(1);
    char line[] = "ov.touch = 0;\r\n";
    ASSERT_EQ(c_parser_run_cmd(line), 0);
    click(100, 60);
    run(60);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    char on[] = "ov.touch = 1;\r\n";
    ASSERT_EQ(c_parser_run_cmd(on), 0);
    click(100, 60);
    run(60);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:0\r\n");
}

// Objects of a released page, the overlay's catcher among them, carry no record and run nothing.
TEST_F(WidPage, ReleasedObjectsAreInert)
{
    pkgw::package p = package();
    pkgw::page_rec base = page_rec("base");
    base.click_code = "page(1);";
    p.pages.push_back(page_of(base));
    pkgw::page_rec ov = page_rec("ov");
    ov.overlay = 1;
    ov.w = 20;
    ov.h = 20;
    ov.click_code = "page(0);";
    p.pages.push_back(page_of(ov));
    ASSERT_EQ(load(p), 0);
    show(0);
    lv_obj_t *base_obj = hmi_page_get_cur()->wid_obj[0];
    show(1);
    // Page 0's object stays beneath the overlay, inert.
    EXPECT_EQ(lv_obj_get_user_data(base_obj), nullptr);
    EXPECT_EQ(lv_event_send(base_obj, LV_EVENT_CLICKED, nullptr), LV_RES_OK);
    lv_obj_t *ov_obj = hmi_page_get_cur()->wid_obj[0];
    lv_obj_t *catcher = lv_obj_get_child(lv_obj_get_parent(ov_obj), (i32)lv_obj_get_index(ov_obj) + 1);
    ASSERT_NE(catcher, nullptr);
    ASSERT_EQ(lv_obj_get_user_data(catcher), lv_obj_get_user_data(ov_obj));
    // Released by hand while its objects stay: the catcher is cleared with the page object.
    hmi_page_t *cur = hmi_page_get_cur();
    hmi_page_one_page_free(cur, 0);
    EXPECT_EQ(lv_obj_get_user_data(ov_obj), nullptr);
    EXPECT_EQ(lv_obj_get_user_data(catcher), nullptr);
    lv_event_send(catcher, LV_EVENT_CLICKED, nullptr);
    run(60);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_is_requested(), 0);
}

// A picture background is opened in the image cache ahead of the page's effect; a colour is not.
TEST_F(WidPage, PicCacheOpensAPictureBackground)
{
    pkgw::package p = package();
    pkgw::picture_src src{.id = 4, .w = 8, .h = 8, .rgb = pkgw::bytes(8 * 8 * 3, 0x80)};
    p.pictures.push_back(pkgw::picture(src));
    pkgw::page_rec pic = page_rec("pic");
    pic.bg_type = 1;
    pic.bg = 4;
    p.pages.push_back(page_of(pic));
    p.pages.push_back(page_of(page_rec("col")));
    ASSERT_EQ(load(p), 0);
    const void *want = wid_com_pic_src(4);
    ASSERT_NE(want, nullptr);
    // LVGL takes a package picture's source for a variable (an image descriptor in memory).
    EXPECT_EQ(lv_img_src_get_type(want), LV_IMG_SRC_VARIABLE);
    auto cached = [&] {
        uint16_t n = 0;
        _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
        for (uint16_t i = 0; i < n; i++) {
            if (e[i].dec_dsc.src == want && e[i].dec_dsc.img_data != nullptr) {
                return true;
            }
        }
        return false;
    };
    hmi_page_t page{};
    ASSERT_EQ(hmi_page_one_page_malloc(1, &page, 0), 0);
    wid_page_pic_cache(page.wid_ptr_pri, 0);
    hmi_page_one_page_free(&page, 0);
    EXPECT_FALSE(cached());
    ASSERT_EQ(hmi_page_one_page_malloc(0, &page, 0), 0);
    wid_page_pic_cache(page.wid_ptr_pri, 0);
    hmi_page_one_page_free(&page, 0);
    EXPECT_TRUE(cached());
}

// The sleep-screen widget: its object, coordinates writable, its settings read-only.
TEST_F(WidPage, TheScreenWidgetBuildsItsBackgroundAndKeepsItsSettingsReadOnly)
{
    pkgw::package p = package();
    pkgw::screen_rec s;
    s.name = "sc";
    s.x = 3;
    s.w = 50;
    s.h = 40;
    s.bg = 0x00FF;
    s.trig = 2;
    s.time = 30;
    s.bl = 255;
    p.pages.push_back(page_of(page_rec("p0"), {pkgw::screen_record(s)}));
    ASSERT_EQ(load(p), 0);
    show(0);
    // Not visual, but built on its own page.
    lv_obj_t *obj = hmi_page_get_cur()->wid_obj[1];
    ASSERT_NE(obj, nullptr);
    lv_obj_update_layout(obj);
    EXPECT_EQ(lv_obj_get_x(obj), 3);
    EXPECT_EQ(lv_obj_get_width(obj), 50);
    EXPECT_EQ(lv_obj_get_style_bg_color(obj, 0).full, 0x00FF);
    char line[] = "sc.x = 9;\r\n";
    ASSERT_EQ(c_parser_run_cmd(line), 0);
    lv_obj_update_layout(obj);
    EXPECT_EQ(lv_obj_get_x(obj), 9);
    for (const char *ro : {"sc.trig = 1;\r\n", "sc.time = 20;\r\n", "sc.bl = 3;\r\n", "sc.w = 3;\r\n"}) {
        std::string l = ro;
        EXPECT_EQ(c_parser_run_cmd(l.data()), C_PARSER_ERR_ASSIGN) << ro;
    }
    const wid_screen_t *rec = (const wid_screen_t *)lv_obj_get_user_data(obj);
    EXPECT_EQ(rec->trig, 2);
    EXPECT_EQ(rec->time, 30);
    EXPECT_EQ(rec->bl, 255);
}

} // namespace

namespace {

// The package writer's picture: head, JPEG colour data, alpha runs; our decoder opens it with its alpha.
TEST_F(WidPage, ThePictureBuilderWritesHeadColourAndAlphaRuns)
{
    EXPECT_EQ(pkgw::alpha_runs({5, 5, 5, 7}), (pkgw::bytes{3, 5, 1, 7}));
    EXPECT_EQ(pkgw::alpha_runs(pkgw::bytes(300, 9)), (pkgw::bytes{255, 9, 45, 9}));
    pkgw::picture_src src{.id = 6, .w = 4, .h = 2, .rgb = pkgw::bytes(4 * 2 * 3, 0xC0), .alpha = {255, 255, 255, 255, 0, 0, 0, 0}};
    const pkgw::res r = pkgw::picture(src);
    ASSERT_GT(r.data.size(), 32u);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.data[3], 2);
    EXPECT_EQ(r.data[4], 1);
    u32 color_ofs, color_len, alpha_ofs, alpha_len;
    std::memcpy(&color_ofs, &r.data[6], 4);
    std::memcpy(&color_len, &r.data[10], 4);
    std::memcpy(&alpha_ofs, &r.data[14], 4);
    std::memcpy(&alpha_len, &r.data[18], 4);
    EXPECT_EQ(color_ofs, 32u);
    EXPECT_EQ(r.data[32], 0xFF);
    EXPECT_EQ(r.data[33], 0xD8); // a JPEG stream
    EXPECT_EQ(alpha_ofs, 32 + color_len);
    EXPECT_EQ(alpha_len, 4u);
    EXPECT_EQ(pkgw::bytes(r.data.begin() + alpha_ofs, r.data.end()), (pkgw::bytes{4, 255, 4, 0}));

    pkgw::package p = package();
    p.pictures.push_back(r);
    p.pages.push_back(page_of(page_rec("p")));
    ASSERT_EQ(load(p), 0);
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, wid_com_pic_src(6), lv_color_black(), 0), LV_RES_OK);
    EXPECT_EQ(dsc.header.cf, LV_IMG_CF_RAW_ALPHA);
    ASSERT_NE(dsc.img_data, nullptr);
    EXPECT_EQ(dsc.img_data[3 * 3 + 2], 255);
    EXPECT_EQ(dsc.img_data[4 * 3 + 2], 0);
    lv_img_decoder_close(&dsc);
}

} // namespace
