/**
 * @file wid_com_keyboard.h
 * Pop-up keyboards: keyboard pages opened over the current page on a widget's request (or by a page
 * switch to a keyboard page), their text handed back to the widget when confirmed.
 *
 * This build has no keyboards yet: every loader refuses.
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

/** Open the number pad (first page of type 27). 0 / -1. */
int wid_com_kb_num_load(const wid_kb_req_t *req);
/** Open the full keyboard (first page of type 28). 0 / -1. */
int wid_com_kb_full_load(const wid_kb_req_t *req);
/** Open the English keyboard (first page of type 36). 0 / -1. */
int wid_com_kb_eng_load(const wid_kb_req_t *req);
/** Open the picture keyboard on that page (types 30, 31, 32). 0 / -1. */
int wid_com_kb2_load(u8 page_id, const wid_kb_req_t *req);

/** Store a keyboard result in a text of `capacity` bytes (dst holds capacity + 1): the leading whole
 *  characters that fit, in the installed encoding. */
void wid_com_kb_text_copy(char *dst, u32 capacity, const char *src);
