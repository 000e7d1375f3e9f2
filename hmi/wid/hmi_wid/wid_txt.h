/**
 * @file wid_txt.h
 * The text type (type 12 "txt"): a box with a background and one label showing a text of the record,
 * optionally as one asterisk per character; a click asks a picture keyboard page for a new text.
 *
 * Also what the text-showing types share: the record head (base, coordinates, background, entrance
 * effect), the base group's apply, the start and picture-cache slots, the text buffer of layout B, and
 * the keyboard request every click handler builds (the last one is kept for inspection).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "lvgl.h"

/** The first groups of every text-showing record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< x, y writable */
    wid_bg_t bg;
    wid_load_t load;
} wid_txt_head_t;
static_assert(sizeof(wid_txt_head_t) == 34, "text-showing record head");

/** The first 65 bytes of the text and scrolling-text records (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt_head_t head;
    wid_txt2_attr_t txt;
    wid_event_t click_evnt; /**< script event id 0 */
    wid_event_t press_evnt; /**< script event id 1 */
} wid_txt2_head_t;
static_assert(sizeof(wid_txt2_head_t) == 65, "text record head");

/** The text field's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt2_head_t head;
    u8 kb;               /**< picture keyboard page opened by a click; 255 none */
    u8 pw;               /**< 1: one asterisk per character */
    wid_event_t kb_evnt; /**< after a keyboard result (script event id 12) */
} wid_txt_t;
static_assert(sizeof(wid_txt_t) == 73, "text record");

/** The loader a keyboard request went to. */
enum {
    WID_TXT_KB_NONE = 0, /**< nothing was asked */
    WID_TXT_KB_NUM = 1,  /**< the number pad */
    WID_TXT_KB_FULL = 2, /**< the full keyboard */
    WID_TXT_KB_ENG = 3,  /**< the English keyboard */
    WID_TXT_KB_PIC = 4,  /**< a picture keyboard page */
};

/** Room for the initial text kept with the last request. */
#define WID_TXT_KB_TEXT_MAX 255

/** The last keyboard request of a text-showing widget; `req.text` points at the copy in `text`. */
typedef struct {
    u8 loader;  /**< WID_TXT_KB_ */
    u8 page_id; /**< the picture keyboard page (loader WID_TXT_KB_PIC) */
    i32 res;    /**< what the loader returned */
    wid_kb_req_t req;
    char text[WID_TXT_KB_TEXT_MAX + 1]; /**< the initial text, cut to whole characters */
} wid_txt_kb_note_t;

/** Show `len` bytes of `text` (at most the record's text size, whole characters) as the widget's text.
 *  text is terminated (at or after len). Nothing for an object without a record or a text field's label. */
void wid_txt_set_text(lv_obj_t *obj, const char *text, u32 len);

/** Ask a keyboard: keep the request, then call its loader (the picture keyboard on page_id for
 *  WID_TXT_KB_PIC). @return the loader's result; -1 for WID_TXT_KB_NONE, which opens nothing */
i32 wid_txt_kb_request(u8 loader, u8 page_id, const wid_kb_req_t *req);
/** A click's request for a picture keyboard page: the text (capacity str.size) to edit; kb 255 asks
 *  nothing. */
void wid_txt_kb_ask(lv_obj_t *obj, const wid_str_t *str, u8 kb, u8 pwd, void (*done)(lv_obj_t *, const char *));
/** The last request asked since the last clear (loader WID_TXT_KB_NONE: none). */
const wid_txt_kb_note_t *wid_txt_kb_last(void);
/** Forget the last request. */
void wid_txt_kb_last_clear(void);

/** The text buffer of a layout-B text: a shared empty text of capacity 0 when it has none. */
char *wid_txt_buf(const wid_str_t *str);
/** attr_init of a text: a size of 0 becomes the length; the buffer read from the package. A failed read
 *  is logged as a warning naming the widget; no memory leaves no buffer and a capacity of 0. */
void wid_txt_str_init(wid_str_t *str, const char *name);
/** attr_free of a text: free its buffer and forget it (a second call frees nothing). */
void wid_txt_str_free(wid_str_t *str);
/** The label's text: the buffer, or one asterisk per character of it when pw is 1. */
void wid_txt_label_show(lv_obj_t *label, const wid_str_t *str, u8 pw);

/** Base group of the types whose text follows the opacity: base, background, text opacity. */
void wid_txt_head_base_set(lv_obj_t *obj, void *group, void *changed_field);
/** Build the object of a text-showing record: styles removed, not scrollable, base, coordinates with
 *  the entrance effect and background applied. Null when parent or head is null. */
lv_obj_t *wid_txt_head_create(lv_obj_t *parent, wid_txt_head_t *head);
/** Build a text or scrolling text: the head's object, its label of layout B, its codes and the type's
 *  click handler. Null when parent or head is null. */
lv_obj_t *wid_txt2_head_create(lv_obj_t *parent, wid_txt2_head_t *head, lv_event_cb_t on_click);
/** Attach the click and press codes and the click handler. */
void wid_txt_events_attach(lv_obj_t *obj, const wid_event_t *click, const wid_event_t *press, lv_event_cb_t on_click);
/** The start slot's entrance effect. */
void wid_txt_head_start(const void *attr, lv_obj_t *obj);
/** Open the background picture (types 1 and 3) in LVGL's image cache; nothing with flag 1 and no entrance
 *  effect. */
void wid_txt_head_pic_cache(const void *attr, u8 flag);
/** The record and the label of a handler's object; false when either is missing. */
bool wid_txt_obj_parts(lv_obj_t *obj, void **attr, lv_obj_t **label);

void *wid_txt_attr_init(void *attr, int flag);
lv_obj_t *wid_txt_create(lv_obj_t *parent, void *attr);
void wid_txt_attr_free(void *attr, lv_obj_t *obj);
i32 wid_txt_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_txt_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_txt_start(void *attr, lv_obj_t *obj);
void wid_txt_pic_cache(void *attr, u8 flag);
