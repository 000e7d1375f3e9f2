/**
 * @file wid_com_event.h
 * Widget events: event code of widgets and pages is attached to LVGL events of the widget's object,
 * read from the package when the event fires and run by the interpreter with the page id, the widget id
 * and a script event id. Also the click beep, the long-press repeat of buttons, and the finder's switch
 * to the sleep page while a widget of the shown sleep page runs its code.
 *
 * Callbacks of an object whose user data (its attribute record) is null do nothing: a released page
 * leaves its objects inert. Everything runs on the refresh thread under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** An event record inside an attribute record (package layout). */
typedef struct __attribute__((packed)) {
    u32 str_ofs; /**< offset of the script text in the page section; 0 = no code */
    u16 str_len; /**< length of the text without a NUL; 0 = no code */
} wid_event_t;
static_assert(sizeof(wid_event_t) == 6, "event record");

/** Attach kinds of wid_com_event_attach. */
enum {
    WID_EVENT_KIND_CLICK = 0,   /**< LV_EVENT_CLICKED */
    WID_EVENT_KIND_PRESS = 1,   /**< LV_EVENT_PRESSED, with the click beep */
    WID_EVENT_KIND_OWN = 2,     /**< the library's own event id, which nothing sends */
    WID_EVENT_KIND_VALUE = 4,   /**< LV_EVENT_VALUE_CHANGED: value changed */
    WID_EVENT_KIND_END = 5,     /**< LV_EVENT_VALUE_CHANGED: end of play or animation */
    WID_EVENT_KIND_LOAD = 6,    /**< LV_EVENT_SCREEN_LOAD_START */
    WID_EVENT_KIND_LOADED = 7,  /**< LV_EVENT_SCREEN_LOADED */
    WID_EVENT_KIND_REPEAT = 10, /**< button long-press repeat, with the click beep */
};

/** Script event ids (the interpreter's event argument). */
enum {
    WID_EVENT_ID_CLICK = 0,    /**< click, every unmapped LVGL event; turned off */
    WID_EVENT_ID_PRESS = 1,    /**< press, long press; turned on */
    WID_EVENT_ID_LEAVE = 2,    /**< page left */
    WID_EVENT_ID_TIMER = 3,    /**< timer tick */
    WID_EVENT_ID_VALUE = 4,    /**< value changed */
    WID_EVENT_ID_LOAD = 6,     /**< page about to be shown */
    WID_EVENT_ID_LOADED = 7,   /**< page shown */
    WID_EVENT_ID_SLEEP = 8,    /**< sleep entered */
    WID_EVENT_ID_WAKE = 9,     /**< sleep left */
    WID_EVENT_ID_TARGET = 11,  /**< clock or counter reached its target */
    WID_EVENT_ID_KB_DONE = 12, /**< keyboard input finished */
};

/** The click beep: 50 ms at 1000 Hz. */
#define WID_EVENT_BEEP_MS 50
#define WID_EVENT_BEEP_HZ 1000

/** Build the picture-source table and register the library's own LVGL event id; the table's result
 *  (0 or -1). */
i32 wid_com_init(void);
/** Free the picture-source table. */
void wid_com_deinit(void);
/** The library's own LVGL event id (0 before the first wid_com_init). */
lv_event_code_t wid_com_event_get_own_code(void);
/** The script event id of an LVGL event: presses 1, value changed 4, all else 0. */
u8 wid_com_event_code_to_id(lv_event_code_t code);
/**
 * Attach an event record to the object's LVGL event of `kind` (WID_EVENT_KIND_). The object's user
 * data (its record, whose id decides the click beep) is set before; the record must live as long as
 * the object. @return the dispatcher's descriptor; null for null arguments or other kinds
 */
struct _lv_event_dsc_t *wid_com_event_attach(lv_obj_t *obj, const wid_event_t *evnt, u8 kind);
/** Run the record's code for the object on its page (the shown sleep page for its widgets, with the
 *  finder switched there for the run). 0, or -1 (no code, inert object, failed run). */
i32 wid_com_event_exec(lv_obj_t *obj, const wid_event_t *evnt, u8 event_id);
/** Read the record's code from the package and run it. 0, or -1 (no code, no memory, failed read,
 *  failed run). */
i32 wid_com_event_run(const wid_event_t *evnt, u16 page_id, u8 wid_id, u8 event_id);
