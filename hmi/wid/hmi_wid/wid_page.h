/**
 * @file wid_page.h
 * The page widget (type 0 "page"): widget 0 of an ordinary page, its background object. It carries the
 * page's event codes, its page-switch effect, its neighbour pages and its overlay settings, which page
 * display reads.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The page widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg;
    wid_load_t load;            /**< the page-switch effect */
    wid_event_t init_bef_evnt;  /**< load code: built, before the effect */
    wid_event_t init_aft_evnt;  /**< loaded code: the screen is loaded */
    wid_event_t leav_evnt;      /**< leave code: before the page is released */
    wid_event_t click_evnt;     /**< LV_EVENT_CLICKED */
    wid_event_t press_evnt;     /**< LV_EVENT_PRESSED, with the click beep */
    u8 tid;                     /**< neighbour above, 255 none */
    u8 bid;                     /**< neighbour below */
    u8 lid;                     /**< neighbour to the left */
    u8 rid;                     /**< neighbour to the right */
    u8 overlay;                 /**< 1: shown over the current page, with a click catcher */
    u8 bgbl;                    /**< overlay: darken what lies beneath */
    u8 close;                   /**< overlay: replace a previous overlay */
} wid_page_t;
static_assert(sizeof(wid_page_t) == 71, "page record");

/** Offsets page display reads from a type-0 record. */
#define WID_PAGE_OFS_LOAD 30
#define WID_PAGE_OFS_LOAD_EVNT 34
#define WID_PAGE_OFS_LOADED_EVNT 40
#define WID_PAGE_OFS_LEAVE_EVNT 46
#define WID_PAGE_OFS_TID 64

void *wid_page_attr_init(void *attr, int flag);
/** The page object (and, for an overlay, the click catcher above it) on parent. */
lv_obj_t *wid_page_create(lv_obj_t *parent, void *attr);
void wid_page_attr_free(void *attr, lv_obj_t *obj);
i32 wid_page_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_page_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_page_start(void *attr, lv_obj_t *obj);
/** A picture background is opened in the image cache (either flag). */
void wid_page_pic_cache(void *attr, u8 flag);

/** The base group's setter: opacity and touch, the catcher's touch, the background again. */
void wid_page_base_apply(lv_obj_t *obj, void *group, void *changed_field);
/** The private group's setter: clamp, then the neighbour previews of the active screen. */
void wid_page_private_apply(lv_obj_t *obj, void *group, void *changed_field);
