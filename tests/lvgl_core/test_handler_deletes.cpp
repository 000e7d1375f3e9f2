// Handlers that delete objects (their own, their parent, an ancestor, any other, all children) while the library
// walks the tree for layout, styles, scrolling, refresh and deletion: a fixed pseudo-random sequence, checked by the
// sanitizers, and a table of deletions requested from DELETE handlers.
#include "lv_test_env.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "components/utilities/mem/qel_mem.h"

namespace {

using lvtest::LvEnv;

class HandlerDeletes : public LvEnv {};
std::mt19937 *g_rng;
std::vector<lv_obj_t *> *g_objs;

lv_obj_t *grandparent(lv_obj_t *o)
{
    return lv_obj_get_parent(lv_obj_get_parent(o));
}

/* A DELETE handler deletes or cleans the target's parent, its grandparent or any other object still alive.
 * Screens are cleaned, never deleted. */
void delete_chaos(std::mt19937 &r, lv_obj_t *t)
{
    lv_obj_t *other = (*g_objs)[r() % g_objs->size()];
    lv_obj_t *pick[] = {lv_obj_get_parent(t), grandparent(t), lv_obj_is_valid(other) ? other : nullptr};
    lv_obj_t *o = pick[r() % 3];
    int k = r() % 12;
    if (o == nullptr || k > 1)
        return;
    if (k == 0 && lv_obj_get_parent(o))
        lv_obj_del(o);
    else
        lv_obj_clean(o);
}

/* On a random share of the events: delete the target, its parent or its children, change state or scroll.
 * Queries and drawing are left alone. */
void chaos_cb(lv_event_t *e)
{
    std::mt19937 &r = *g_rng;
    lv_obj_t *t = lv_event_get_target(e);
    lv_event_code_t c = lv_event_get_code(e);
    if ((c >= LV_EVENT_HIT_TEST && c <= LV_EVENT_DRAW_PART_END) || c == LV_EVENT_GET_SELF_SIZE)
        return;
    if (c == LV_EVENT_DELETE) {
        delete_chaos(r, t);
        return;
    }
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
        g_objs = &objs;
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

/* The tree of the table below: scr > a > b > c > d > e, with x beside b under a and y beside a under scr. */
enum Node { SCR, A, B, C, D, E, X, Y, NODES };
const char *const node_names = "sabcdexy";
constexpr Node node_parent[NODES] = {SCR, SCR, A, B, C, D, A, SCR};

enum Op { DEL, CLEAN };

struct NestedDelete {
    Op start_op;
    Node start;   /* the deletion the test starts */
    Node handler; /* whose DELETE handler requests another deletion */
    Op op;
    Node target;
    const char *survivors;
};

struct Tree {
    lv_obj_t *obj[NODES] = {};
    const NestedDelete *c = nullptr;
    std::string deleted;            /* the nodes in the order their DELETE arrived */
    bool children_kept[NODES] = {}; /* at its DELETE, the node still had every child not deleted before */
};
Tree *g_tree;

void record_delete_cb(lv_event_t *e)
{
    Tree &t = *g_tree;
    int n = (int)(intptr_t)lv_event_get_user_data(e);
    bool kept = true;
    for (int ch = A; ch < NODES; ch++)
        if (node_parent[ch] == n && t.deleted.find(node_names[ch]) == std::string::npos)
            kept = kept && lv_obj_is_valid(t.obj[ch]) && lv_obj_get_parent(t.obj[ch]) == t.obj[n];
    t.children_kept[n] = kept;
    t.deleted += node_names[n];
    if (n == t.c->handler) {
        if (t.c->op == DEL)
            lv_obj_del(t.obj[t.c->target]);
        else
            lv_obj_clean(t.obj[t.c->target]);
    }
}

void run_op(Op op, lv_obj_t *o)
{
    if (op == DEL)
        lv_obj_del(o);
    else
        lv_obj_clean(o);
}

TEST_F(HandlerDeletes, DeletionsRequestedFromDeleteHandlers)
{
    static const NestedDelete cases[] = {
        {DEL, B, D, DEL, A, "sy"},    /* the great-grandparent, not being deleted */
        {DEL, B, C, DEL, A, "sy"},    /* the grandparent */
        {DEL, B, E, DEL, A, "sy"},    /* from the deepest level */
        {DEL, B, D, DEL, B, "saxy"},  /* the object whose deletion started */
        {DEL, B, D, DEL, C, "saxy"},  /* its own parent, being deleted */
        {DEL, B, D, DEL, E, "saxy"},  /* its own child, not reached yet */
        {DEL, B, D, DEL, X, "say"},   /* a sibling of the started object */
        {DEL, B, D, DEL, Y, "sax"},   /* an unrelated object */
        {DEL, B, D, CLEAN, A, "say"}, /* cleans an ancestor */
        {DEL, B, E, CLEAN, SCR, "s"}, /* cleans the screen */
        {DEL, B, B, DEL, A, "sy"},    /* the started object deletes its parent */
        {CLEAN, A, D, DEL, A, "sy"},  /* the object being cleaned, from a deeper level */
        {CLEAN, A, C, DEL, A, "sy"},  {CLEAN, A, D, CLEAN, A, "say"},
        {CLEAN, A, E, DEL, B, "say"}, /* an object being deleted by the clean */
        {CLEAN, A, X, DEL, A, "sy"},  /* the last child of the cleaned object */
        {CLEAN, SCR, D, DEL, A, "s"}, {CLEAN, SCR, D, DEL, Y, "s"},
    };
    lv_obj_t *scr = lv_scr_act();
    lv_obj_del(lv_obj_create(scr)); /* the screen keeps its attributes from now on */
    const uint32_t pool_free = qel_mem_get_remain_size();
    for (const NestedDelete &c : cases) {
        SCOPED_TRACE(std::string("start ") + node_names[c.start] + (c.start_op == DEL ? " del" : " clean") +
                     ", handler of " + node_names[c.handler] + (c.op == DEL ? " deletes " : " cleans ") +
                     node_names[c.target]);
        Tree t;
        t.c = &c;
        g_tree = &t;
        t.obj[SCR] = scr;
        for (int n = A; n < NODES; n++) {
            t.obj[n] = lv_obj_create(t.obj[node_parent[n]]);
            lv_obj_add_event_cb(t.obj[n], record_delete_cb, LV_EVENT_DELETE, (void *)(intptr_t)n);
        }
        run_op(c.start_op, t.obj[c.start]);
        std::string expect_deleted;
        for (int n = A; n < NODES; n++) {
            bool survives = std::string(c.survivors).find(node_names[n]) != std::string::npos;
            EXPECT_EQ(lv_obj_is_valid(t.obj[n]), survives) << node_names[n];
            if (survives)
                continue;
            /* Each deleted object had its DELETE once, before its children went. */
            EXPECT_EQ(std::count(t.deleted.begin(), t.deleted.end(), node_names[n]), 1) << node_names[n];
            EXPECT_TRUE(t.children_kept[n]) << node_names[n];
        }
        EXPECT_EQ(t.deleted.size(), (size_t)NODES - strlen(c.survivors)) << t.deleted;
        lv_obj_clean(scr);
        EXPECT_EQ(qel_mem_get_remain_size(), pool_free);
    }
    g_tree = nullptr;
}

TEST_F(HandlerDeletes, CleanSurvivesAScrollHandlerDeletingTheCleanedObject)
{
    static bool scrolled;
    scrolled = false;
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_set_size(p, 50, 50);
    lv_obj_set_size(lv_obj_create(p), 40, 200);
    lv_obj_update_layout(p);
    lv_obj_scroll_to_y(p, 30, LV_ANIM_OFF);
    lv_obj_add_event_cb(
        p,
        [](lv_event_t *e) {
            scrolled = true;
            lv_obj_del(lv_event_get_target(e));
        },
        LV_EVENT_SCROLL, nullptr);
    lv_obj_clean(p); /* going back to the top scrolls */
    EXPECT_TRUE(scrolled);
    EXPECT_FALSE(lv_obj_is_valid(p));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

/* Focusing a child scrolls it into view; the parent's scroll handler deletes the parent and with it the child.
 * The focus handling stops there instead of going on with the deleted child. */
TEST_F(HandlerDeletes, FocusSurvivesAScrollHandlerDeletingTheFocusedObject)
{
    static int begins;
    begins = 0;
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_set_size(p, 50, 50);
    lv_obj_t *child = lv_obj_create(p);
    lv_obj_set_size(child, 20, 20);
    lv_obj_set_pos(child, 0, 200);
    lv_obj_update_layout(p);
    lv_obj_add_event_cb(
        p,
        [](lv_event_t *e) {
            begins++;
            lv_obj_del(lv_event_get_current_target(e));
        },
        LV_EVENT_SCROLL_BEGIN, nullptr);
    lv_group_t *g = lv_group_create();
    lv_group_add_obj(g, lv_obj_create(lv_scr_act())); /* the first one added takes the focus */
    lv_group_add_obj(g, child);
    lv_group_focus_obj(child);
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(lv_obj_is_valid(child));
    lv_group_del(g);
}
} // namespace

// A focused child is brought into view, which ends its parent's running scroll; the parent's scroll-end
// handler deletes the parent with the child: the walk up the tree and the focus stop there.
TEST_F(HandlerDeletes, ScrollEndOnTheWayIntoViewDeletesTheChain)
{
    lv_obj_t *outer = lv_obj_create(lv_scr_act());
    lv_obj_set_size(outer, 100, 60);
    lv_obj_t *inner = lv_obj_create(outer);
    lv_obj_set_size(inner, 80, 50);
    lv_obj_t *child = lv_obj_create(inner);
    lv_obj_set_size(child, 20, 20);
    lv_obj_set_pos(child, 0, 200);
    lv_obj_update_layout(outer);
    lv_obj_add_event_cb(inner, [](lv_event_t *e) { lv_obj_del(lv_event_get_current_target(e)); },
                        LV_EVENT_SCROLL_END, nullptr);
    lv_obj_scroll_to_y(inner, 100, LV_ANIM_ON);
    ASSERT_TRUE(_lv_obj_scroll_anim_running(inner));
    EXPECT_EQ(lv_event_send(child, LV_EVENT_FOCUSED, nullptr), LV_RES_INV);
    EXPECT_EQ(lv_obj_get_child_cnt(outer), 0u);
    run(500);
}
