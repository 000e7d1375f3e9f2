/**
 * @file hmi_page_dis.h
 * Page display: the widget-type table through which the runtime reaches every widget type, the page on
 * screen, the page-switch request and the switch itself (leave code, load and build of the new page,
 * load code, page-switch effect, the "-pid" notice on channel 2, loaded code, widget start), neighbour
 * tiles for swiping and overlay pages over the page beneath.
 *
 * A page's attribute records lie in two blocks: the private block, read from the package each time the
 * page is loaded, and the global block, preloaded by the package reader and kept for the whole run. The
 * type list names, per widget, its type and whether it is global; the records of each block follow each
 * other in type-list order, each as long as its type's attr_size. Every walk over a page's widgets goes
 * through hmi_page_walk_t, which checks each record against its block.
 *
 * Everything runs on the refresh thread or in scripts, under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

struct wid_var_ref_t;

/** Rows of the widget-type table, indexed by the type id of a type-list entry. */
#define HMI_WID_TYPE_NUM 37
/** Type ids with roles of their own. */
#define HMI_WID_TYPE_PAGE 0
#define HMI_WID_TYPE_TIMER 21
#define HMI_WID_TYPE_SCREEN 26
/** No page, in a page id held in a byte. */
#define HMI_PAGE_NONE 255

/** One row of the widget-type table. An empty row has size 0 and no operations; a pending row (a type
 * not built yet) has its size and no operations: its records are walked over, it gets no object. */
typedef struct {
    u32 attr_size; /**< length of the type's attribute record in the package */
    u8 visual;     /**< 1: also built in previews of neighbouring pages */
    /** Prepare a record when it is loaded (flag 0); returns attr. */
    void *(*attr_init)(void *attr, int flag);
    /** Build the widget's object on parent; the object's user data is attr. Null fails the build. */
    lv_obj_t *(*create)(lv_obj_t *parent, void *attr);
    /** Release what attr_init and the widget hold; obj may be null. */
    void (*attr_free)(void *attr, lv_obj_t *obj);
    /** Resolve an attribute name of the widget (obj may be null): 0 found, -1 not. */
    i32 (*var_find)(void *attr, lv_obj_t *obj, const char *name, struct wid_var_ref_t *ref);
    /** Apply an attribute that a script assigned (obj may be null). */
    void (*var_set)(void *attr, lv_obj_t *obj, struct wid_var_ref_t *ref);
    /** The page is on screen: start the widget (entrance effect, timers ...). */
    void (*start)(void *attr, lv_obj_t *obj);
    /** flag 0 before a page-switch effect, 1 when the page is loaded: open pictures in the image cache. */
    void (*pic_cache)(void *attr, u8 flag);
    const char *name; /**< the type name; null for an empty row */
} hmi_wid_type_t;

/** A page in memory. */
typedef struct {
    u8 wid_num;         /**< widgets on the page, the page widget included */
    u16 *seq;           /**< wid_num type-list entries */
    void *wid_ptr_pri;  /**< the private block read from the package, or null */
    void *wid_ptr_pub;  /**< the preloaded global block (never freed here), or null */
    lv_obj_t **wid_obj; /**< wid_num objects, null for a widget not built */
    u16 id;             /**< page id */
} hmi_page_t;

/** The widget-type table. */
extern const hmi_wid_type_t hmi_wid_type_tab[HMI_WID_TYPE_NUM];

/** A checked walk over a page's widgets in type-list order. Records are checked against the block
 * lengths of the page's package record; byte 14 of every record yielded (the end of its base name)
 * is set to NUL. */
typedef struct {
    const hmi_page_t *page;
    u32 pri_size; /**< length of the private block */
    u32 pub_size; /**< length of the global block */
    u32 pri_pos;  /**< cursor in the private block */
    u32 pub_pos;  /**< cursor in the global block */
    u16 next;     /**< index of the next entry */
    /* The widget yielded by the last hmi_page_walk_next: */
    u16 index;                 /**< position in the type list */
    u8 type;                   /**< type id (ids >= 37 are empty rows) */
    u8 global;                 /**< 1 for a global widget */
    const hmi_wid_type_t *row; /**< the type's row, never null (an empty row for unknown ids) */
    void *attr;                /**< the record, null for an empty row or a missing block */
    lv_obj_t *obj;             /**< the object, null when not built */
} hmi_page_walk_t;

/** Start a walk over page (the block lengths come from the package record of page->id). */
void hmi_page_walk_begin(hmi_page_walk_t *walk, const hmi_page_t *page);
/** Start a walk with the block lengths given (blocks not taken from a package record). */
void hmi_page_walk_begin_sized(hmi_page_walk_t *walk, const hmi_page_t *page, u32 pri_size, u32 pub_size);
/** Step to the next widget: 1 and the fields filled; 0 at the end; -1 when a record overruns its
 * block (the walk then stays at its end). */
int hmi_page_walk_next(hmi_page_walk_t *walk);
/** 1 when the row has its operations (a complete type), 0 for empty and pending rows. */
u8 hmi_page_row_is_built(const hmi_wid_type_t *row);
/** Tests only: use `row` for a type id whose own row is empty or pending (null: its own row again).
 *  0, or -1 for a complete row or an id beyond the table. */
int hmi_page_wid_type_test_set(u8 type, const hmi_wid_type_t *row);

/** Set up page display: the global widgets' attr_init, the widget machinery, the 10 ms switch timer.
 * 0, or -1 (everything set up is released again). */
int hmi_page_dis_init(void);
/** Release the global widgets, the widget machinery and the timer. Safe twice. */
void hmi_page_dis_deinit(void);
/** Request a switch to that page at the next timer run; the last request wins. */
void hmi_page_request(u16 page_id);
/** 1 while a request is pending. */
u8 hmi_page_is_requested(void);
/** The current page record (wid_num 0 when none). */
hmi_page_t *hmi_page_get_cur(void);
/** Release the current record when it holds widgets, and delete a screen built but never loaded. */
void hmi_page_free_cur(void);
/** Id of the page shown, -1 for none. */
i32 hmi_page_get_shown(void);
/** The widget-type table and its row count (37). */
void hmi_page_get_wid_types(const hmi_wid_type_t **tab, i16 *count);
/** Widget 0's attribute record (the page widget's), or null. */
void *hmi_page_get_page_attr(const hmi_page_t *page);
/** Load a page's records into page: type list, private block, object array, attr_init of the private
 * widgets. 0, or -1 (unknown id, no memory, a failed read or an overrun; nothing stays allocated). */
int hmi_page_one_page_malloc(u16 page_id, hmi_page_t *page, int flag);
/** Release a loaded page: objects become inert (user data cleared), private widgets get attr_free, the
 * arrays are freed and the record zeroed. The objects themselves stay. */
void hmi_page_one_page_free(hmi_page_t *page, int flag);
/** Build the widgets (all, or only the visual types when all is 0) on parent. 0, or -1 when a create
 * gives none (the widgets built so far stay). */
int hmi_page_wid_create(lv_obj_t *parent, hmi_page_t *page, u8 all);
/** start of every built widget in order. */
void hmi_page_wid_start(hmi_page_t *page);
/** pic_cache of every widget in order. */
void hmi_page_wid_pic_cache(hmi_page_t *page, u8 flag);
/** Rebuild the neighbour previews of screen's slide container for a page widget's record. */
void hmi_page_slide_update(lv_obj_t *screen, void *page_attr);
