// Page display: the widget-type table, showing and switching pages through the switch timer, overlays,
// the swipe handlers on the slide container, previews, and the releases that keep the pool's figure.
#include <cstring>

#include "hmi/wid/hmi_wid/wid_page.h"
#include "hmi/wid/lv_wid/lv_wid_slide.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "page_env.h"
#include "support/log_lines.h"

namespace {

using pagetest::channel2;
using pagetest::touch;
using pagetest::PageEnv;

class PageDis : public PageEnv {
  protected:
    // Page 0 (0x1111) and page 1 (0x2222), each the other's right and left neighbour; page 1's top
    // neighbour names no page.
    static pkgw::package neighbour_pages()
    {
        pkgw::package p = package();
        pkgw::page_rec r0 = page_rec("p0");
        r0.rid = 1;
        r0.bg = 0x1111;
        pkgw::page_rec r1 = page_rec("p1");
        r1.lid = 0;
        r1.tid = 9;
        r1.bg = 0x2222;
        p.pages.push_back(page_of(r0));
        p.pages.push_back(page_of(r1));
        return p;
    }
};

// The rows by id: name, record size, visual flag; each named row is complete.
TEST(PageDisTable, RowsHoldEveryTypesNameSizeAndFlag)
{
    struct row {
        const char *name;
        u32 size;
        u8 visual;
    };
    const row rows[HMI_WID_TYPE_NUM] = {
        {"page", 71, 1},      {"btn", 84, 1},       {"btn_lock", 74, 1},
        {"checkbox", 49, 1},  {"switch", 53, 1},     {"slider", 67, 1},
        {"bar", 51, 1},      {"guage", 60, 1},     {"chart", 75, 1},
        {"qrcode", 58, 1},   {"audio", 40, 0},     {"video", 60, 0},
        {"txt", 73, 1},      {"txt_scroll", 76, 1}, {"txt_num", 64, 1},
        {"txt_float", 63, 1}, {"arc", 74, 1},      {"list", 73, 1},
        {"img_num", 59, 1},  {"img", 46, 1},       {"roller", 70, 1},
        {"timer", 31, 0},    {"value", 32, 0},     {nullptr, 0, 0},
        {nullptr, 0, 0},     {"touch", 39, 0},     {"screen", 46, 0},
        {"kb_num", 27, 0},   {"kb_full", 29, 0},   {"txt_num2", 71, 1},
        {"kb_num2", 33, 0},  {"kb_eng2", 37, 0},   {"kb_full2", 37, 0},
        {nullptr, 0, 0},     {"rtc", 70, 1},       {"gif", 55, 0},
        {"kb_eng", 27, 0},
    };
    const hmi_wid_type_t *tab = nullptr;
    i16 count = 0;
    hmi_page_get_wid_types(&tab, &count);
    ASSERT_EQ(count, HMI_WID_TYPE_NUM);
    for (int i = 0; i < HMI_WID_TYPE_NUM; i++) {
        SCOPED_TRACE(i);
        const hmi_wid_type_t &t = tab[i];
        if (rows[i].name == nullptr) {
            EXPECT_EQ(t.name, nullptr);
        } else {
            EXPECT_STREQ(t.name, rows[i].name);
        }
        EXPECT_EQ(t.attr_size, rows[i].size);
        EXPECT_EQ(t.visual, rows[i].visual);
        const bool all = t.attr_init && t.create && t.attr_free && t.var_find && t.var_set && t.start && t.pic_cache;
        const bool none = !t.attr_init && !t.create && !t.attr_free && !t.var_find && !t.var_set && !t.start &&
                          !t.pic_cache;
        EXPECT_TRUE(rows[i].name != nullptr ? all : none);
        EXPECT_EQ(hmi_page_row_is_built(&t), all ? 1 : 0);
    }
}

// The walker: records by block, unknown ids as empty rows, names cut at 14 characters, overruns refused.
TEST_F(PageDis, TheWalkerYieldsEachRecordOfItsBlockAndStopsAtAnOverrun)
{
    pkgw::package p = package();
    pkgw::page_rec g = page_rec("glob");
    g.global = true;
    p.pages.push_back(page_of(page_rec("abcdefghijklmnop"),
                              {pkgw::page_record(g), {.type = 40, .attr = {}}, {.type = 23, .attr = {}},
                               {.type = 1, .attr = pkgw::bytes(84, 'b')}, pkgw::page_record(page_rec("last"))}));
    ASSERT_EQ(load(p), 0);
    hmi_page_t page{};
    ASSERT_EQ(hmi_page_one_page_malloc(0, &page, 0), 0);
    struct step {
        u8 type, global;
        const char *name; // null: no record
        bool pri;
    } want[] = {{0, 0, "abcdefghijklmn", true}, {0, 1, "glob", false}, {40, 0, nullptr, false},
                {23, 0, nullptr, false},         {1, 0, "bbbbbbbbbbbbbb", true}, {0, 0, "last", true}};
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, &page);
    u32 pri_at = 0;
    for (const step &s : want) {
        ASSERT_EQ(hmi_page_walk_next(&w), 1);
        EXPECT_EQ(w.type, s.type);
        EXPECT_EQ(w.global, s.global);
        if (s.name == nullptr) {
            EXPECT_EQ(w.attr, nullptr);
            EXPECT_EQ(w.row->attr_size, 0u);
            continue;
        }
        ASSERT_NE(w.attr, nullptr);
        EXPECT_STREQ((const char *)w.attr, s.name);
        if (s.pri) {
            EXPECT_EQ(w.attr, (u8 *)page.wid_ptr_pri + pri_at);
            pri_at += w.row->attr_size;
        } else {
            EXPECT_EQ(w.attr, page.wid_ptr_pub);
        }
    }
    EXPECT_EQ(hmi_page_walk_next(&w), 0);
    // The same page seen with a private block one byte short: the last record overruns it.
    hmi_page_walk_begin_sized(&w, &page, pri_at - 1, 71);
    int r;
    int n = 0;
    while ((r = hmi_page_walk_next(&w)) > 0) {
        n++;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(hmi_page_walk_next(&w), 0);
    hmi_page_one_page_free(&page, 0);
    EXPECT_EQ(page.wid_num, 0);
    EXPECT_EQ(page.seq, nullptr);
}

// A row with a size and no operations gets no object and one warning, however often its pages are shown.
TEST_F(PageDis, ARowWithoutOperationsIsWalkedOverWithOneWarning)
{
    const hmi_wid_type_t later = {40, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "later"};
    ASSERT_EQ(hmi_page_wid_type_test_set(23, &later), 0);
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("p0"), {{.type = 23, .attr = pkgw::bytes(40, 0)},
                                               {.type = 23, .attr = pkgw::bytes(40, 0)},
                                               pkgw::page_record(page_rec("after"))}));
    ASSERT_EQ(load(p), 0);
    log_lines::capture log;
    show(0);
    show(0);
    const hmi_page_t *cur = hmi_page_get_cur();
    ASSERT_EQ(cur->wid_num, 4);
    EXPECT_NE(cur->wid_obj[0], nullptr);
    EXPECT_EQ(cur->wid_obj[1], nullptr);
    EXPECT_EQ(cur->wid_obj[2], nullptr);
    EXPECT_NE(cur->wid_obj[3], nullptr);
    size_t n = 0;
    for (size_t at = log.text().find("\"later\""); at != std::string::npos;
         at = log.text().find("\"later\"", at + 1)) {
        n++;
    }
    EXPECT_EQ(n, 1u) << log.text();
    hmi_page_wid_type_test_set(23, nullptr);
}

// The start page: built, its load code run, then "-pid:0" once, in its load code's colour.
TEST_F(PageDis, TheRequestedPageIsShownWithItsLoadCodesColour)
{
    pkgw::package p = package();
    pkgw::page_rec r = page_rec("home");
    r.bg = 0xF800;
    r.load_code = "home.bg.color = 31;";
    p.pages.push_back(page_of(r));
    ASSERT_EQ(load(p), 0);
    EXPECT_EQ(hmi_page_get_shown(), -1);
    show(0);
    EXPECT_EQ(channel2, "-pid:0\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 0);
    const std::vector<uint16_t> f = frame();
    EXPECT_EQ(at(f, 0, 0), 31);
    EXPECT_EQ(at(f, W - 1, H - 1), 31);
}

// A global page widget counts the page's codes: each code multiplies by 5 and adds its digit.
class PageDisOrder : public PageDis {
  protected:
    static constexpr const char *kAcc = "acc.acc.bg.color";
    static std::string step(int digit)
    {
        return std::string(kAcc) + " = " + kAcc + " * 5 + " + std::to_string(digit) + ";";
    }
    static u16 acc()
    {
        u16 v;
        std::memcpy(&v, (const u8 *)hmi_file_page_get_pub(0) + 28, 2);
        return v;
    }
    static inline std::vector<std::pair<std::string, u16>> notices;
    static void notice_cb(const void *data, i32 len)
    {
        notices.push_back({std::string((const char *)data, (size_t)len), acc()});
    }
    void SetUp() override
    {
        PageDis::SetUp();
        notices.clear();
        hmi_uart2_set_send_cb(notice_cb);
    }
    pkgw::package order_package(uint16_t time = 0, uint8_t type = 1)
    {
        pkgw::package p = package();
        pkgw::page_rec a = page_rec("acc");
        a.global = true;
        a.bg = 0;
        p.pages.push_back(page_of(a));
        for (int i = 1; i <= 3; i++) {
            pkgw::page_rec r = page_rec("p" + std::to_string(i));
            r.load_code = step(1);
            r.loaded_code = step(2);
            r.leave_code = step(3);
            r.load_type = time != 0 ? type : 0;
            r.load_time = time;
            p.pages.push_back(page_of(r));
        }
        return p;
    }
};

// load, the effect's time, "-pid", loaded; leave when the next page comes.
TEST_F(PageDisOrder, LeaveLoadEffectNoticeLoadedRunInTheirOrder)
{
    ASSERT_EQ(load(order_package(100)), 0);
    hmi_page_request(1);
    run(60);
    EXPECT_EQ(acc(), 1);
    EXPECT_TRUE(notices.empty());
    run(100);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "-pid:1\r\n");
    EXPECT_EQ(notices[0].second, 1);
    EXPECT_EQ(acc(), 1 * 5 + 2);
    hmi_page_request(2);
    run(200);
    // p1 left (3), p2 loaded (1), announced, loaded (2).
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].first, "-pid:2\r\n");
    EXPECT_EQ(notices[1].second, ((7 * 5 + 3) * 5 + 1));
    EXPECT_EQ(acc(), ((7 * 5 + 3) * 5 + 1) * 5 + 2);
}

// A request during a running effect: the running load is finished without its notice or loaded code.
TEST_F(PageDisOrder, TwoRequestsWithinOnePendingLoadAnnounceOnlyTheSecond)
{
    ASSERT_EQ(load(order_package(100)), 0);
    show(1, 300);
    notices.clear();
    const u16 before = acc();
    hmi_page_request(2);
    run(40);
    hmi_page_request(3);
    run(300);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "-pid:3\r\n");
    // p1 leave, p2 load, p2 leave, p3 load, p3 loaded: p2's loaded code never ran.
    EXPECT_EQ(acc(), (u16)((((before * 5 + 3) * 5 + 1) * 5 + 3) * 5 + 1) * 5 + 2);
    EXPECT_EQ(screens().size(), 1u);
    EXPECT_EQ(hmi_page_get_shown(), 3);
}

// A second request before a pushing effect's first step: the first load is finished at once, silently;
// the second page's loaded code runs once, after its own effect, and only it is announced.
TEST_F(PageDisOrder, ASecondRequestBeforeTheFirstStepAnnouncesOnlyTheSecond)
{
    ASSERT_EQ(load(order_package(100, 12)), 0);
    show(1, 300);
    notices.clear();
    const u16 before = acc();
    // A running animation keeps the animation timer on its period, so a load waits for its next step.
    static int ticker;
    lv_anim_t t;
    lv_anim_init(&t);
    lv_anim_set_var(&t, &ticker);
    lv_anim_set_exec_cb(&t, [](void *, int32_t) {});
    lv_anim_set_values(&t, 0, 1000);
    lv_anim_set_time(&t, 10000);
    lv_anim_start(&t);
    hmi_page_request(2);
    lv_disp_t *d = lv_disp_get_default();
    for (int i = 0; i < 40 && (d->scr_to_load == nullptr || d->scr_to_load == d->act_scr); i++) {
        run(5);
    }
    ASSERT_NE(d->scr_to_load, nullptr);
    ASSERT_NE(d->scr_to_load, d->act_scr); // built and loading, its first step not run
    hmi_page_request(3);
    run(60);
    EXPECT_TRUE(notices.empty());
    run(200);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "-pid:3\r\n");
    EXPECT_EQ(acc(), (u16)((((before * 5 + 3) * 5 + 1) * 5 + 3) * 5 + 1) * 5 + 2);
    EXPECT_EQ(screens().size(), 1u);
    EXPECT_EQ(lv_obj_get_x(lv_scr_act()), 0);
}

// Requests beyond the pages, and 255, are dropped; the last of several requests wins.
TEST_F(PageDisOrder, DroppedIdsAndTheLastRequest)
{
    ASSERT_EQ(load(order_package()), 0);
    show(1);
    notices.clear();
    for (u16 id : {4, 9, 255, 1000}) {
        show(id);
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(hmi_page_get_shown(), 1);
    hmi_page_request(2);
    hmi_page_request(3);
    run(60);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "-pid:3\r\n");
}

// A leave code's request replaces the page being switched to, without a further switch.
TEST_F(PageDis, ALeaveCodesRequestIsTakenOver)
{
    pkgw::package p = package();
    pkgw::page_rec r0 = page_rec("p0");
    r0.leave_code = "page(2);";
    p.pages.push_back(page_of(r0));
    p.pages.push_back(page_of(page_rec("p1")));
    p.pages.push_back(page_of(page_rec("p2")));
    ASSERT_EQ(load(p), 0);
    show(0);
    show(1);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:2\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 2);
    EXPECT_EQ(hmi_page_is_requested(), 0);
}

// A load code's request: that page is built but never loaded or announced; its screen goes.
TEST_F(PageDisOrder, ALoadCodesRequestLeavesThePageUnannounced)
{
    pkgw::package p = order_package();
    pkgw::page_rec r = page_rec("jump");
    r.load_code = "page(2);";
    r.loaded_code = step(4);
    p.pages[1] = page_of(r);
    ASSERT_EQ(load(p), 0);
    hmi_page_request(1);
    run(100);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "-pid:2\r\n");
    // Page 1 was never shown: no leave code of its own ran (shown was none), p2 loaded and announced.
    EXPECT_EQ(acc(), 1 * 5 + 2);
    EXPECT_EQ(screens().size(), 1u);
}

// 200 switches among three pages leave one screen and the pool as it was (checked at the end).
TEST_F(PageDisOrder, TwoHundredSwitchesKeepOneScreen)
{
    ASSERT_EQ(load(order_package()), 0);
    for (int i = 0; i < 200; i++) {
        show((u16)(1 + i % 3));
        ASSERT_EQ(screens().size(), 1u) << i;
        ASSERT_EQ(hmi_page_get_shown(), 1 + i % 3) << i;
    }
    EXPECT_EQ(notices.size(), 200u);
}

// Overlays: the page beneath stays under a 60 % black layer; a click outside the box runs its click code;
// close replaces a previous overlay, close 0 stacks.
class PageDisOverlay : public PageDis {
  protected:
    pkgw::package overlay_package(uint8_t close2)
    {
        pkgw::package p = package();
        pkgw::page_rec base = page_rec("base");
        base.bg = 0xFFFF;
        p.pages.push_back(page_of(base));
        for (int i = 1; i <= 2; i++) {
            pkgw::page_rec o = page_rec("ov" + std::to_string(i));
            o.overlay = 1;
            o.bgbl = i == 1 ? 1 : 0;
            o.close = i == 2 ? close2 : 1;
            o.x = (int16_t)(i == 1 ? 10 : 100);
            o.y = 10;
            o.w = 30;
            o.h = 20;
            o.bg = i == 1 ? 0x001F : 0x07E0;
            o.click_code = "page(0);";
            p.pages.push_back(page_of(o));
        }
        return p;
    }
    static uint16_t dark(uint16_t c)
    {
        return lv_color_mix(lv_color_black(), lv_color_t{.full = c}, 153).full;
    }
};

TEST_F(PageDisOverlay, AnOverlayDarkensThePageBeneath)
{
    ASSERT_EQ(load(overlay_package(1)), 0);
    show(0);
    lv_obj_t *scr = lv_scr_act();
    show(1);
    EXPECT_EQ(lv_scr_act(), scr);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    std::vector<uint16_t> f = frame();
    EXPECT_EQ(at(f, 15, 15), 0x001F);
    EXPECT_EQ(at(f, 70, 60), dark(0xFFFF));
    EXPECT_EQ(at(f, W - 1, H - 1), dark(0xFFFF));
}

// A click outside the overlay's box reaches its catcher, which runs the overlay's click code.
TEST_F(PageDisOverlay, AClickOutsideTheBoxRunsTheOverlaysClickCode)
{
    ASSERT_EQ(load(overlay_package(1)), 0);
    show(0);
    show(1);
    click(120, 80);
    run(60);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:0\r\n");
    EXPECT_EQ(at(frame(), 15, 15), 0xFFFF);
}

TEST_F(PageDisOverlay, CloseReplacesThePreviousOverlayAndZeroStacks)
{
    for (uint8_t close : {1, 0}) {
        SCOPED_TRACE((int)close);
        ASSERT_EQ(load(overlay_package(close)), 0);
        show(0);
        show(1);
        show(2);
        const std::vector<uint16_t> f = frame();
        EXPECT_EQ(at(f, 110, 15), 0x07E0);
        // The first overlay (darkened background, blue box) stays only when stacked.
        EXPECT_EQ(at(f, 15, 15), close ? 0xFFFF : 0x001F);
        EXPECT_EQ(at(f, 70, 60), close ? 0xFFFF : dark(0xFFFF));
        unload();
    }
}

// A global page widget's values survive switches; the private one is read afresh.
TEST_F(PageDis, GlobalRecordsSurviveSwitches)
{
    pkgw::package p = package();
    pkgw::page_rec g = page_rec("g");
    g.global = true;
    g.bg = 100;
    g.load_code = "g.bg.color = g.bg.color + 1;";
    pkgw::page_rec q = page_rec("q");
    q.bg = 200;
    q.load_code = "q.bg.color = q.bg.color + 1;";
    p.pages.push_back(page_of(g));
    p.pages.push_back(page_of(q));
    ASSERT_EQ(load(p), 0);
    for (int i = 0; i < 3; i++) {
        show(0);
        show(1);
    }
    EXPECT_EQ(at(frame(), 5, 5), 201);
    show(0);
    EXPECT_EQ(at(frame(), 5, 5), 104);
}

// The swipe handlers, driven by hand on the container: the tile callback builds the neighbour into its
// tile, a completed swipe makes it current and announces it, a swipe back rebuilds the page.
TEST_F(PageDis, SwipeHandlersBuildAndCommitTheNeighbour)
{
    ASSERT_EQ(load(neighbour_pages()), 0);
    show(0);
    lv_obj_t *slide = lv_obj_get_child(lv_scr_act(), 0);
    ASSERT_TRUE(lv_obj_check_type(slide, &lv_wid_slide_class));
    auto *s = (lv_wid_slide_t *)slide;
    EXPECT_EQ(s->dirs, LV_DIR_RIGHT);
    ASSERT_NE(s->cb, nullptr);
    s->cb(LV_WID_SLIDE_RIGHT);
    lv_obj_t *tile = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT);
    ASSERT_EQ(lv_obj_get_child_cnt(tile), 1u);
    EXPECT_EQ(hmi_page_get_cur()->id, 1);
    EXPECT_EQ(hmi_page_get_shown(), 0);
    _lv_wid_slide_commit(slide, LV_WID_SLIDE_RIGHT);
    lv_event_send(slide, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 1);
    EXPECT_EQ(s->dirs, LV_DIR_LEFT);
    EXPECT_EQ(at(frame(), 5, 5), 0x2222);
    // A swipe towards page 0 that returns to the centre: page 1 is built again on a new screen.
    s->cb(LV_WID_SLIDE_LEFT);
    EXPECT_EQ(hmi_page_get_cur()->id, 0);
    lv_event_send(slide, LV_EVENT_SCROLL_END, nullptr);
    run(30);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_get_cur()->id, 1);
    EXPECT_EQ(at(frame(), 5, 5), 0x2222);
    EXPECT_EQ(screens().size(), 1u);
}

// Real swipes on the container: past half the neighbour page becomes current and is announced; a swipe
// back released half-way builds the current page again.
TEST_F(PageDis, SwipeBetweenTwoPages)
{
    ASSERT_EQ(load(neighbour_pages()), 0);
    show(0);
    ASSERT_EQ(channel2, "-pid:0\r\n");
    auto swipe = [&](lv_coord_t x0, lv_coord_t dx, int steps) {
        touch = {true, x0, H / 2};
        run(30);
        for (int i = 0; i < steps; i++) {
            touch.x = (lv_coord_t)(touch.x + dx);
            run(30);
        }
        run(90);
        touch.pressed = false;
        run(600);
    };
    swipe(W - 10, -15, 7);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 1);
    EXPECT_EQ(hmi_page_get_cur()->id, 1);
    EXPECT_EQ(at(frame(), 5, 5), 0x2222);
    lv_obj_t *slide = lv_obj_get_child(lv_scr_act(), 0);
    ASSERT_TRUE(lv_obj_check_type(slide, &lv_wid_slide_class));
    EXPECT_EQ(((lv_wid_slide_t *)slide)->dirs, LV_DIR_LEFT);
    swipe(10, 15, 2);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_get_cur()->id, 1);
    EXPECT_EQ(at(frame(), 5, 5), 0x2222);
    EXPECT_EQ(screens().size(), 1u);
}

// Previews build the visual widgets only; an overlay neighbour's preview has the page shown beneath.
TEST_F(PageDis, PreviewsHoldOnlyVisualTypes)
{
    pkgw::package p = package();
    pkgw::page_rec r0 = page_rec("p0");
    r0.rid = 1;
    r0.bid = 2;
    pkgw::page_rec r2 = page_rec("p2");
    r2.overlay = 1;
    p.pages.push_back(page_of(r0));
    p.pages.push_back(page_of(page_rec("p1"), {pkgw::screen_record({}), pkgw::page_record(page_rec("v"))}));
    p.pages.push_back(page_of(r2));
    ASSERT_EQ(load(p), 0);
    show(0);
    char line[] = "p0.rid = 1;\r\n";
    ASSERT_EQ(c_parser_run_cmd(line), 0);
    lv_obj_t *slide = lv_obj_get_child(lv_scr_act(), 0);
    // Page 1: its page widget and the visual widget "v", not the sleep-screen widget.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT)), 2u);
    // Page 2 over page 0: page 0's page widget, then page 2's with its catcher.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_BOTTOM)), 3u);
    // Previews are inert.
    lv_obj_t *tile = lv_wid_slide_get_tile(slide, LV_WID_SLIDE_RIGHT);
    for (u32 i = 0; i < lv_obj_get_child_cnt(tile); i++) {
        EXPECT_EQ(lv_obj_get_user_data(lv_obj_get_child(tile, (i32)i)), nullptr);
    }
    EXPECT_EQ(hmi_page_get_cur()->id, 0);
}

// A load refused for an overrunning private block: the ERROR line, an empty record.
TEST_F(PageDis, AnOverrunRefusesTheLoad)
{
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("p0")));
    pkgw::page cut = page_of(page_rec("cut"));
    cut.widgets[0].attr.resize(40);
    p.pages.push_back(cut);
    ASSERT_EQ(load(p), 0);
    show(0);
    log_lines::capture log;
    show(1);
    EXPECT_NE(log.text().find("one page malloc faill!!! id=1"), std::string::npos) << log.text();
    EXPECT_EQ(hmi_page_get_cur()->wid_num, 0);
    EXPECT_EQ(hmi_page_get_page_attr(hmi_page_get_cur()), nullptr);
    EXPECT_EQ(channel2, "-pid:0\r\n");
    show(0);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:0\r\n");
}

// A keyboard page taken over by a leave code is built as an ordinary page; its 27-byte widget 0 gives
// no codes, effect, neighbours or overlay (the bytes after it belong to the next record).
TEST_F(PageDis, ATakenOverKeyboardPageHasNoPageFields)
{
    pkgw::package p = package();
    pkgw::page_rec r0 = page_rec("p0");
    r0.leave_code = "page(2);";
    p.pages.push_back(page_of(r0));
    p.pages.push_back(page_of(page_rec("p1")));
    pkgw::page_rec next = page_rec("next");
    next.bg = 0x0FF0;
    p.pages.push_back({.widgets = {{.type = 27, .attr = pkgw::bytes(27, 0)}, pkgw::page_record(next)}});
    ASSERT_EQ(load(p), 0);
    show(0);
    show(1);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:2\r\n");
    const hmi_page_t *cur = hmi_page_get_cur();
    ASSERT_EQ(cur->wid_num, 2);
    // Shown as a page, its number pad is built on it like any widget.
    EXPECT_NE(cur->wid_obj[0], nullptr);
    EXPECT_NE(cur->wid_obj[1], nullptr);
    lv_obj_t *slide = lv_obj_get_child(lv_scr_act(), 0);
    EXPECT_EQ(((lv_wid_slide_t *)slide)->dirs, 0);
    EXPECT_EQ(at(frame(), 5, 5), 0x0FF0);
    // A switch to the keyboard page itself goes to its loader, which opens no second soft keyboard while the
    // page holds one.
    show(2);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:2\r\n");
}

// An overlay asked for while the page beneath is still loading goes onto that page's screen; the load
// finished early announces nothing of its own, and each page is announced once.
TEST_F(PageDisOverlay, AnOverlayDuringAPendingLoadIsAnnouncedOnce)
{
    pkgw::package p = overlay_package(1);
    pkgw::page_rec slow = page_rec("slow");
    slow.load_type = 1;
    slow.load_time = 200;
    p.pages.push_back(page_of(slow));
    ASSERT_EQ(load(p), 0);
    show(0);
    hmi_page_request(3);
    run(60);
    ASSERT_EQ(channel2, "-pid:0\r\n");
    show(1, 100);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 1);
    EXPECT_EQ(screens().size(), 1u);
    EXPECT_EQ(at(frame(), 15, 15), 0x001F);
}

// The slide path takes only a slide container and forgets an overlay container deleted by others; an
// effect type beyond the table is logged and changes the page without movement.
TEST_F(PageDisOverlay, TheSlidePathChecksItsContainer)
{
    pkgw::package p = overlay_package(1);
    pkgw::page_rec odd = page_rec("odd");
    odd.load_type = 14;
    odd.load_time = 0;
    p.pages.push_back(page_of(odd));
    ASSERT_EQ(load(p), 0);
    show(0);
    show(1);
    // The overlay's record released, its container deleted by someone else: page display forgets it, and
    // the next overlay (close 1) has no previous container to delete.
    lv_obj_t *container = lv_obj_get_parent(hmi_page_get_cur()->wid_obj[0]);
    hmi_page_free_cur();
    lv_obj_del(container);
    show(2);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:2\r\n");
    EXPECT_EQ(at(frame(), 110, 15), 0x07E0);
    // Something else first on the screen: no container, no overlay.
    lv_obj_t *other = lv_obj_create(lv_scr_act());
    lv_obj_move_to_index(other, 0);
    show(1);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:2\r\n");
    EXPECT_EQ(hmi_page_get_shown(), 2);
    log_lines::capture log;
    show(3);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:2\r\n-pid:3\r\n");
    EXPECT_NE(log.text().find("Page Load not supported : 14"), std::string::npos) << log.text();
}

// The start-up's failures: no memory at any step releases what it took and fails.
TEST_F(PageDis, EveryAllocationFailureOfTheStartUpLeavesThePoolAsItWas)
{
    pkgw::package p = package();
    for (int i = 0; i < 3; i++) {
        pkgw::page_rec g = page_rec("g" + std::to_string(i));
        g.global = true;
        p.pages.push_back(page_of(g, {pkgw::page_record(page_rec("w"))}));
    }
    fakes::mem_flash_install(p.build());
    ASSERT_EQ(c_parser_init(), 0);
    ASSERT_EQ(hmi_file_init("pack_sim.zq"), 0);
    const uint32_t free_at = qel_mem_get_remain_size();
    int failed = 0;
    for (int nth = 1; nth < 50; nth++) {
        int r;
        {
            fakes::alloc_failure fail(nth);
            r = hmi_page_dis_init();
        }
        hmi_page_dis_deinit();
        EXPECT_EQ(qel_mem_get_remain_size(), free_at) << nth;
        if (r == 0) {
            break;
        }
        failed++;
    }
    EXPECT_GT(failed, 0);
    hmi_file_deinit();
    c_parser_deinit();
}

// A global block too short for its records fails the start-up.
TEST_F(PageDis, AnOverrunGlobalBlockFailsTheStartUp)
{
    pkgw::package p = package();
    pkgw::page_rec g = page_rec("g");
    g.global = true;
    p.pages.push_back(page_of(page_rec("p0")));
    p.pages.push_back(page_of(g));
    p.pages[1].widgets.push_back({.type = 0, .global = true, .attr = pkgw::bytes(30, 0)});
    EXPECT_EQ(load(p), -1);
}

} // namespace

namespace {

// The demo's walk by clicks: 0 -> 1 -> 2 (an overlay over 1) -> 0.
TEST_F(PageDis, ClicksWalkThroughPagesAndAnOverlay)
{
    pkgw::package p = package();
    pkgw::page_rec r0 = page_rec("home");
    r0.bg = 0xF800;
    r0.load_code = "home.bg.color = 31;";
    r0.click_code = "page(1);";
    pkgw::page_rec r1 = page_rec("pic");
    r1.bg = 0x07E0;
    r1.click_code = "page(2);";
    pkgw::page_rec r2 = page_rec("box");
    r2.overlay = 1;
    r2.x = 50;
    r2.y = 30;
    r2.w = 60;
    r2.h = 30;
    r2.bg = 0xFFE0;
    r2.click_code = "page(0);";
    p.pages = {page_of(r0), page_of(r1), page_of(r2)};
    ASSERT_EQ(load(p), 0);
    show(0);
    click(30, 30);
    run(60);
    click(30, 30);
    run(60);
    EXPECT_EQ(at(frame(), 60, 40), 0xFFE0);
    click(5, 5);
    run(60);
    EXPECT_EQ(channel2, "-pid:0\r\n-pid:1\r\n-pid:2\r\n-pid:0\r\n");
    EXPECT_EQ(at(frame(), 60, 40), 31);
}

} // namespace
