// Handlers that delete objects (their own, their parent, all children) while the library walks the tree for
// layout, styles, scrolling and refresh: a fixed pseudo-random sequence, checked by the sanitizers.
#include "lv_test_env.h"

#include <random>

namespace {

using lvtest::LvEnv;

class HandlerDeletes : public LvEnv {};
std::mt19937 *g_rng;
/* On a random share of the events: delete the target, its parent or its children, change state or scroll.
 * Queries, drawing and the DELETE notification itself are left alone. */
void chaos_cb(lv_event_t *e)
{
    std::mt19937 &r = *g_rng;
    lv_obj_t *t = lv_event_get_target(e);
    lv_event_code_t c = lv_event_get_code(e);
    if ((c >= LV_EVENT_HIT_TEST && c <= LV_EVENT_DRAW_PART_END) || c == LV_EVENT_GET_SELF_SIZE || c == LV_EVENT_DELETE)
        return;
    int k = r() % 40;
    if (k == 0)
        lv_obj_del(t);
    else if (k == 1 && lv_obj_get_parent(t) && lv_obj_get_parent(lv_obj_get_parent(t)))
        lv_obj_del(lv_obj_get_parent(t));
    else if (k == 2)
        lv_obj_clean(t);
    else if (k == 3)
        lv_obj_add_state(t, LV_STATE_CHECKED);
    else if (k == 4)
        lv_obj_scroll_by(t, 0, 5, LV_ANIM_ON);
    else if (k == 5)
        lv_refr_now(nullptr);
}
TEST_F(HandlerDeletes, TreeWalksSurviveDeletionsFromHandlers)
{
    std::mt19937 rng(42);
    g_rng = &rng;
    static const lv_style_prop_t props[] = {LV_STYLE_BG_OPA, LV_STYLE_WIDTH, 0};
    static lv_style_transition_dsc_t tr;
    lv_style_transition_dsc_init(&tr, props, lv_anim_path_ease_out, 100, 0, nullptr);
    static lv_style_t st;
    lv_style_init(&st);
    lv_style_set_bg_opa(&st, 200);
    lv_style_set_width(&st, 50);
    lv_style_set_transition(&st, &tr);
    for (int round = 0; round < 120; round++) {
        std::vector<lv_obj_t *> objs;
        lv_obj_t *scr = lv_scr_act();
        if (scr == nullptr) {
            scr = lv_obj_create(nullptr);
            lv_scr_load(scr);
        }
        objs.push_back(scr);
        for (int i = 0; i < 40; i++) {
            lv_obj_t *p = objs[rng() % objs.size()];
            if (!lv_obj_is_valid(p))
                continue;
            lv_obj_t *o = lv_obj_create(p);
            if (!lv_obj_is_valid(o))
                continue;
            lv_obj_set_pos(o, rng() % 150, rng() % 100);
            lv_obj_add_event_cb(o, chaos_cb, LV_EVENT_ALL, nullptr);
            lv_obj_add_style(o, &st, LV_STATE_PRESSED);
            objs.push_back(o);
        }
        for (int i = 0; i < 60; i++) {
            lv_obj_t *o = objs[rng() % objs.size()];
            if (!lv_obj_is_valid(o))
                continue;
            int k = rng() % 6;
            if (k == 0)
                lv_event_send(o, LV_EVENT_CLICKED, nullptr);
            else if (k == 1)
                lv_obj_add_state(o, LV_STATE_PRESSED);
            else if (k == 2)
                lv_obj_clear_state(o, LV_STATE_PRESSED);
            else if (k == 3 && o != scr)
                lv_obj_del(o);
            else if (k == 4)
                run(30, 10);
            else
                lv_obj_invalidate(o);
        }
        run(200, 30);
        if (lv_scr_act())
            lv_obj_clean(lv_scr_act());
    }
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
    lv_style_reset(&st);
}
} // namespace
