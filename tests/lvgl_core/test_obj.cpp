// Classes, the object tree, deletion and events.
#include "lv_test_env.h"

#include <string>

namespace {

using lvtest::LvEnv;

// Checks how LVGL objects are built, linked, sent events and deleted, mostly by recording the
// order of callbacks. Small test classes, a theme and event callbacks append text to g_log, and a
// test compares the whole list, so a missing, repeated or misplaced call fails. Several tests
// delete objects from inside their own handlers or destructors and then check the result code and
// the tree. The log outlives a test, so the fixture clears it at set-up.
std::vector<std::string> g_log;

// Logs the tag given as user data. It does not look at the event code, so it also serves for codes
// other than DELETE.
void log_delete_cb(lv_event_t *e)
{
    g_log.push_back((const char *)lv_event_get_user_data(e));
}

void base_ctor(const lv_obj_class_t *, lv_obj_t *)
{
    g_log.push_back("base ctor");
}
void base_dtor(const lv_obj_class_t *, lv_obj_t *)
{
    g_log.push_back("base dtor");
}
// Calls the handler of the class above first, then acts. Anything but LV_RES_OK means the object
// may be gone, so the handler has to leave without touching the event's target.
void base_event(const lv_obj_class_t *c, lv_event_t *e)
{
    if (lv_obj_event_base(c, e) != LV_RES_OK)
        return;
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED)
        g_log.push_back("base event");
}
void derived_ctor(const lv_obj_class_t *, lv_obj_t *)
{
    g_log.push_back("derived ctor");
}
void derived_dtor(const lv_obj_class_t *, lv_obj_t *)
{
    g_log.push_back("derived dtor");
}
// Same pattern one level up the chain. As the base runs before the own code, the log shows "base
// event" ahead of "derived event".
void derived_event(const lv_obj_class_t *c, lv_event_t *e)
{
    if (lv_obj_event_base(c, e) != LV_RES_OK)
        return;
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED)
        g_log.push_back("derived event");
}

// The fields are set by position, so their order has to follow lv_obj_class_t. Objects keep a
// pointer to their class, so the descriptors live as long as the program.
const lv_obj_class_t base_class = {&lv_obj_class,
                                   base_ctor,
                                   base_dtor,
                                   nullptr,
                                   base_event,
                                   0,
                                   0,
                                   LV_OBJ_CLASS_EDITABLE_INHERIT,
                                   LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                   sizeof(lv_obj_t)};
// Zeros mean "take it from the base": the height comes from further up and the instance size from
// base_class. Width 40, being editable and its own callbacks are set here.
const lv_obj_class_t derived_class = {&base_class,
                                      derived_ctor,
                                      derived_dtor,
                                      nullptr,
                                      derived_event,
                                      40,
                                      0,
                                      LV_OBJ_CLASS_EDITABLE_TRUE,
                                      LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                      0};

// Looks at class_p to show that the object already has its final class when the theme is applied,
// before any constructor has run.
void theme_apply(lv_theme_t *, lv_obj_t *obj)
{
    g_log.push_back(obj->class_p == &derived_class ? "theme derived" : "theme other");
}

class LvObj : public LvEnv {
  protected:
    void SetUp() override
    {
        LvEnv::SetUp();
        g_log.clear();
    }
};

TEST_F(LvObj, ThemeBeforeConstructorsAndDestructorChain)
{
    lv_theme_t th{};
    th.apply_cb = theme_apply;
    lv_disp_set_theme(disp, &th);
    lv_group_t *g = lv_group_create();
    // The default group has to be set before the object is made, because joining it is part of
    // creation for classes that ask for it.
    lv_group_set_default(g);
    lv_obj_t *o = lv_obj_class_create_obj(&derived_class, lv_scr_act());
    // Creating only allocates and links the object; this second step applies the theme and runs
    // the constructors from base to derived.
    lv_obj_class_init_obj(o);
    EXPECT_EQ(g_log, (std::vector<std::string>{"theme derived", "base ctor", "derived ctor"}));
    // The type check wants the exact class, while the class check further down also accepts any
    // class up the chain.
    EXPECT_TRUE(lv_obj_check_type(o, &derived_class));
    EXPECT_FALSE(lv_obj_check_type(o, &base_class));
    EXPECT_TRUE(lv_obj_has_class(o, &lv_obj_class));
    EXPECT_TRUE(lv_obj_is_editable(o));
    EXPECT_EQ(lv_obj_get_group(o), g); /* group_def inherited from the base */
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 40);          /* width_def of the class */
    EXPECT_EQ(lv_obj_get_height(o), LV_DPI_DEF); /* from lv_obj_class */

    g_log.clear();
    lv_event_send(o, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"base event", "derived event"}));

    g_log.clear();
    lv_obj_del(o);
    // Destructors run in the opposite order of the constructors, and deletion also takes the
    // object out of its group.
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived dtor", "base dtor"}));
    EXPECT_EQ(lv_group_get_obj_count(g), 0u);
    // The theme is a local variable, so the display must let go of its address before the test
    // returns.
    lv_disp_set_theme(disp, nullptr);
}

// Deletes its own object in the middle of handling. The class above it in the chain has already
// run by then, while the derived handler has not yet got past its call to the base.
void killing_base_event(const lv_obj_class_t *c, lv_event_t *e)
{
    if (lv_obj_event_base(c, e) != LV_RES_OK)
        return;
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED)
        lv_obj_del(lv_event_get_target(e));
}
const lv_obj_class_t killing_base_class = {&lv_obj_class,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           killing_base_event,
                                           0,
                                           0,
                                           LV_OBJ_CLASS_EDITABLE_INHERIT,
                                           LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                           0};
// Reuses derived_event, whose early return is what the next test is about.
const lv_obj_class_t on_killing_class = {&killing_base_class,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         derived_event,
                                         0,
                                         0,
                                         LV_OBJ_CLASS_EDITABLE_INHERIT,
                                         LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                         0};

TEST_F(LvObj, HandlingStopsWhenTheBaseDeletesTheObject)
{
    lv_obj_t *o = lv_obj_class_create_obj(&on_killing_class, lv_scr_act());
    lv_obj_class_init_obj(o);
    lv_obj_add_event_cb(o, log_delete_cb, LV_EVENT_VALUE_CHANGED, (void *)"user");
    EXPECT_EQ(lv_event_send(o, LV_EVENT_VALUE_CHANGED, nullptr), LV_RES_INV);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(g_log.empty()) << g_log.front(); /* neither the derived handler nor the callback ran */
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

// Writes tag and numeric code, for example "all:7" for CLICKED. The expected strings therefore
// depend on the numbers in LVGL's event enum.
void log_code_cb(lv_event_t *e)
{
    const char *tag = (const char *)lv_event_get_user_data(e);
    g_log.push_back(std::string(tag) + ":" + std::to_string(lv_event_get_code(e)));
}

TEST_F(LvObj, EventsReachCallbacksInOrderWithFilter)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_event_cb(o, log_code_cb, LV_EVENT_ALL, (void *)"all");
    lv_obj_add_event_cb(o, log_code_cb, LV_EVENT_CLICKED, (void *)"click");
    lv_obj_add_event_cb(o, log_code_cb, LV_EVENT_ALL, (void *)"all2");
    EXPECT_EQ(lv_event_send(o, LV_EVENT_CLICKED, nullptr), LV_RES_OK);
    EXPECT_EQ(g_log, (std::vector<std::string>{"all:7", "click:7", "all2:7"}));
    g_log.clear();
    // The callback filtered to CLICKED stays silent here, while the two registered for all codes
    // run in the order they were added.
    lv_event_send(o, LV_EVENT_PRESSING, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"all:2", "all2:2"}));
    // The same function is registered three times, and one call removes only the first
    // registration; "click" and "all2" remain.
    EXPECT_TRUE(lv_obj_remove_event_cb(o, log_code_cb));
    g_log.clear();
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"click:7", "all2:7"}));
    EXPECT_GT(lv_event_register_id(), (uint32_t)_LV_EVENT_LAST);
}

TEST_F(LvObj, BubblingReachesTheParentWithTheOriginalTarget)
{
    lv_obj_t *parent = lv_obj_create(lv_scr_act());
    lv_obj_t *child = lv_obj_create(parent);
    // Bubbling is switched on at the child, the object the event starts from. The parent's
    // callback still sees the child as target.
    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    static lv_obj_t *seen_target;
    lv_obj_add_event_cb(
        parent, [](lv_event_t *e) { seen_target = lv_event_get_target(e); }, LV_EVENT_CLICKED, nullptr);
    lv_event_send(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(seen_target, child);
}

TEST_F(LvObj, TreeNavigation)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *a = lv_obj_create(p);
    lv_obj_t *b = lv_obj_create(p);
    lv_obj_t *c = lv_obj_create(p);
    EXPECT_EQ(lv_obj_get_child(p, 0), a);
    EXPECT_EQ(lv_obj_get_child(p, 2), c);
    // Negative indexes count from the end, and an index past the last child gives null.
    EXPECT_EQ(lv_obj_get_child(p, -1), c);
    EXPECT_EQ(lv_obj_get_child(p, 3), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 3u);
    EXPECT_EQ(lv_obj_get_parent(b), p);
    EXPECT_EQ(lv_obj_get_index(b), 1u);
    EXPECT_EQ(lv_obj_get_screen(b), lv_scr_act());
    EXPECT_EQ(lv_obj_get_disp(b), disp);
    // The order goes from a, b, c to c, a, b; moving c to the foreground then makes it the last
    // child again.
    lv_obj_move_to_index(c, 0);
    EXPECT_EQ(lv_obj_get_child(p, 0), c);
    lv_obj_move_foreground(c);
    EXPECT_EQ(lv_obj_get_child(p, -1), c);
    lv_obj_t *q = lv_obj_create(lv_scr_act());
    lv_obj_set_parent(b, q);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 2u);
    EXPECT_EQ(lv_obj_get_child(q, 0), b);
    int data = 5;
    lv_obj_set_user_data(b, &data);
    EXPECT_EQ(lv_obj_get_user_data(b), &data);
    EXPECT_TRUE(lv_obj_is_valid(b));
    lv_obj_del(q);
    // The pointer is stale by now because b went with its new parent q. The check only searches
    // for the address among living objects.
    EXPECT_FALSE(lv_obj_is_valid(b));
}

TEST_F(LvObj, DeleteSendsDeleteBeforeChildrenAndCleanKeepsOrder)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *a = lv_obj_create(p);
    lv_obj_t *a1 = lv_obj_create(a);
    lv_obj_t *b = lv_obj_create(p);
    lv_obj_add_event_cb(p, log_delete_cb, LV_EVENT_DELETE, (void *)"p");
    lv_obj_add_event_cb(a, log_delete_cb, LV_EVENT_DELETE, (void *)"a");
    lv_obj_add_event_cb(a1, log_delete_cb, LV_EVENT_DELETE, (void *)"a1");
    lv_obj_add_event_cb(b, log_delete_cb, LV_EVENT_DELETE, (void *)"b");
    // Cleaning deletes the children in index order, and a parent's DELETE comes before those of
    // its own children: a, then a1, then b. The tag "p" is missing since p itself stays.
    lv_obj_clean(p);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "a1", "b"}));
    EXPECT_EQ(lv_obj_get_child_cnt(p), 0u);
    lv_obj_t *c = lv_obj_create(p);
    lv_obj_add_event_cb(c, log_delete_cb, LV_EVENT_DELETE, (void *)"c");
    g_log.clear();
    lv_obj_del(p);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p", "c"}));
}

TEST_F(LvObj, DeletingAnAncestorFromAChildHandlerReportsInvalid)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *child = lv_obj_create(p);
    // Deletes the parent and with it the object whose event is being sent. The send has to notice
    // this, skip the second callback and report LV_RES_INV.
    lv_obj_add_event_cb(
        child, [](lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(child, log_delete_cb, LV_EVENT_CLICKED, (void *)"second callback");
    EXPECT_EQ(lv_event_send(child, LV_EVENT_CLICKED, nullptr), LV_RES_INV);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(lv_obj_is_valid(p));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

// The object that the next killer destructor will delete, or null for none.
lv_obj_t *g_sibling;
void sibling_killer_dtor(const lv_obj_class_t *, lv_obj_t *)
{
    if (g_sibling) {
        lv_obj_t *s = g_sibling;
        // Cleared before the delete, so a destructor running again inside it finds null and does
        // not delete the same object twice.
        g_sibling = nullptr;
        lv_obj_del(s);
    }
}
const lv_obj_class_t killer_class = {&lv_obj_class,
                                     nullptr,
                                     sibling_killer_dtor,
                                     nullptr,
                                     nullptr,
                                     0,
                                     0,
                                     LV_OBJ_CLASS_EDITABLE_INHERIT,
                                     LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                     0};

TEST_F(LvObj, DestructorMayDeleteASiblingDuringRecursiveDelete)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *k = lv_obj_class_create_obj(&killer_class, p);
    lv_obj_class_init_obj(k);
    lv_obj_t *s1 = lv_obj_create(p);
    lv_obj_t *s2 = lv_obj_create(p);
    lv_obj_add_event_cb(s1, log_delete_cb, LV_EVENT_DELETE, (void *)"s1");
    lv_obj_add_event_cb(s2, log_delete_cb, LV_EVENT_DELETE, (void *)"s2");
    // The tree is k, s1, s2. Deleting p reaches k first, whose destructor removes s2; the walk
    // then has to cope with a shorter child list and goes on to s1. Each tag appears once, so s2
    // is not deleted a second time.
    g_sibling = s2;
    lv_obj_del(p);
    EXPECT_EQ(g_log, (std::vector<std::string>{"s2", "s1"}));
    EXPECT_FALSE(lv_obj_is_valid(p));
}

TEST_F(LvObj, DeleteHandlerDeletingItsParentIsSafe)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *child = lv_obj_create(p);
    // The parent is deleted while the child's own deletion is under way, so the inner recursive
    // delete meets a child that is already on its way out.
    lv_obj_add_event_cb(
        child, [](lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }, LV_EVENT_DELETE, nullptr);
    lv_obj_del(child);
    EXPECT_FALSE(lv_obj_is_valid(p));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

TEST_F(LvObj, CleanStopsWhenAChildHandlerDeletesTheCleanedParent)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *first = lv_obj_create(p);
    lv_obj_create(p);
    lv_obj_create(p);
    // The handler removes p during the first step of the clean. Two more children would follow,
    // but they go with p, so the loop must not read the child list of p again.
    lv_obj_add_event_cb(
        first, [](lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }, LV_EVENT_DELETE, nullptr);
    lv_obj_clean(p);
    EXPECT_FALSE(lv_obj_is_valid(p));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

TEST_F(LvObj, FlagsAndStates)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
    // One matching bit is enough here: HIDDEN is set and FLOATING is not. The plain flag check
    // above wants all bits of its mask.
    EXPECT_TRUE(lv_obj_has_flag_any(o, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING));
    lv_obj_clear_flag(o, LV_OBJ_FLAG_HIDDEN);
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN));
    lv_obj_add_state(o, LV_STATE_CHECKED | LV_STATE_PRESSED);
    EXPECT_TRUE(lv_obj_has_state(o, LV_STATE_CHECKED | LV_STATE_PRESSED));
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_state(o), LV_STATE_CHECKED);
}

// Uses no fixture, since the test starts and stops the library itself.
TEST(LvInit, SecondInitDoesNothing)
{
    lv_init();
    lv_timer_t *t = lv_timer_create_basic();
    lv_init();
    EXPECT_EQ(lv_timer_get_next(nullptr) != nullptr, true);
    bool found = false;
    // A second initialisation that reset the timer list would lose the timer made before it, so
    // the list is searched for that very pointer.
    for (lv_timer_t *i = lv_timer_get_next(nullptr); i; i = lv_timer_get_next(i))
        found |= i == t;
    EXPECT_TRUE(found);
    // Balances the first lv_init(), so the next test can start from a stopped library.
    lv_deinit();
}

} // namespace
