/**
 * @file lv_wid_roller.h
 * The roller: a vertical wheel of options, one per text line, spun by dragging; the option in the middle
 * band is the selected one. In infinite mode the options repeat as often as fits about 1000 pixels (3 to 15
 * copies), so that the wheel seems endless. The options are a label child drawn above and below the band
 * in the main style; the band (LV_PART_SELECTED) shows the selected option in its own style. A release
 * sends LV_EVENT_VALUE_CHANGED with the selected option id as parameter.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

enum {
    LV_ROLLER_MODE_NORMAL = 0,   /**< the options once */
    LV_ROLLER_MODE_INFINITE = 1, /**< the options repeated, the wheel endless */
};
typedef u8 lv_roller_mode_t;

typedef struct {
    lv_obj_t obj;
    u16 option_cnt;     /**< options of the label text (all copies) */
    u16 sel_opt_id;     /**< selected option of the label text */
    u16 sel_opt_id_ori; /**< selection kept at focus, restored at defocus */
    u32 repeat_cnt;     /**< copies of the options in infinite mode */
    u8 mode : 1;        /**< lv_roller_mode_t */
    u8 moved : 1;       /**< the current press dragged the wheel */
} lv_wid_roller_t;

extern const lv_obj_class_t lv_wid_roller_class;
extern const lv_obj_class_t lv_wid_roller_label_class;

/** A roller on parent with five default options; null without memory. */
lv_obj_t *lv_wid_roller_create(lv_obj_t *parent);
/**
 * Set the options (separated by line feeds; null counts as one empty option) in the given mode; the first
 * option is selected (in infinite mode, of the middle copy).
 */
void lv_wid_roller_set_options(lv_obj_t *obj, const char *options, lv_roller_mode_t mode);
/**
 * Select option sel, with anim LV_ANIM_ON animated. In infinite mode an option below the options per copy
 * is taken relative to the copy shown, the shorter way round; larger values are rows of the whole text.
 */
void lv_wid_roller_set_selected(lv_obj_t *obj, u16 sel, lv_anim_enable_t anim);
/** The selected option (in infinite mode within one copy). */
u16 lv_wid_roller_get_selected(const lv_obj_t *obj);
/** Copy the selected option's text into buf: at most size - 1 bytes, terminated (nothing for size 0). */
void lv_wid_roller_get_selected_str(const lv_obj_t *obj, char *buf, u32 size);
/** Bytes of the selected option's text. */
u16 lv_wid_roller_get_selected_len(const lv_obj_t *obj);
/** The label text: the options, in infinite mode all copies. */
const char *lv_wid_roller_get_options(const lv_obj_t *obj);
/** Options (in infinite mode of one copy). */
u16 lv_wid_roller_get_option_cnt(const lv_obj_t *obj);
