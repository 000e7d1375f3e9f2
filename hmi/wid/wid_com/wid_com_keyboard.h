/**
 * @file wid_com_keyboard.h
 * Pop-up keyboards: keyboard pages opened over the current page on a widget's request (or by a page
 * switch to a keyboard page), their text handed back to the widget when confirmed.
 *
 * Two styles: the soft keyboards (types 27, 28, 36) built on the top layer, and the picture keyboards
 * (types 30, 31, 32) built on the active screen. One keyboard of each style is open at a time; its state
 * record begins with the request copy, at which the keyboard's text area's user data points. Deleting the
 * keyboard's root object (confirm, cancel, close key, a screen change or a clean of its layer) releases the
 * keyboard page. A target deleted while its keyboard is open is forgotten: the result then goes nowhere.
 * Everything runs on the refresh thread under the global lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** A keyboard request, built by the asking widget and copied by the loader. */
typedef struct {
    const char *text; /**< initial text of the keyboard's text area */
    u16 max_len;      /**< capacity of the target's text (0 for numbers) */
    u8 pwd;           /**< not 0: password display */
    lv_obj_t *target; /**< the widget that receives the result */
    void (*done)(lv_obj_t *target, const char *text);
} wid_kb_req_t;

/** Keyboard styles. */
enum {
    WID_KB_STYLE_SOFT = 0,
    WID_KB_STYLE_PIC = 1,
};

/** Open the number pad (first page of type 27). 0 / -1 (also while a soft keyboard is open). */
int wid_com_kb_num_load(const wid_kb_req_t *req);
/** Open the full keyboard (first page of type 28). 0 / -1. */
int wid_com_kb_full_load(const wid_kb_req_t *req);
/** Open the English keyboard (first page of type 36). 0 / -1. */
int wid_com_kb_eng_load(const wid_kb_req_t *req);
/** Open the picture keyboard on that page (types 30, 31, 32). 0 / -1 (also while one is open). */
int wid_com_kb2_load(u8 page_id, const wid_kb_req_t *req);

/** The root object of the open keyboard of a style (WID_KB_STYLE_), or null. */
lv_obj_t *wid_com_kb_root(u8 style);
/** Delete the open keyboards, which releases their page records: done while the package is still open,
 *  since a record's release reads its block sizes from it. */
void wid_com_kb_close_all(void);
/** The text area of the open keyboard of a style, or null. */
lv_obj_t *wid_com_kb_textarea(u8 style);

/**
 * The text-area handler of every keyboard page (user data: the page's root). READY: the text is copied,
 * the root deleted (the keyboard released), then the request's `done` called with the copy when the
 * request has `done` and a live target. CANCEL: the root is deleted.
 */
void wid_com_kb_ta_event_cb(lv_event_t *e);

/** Store a keyboard result in a text of `capacity` bytes (dst holds capacity + 1): the leading whole
 *  characters that fit, in the installed encoding. */
void wid_com_kb_text_copy(char *dst, u32 capacity, const char *src);
