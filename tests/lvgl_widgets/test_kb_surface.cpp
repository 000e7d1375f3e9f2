/**
 * @file test_kb_surface.cpp
 * The behaviour the keyboards build on: the button matrix's key logic over a caller's own key areas, event
 * results after deleting an ancestor, and text-area, scrolling and descriptor details.
 */
#include "lv_driver/lvgl_port_txt_enc.h"
#include "src/widgets/lv_btnmatrix_keys.h"
#include "widgets_env.h"

using namespace wtest;

namespace {

class KbSurface : public WidgetEnv {};

// A caller's key record. The matrix functions get only the array's address and the size of one
// record, so the area has to be the first member; what follows it is the caller's own.
struct OwnKey {
    lv_area_t area;
    uint8_t code;
};

} // namespace

TEST_F(KbSurface, KeyHitTestOverOwnAreas)
{
    lv_obj_t *obj = lv_obj_create(scr);
    lv_obj_remove_style_all(obj);
    lv_obj_set_pos(obj, 10, 10);
    lv_obj_set_size(obj, 200, 100);
    lv_obj_set_style_pad_all(obj, 40, 0); /* wide pads: the margin at the edges stops at LV_DPI_DEF / 10 */
    lv_obj_set_style_pad_column(obj, 6, 0);
    lv_obj_update_layout(obj);
    // Areas are relative to the object, which is why the points below add its position of 10. The
    // first key starts at 40, exactly at the left pad, so that side counts as an outer edge and
    // gets the capped margin.
    OwnKey keys[] = {{{40, 40, 59, 59}, 1}, {{66, 40, 85, 59}, 2}, {{60, 40, 90, 59}, 3}};
    lv_btnmatrix_ctrl_t ctrl[3] = {0, 0, 0};
    uint16_t sel = LV_BTNMATRIX_BTN_NONE;
    // The state stays with the caller: ctrl needs one entry for each key, and the selected index
    // is reached through the pointer to sel.
    _lv_btnmatrix_keys_t k = {obj, keys, sizeof(OwnKey), ctrl, 3, &sel, false};
    const lv_coord_t cap = LV_DPI_DEF / 10;
    // A column gap of 6 gives a margin of 6 / 2 + 1 = 4, so the first key reaches 59 + 4 = 63 and
    // the second spans 62 to 89. At 62 all three areas hold the point and the lowest index wins;
    // at 90 only the third is left.
    const struct {
        lv_coord_t x, y;
        uint16_t id;
    } cases[] = {
        {10 + 45, 10 + 45, 0},
        {10 + 40 - cap, 10 + 45, 0},     /* left edge: the margin is capped */
        {10 + 40 - cap - 1, 10 + 45, LV_BTNMATRIX_BTN_NONE},
        {10 + 62, 10 + 45, 0},           /* half way into the column gap (rounded up, + 1) */
        {10 + 64, 10 + 45, 1},           /* the first key holding the point wins over the overlapping third */
        {10 + 89, 10 + 45, 1},           /* 85 + 4 */
        {10 + 90, 10 + 45, 2},
    };
    for (const auto &c : cases) {
        lv_point_t p = {c.x, c.y};
        EXPECT_EQ(_lv_btnmatrix_keys_at(&k, &p), c.id) << c.x << "," << c.y;
    }
}

TEST_F(KbSurface, KeyEventsOverOwnAreas)
{
    lv_obj_t *obj = lv_obj_create(scr);
    lv_obj_remove_style_all(obj);
    lv_obj_set_size(obj, 100, 40);
    lv_obj_update_layout(obj);
    OwnKey keys[] = {{{0, 0, 29, 29}, 1}, {{40, 0, 69, 29}, 2}};
    // The two flags give the keys different moments to report: the checkable key sends its value
    // on the press, the click-triggered one on the release.
    lv_btnmatrix_ctrl_t ctrl[2] = {LV_BTNMATRIX_CTRL_CHECKABLE, LV_BTNMATRIX_CTRL_CLICK_TRIG};
    uint16_t sel = LV_BTNMATRIX_BTN_NONE;
    // Static because a lambda used as a C callback cannot capture a local. It is filled by a
    // separate assignment, since a static's initializer would run only once and keep the pointers
    // of that first run.
    static _lv_btnmatrix_keys_t k;
    k = {obj, keys, sizeof(OwnKey), ctrl, 2, &sel, false};
    lv_obj_add_event_cb(
        obj, [](lv_event_t *e) { _lv_btnmatrix_keys_event(&k, e); }, LV_EVENT_ALL, nullptr);
    lv_obj_add_event_cb(obj, record_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    click(10, 10); /* VALUE_CHANGED on press; the release toggles CHECKED */
    EXPECT_TRUE(ctrl[0] & LV_BTNMATRIX_CTRL_CHECKED);
    click(50, 10); /* click-triggered: VALUE_CHANGED on release */
    // A key reports on the press or on the release but not on both, so two clicks give exactly two
    // ids.
    EXPECT_EQ(value_changed_ids(obj), (std::vector<uint32_t>{0, 1}));
    // The release clears the selection, so no key is left looking pressed.
    EXPECT_EQ(sel, LV_BTNMATRIX_BTN_NONE);
    press(10, 10);
    press(50, 10); /* sliding onto a click-triggered key selects it without a value */
    EXPECT_EQ(sel, 1);
    // Two values from the clicks and one from the press on the first key make three; the slide
    // added none.
    EXPECT_EQ(value_changed_ids(obj).size(), 3u);
    // A lost press must clear the selection just as a release does, but without sending the
    // click-triggered key's value.
    lv_event_send(obj, LV_EVENT_PRESS_LOST, nullptr);
    EXPECT_EQ(sel, LV_BTNMATRIX_BTN_NONE);
    // Lifts the pointer again so that the input device does not stay pressed.
    release();
}

TEST_F(KbSurface, KeyDrawStepsTrimAndRaise)
{
    lv_obj_t *obj = lv_obj_create(scr);
    lv_obj_remove_style_all(obj);
    lv_obj_set_pos(obj, 10, 50);
    lv_obj_set_size(obj, 100, 40);
    lv_obj_update_layout(obj);
    // The first key fills the left half of the 100 x 40 object and touches three of its edges. The
    // second lies clear of the edges and is 29 - 10 + 1 = 20 high.
    OwnKey keys[] = {{{0, 0, 49, 39}, 1}, {{50, 10, 79, 29}, 2}};
    lv_btnmatrix_ctrl_t ctrl[2] = {0, LV_BTNMATRIX_CTRL_POPOVER};
    uint16_t sel = LV_BTNMATRIX_BTN_NONE;
    _lv_btnmatrix_keys_t k = {obj, keys, sizeof(OwnKey), ctrl, 2, &sel, false};
    lv_obj_add_event_cb(obj, record_cb, LV_EVENT_DRAW_PART_BEGIN, nullptr);
    lv_obj_add_event_cb(obj, record_cb, LV_EVENT_DRAW_PART_END, nullptr);
    lv_area_t clip = {0, 0, W - 1, H - 1};
    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, &clip);
    lv_draw_rect_dsc_t rect;
    lv_draw_rect_dsc_init(&rect);
    // Internal borders are drawn only between keys, so the begin step has to take away the sides
    // that lie on the object's edge. The first key ends at column 49 of 100, which leaves the
    // right side.
    rect.border_side = LV_BORDER_SIDE_INTERNAL;
    // Drawing works in screen coordinates, so a copy of the area is moved by the object's
    // position. It has to be a copy because the begin step may change it in place.
    lv_area_t a = keys[0].area;
    lv_area_move(&a, 10, 50);
    _lv_btnmatrix_keys_draw_begin(&k, 0, LV_STATE_DEFAULT, &a, &rect, &part);
    EXPECT_EQ(rect.border_side, LV_BORDER_SIDE_RIGHT); /* left, top and bottom lie on the edges */
    EXPECT_EQ(part.id, 0u);
    EXPECT_EQ(part.part, LV_PART_ITEMS);
    // The descriptor keeps a pointer to the area, so the area must stay alive until the end step
    // has run.
    EXPECT_EQ(part.draw_area, &a);
    _lv_btnmatrix_keys_draw_end(&k, &part);
    lv_area_t b = keys[1].area;
    lv_area_move(&b, 10, 50);
    _lv_btnmatrix_keys_draw_begin(&k, 1, LV_STATE_PRESSED, &b, &rect, &part);
    // The top edge moves from row 60 to row 40 in the caller's own area.
    EXPECT_EQ(b.y1, 50 + 10 - 20); /* raised by its height */
    // The second key's end step is not called here, hence two begin events against one end event.
    EXPECT_EQ(count_events(obj, LV_EVENT_DRAW_PART_BEGIN), 2);
    EXPECT_EQ(count_events(obj, LV_EVENT_DRAW_PART_END), 1);
}

TEST_F(KbSurface, EventResultAfterAnAncestorWentAway)
{
    lv_obj_t *root = lv_obj_create(scr);
    lv_obj_t *child = lv_obj_create(root);
    lv_obj_add_event_cb(
        child, [](lv_event_t *e) { lv_obj_del((lv_obj_t *)lv_event_get_user_data(e)); }, LV_EVENT_READY, root);
    // The handler deletes the child's parent, and the child with it, while the child's event is
    // still being sent. LV_RES_INV tells the sender not to touch the child again.
    EXPECT_EQ(lv_event_send(child, LV_EVENT_READY, nullptr), LV_RES_INV);
    // The validity check looks for the pointer in the object tree and does not read through it, so
    // it also works with a deleted object's address.
    EXPECT_FALSE(lv_obj_is_valid(root));
}

TEST_F(KbSurface, OneLineTextArea)
{
    lv_obj_t *ta = lv_textarea_create(scr);
    lv_obj_add_event_cb(ta, record_cb, LV_EVENT_READY, nullptr);
    lv_textarea_set_text(ta, "a\nb");
    lv_textarea_set_one_line(ta, true);
    EXPECT_STREQ(lv_textarea_get_text(ta), "a\nb"); /* toggling keeps the text */
    lv_textarea_set_text(ta, "ab");
    lv_textarea_add_char(ta, '\n');
    EXPECT_STREQ(lv_textarea_get_text(ta), "ab");
    // Dropping the line break is silent: adding the character by a call gives no ready event.
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 0);
    lv_textarea_set_one_line(ta, false);
    EXPECT_STREQ(lv_textarea_get_text(ta), "ab");
}

TEST_F(KbSurface, MaxLengthCountsLettersOfTheEncoding)
{
    // The encoding functions are shared by the whole library, so they change how every text is
    // walked until UTF-8 is installed again below.
    lvgl_port_txt_enc_dbcs_install();
    lv_obj_t *ta = lv_textarea_create(scr);
    lv_textarea_set_max_length(ta, 3);
    // Two double-byte letters and the "a" use up the limit of three, though they are five bytes;
    // the last pair no longer fits. The "a" is a literal of its own because it is a hex digit and
    // would otherwise join the escape before it.
    lv_textarea_add_text(ta, "\xC4\xE3\xBA\xC3" "a" "\xB0\xA1");
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC4\xE3\xBA\xC3" "a");
    // UTF-8 is put back before the next text is set; otherwise this text area and later tests
    // would be read with the double-byte rules.
    lv_txt_enc_utf8_install();
    lv_textarea_set_text(ta, "");
    lv_textarea_add_text(ta, "你好吗呢");
    EXPECT_STREQ(lv_textarea_get_text(ta), "你好吗");
}

TEST_F(KbSurface, ScrollToXIsClampedAndAnimated)
{
    lv_obj_t *box = lv_obj_create(scr);
    lv_obj_remove_style_all(box);
    lv_obj_set_size(box, 50, 20);
    lv_obj_t *inner = lv_obj_create(box);
    lv_obj_remove_style_all(inner);
    lv_obj_set_size(inner, 120, 20);
    lv_obj_update_layout(scr);
    lv_obj_scroll_to_x(box, 500, LV_ANIM_ON);
    // Right after the call the animation has not arrived yet. The target of 500 is cut to 120 - 50
    // = 70, so the position must still be below that.
    EXPECT_LT(lv_obj_get_scroll_x(box), 70);
    run(1000);
    EXPECT_EQ(lv_obj_get_scroll_x(box), 70); /* content 120 wide, 50 shown */
    lv_obj_scroll_to_x(box, -30, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(box), 0);
}

TEST_F(KbSurface, PositionAfterLayoutAndStateDescriptors)
{
    lv_obj_t *o = lv_obj_create(scr);
    lv_obj_set_size(o, 40, 30);
    lv_obj_align(o, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_x(o), W - 40);
    EXPECT_EQ(lv_obj_get_y(o), H - 30);
    /* A descriptor made with the state set for the call shows that state's style at once. */
    lv_obj_set_style_bg_color(o, lv_color_make(255, 0, 0), LV_PART_MAIN | LV_STATE_PRESSED);
    // The state is written directly for the one call, which starts no transition and no redraw as
    // a normal state change would. With skip_trans set, the style lookup also passes over values
    // of running transitions. Both fields are put back afterwards so that later events see the
    // real state.
    lv_state_t ori = o->state;
    o->state = LV_STATE_PRESSED;
    o->skip_trans = 1;
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(o, LV_PART_MAIN, &d);
    o->state = ori;
    o->skip_trans = 0;
    EXPECT_EQ(d.bg_color.full, lv_color_make(255, 0, 0).full);
}

namespace {

// A subclass that adds nothing. The null event function and zero sizes leave these to the base
// class, but the instance size must be that of a full button matrix, because the base constructor
// fills one in.
const lv_obj_class_t plain_btnm_class = {
    .base_class = &lv_btnmatrix_class,
    .constructor_cb = nullptr,
    .destructor_cb = nullptr,
    .user_data = nullptr,
    .event_cb = nullptr,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_btnmatrix_t),
};

// At file scope because the event lambda captures nothing and still has to hand its result to the
// test.
lv_point_t g_vect;

} // namespace

TEST_F(KbSurface, SubclassWithoutEventFunctionUsesTheMatrixs)
{
    lv_obj_t *m = lv_obj_class_create_obj(&plain_btnm_class, scr);
    lv_obj_class_init_obj(m);
    lv_obj_set_size(m, 200, 100);
    lv_obj_update_layout(scr);
    lv_obj_add_event_cb(m, record_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    click(20, 20);
    // The point lies in the first key of the default map, so id 0 shows that the base class
    // handled the press.
    EXPECT_EQ(value_changed_ids(m), (std::vector<uint32_t>{0}));
}

TEST_F(KbSurface, VectorWhilePressing)
{
    lv_obj_t *o = lv_obj_create(scr);
    lv_obj_set_size(o, 100, 100);
    // Without scrolling, the second press cannot turn into a drag of the object's content.
    lv_obj_clear_flag(o, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_event_cb(
        o, [](lv_event_t *) { lv_indev_get_vect(lv_indev_get_act(), &g_vect); }, LV_EVENT_PRESSING, nullptr);
    lv_obj_update_layout(scr);
    press(10, 10);
    press(15, 13);
    // The movement is the difference between the two points: 15 - 10 = 5 across and 13 - 10 = 3
    // down. It is read inside the event, while the input device is the active one.
    EXPECT_EQ(g_vect.x, 5);
    EXPECT_EQ(g_vect.y, 3);
    release();
}
