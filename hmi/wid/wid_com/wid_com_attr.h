/**
 * @file wid_com_attr.h
 * The widget attribute model: the attribute groups every widget record is made of, the descriptor and
 * group tables through which attribute names are resolved to fields, reading and writing fields by
 * type, range correction, and applying a changed group to the widget's LVGL object.
 *
 * The groups are the package's bytes, copied as they are: packed, little-endian, at any alignment.
 * Members are read and written by name (`coord->x = 5`); never take the address of a multi-byte member.
 * A field reached by an offset goes through the byte accessors below.
 *
 * Every widget's LVGL object carries its attribute record as user data; the apply functions read the
 * base group through it. Everything runs under the global HMI lock.
 */
#pragma once

#include <cstring>

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Byte accessors: a field of any alignment inside a record. */
static inline u16 wid_rd_u16(const void *p)
{
    u16 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
static inline u32 wid_rd_u32(const void *p)
{
    u32 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
static inline void wid_wr_u16(void *p, u16 v)
{
    std::memcpy(p, &v, sizeof(v));
}
static inline void wid_wr_u32(void *p, u32 v)
{
    std::memcpy(p, &v, sizeof(v));
}

/** Length of a base name, without its NUL. */
#define WID_NAME_LEN 14

/** The base group, at offset 0 of every record. */
typedef struct __attribute__((packed)) {
    char name[WID_NAME_LEN + 1]; /**< NUL-terminated widget name */
    u8 type;                     /**< widget type id */
    u8 id;                       /**< widget id within the page; 0 is the page itself */
    u8 opa;                      /**< opacity 0..255 */
    u8 touch;                    /**< 1: the widget reacts to touches */
} wid_base_attr_t;
static_assert(sizeof(wid_base_attr_t) == 19, "base group");

/** The coordinates, at offset 19 of every visible widget; pixels relative to the page. */
typedef struct __attribute__((packed)) {
    i16 x;
    i16 y;
    i16 w;
    i16 h;
} wid_coord_t;
static_assert(sizeof(wid_coord_t) == 8, "coordinates group");

/** Background types of wid_bg_t and wid_bg2_t. */
enum {
    WID_BG_COLOR = 0,   /**< an RGB565 colour */
    WID_BG_PIC = 1,     /**< a package picture, placement value 2 */
    WID_BG_NONE = 2,    /**< no background */
    WID_BG_PIC_ALT = 3, /**< a package picture, placement value 3 */
};

/** A background: a colour or a picture id, by type. */
typedef struct __attribute__((packed)) {
    u8 type;
    u16 color; /**< or the picture id */
} wid_bg_t;
static_assert(sizeof(wid_bg_t) == 3, "background group");

/** A background with a normal and a pressed value. */
typedef struct __attribute__((packed)) {
    u8 type;
    u16 color;  /**< or the picture id; normal state */
    u16 color2; /**< or the picture id; pressed state */
} wid_bg2_t;
static_assert(sizeof(wid_bg2_t) == 5, "second background group");

/** The entrance effect (for the page widget, the page-switch effect). */
/** The load type of a fade-in (for the page widget, of the fading page switch). */
#define WID_LOAD_FADE 13

typedef struct __attribute__((packed)) {
    u8 type;  /**< 0 none, 1..12 slide-ins, 13 fade in */
    u16 time; /**< ms */
    u8 mode;  /**< animation path 0..5 */
} wid_load_t;
static_assert(sizeof(wid_load_t) == 4, "entrance effect group");

/** The press animation (prefix "trans"). */
typedef struct __attribute__((packed)) {
    u8 type;  /**< 0..8 */
    u16 time; /**< ms */
    u8 mode;  /**< 0..5 */
    i32 val;
} wid_anim_t;
static_assert(sizeof(wid_anim_t) == 8, "press animation group");

/** A string attribute. In the package `str` is the text's offset in the page section; after the type's
 * attribute initialisation it is the pool address of a buffer of max(size, len) + 1 bytes, reached only
 * through wid_com_str_get / wid_com_str_put. */
typedef struct __attribute__((packed)) {
    u32 str;
    u16 len;  /**< length of the text in the package */
    u16 size; /**< capacity of the buffer, without the NUL */
} wid_str_t;
static_assert(sizeof(wid_str_t) == 8, "string group");

/** Field types of a descriptor row. */
enum {
    WID_ATTR_I8 = 0,
    WID_ATTR_U8 = 1,
    WID_ATTR_I16 = 2,
    WID_ATTR_U16 = 3,
    WID_ATTR_I32 = 4,
    WID_ATTR_U32 = 5,
    WID_ATTR_STR = 6,  /**< wid_str_t: the value is the text pointer */
    WID_ATTR_ADDR = 7, /**< the field's address is the value (the base name) */
};

/** One row of a descriptor table. */
typedef struct {
    u32 ro;           /**< 1: scripts may read but not write it */
    u32 type;         /**< WID_ATTR_ */
    const char *name; /**< attribute name */
    u16 offset;       /**< offset of the field inside its group */
    i32 def;          /**< default value */
    i32 min;          /**< lower bound */
    i32 max;          /**< upper bound; both bounds 0: no range */
} wid_attr_dsc_t;

struct wid_var_ref_t;

/** One row of a widget type's group table. */
typedef struct {
    const char *prefix; /**< "" for bare names, else the group's name ("bg", "load", "txt" ...) */
    u32 offset;         /**< offset of the group inside the record */
    /** Resolve a name within the group (group = record + offset); 0 found, -1 not. */
    i32 (*find)(void *group, lv_obj_t *obj, const char *name, struct wid_var_ref_t *ref);
    /** Apply the group to the object after `changed_field` changed; null when nothing is to be done. */
    void (*apply)(lv_obj_t *obj, void *group, void *changed_field);
} wid_attr_group_t;

/** Result kinds of wid_var_ref_t::kind. */
enum {
    WID_REF_ATTR = 1,
    WID_REF_WID = 2,
    WID_REF_PAGE = 3,
};

/** A resolved attribute; also the variable finder's write-back cookie. */
typedef struct wid_var_ref_t {
    const wid_attr_dsc_t *dsc;     /**< the attribute's descriptor */
    const wid_attr_group_t *group; /**< the group row it was found through */
    void *field;                   /**< the field in the record */
    u16 size;                      /**< "str" and "path": the string capacity */
    u8 kind;                       /**< WID_REF_ (set by the finder) */
    i32 value;                     /**< the value read, or an index (set by the finder) */
    u16 page_id;                   /**< set by the finder */
    u16 seq;                       /**< the widget's type-list entry (set by the finder) */
    void *attr;                    /**< the widget's record */
    lv_obj_t *obj;                 /**< the widget's object */
} wid_var_ref_t;

/** Number of rows of a constant table. */
#define WID_TAB_LEN(tab) ((u16)(sizeof(tab) / sizeof((tab)[0])))

/** The common descriptor tables. */
extern const wid_attr_dsc_t wid_com_base_tab[4];        /**< name, id, opa, touch */
extern const wid_attr_dsc_t wid_com_type_pub_tab[2];    /**< type, pub, on a type-list entry */
extern const wid_attr_dsc_t wid_com_coord_tab[4];       /**< x, y writable; w, h */
extern const wid_attr_dsc_t wid_com_coord_fixed_tab[4]; /**< x, y, w, h, all read-only */
extern const wid_attr_dsc_t wid_com_bg_color_tab[2];    /**< type, color */
extern const wid_attr_dsc_t wid_com_bg_pic_tab[2];      /**< type, pic */
extern const wid_attr_dsc_t wid_com_bg_none_tab[1];     /**< type */
extern const wid_attr_dsc_t wid_com_bg2_color_tab[3];   /**< type, color, color2 */
extern const wid_attr_dsc_t wid_com_bg2_pic_tab[3];     /**< type, pic, pic2 */
extern const wid_attr_dsc_t wid_com_bg2_none_tab[1];    /**< type */
extern const wid_attr_dsc_t wid_com_load_tab[3];        /**< type, time, mode */
extern const wid_attr_dsc_t wid_com_anim_tab[4];        /**< type, time, mode, val: all read-only */

/** Powers of ten 10^0 .. 10^8, the scales of decimals. */
extern const i32 wid_com_scale_tab[9];

/** Read a field by type: 0 and 2 sign-extended, 1 and 3 zero-extended, 4..6 the 32-bit word, 7 the
 *  field's address (truncated to 32 bits); any other type 0. */
i32 wid_com_attr_val_get(const void *field, u8 type);
/** Write a field by type: 0/1 the low byte, 2/3 the low 16 bits, 4/5 the word; 6, 7 and others nothing. */
void wid_com_attr_val_set(void *field, u8 type, i32 value);
/** range = {default, min, max}: with a range (min or max non-zero) a value outside it becomes the
 *  default. */
void wid_com_attr_clamp_val(i32 *value, const i32 range[3]);
/** The same rule on a u8 field. */
void wid_com_attr_clamp_u8(u8 *value, const i32 range[3]);
/** The same rule on a u16 field of any alignment. */
void wid_com_attr_clamp_u16(void *value, const i32 range[3]);
/** Apply the rule to every row's field of a group. */
void wid_com_attr_clamp(const wid_attr_dsc_t *table, u16 count, void *group);
/** The row named exactly `name`: fills ref's dsc, field and (for "str" and "path") size; 0, or -1 with
 *  ref untouched. */
i32 wid_com_attr_find(const wid_attr_dsc_t *table, u16 count, void *group, const char *name, wid_var_ref_t *ref);
/** Resolve a name through a type's group table: bare groups get the whole name, prefixed groups the rest
 *  after "prefix."; the first group that finds it wins (ref->group := its row). 0, or -1. */
i32 wid_com_attr_group_find(const wid_attr_group_t *groups, u16 count, void *attr, lv_obj_t *obj, const char *name,
                            wid_var_ref_t *ref);
/** After a script changed ref->field: when attr, obj and ref are given, the attribute is writable and
 *  its group has an apply, apply the group to obj. */
void wid_com_attr_group_set(const wid_attr_group_t *groups, u16 count, void *attr, lv_obj_t *obj,
                            const wid_var_ref_t *ref);
/** The base id of a record. */
u8 wid_com_attr_get_id(const void *attr);

/** Base group: "type" and "pub" on the object's type-list entry of the finder's page, else the base
 *  table. */
i32 wid_com_base_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Base group: clamp, then the object's opacity and clickable flag. */
void wid_com_base_apply(lv_obj_t *obj, void *group, void *changed_field);
/** Coordinates, x and y writable. */
i32 wid_com_coord_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Coordinates, all read-only. */
i32 wid_com_coord_fixed_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Coordinates: position and size of the object. */
void wid_com_coord_apply(lv_obj_t *obj, void *group, void *changed_field);
/** At build: in place when the effect is none, fade-in or of time 0; else off screen at
 *  (-32768, -32768) with its size, until the effect moves it in. */
void wid_com_coord_apply_load(lv_obj_t *obj, wid_coord_t *coord, const wid_load_t *load);
/** Make the coordinates square: w and h both the smaller of the two. */
void wid_com_coord_square(wid_coord_t *coord);
/** Background: the table by the current type. */
i32 wid_com_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Background: clamp, then set it for the default state. */
void wid_com_bg_apply(lv_obj_t *obj, void *group, void *changed_field);
/** Second background: the table by the current type. */
i32 wid_com_bg2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Second background: clamp, then the first value for the default state, the second for pressed. */
void wid_com_bg2_apply(lv_obj_t *obj, void *group, void *changed_field);
/** Set a background of `type` (WID_BG_) and value (colour or picture id) for `selector`; the base
 *  opacity of the object's record becomes the background's, the object itself opaque. */
void wid_com_bg_set(lv_obj_t *obj, u8 type, u16 value, lv_style_selector_t selector);
/** Corner radius of percent x min(width, height) / 200 after a layout update. */
void wid_com_radius_set(lv_obj_t *obj, u32 percent, lv_style_selector_t selector);
