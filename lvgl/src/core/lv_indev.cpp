/**
 * @file lv_indev.cpp
 * Input processing: every read of a device turns into press, pressing, release, click, long-press and scroll
 * handling. After each event the handling checks whether the device was reset (an object deleted meanwhile).
 */
#include "lv_indev.h"

#include "lv_obj.h"
#include "lv_disp.h"

// Turns device samples into object events. A timer runs lv_indev_read_timer_cb, which reads
// samples until the driver has no more and passes each to the pointer or the keypad handling;
// pointer samples go on to the press or the release step. This struct names the device and object
// being processed, while what must last between reads lives in the device's proc. A reset only
// raises reset_query: the steps check it after sending events and return, and the read loop clears
// the state later.
static struct {
    lv_indev_t *indev_act;
    lv_obj_t *indev_obj_act;
} indev_state;

static void indev_pointer_proc(lv_indev_t *i, lv_indev_data_t *data);
static void indev_keypad_proc(lv_indev_t *i, lv_indev_data_t *data);
static void indev_proc_press(_lv_indev_proc_t *proc);
static void indev_proc_release(_lv_indev_proc_t *proc);
static void indev_proc_reset_query_handler(lv_indev_t *indev);
static void indev_click_focus(_lv_indev_proc_t *proc);

/* Whether the device was reset during the last event (then the handling stops). */
static bool indev_reset_check(_lv_indev_proc_t *proc)
{
    // The flag itself stays set here, so the callers up the chain stop as well;
    // indev_proc_reset_query_handler clears it.
    if (proc->reset_query)
        indev_state.indev_obj_act = NULL;
    return proc->reset_query != 0;
}

void lv_indev_read_timer_cb(lv_timer_t *timer)
{
    // An event handler may cause another read while this one runs, so the outer device and object
    // are kept and put back at the end.
    lv_indev_t *saved_act = indev_state.indev_act;
    lv_obj_t *saved_obj = indev_state.indev_obj_act;
    indev_state.indev_act = (lv_indev_t *)timer->user_data;
    lv_indev_t *indev = indev_state.indev_act;
    if (indev->driver->disp == NULL) {
        indev_state.indev_act = saved_act;
        return;
    }
    indev_proc_reset_query_handler(indev);
    // While a screen-load animation still holds the previous screen, no input is read.
    if (indev->proc.disabled || indev->driver->disp->prev_scr != NULL) {
        indev_state.indev_act = saved_act;
        return;
    }
    lv_indev_data_t data;
    bool continue_reading;
    do {
        _lv_indev_read(indev, &data);
        continue_reading = data.continue_reading;
        // Carries out a reset asked for before or during the read, so the sample is handled with
        // clean state.
        indev_proc_reset_query_handler(indev);
        indev_state.indev_obj_act = NULL;
        indev->proc.state = data.state;
        // Only pressed samples count as activity; reads of an idle device leave the time alone.
        if (indev->proc.state == LV_INDEV_STATE_PRESSED)
            indev->driver->disp->last_activity_time = lv_tick_get();
        if (indev->driver->type == LV_INDEV_TYPE_POINTER)
            indev_pointer_proc(indev, &data);
        else if (indev->driver->type == LV_INDEV_TYPE_KEYPAD)
            indev_keypad_proc(indev, &data);
        /* Read timers are deleted with their device: stop if this one went. */
        if (indev_state.indev_act == NULL)
            break;
        indev_proc_reset_query_handler(indev);
    } while (continue_reading);
    indev_state.indev_act = saved_act;
    indev_state.indev_obj_act = saved_obj;
}

// A null indev switches all devices at once.
void lv_indev_enable(lv_indev_t *indev, bool en)
{
    uint8_t enable = en ? 0 : 1;
    if (indev) {
        indev->proc.disabled = enable;
    } else {
        for (lv_indev_t *i = lv_indev_get_next(NULL); i; i = lv_indev_get_next(i))
            i->proc.disabled = enable;
    }
}

lv_indev_t *lv_indev_get_act(void)
{
    return indev_state.indev_act;
}

lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev)
{
    return indev ? indev->driver->type : LV_INDEV_TYPE_NONE;
}

// Only asks for the reset, because event code higher up the stack may still be using the state.
// last_pressed is dropped at once when it is obj, or for a null obj in any case, as
// indev_click_focus would later send events to it.
static void reset_one(lv_indev_t *i, lv_obj_t *obj)
{
    i->proc.reset_query = 1;
    if (i->driver->type == LV_INDEV_TYPE_POINTER && (obj == NULL || i->proc.types.pointer.last_pressed == obj))
        i->proc.types.pointer.last_pressed = NULL;
}

// A null indev resets all devices, as needed when an object goes away that any of them may refer
// to. obj only decides whether last_pressed is forgotten; the rest is reset regardless of it.
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj)
{
    if (indev) {
        reset_one(indev, obj);
        if (indev_state.indev_act == indev)
            indev_state.indev_obj_act = NULL;
    } else {
        for (lv_indev_t *i = lv_indev_get_next(NULL); i; i = lv_indev_get_next(i))
            reset_one(i, obj);
        indev_state.indev_obj_act = NULL;
    }
}

// Restarts the wait from now, so a held press can give LONG_PRESSED again after the full
// long-press time.
void lv_indev_reset_long_press(lv_indev_t *indev)
{
    indev->proc.long_pr_sent = 0;
    indev->proc.longpr_rep_timestamp = lv_tick_get();
    indev->proc.pr_timestamp = lv_tick_get();
}

// The cursor goes on the system layer, above the other content. Passing null only detaches the old
// cursor object; it is not deleted here.
void lv_indev_set_cursor(lv_indev_t *indev, lv_obj_t *cur_obj)
{
    if (indev->driver->type != LV_INDEV_TYPE_POINTER)
        return;
    indev->cursor = cur_obj;
    if (cur_obj) {
        lv_obj_set_parent(indev->cursor, lv_disp_get_layer_sys(indev->driver->disp));
        lv_obj_set_pos(indev->cursor, indev->proc.types.pointer.act_point.x, indev->proc.types.pointer.act_point.y);
        // The cursor sits right under the pointer on the layer that is searched first, so if it
        // were clickable it would catch the presses meant for the objects below.
        lv_obj_clear_flag(indev->cursor, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_flag(indev->cursor, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING);
    }
}

void lv_indev_set_group(lv_indev_t *indev, lv_group_t *group)
{
    if (indev->driver->type == LV_INDEV_TYPE_KEYPAD || indev->driver->type == LV_INDEV_TYPE_ENCODER)
        indev->group = group;
}

// Keeps the pointer without copying, so the array must live as long as the device uses it.
void lv_indev_set_button_points(lv_indev_t *indev, const lv_point_t points[])
{
    if (indev->driver->type == LV_INDEV_TYPE_BUTTON)
        indev->btn_points = points;
}

// Devices without a position give -1, -1, which lies outside the screen.
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point)
{
    if (indev == NULL ||
        (indev->driver->type != LV_INDEV_TYPE_POINTER && indev->driver->type != LV_INDEV_TYPE_BUTTON)) {
        point->x = -1;
        point->y = -1;
        return;
    }
    *point = indev->proc.types.pointer.act_point;
}

lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t *indev)
{
    return indev ? (lv_dir_t)indev->proc.types.pointer.gesture_dir : (lv_dir_t)LV_DIR_NONE;
}

// Gives 0 for a null device or one that is not a keypad. The key is stored before it is sent, so a
// KEY handler already reads the new one here.
uint32_t lv_indev_get_key(const lv_indev_t *indev)
{
    if (indev == NULL || indev->driver->type != LV_INDEV_TYPE_KEYPAD)
        return 0;
    return indev->proc.types.keypad.last_key;
}

lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev)
{
    if (indev == NULL || indev->driver->type != LV_INDEV_TYPE_POINTER)
        return LV_DIR_NONE;
    return (lv_dir_t)indev->proc.types.pointer.scroll_dir;
}

lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev)
{
    if (indev == NULL || indev->driver->type != LV_INDEV_TYPE_POINTER)
        return NULL;
    return indev->proc.types.pointer.scroll_obj;
}

void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point)
{
    point->x = 0;
    point->y = 0;
    if (indev == NULL || indev->driver->type != LV_INDEV_TYPE_POINTER)
        return;
    *point = indev->proc.types.pointer.vect;
}

// Presses are ignored from now on until a released sample clears the flag. For a pointer, that
// release gives neither RELEASED nor a click.
void lv_indev_wait_release(lv_indev_t *indev)
{
    if (indev)
        indev->proc.wait_until_release = 1;
}

lv_obj_t *lv_indev_get_obj_act(void)
{
    return indev_state.indev_obj_act;
}

lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev)
{
    return indev ? indev->driver->read_timer : NULL;
}

// Searches depth first and gives the topmost clickable object at the point. An object that is not
// clickable returns null, and the search falls back to its siblings and then its parent: a press
// on a plain label inside a button finds the button.
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point)
{
    if (obj == NULL || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return NULL;
    if (!lv_obj_hit_test(obj, point))
        return NULL;
    // Later children are drawn over earlier ones, so the last is tried first. The signed index
    // lets the loop end at once without children, when spec_attr may be null.
    for (int32_t i = (int32_t)lv_obj_get_child_cnt(obj) - 1; i >= 0; i--) {
        lv_obj_t *found = lv_indev_search_obj(obj->spec_attr->children[i], point);
        if (found)
            return found;
    }
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE))
        return NULL;
    // The recursion tests only the start object and what lies below it, so this catches a start
    // object that has a hidden ancestor.
    for (lv_obj_t *p = obj; p; p = lv_obj_get_parent(p))
        if (lv_obj_has_flag(p, LV_OBJ_FLAG_HIDDEN))
            return NULL;
    return obj;
}

// Clearing indev_act is what tells the loop in lv_indev_read_timer_cb that its device is gone.
void _lv_indev_forget(lv_indev_t *indev)
{
    if (indev_state.indev_act == indev) {
        indev_state.indev_act = NULL;
        indev_state.indev_obj_act = NULL;
    }
}

static void indev_pointer_proc(lv_indev_t *i, lv_indev_data_t *data)
{
    lv_disp_t *disp = i->driver->disp;
    i->proc.types.pointer.last_raw_point = data->point;
    // Maps the raw point to the rotated screen; 270 degrees passes through both steps. With
    // hor_res 320, ver_res 240 and a raw point of 10, 20, a rotation of 180 gives 309, 219, one of
    // 90 gives 219, 10 and one of 270 gives 20, 309.
    if (disp->driver->rotated == LV_DISP_ROT_180 || disp->driver->rotated == LV_DISP_ROT_270) {
        data->point.x = (lv_coord_t)(disp->driver->hor_res - data->point.x - 1);
        data->point.y = (lv_coord_t)(disp->driver->ver_res - data->point.y - 1);
    }
    if (disp->driver->rotated == LV_DISP_ROT_90 || disp->driver->rotated == LV_DISP_ROT_270) {
        lv_coord_t tmp = data->point.y;
        data->point.y = data->point.x;
        data->point.x = (lv_coord_t)(disp->driver->ver_res - tmp - 1);
    }
    // last_point still holds the previous sample here, so a resting pointer does not move the
    // cursor object again.
    if (i->cursor != NULL &&
        (i->proc.types.pointer.last_point.x != data->point.x || i->proc.types.pointer.last_point.y != data->point.y))
        lv_obj_set_pos(i->cursor, data->point.x, data->point.y);
    i->proc.types.pointer.act_point = data->point;
    if (i->proc.state == LV_INDEV_STATE_PRESSED)
        indev_proc_press(&i->proc);
    else
        indev_proc_release(&i->proc);
    // Has to follow the press handling, which takes the movement as act_point minus last_point.
    i->proc.types.pointer.last_point = i->proc.types.pointer.act_point;
}

/* Keys go to the focused object of the device's group on press (and repeat on long press). */
static void indev_keypad_proc(lv_indev_t *i, lv_indev_data_t *data)
{
    // After lv_indev_wait_release the held key is ignored. The first released sample then sets
    // last_state to released, so it does not count as a release of its own.
    if (data->state == LV_INDEV_STATE_PRESSED && i->proc.wait_until_release)
        return;
    if (i->proc.wait_until_release) {
        i->proc.wait_until_release = 0;
        i->proc.pr_timestamp = 0;
        i->proc.long_pr_sent = 0;
        i->proc.types.keypad.last_state = LV_INDEV_STATE_RELEASED;
    }
    lv_group_t *g = i->group;
    if (g == NULL)
        return;
    indev_state.indev_obj_act = lv_group_get_focused(g);
    if (indev_state.indev_obj_act == NULL)
        return;
    uint32_t prev_key = i->proc.types.keypad.last_key;
    i->proc.types.keypad.last_key = data->key;
    // The old state is kept aside before it is overwritten, as the comparison of the two finds the
    // moment of the press. NEXT and PREV then move the focus, and other keys go to the focused
    // object.
    lv_indev_state_t last_state = i->proc.types.keypad.last_state;
    i->proc.types.keypad.last_state = data->state;
    if (data->state == LV_INDEV_STATE_PRESSED && last_state == LV_INDEV_STATE_RELEASED) {
        i->proc.pr_timestamp = lv_tick_get();
        if (data->key == LV_KEY_NEXT)
            lv_group_focus_next(g);
        else if (data->key == LV_KEY_PREV)
            lv_group_focus_prev(g);
        else
            lv_group_send_data(g, data->key);
    } else if (data->state == LV_INDEV_STATE_RELEASED && last_state == LV_INDEV_STATE_PRESSED) {
        (void)prev_key;
        i->proc.pr_timestamp = 0;
        i->proc.long_pr_sent = 0;
    }
}

// The order follows the stacking, so the first hit wins. The result goes to indev_obj_act and not
// to act_obj, which lets indev_proc_press compare the two and notice a change.
static void search_pointed_obj(_lv_indev_proc_t *proc)
{
    lv_disp_t *disp = indev_state.indev_act->driver->disp;
    lv_point_t *p = &proc->types.pointer.act_point;
    /* System layer, then top layer, then the active screen. */
    lv_obj_t *o = lv_indev_search_obj(lv_disp_get_layer_sys(disp), p);
    if (o == NULL)
        o = lv_indev_search_obj(lv_disp_get_layer_top(disp), p);
    if (o == NULL)
        o = lv_indev_search_obj(lv_disp_get_scr_act(disp), p);
    indev_state.indev_obj_act = o;
}

// Runs for each pressed sample. It finds the object under the pointer, handles a change of object,
// updates the movement, and then sends PRESSING, scrolls and checks the long press. A handler can
// delete objects or ask to wait for the release, hence the checks between the steps.
static void indev_proc_press(_lv_indev_proc_t *proc)
{
    lv_indev_t *indev_act = indev_state.indev_act;
    indev_state.indev_obj_act = proc->types.pointer.act_obj;
    if (proc->wait_until_release)
        return;
    bool new_obj_searched = false;
    if (indev_state.indev_obj_act == NULL) {
        search_pointed_obj(proc);
        new_obj_searched = true;
    } else if (proc->types.pointer.scroll_obj == NULL &&
               !lv_obj_has_flag(indev_state.indev_obj_act, LV_OBJ_FLAG_PRESS_LOCK)) {
        // The pointer may have slid onto another object. While scrolling, or with PRESS_LOCK set,
        // the pressed object is kept wherever the pointer goes.
        search_pointed_obj(proc);
        new_obj_searched = true;
    }
    /* A throw of the last object stops at a new press. */
    if (new_obj_searched && proc->types.pointer.last_obj) {
        proc->types.pointer.scroll_throw_vect.x = 0;
        proc->types.pointer.scroll_throw_vect.y = 0;
        _lv_indev_scroll_throw_handler(proc);
        if (indev_reset_check(proc))
            return;
    }
    if (indev_state.indev_obj_act != proc->types.pointer.act_obj) {
        // Makes the movement zero for the new object. If the last touch ended at 10, 10 and this
        // one starts at 200, 50, it would otherwise begin with a jump of 190, 40.
        proc->types.pointer.last_point = proc->types.pointer.act_point;
        if (proc->types.pointer.act_obj != NULL) {
            lv_obj_t *last_obj = proc->types.pointer.act_obj;
            lv_event_send(last_obj, LV_EVENT_PRESS_LOST, indev_act);
            if (indev_reset_check(proc))
                return;
        }
        // This is null when the pointer slid onto an empty place; the next pressed sample then
        // searches again.
        proc->types.pointer.act_obj = indev_state.indev_obj_act;
        proc->types.pointer.last_obj = indev_state.indev_obj_act;
        if (indev_state.indev_obj_act != NULL) {
            // Timers, sums and directions of the former press are cleared before PRESSED, so its
            // handler already sees a fresh press.
            proc->pr_timestamp = lv_tick_get();
            proc->long_pr_sent = 0;
            proc->types.pointer.scroll_sum.x = 0;
            proc->types.pointer.scroll_sum.y = 0;
            proc->types.pointer.scroll_dir = LV_DIR_NONE;
            proc->types.pointer.gesture_dir = LV_DIR_NONE;
            proc->types.pointer.gesture_sent = 0;
            proc->types.pointer.gesture_sum.x = 0;
            proc->types.pointer.gesture_sum.y = 0;
            proc->types.pointer.vect.x = 0;
            proc->types.pointer.vect.y = 0;
            lv_event_send(indev_state.indev_obj_act, LV_EVENT_PRESSED, indev_act);
            if (indev_reset_check(proc))
                return;
            if (proc->wait_until_release)
                return;
            indev_click_focus(proc);
            if (indev_reset_check(proc))
                return;
        }
    }
    /* The movement since the last read, and a smoothed copy of it for the throw. */
    proc->types.pointer.vect.x = (lv_coord_t)(proc->types.pointer.act_point.x - proc->types.pointer.last_point.x);
    proc->types.pointer.vect.y = (lv_coord_t)(proc->types.pointer.act_point.y - proc->types.pointer.last_point.y);
    // Halves the old throw vector and adds half of the new movement. With a steady 20 pixels per
    // read it goes 0, 10, 15, 17, so a single jerky sample has limited effect, and holding still
    // before the release lets the throw fade.
    proc->types.pointer.scroll_throw_vect.x = (lv_coord_t)((proc->types.pointer.scroll_throw_vect.x * 4) >> 3);
    proc->types.pointer.scroll_throw_vect.y = (lv_coord_t)((proc->types.pointer.scroll_throw_vect.y * 4) >> 3);
    proc->types.pointer.scroll_throw_vect.x =
        (lv_coord_t)(proc->types.pointer.scroll_throw_vect.x + ((proc->types.pointer.vect.x * 4) >> 3));
    proc->types.pointer.scroll_throw_vect.y =
        (lv_coord_t)(proc->types.pointer.scroll_throw_vect.y + ((proc->types.pointer.vect.y * 4) >> 3));
    proc->types.pointer.scroll_throw_vect_ori = proc->types.pointer.scroll_throw_vect;
    lv_obj_t *obj = indev_state.indev_obj_act;
    if (obj == NULL)
        return;
    lv_event_send(obj, LV_EVENT_PRESSING, indev_act);
    if (indev_reset_check(proc) || proc->wait_until_release)
        return;
    // Comes before the long-press checks, so a scroll that starts with this sample already holds
    // back LONG_PRESSED.
    _lv_indev_scroll_handler(proc);
    if (indev_reset_check(proc))
        return;
    if (proc->types.pointer.scroll_obj == NULL && proc->long_pr_sent == 0) {
        // The comparison is strict and made only at reads: with a limit of 400 ms and a read every
        // 30 ms, LONG_PRESSED comes at 420 ms. long_pr_sent then keeps it to one per press and
        // holds back SHORT_CLICKED on release.
        if (lv_tick_elaps(proc->pr_timestamp) > indev_act->driver->long_press_time) {
            lv_event_send(obj, LV_EVENT_LONG_PRESSED, indev_act);
            if (indev_reset_check(proc))
                return;
            proc->long_pr_sent = 1;
            proc->longpr_rep_timestamp = lv_tick_get();
        }
    }
    // Each repeat is timed from the one before it, the first from LONG_PRESSED. With 100 ms and a
    // read every 30 ms, they come 120 ms apart.
    if (proc->types.pointer.scroll_obj == NULL && proc->long_pr_sent == 1) {
        if (lv_tick_elaps(proc->longpr_rep_timestamp) > indev_act->driver->long_press_repeat_time) {
            lv_event_send(obj, LV_EVENT_LONG_PRESSED_REPEAT, indev_act);
            if (indev_reset_check(proc))
                return;
            proc->longpr_rep_timestamp = lv_tick_get();
        }
    }
}

// Runs for each released sample, not just the first. The first sends the events and clears
// act_obj; later ones find it null and only carry on a throw.
static void indev_proc_release(_lv_indev_proc_t *proc)
{
    lv_indev_t *indev_act = indev_state.indev_act;
    if (proc->wait_until_release) {
        // With act_obj cleared, the event block below is skipped and the press ends silently.
        proc->types.pointer.act_obj = NULL;
        proc->types.pointer.last_obj = NULL;
        proc->pr_timestamp = 0;
        proc->longpr_rep_timestamp = 0;
        proc->wait_until_release = 0;
    }
    indev_state.indev_obj_act = proc->types.pointer.act_obj;
    lv_obj_t *scroll_obj = proc->types.pointer.scroll_obj;
    if (indev_state.indev_obj_act) {
        lv_obj_t *obj = indev_state.indev_obj_act;
        lv_event_send(obj, LV_EVENT_RELEASED, indev_act);
        if (indev_reset_check(proc))
            return;
        // A press that turned into a scroll gives no click. Otherwise CLICKED comes after
        // RELEASED, with SHORT_CLICKED between them unless LONG_PRESSED was sent.
        if (scroll_obj == NULL) {
            if (proc->long_pr_sent == 0) {
                lv_event_send(obj, LV_EVENT_SHORT_CLICKED, indev_act);
                if (indev_reset_check(proc))
                    return;
            }
            lv_event_send(obj, LV_EVENT_CLICKED, indev_act);
            if (indev_reset_check(proc))
                return;
        }
        // last_obj is kept, so the next press can still stop the throw.
        proc->types.pointer.act_obj = NULL;
        proc->pr_timestamp = 0;
        proc->longpr_rep_timestamp = 0;
    }
    if (scroll_obj) {
        _lv_indev_scroll_throw_handler(proc);
        if (indev_reset_check(proc))
            return;
    }
}

// Does the reset that reset_one asked for, at points in the read loop where no event of this
// device's handling is under way. With the object pointers cleared, the next pressed sample starts
// a new press. last_pressed is left alone, as reset_one has already dealt with it.
static void indev_proc_reset_query_handler(lv_indev_t *indev)
{
    if (!indev->proc.reset_query)
        return;
    if (indev->driver->type == LV_INDEV_TYPE_POINTER) {
        indev->proc.types.pointer.act_obj = NULL;
        indev->proc.types.pointer.last_obj = NULL;
        indev->proc.types.pointer.scroll_obj = NULL;
        indev->proc.types.pointer.scroll_sum.x = 0;
        indev->proc.types.pointer.scroll_sum.y = 0;
        indev->proc.types.pointer.scroll_dir = LV_DIR_NONE;
        indev->proc.types.pointer.scroll_throw_vect.x = 0;
        indev->proc.types.pointer.scroll_throw_vect.y = 0;
        indev->proc.types.pointer.gesture_sum.x = 0;
        indev->proc.types.pointer.gesture_sum.y = 0;
    }
    indev->proc.long_pr_sent = 0;
    indev->proc.pr_timestamp = 0;
    indev->proc.longpr_rep_timestamp = 0;
    indev->proc.reset_query = 0;
    indev_state.indev_obj_act = NULL;
}

// Moves the focus to the pressed object. Without CLICK_FOCUSABLE, or when the object was also the
// last one focused this way, nothing changes.
static void indev_click_focus(_lv_indev_proc_t *proc)
{
    lv_indev_t *indev_act = indev_state.indev_act;
    lv_obj_t *obj = indev_state.indev_obj_act;
    lv_obj_t *last = proc->types.pointer.last_pressed;
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE) || last == obj)
        return;
    lv_group_t *g_act = lv_obj_get_group(obj);
    lv_group_t *g_prev = last ? lv_obj_get_group(last) : NULL;
    // Equal groups include the case where both are null. In a real group, lv_group_focus_obj sends
    // the focus events itself; without one, they are sent from here.
    if (g_act == g_prev) {
        if (g_act) {
            lv_group_focus_obj(obj);
            if (indev_reset_check(proc))
                return;
        } else {
            if (last) {
                lv_event_send(last, LV_EVENT_DEFOCUSED, indev_act);
                if (indev_reset_check(proc))
                    return;
            }
            lv_event_send(obj, LV_EVENT_FOCUSED, indev_act);
            if (indev_reset_check(proc))
                return;
        }
    } else {
        if (last) {
            // An object in another group stays that group's focused object, so it gets LEAVE; one
            // without a group really loses the focus and gets DEFOCUSED.
            lv_event_send(last, g_prev == NULL ? LV_EVENT_DEFOCUSED : LV_EVENT_LEAVE, indev_act);
            if (indev_reset_check(proc))
                return;
        }
        if (g_act)
            lv_group_focus_obj(obj);
        else
            lv_event_send(obj, LV_EVENT_FOCUSED, indev_act);
        if (indev_reset_check(proc))
            return;
    }
    // Stored last, after the reset checks, so an object deleted by one of these events is not
    // remembered.
    proc->types.pointer.last_pressed = obj;
}
