/**
 * @file wid_com_event.cpp
 * Widget events: attaching event records to LVGL events, mapping LVGL events to script event ids,
 * reading and running event code, the click beep and the long-press repeat of buttons.
 */
#include "hmi/wid/wid_com/wid_com_event.h"

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "lv_driver/lvgl_port_indev.h"

/** The plain button type, the only one with long-press repeat. */
#define WID_TYPE_BTN 1
/** Fields of the button record read by the repeat. */
#define WID_BTN_REPEAT_OFS 79
// Byte offsets from the start of the button's record, not from a group. Both times are two bytes
// wide and go through wid_rd_u16, since the packed record guarantees no alignment.
#define WID_BTN_LPTIME_OFS 80
#define WID_BTN_RPTIME_OFS 82
/** Hold time one repeat event of the input port stands for. */
#define WID_REPEAT_STEP_MS 30
/** The unknown widget type. */
#define WID_TYPE_NONE 255

/** The module's state. */
typedef struct {
    // 0 means not registered yet.
    lv_event_code_t own_code; /**< the library's own event id; registered once per process */
} wid_com_event_state_t;

static wid_com_event_state_t s_wid_com_event;

static void event_dispatch_cb(lv_event_t *e);
static void event_beep_cb(lv_event_t *e);
static void event_repeat_cb(lv_event_t *e);
static void event_release_cb(lv_event_t *e);
static bool event_has_code(const wid_event_t *evnt);
static u32 repeat_state_get(lv_obj_t *obj, lv_style_prop_t prop);
static void repeat_state_set(lv_obj_t *obj, lv_style_prop_t prop, u32 value);

// LVGL hands out a new id with each registration, so the zero check keeps one id across repeated
// init calls. wid_com_deinit leaves own_code alone for the same reason. The result tells only
// whether the picture-source table was built.
i32 wid_com_init(void)
{
    if (s_wid_com_event.own_code == 0) {
        s_wid_com_event.own_code = (lv_event_code_t)lv_event_register_id();
    }
    return wid_com_pic_src_init();
}

void wid_com_deinit(void)
{
    wid_com_pic_src_deinit();
}

lv_event_code_t wid_com_event_get_own_code(void)
{
    return s_wid_com_event.own_code;
}

// The script id follows from the LVGL event alone, not from the attach kind: kinds VALUE and END
// both arrive as 4, and clicks, the library's own event and the two screen-load events all fall to
// the default, 0.
u8 wid_com_event_code_to_id(lv_event_code_t code)
{
    switch (code) {
        case LV_EVENT_PRESSED:
        case LV_EVENT_LONG_PRESSED:
        case LV_EVENT_LONG_PRESSED_REPEAT:
            return WID_EVENT_ID_PRESS;
        case LV_EVENT_VALUE_CHANGED:
            return WID_EVENT_ID_VALUE;
        default:
            return WID_EVENT_ID_CLICK;
    }
}

struct _lv_event_dsc_t *wid_com_event_attach(lv_obj_t *obj, const wid_event_t *evnt, u8 kind)
{
    if (obj == nullptr || evnt == nullptr) {
        return nullptr;
    }
    // LVGL takes user data as a plain void pointer, hence the cast. The callbacks turn it back to
    // const and only read the record.
    void *user = const_cast<wid_event_t *>(evnt);
    // The beep is added before the script's callback, and LVGL calls callbacks in the order they
    // were added, so it sounds before the code runs. It is attached even to a record without code.
    // Id 0, the page itself, gets none.
    if (kind == WID_EVENT_KIND_PRESS || kind == WID_EVENT_KIND_REPEAT) {
        const void *attr = lv_obj_get_user_data(obj);
        if (attr != nullptr && wid_com_attr_get_id(attr) != 0) {
            lv_obj_add_event_cb(obj, event_beep_cb, LV_EVENT_PRESSED, nullptr);
        }
    }
    switch (kind) {
        case WID_EVENT_KIND_CLICK:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, LV_EVENT_CLICKED, user);
        case WID_EVENT_KIND_PRESS:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, LV_EVENT_PRESSED, user);
        case WID_EVENT_KIND_OWN:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, s_wid_com_event.own_code, user);
        case WID_EVENT_KIND_VALUE:
        case WID_EVENT_KIND_END:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, LV_EVENT_VALUE_CHANGED, user);
        case WID_EVENT_KIND_LOAD:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, LV_EVENT_SCREEN_LOAD_START, user);
        case WID_EVENT_KIND_LOADED:
            return lv_obj_add_event_cb(obj, event_dispatch_cb, LV_EVENT_SCREEN_LOADED, user);
        case WID_EVENT_KIND_REPEAT: {
            // The repeat state is kept in two local style properties of the object, so no separate
            // allocation has to be freed with it. Both must start at 0, and nothing else may use
            // these properties on such an object.
            repeat_state_set(obj, LV_STYLE_ANIM_TIME, 0);
            repeat_state_set(obj, LV_STYLE_ANIM_SPEED, 0);
            struct _lv_event_dsc_t *dsc = lv_obj_add_event_cb(obj, event_repeat_cb, LV_EVENT_LONG_PRESSED_REPEAT, user);
            lv_obj_add_event_cb(obj, event_release_cb, LV_EVENT_RELEASED, user);
            return dsc;
        }
        default:
            return nullptr;
    }
}

i32 wid_com_event_exec(lv_obj_t *obj, const wid_event_t *evnt, u8 event_id)
{
    if (obj == nullptr || !event_has_code(evnt)) {
        return -1;
    }
    const void *attr = lv_obj_get_user_data(obj);
    if (attr == nullptr) {
        return -1;
    }
    // A widget counts as a sleep widget only if the sleep check returns 0 and the sleep page knows
    // its type; otherwise the current page supplies the id, or 0 if there is none.
    bool sleep = hmi_screen_sleep_check() == 0 && hmi_screen_sleep_wid_type(obj) != WID_TYPE_NONE;
    const hmi_page_t *page = sleep ? hmi_screen_sleep_get_page() : hmi_page_get_cur();
    u16 page_id = page != nullptr ? page->id : 0;
    // The scope object lives until the return, so the finder stays switched for the whole script
    // run.
    hmi_var_find_sleep_scope scope(sleep);
    return wid_com_event_run(evnt, page_id, wid_com_attr_get_id(attr), event_id);
}

i32 wid_com_event_run(const wid_event_t *evnt, u16 page_id, u8 wid_id, u8 event_id)
{
    if (!event_has_code(evnt)) {
        return -1;
    }
    // The stored length excludes a NUL, so one byte more is allocated and terminated by hand.
    // Widening to u32 first keeps 65535 + 1 from wrapping. The text is read afresh at each firing
    // and freed before returning.
    u32 len = evnt->str_len;
    char *code = static_cast<char *>(hmi_malloc(len + 1));
    if (code == nullptr) {
        return -1;
    }
    if (hmi_file_page_read(evnt->str_ofs, len, code) != 0) {
        hmi_free(code, __FILE__, __LINE__);
        return -1;
    }
    code[len] = '\0';
    i32 res = c_parser_run_event(code, page_id, wid_id, event_id);
    hmi_free(code, __FILE__, __LINE__);
    return res == 0 ? 0 : -1;
}

/* ---- callbacks ---- */

static void event_dispatch_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    if (lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    const wid_event_t *evnt = static_cast<const wid_event_t *>(lv_event_get_user_data(e));
    wid_com_event_exec(obj, evnt, wid_com_event_code_to_id(lv_event_get_code(e)));
}

static void event_beep_cb(lv_event_t *e)
{
    if (lv_obj_get_user_data(lv_event_get_target(e)) == nullptr) {
        return;
    }
    if (hmi_system_config_get_ben() != 0) {
        hmi_beep(WID_EVENT_BEEP_MS, WID_EVENT_BEEP_HZ);
    }
}

/* The repeat counter lives in the local anim_time, the last firing's tick in anim_speed. */
static void event_repeat_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    const u8 *attr = static_cast<const u8 *>(lv_obj_get_user_data(obj));
    if (attr == nullptr) {
        return;
    }
    // The type must be known before the offsets are used, because they hold only for a button
    // record. A widget the finder does not know is looked up on the sleep page.
    u8 type = hmi_var_find_wid_type(obj);
    if (type == WID_TYPE_NONE) {
        type = hmi_screen_sleep_wid_type(obj);
    }
    if (type != WID_TYPE_BTN) {
        return;
    }
    u8 repeat = attr[WID_BTN_REPEAT_OFS];
    u32 lptime = wid_rd_u16(attr + WID_BTN_LPTIME_OFS);
    u32 rptime = wid_rd_u16(attr + WID_BTN_RPTIME_OFS);
    u32 count = repeat_state_get(obj, LV_STYLE_ANIM_TIME) + 1;
    repeat_state_set(obj, LV_STYLE_ANIM_TIME, count);
    lv_indev_t *indev = lvgl_port_indev_get();
    u32 long_press = indev != nullptr ? indev->driver->long_press_time : LVGL_PORT_LONG_PRESS_MS;
    // Held time is derived by counting events, not measured. With long_press 400 and lptime 500,
    // counts 1 to 3 give 430, 460 and 490; count 4 gives 520, inside 500..529, and is the first
    // firing. The window is one step wide, so no two counts hit it. From 530 on, a set repeat flag
    // fires whenever rptime ms have passed since the last firing.
    u64 held = (u64)long_press + (u64)WID_REPEAT_STEP_MS * count;
    bool first = held >= lptime && held < (u64)lptime + WID_REPEAT_STEP_MS;
    bool again = repeat != 0 && held >= (u64)lptime + WID_REPEAT_STEP_MS &&
                 lv_tick_elaps(repeat_state_get(obj, LV_STYLE_ANIM_SPEED)) >= rptime;
    if (!first && !again) {
        return;
    }
    // The tick is stored before the script runs, so the script's own duration counts towards
    // rptime and obj is not touched afterwards.
    repeat_state_set(obj, LV_STYLE_ANIM_SPEED, lv_tick_get());
    wid_com_event_exec(obj, static_cast<const wid_event_t *>(lv_event_get_user_data(e)), WID_EVENT_ID_PRESS);
}

static void event_release_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    if (lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    // Only the counter restarts; the next first firing overwrites the stored tick.
    repeat_state_set(obj, LV_STYLE_ANIM_TIME, 0);
}

/* ---- static functions ---- */

static bool event_has_code(const wid_event_t *evnt)
{
    return evnt != nullptr && evnt->str_ofs != 0 && evnt->str_len != 0;
}

// A property never set locally reads as 0. The style number is signed, but the cast restores the
// full u32, so large tick values survive the round trip.
static u32 repeat_state_get(lv_obj_t *obj, lv_style_prop_t prop)
{
    lv_style_value_t v{};
    if (lv_obj_get_local_style_prop(obj, prop, &v, LV_PART_MAIN | LV_STATE_DEFAULT) != LV_RES_OK) {
        return 0;
    }
    return (u32)v.num;
}

static void repeat_state_set(lv_obj_t *obj, lv_style_prop_t prop, u32 value)
{
    if (prop == LV_STYLE_ANIM_TIME) {
        lv_obj_set_style_anim_time(obj, value, LV_PART_MAIN | LV_STATE_DEFAULT);
    } else {
        lv_obj_set_style_anim_speed(obj, value, LV_PART_MAIN | LV_STATE_DEFAULT);
    }
}
