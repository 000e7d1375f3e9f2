/**
 * @file wid_list.h
 * The list widget (type 17 "list"): a one-column selection list on an lv_wid_table object, one row per
 * line of its options. Touching a row selects it; the release reports the selection into the record
 * ("val", "str") and, when linked, into a text or button widget ("txtid"). Linked to a button ("btnid"),
 * the list is a drop-down: the button shows and hides it, choosing a row hides it.
 *
 * Also what the list and the roller share: the options group ("txt") and the selection text ("str"), a
 * pool copy owned by the record, so that a read never reaches text of a deleted object.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The options group ("txt") of list and roller. */
typedef struct __attribute__((packed)) {
    wid_str_t str; /**< the options, separated by line feeds; "str" and "size" read-only */
    u16 font;      /**< project font id */
    u16 color;     /**< RGB565 colour of the texts */
    u16 color2;    /**< RGB565 colour of the selected text */
} wid_list_opts_t;
static_assert(sizeof(wid_list_opts_t) == 14, "options group");

/** The list's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg2_t bg; /**< the whole list; the selected row */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_list_opts_t txt;
    u8 val;    /**< selected row */
    u32 str;   /**< pool address of the selected row's text, read-only */
    u8 show;   /**< 1 row texts and separators shown */
    u16 color; /**< RGB565 colour of the separators */
    u8 hid;    /**< 1 hidden */
    u8 btnid;  /**< widget that shows and hides the list; 255 none */
    u8 txtid;  /**< text or button widget that receives the selected text; 255 none */
} wid_list_t;
static_assert(sizeof(wid_list_t) == 73, "list record");

/** The options group's rows: str, size, font, color, color2. */
extern const wid_attr_dsc_t wid_list_opts_tab[5];

/** Find in the options group. */
i32 wid_list_opts_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Prepare the options group at load: size := len when 0, the text read into a pool buffer (null without
 *  memory). */
void wid_list_opts_init(wid_list_opts_t *txt);
/** Release the options buffer. */
void wid_list_opts_free(wid_list_opts_t *txt);
/** The options text; null when it could not be had. */
const char *wid_list_opts_text(const wid_list_opts_t *txt);

/**
 * Replace the selection text at `field` (a u32 pool address inside a record) by a new pool block of
 * len + 1 bytes, its last byte a terminator, and free the old one. @return the new block for the caller to
 * fill; null (stored too) when the pool has no room
 */
char *wid_list_str_renew(void *field, u32 len);
/** Replace the selection text by a copy of len bytes of text (null: an empty text). */
void wid_list_str_copy(void *field, const char *text, u32 len);
/** Free the selection text and forget it. */
void wid_list_str_free(void *field);
/** After a find of "str" in a private group: the capacity is the text's own length. */
void wid_list_str_find_size(const void *field, const char *name, wid_var_ref_t *ref);

/** Open a background picture (type 1 or 3) in LVGL's image cache; with flag 1 only when the widget has an
 *  entrance effect. */
void wid_list_bg_pic_open(u8 bg_type, u16 pic, const wid_load_t *load, u8 flag);

void *wid_list_attr_init(void *attr, int flag);
lv_obj_t *wid_list_create(lv_obj_t *parent, void *attr);
void wid_list_attr_free(void *attr, lv_obj_t *obj);
i32 wid_list_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_list_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_list_start(void *attr, lv_obj_t *obj);
void wid_list_pic_cache(void *attr, u8 flag);
