// The list widget type on the selection table, and the options and selection text list and roller share.
#include "hmi/wid/hmi_wid/wid_list.h"

#include <cstddef>
#include <cstring>

#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/hmi_wid/wid_btn.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/lv_wid/lv_wid_table.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "hmi/wid/wid_com/wid_com_util.h"

/** Type ids of the widgets that can receive the selected text. */
#define WID_LIST_TARGET_BTN 1
#define WID_LIST_TARGET_TXT 12
/** "btnid" and "txtid" naming no widget. */
#define WID_LIST_NONE 255
/** A "font" that keeps the row texts hidden at a private write. */
#define WID_LIST_FONT_NONE 65535

// The private group begins at val, and the find and clamp helpers are handed that address instead
// of the record's, so the private table's offsets count from val. In the packed record this gives
// val 0, str 1, show 5, color 6, hid 8, btnid 9 and txtid 10.
#define WID_LIST_PRI_OFS offsetof(wid_list_t, val)
#define PRI(field) (u16)(offsetof(wid_list_t, field) - WID_LIST_PRI_OFS)

static i32 __wid_list_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_list_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_list_txt_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_list_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// Offsets count from the start of the options group, so one table serves list and roller although
// the group lies elsewhere in each record. "size" points into the string attribute that "str"
// starts.
const wid_attr_dsc_t wid_list_opts_tab[5] = {
    {1, WID_ATTR_STR, "str", offsetof(wid_list_opts_t, str), 0, 0, 0},
    {1, WID_ATTR_U16, "size", offsetof(wid_list_opts_t, str) + offsetof(wid_str_t, size), 0, 0, 65535},
    {0, WID_ATTR_U16, "font", offsetof(wid_list_opts_t, font), 0, 0, 65535},
    {0, WID_ATTR_U16, "color", offsetof(wid_list_opts_t, color), 0, 0, 65535},
    {0, WID_ATTR_U16, "color2", offsetof(wid_list_opts_t, color2), 0, 0, 65535},
};

static const wid_attr_dsc_t s_list_pri_tab[] = {
    {0, WID_ATTR_U8, "val", PRI(val), 0, 0, 255},
    {1, WID_ATTR_STR, "str", PRI(str), 0, 0, 0},
    {0, WID_ATTR_U8, "show", PRI(show), 1, 0, 1},
    {0, WID_ATTR_U16, "color", PRI(color), 0, 0, 65535},
    {0, WID_ATTR_U8, "hid", PRI(hid), 0, 0, 1},
    {0, WID_ATTR_U8, "btnid", PRI(btnid), 255, 0, 255},
    {0, WID_ATTR_U8, "txtid", PRI(txtid), 255, 0, 255},
};
static_assert(WID_TAB_LEN(s_list_pri_tab) == 7, "private rows");

// Each row pairs a part of the record with its find and its apply. "str" and "color" exist both in
// the options and in the private group; the group name "txt" tells them apart.
static const wid_attr_group_t s_list_groups[] = {
    {"", offsetof(wid_list_t, base), wid_com_base_find, __wid_list_base_var_set},
    {"", offsetof(wid_list_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_list_t, bg), wid_com_bg2_find, wid_com_bg2_apply},
    {"load", offsetof(wid_list_t, load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_list_t, txt), wid_list_opts_find, __wid_list_txt_var_set},
    {"", WID_LIST_PRI_OFS, __wid_list_pri_find, __wid_list_pri_var_set},
};

// ---------------------------------------------------------------------------------------------
// Shared with the roller

i32 wid_list_opts_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_list_opts_tab, WID_TAB_LEN(wid_list_opts_tab), group, name, ref);
}

void wid_list_opts_init(wid_list_opts_t *txt)
{
    // Must come before the read, which takes the size as an argument: a record with len 20 and
    // size 0 is read with size 20.
    if (txt->str.size == 0) {
        txt->str.size = txt->str.len;
    }
    // The same word is first the source of the read and then the address of the buffer, so this
    // may run only once on a loaded record; a second run would take the pool address for a source.
    wid_com_str_put(&txt->str, wid_com_txt_read(txt->str.str, txt->str.len, txt->str.size));
}

void wid_list_opts_free(wid_list_opts_t *txt)
{
    wid_com_txt_free(wid_com_str_get(&txt->str));
    // Forgetting the address keeps a later free or text read from reaching the released buffer.
    txt->str.str = 0;
}

const char *wid_list_opts_text(const wid_list_opts_t *txt)
{
    return wid_com_str_get(&txt->str);
}

// The selection text's word, read and written as a string attribute's text pointer.
static wid_str_t *_sel_str(void *field)
{
    // Only the text word may be used through this cast. The field is 4 bytes wide but wid_str_t is
    // 8, and in the list's record the bytes that follow are show, color and hid.
    return static_cast<wid_str_t *>(field);
}

char *wid_list_str_renew(void *field, u32 len)
{
    // Picked up before the field is overwritten, as the field holds the only reference the record
    // has to the old block.
    char *old = wid_com_str_get(_sel_str(field));
    // One byte more than the text, so length 0 still yields a valid block that holds just the
    // terminator.
    char *buf = static_cast<char *>(hmi_malloc(len + 1));
    if (buf != nullptr) {
        buf[len] = '\0';
        // A block whose address could not be stored would have no owner, so it is freed here and
        // the caller gets null.
        if (wid_com_str_put(_sel_str(field), buf) != 0) {
            hmi_free(buf, __FILE__, __LINE__);
            buf = nullptr;
        }
    } else {
        _sel_str(field)->str = 0;
    }
    // Runs whether or not the new block was had: after a failed allocation the record has no text,
    // not the previous one.
    if (old != nullptr) {
        hmi_free(old, __FILE__, __LINE__);
    }
    return buf;
}

void wid_list_str_copy(void *field, const char *text, u32 len)
{
    // The old block is already freed when the copy below runs, so text must not point into the
    // selection text being replaced. A null text ignores len and leaves one terminator byte.
    char *buf = wid_list_str_renew(field, text != nullptr ? len : 0);
    if (buf != nullptr && text != nullptr) {
        std::memcpy(buf, text, len);
    }
}

void wid_list_str_free(void *field)
{
    char *old = wid_com_str_get(_sel_str(field));
    if (old != nullptr) {
        hmi_free(old, __FILE__, __LINE__);
    }
    _sel_str(field)->str = 0;
}

void wid_list_str_find_size(const void *field, const char *name, wid_var_ref_t *ref)
{
    // Other names keep the size the table find gave them. For a selected row "Item 3" the size
    // becomes 6, and 0 when there is no text.
    if (std::strcmp(name, "str") == 0) {
        const char *text = wid_com_str_get(static_cast<const wid_str_t *>(field));
        ref->size = text != nullptr ? (u16)std::strlen(text) : 0;
    }
}

void wid_list_bg_pic_open(u8 bg_type, u16 pic, const wid_load_t *load, u8 flag)
{
    if ((flag == 1 && load->type == 0) || (bg_type != WID_BG_PIC && bg_type != WID_BG_PIC_ALT)) {
        return;
    }
    const wid_pic_src_t *src = wid_com_pic_src((i16)pic);
    if (src != nullptr) {
        // The cache entry returned is not needed; the call is made so that the picture is already
        // open when the widget is first drawn.
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The list

static wid_list_t *_list_rec(lv_obj_t *obj)
{
    // The user data is set in wid_list_create. A null object gives a null record, so callers need
    // to test only the record.
    return obj != nullptr ? static_cast<wid_list_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

// The selection text's word, reached by offset.
static void *_list_str(wid_list_t *rec)
{
    // A plain byte offset avoids a typed pointer to a packed u32, which need not be aligned.
    return reinterpret_cast<u8 *>(rec) + offsetof(wid_list_t, str);
}

// Copy the object's selection into the record: "val" its row, "str" a copy of its text.
static void _list_sel_read(lv_obj_t *obj, wid_list_t *rec)
{
    rec->val = (u8)lv_wid_table_get_selected(obj);
    const char *text = lv_wid_table_get_selected_str(obj);
    // The copy lets the record's text outlive the object. A null row text is stored as an empty
    // one.
    wid_list_str_copy(_list_str(rec), text, text != nullptr ? (u32)std::strlen(text) : 0);
}

// Reads of the private attributes see the live selection.
static i32 __wid_list_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // An unknown name leaves before the refresh, so a failed find changes nothing in the record.
    if (wid_com_attr_find(s_list_pri_tab, WID_TAB_LEN(s_list_pri_tab), group, name, ref) != 0) {
        return -1;
    }
    wid_list_t *rec = _list_rec(obj);
    // Refresh only when the group belongs to the record this object carries; without an object the
    // stored values are reported. The refresh runs for every private name and renews the text
    // block, so a text pointer kept from an earlier find is dead afterwards.
    if (rec != nullptr && static_cast<u8 *>(group) == &rec->val) {
        _list_sel_read(obj, rec);
    }
    // After the refresh, so that the length measured is that of the current selection.
    wid_list_str_find_size(static_cast<u8 *>(group) + PRI(str), name, ref);
    return 0;
}

// Item texts and separators take the base opacity.
static void _list_items_opa(lv_obj_t *obj, u8 opa)
{
    lv_obj_set_style_text_opa(obj, opa, LV_PART_ITEMS);
    lv_obj_set_style_border_opa(obj, opa, LV_PART_ITEMS);
}

// The whole list's background, and the selected row's.
static void _list_bg_set(lv_obj_t *obj, const wid_list_t *rec)
{
    // One type governs both backgrounds: the list and its selected row are either both pictures or
    // both colours, with color and color2 as their values.
    wid_com_bg_set(obj, rec->bg.type, rec->bg.color, LV_PART_MAIN);
    wid_com_bg_set(obj, rec->bg.type, rec->bg.color2, LV_PART_ITEMS | LV_STATE_PRESSED);
}

static void __wid_list_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_list_t *rec = _list_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    _list_bg_set(obj, rec);
    // Also shows what "show" 0 hid.
    _list_items_opa(obj, rec->base.opa);
}

// Rows are line feeds plus one: "A\nB\nC" gives 3, an empty text 1, and "A\n" gives 2 because the
// trailing feed opens an empty row. Only a null text gives 0.
static u16 _list_option_count(const char *options)
{
    if (options == nullptr) {
        return 0;
    }
    u16 n = 1;
    for (const char *p = options; *p != '\0'; p++) {
        n = (u16)(n + (*p == '\n'));
    }
    return n;
}

// A rebuild of the options: row 0 is selected and, once the list reports, reported.
static void __wid_list_txt_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_list_t *rec = _list_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(wid_list_opts_tab, WID_TAB_LEN(wid_list_opts_tab), &rec->txt);
    const char *options = wid_list_opts_text(&rec->txt);
    // Once the value-changed handler is attached, the report of row 0 overwrites val during the
    // rebuild, so the steps below then select row 0. While the list is being created no handler is
    // attached and the loaded val survives.
    lv_wid_table_set_options(obj, options);
    const u16 n = _list_option_count(options);
    lv_wid_table_set_row_count(obj, n);
    // Without options n - 1 wraps: the private apply then selects the last of the rows kept.
    if (rec->val >= n) {
        // With 3 rows a val of 7 becomes 2. With 0 rows the wrapped 65535 is stored as 255.
        rec->val = (u8)(n - 1);
    }
    lv_wid_table_set_selected(obj, rec->val);
    const lv_font_t *font = hmi_font_get((i16)rec->txt.font);
    if (font != nullptr) {
        lv_obj_set_style_text_font(obj, font, LV_PART_ITEMS);
        // A font that becomes available must not reveal texts that "show" 0 keeps hidden.
        if (rec->show == 1) {
            lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_ITEMS);
        }
    } else {
        // Without a font just the texts vanish; the separators keep their opacity.
        lv_obj_set_style_text_opa(obj, LV_OPA_TRANSP, LV_PART_ITEMS);
    }
    lv_color_t c;
    c.full = rec->txt.color;
    lv_obj_set_style_text_color(obj, c, LV_PART_ITEMS);
    c.full = rec->txt.color2;
    lv_obj_set_style_text_color(obj, c, LV_PART_ITEMS | LV_STATE_PRESSED);
}

static void __wid_list_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_list_t *rec = _list_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    // The address of val is the base the table's offsets count from. Clamping comes first because
    // everything below reads the fields directly.
    wid_com_attr_clamp(s_list_pri_tab, WID_TAB_LEN(s_list_pri_tab), &rec->val);
    if (rec->show == 1) {
        lv_obj_set_style_border_opa(obj, rec->base.opa, LV_PART_ITEMS);
        // With this font id the text opacity stays as it was. Taken as i16, the id is the -1 that
        // the options apply passes to the font lookup.
        if (rec->txt.font != WID_LIST_FONT_NONE) {
            lv_obj_set_style_text_opa(obj, LV_OPA_COVER, LV_PART_ITEMS);
        }
    } else {
        _list_items_opa(obj, LV_OPA_TRANSP);
    }
    lv_color_t c;
    c.full = rec->color;
    lv_obj_set_style_border_color(obj, c, LV_PART_ITEMS);
    if (rec->hid == 1) {
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
    const u16 rows = lv_wid_table_get_row_count(obj);
    // With 4 rows a val of 9 becomes 3. The test for rows above 0 keeps rows - 1 from wrapping; an
    // empty list leaves val as it is.
    if (rows > 0 && rec->val >= rows) {
        rec->val = (u8)(rows - 1);
    }
    lv_wid_table_set_selected(obj, rec->val);
}

// The report: the selection into the record, its text into the linked text or button widget.
static void __wid_list_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_list_t *rec = _list_rec(obj);
    if (rec == nullptr) {
        return;
    }
    // Done before the link is looked at, so the record follows the selection even when no widget
    // receives the text.
    _list_sel_read(obj, rec);
    if (rec->txtid == WID_LIST_NONE) {
        return;
    }
    // Looked up by id at each report instead of being kept, so no pointer to the target has to be
    // maintained; a missing target ends the report quietly.
    lv_obj_t *target = hmi_var_find_wid_by_id(rec->txtid);
    if (target == nullptr) {
        return;
    }
    const char *text = lv_wid_table_get_selected_str(obj);
    // A selection without text empties the target instead of leaving its previous text.
    if (text == nullptr) {
        text = "";
    }
    const u8 type = hmi_var_find_wid_type(target);
    if (type == WID_LIST_TARGET_TXT) {
        wid_txt_set_text(target, text, (u32)std::strlen(text));
    } else if (type == WID_LIST_TARGET_BTN) {
        wid_btn_set_text(target, text, (u32)std::strlen(text));
    }
}

// A drop-down closes when a row is chosen.
static void __wid_list_clicked(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_list_t *rec = _list_rec(obj);
    if (rec != nullptr && rec->btnid != WID_LIST_NONE) {
        // The record must follow the flag: the private apply sets the flag from hid, so a stale 0
        // would reopen the list at the next private write.
        rec->hid = 1;
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
}

// The linked widget shows a hidden list and hides a shown one.
static void __wid_list_btn_clicked(lv_event_t *e)
{
    // The event's user data is the list's record, whereas the event target is the linked widget.
    wid_list_t *rec = static_cast<wid_list_t *>(lv_event_get_user_data(e));
    if (rec == nullptr || lv_obj_get_user_data(lv_event_get_target(e)) == nullptr) {
        return;
    }
    lv_obj_t *list = hmi_var_find_wid_by_id(rec->base.id);
    // The list found by id must still carry the very record this handler was registered with;
    // another widget under the same id is not toggled.
    if (list == nullptr || _list_rec(list) != rec) {
        return;
    }
    // The object's flag decides the direction and hid is then set to match, so the two agree after
    // each click.
    if (lv_obj_has_flag(list, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_clear_flag(list, LV_OBJ_FLAG_HIDDEN);
        rec->hid = 0;
    } else {
        lv_obj_add_flag(list, LV_OBJ_FLAG_HIDDEN);
        rec->hid = 1;
    }
}

void *wid_list_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_list_t *rec = static_cast<wid_list_t *>(attr);
    if (rec != nullptr) {
        wid_list_opts_init(&rec->txt);
        // The copy below frees whatever the field points to, so the loaded bytes have to be
        // cleared first or they would be taken for a pool block.
        rec->str = 0;
        // Gives the record an empty text, so "str" has something to read before the first
        // selection is stored.
        wid_list_str_copy(_list_str(rec), nullptr, 0);
    }
    return attr;
}

lv_obj_t *wid_list_create(lv_obj_t *parent, void *attr)
{
    wid_list_t *rec = static_cast<wid_list_t *>(attr);
    if (parent == nullptr || rec == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_table_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must precede the apply functions below: they fetch the record from the user data and return
    // without doing anything when it is missing.
    lv_obj_set_user_data(obj, attr);
    wid_com_base_apply(obj, &rec->base, nullptr);
    wid_com_coord_apply_load(obj, &rec->coord, &rec->load);
    _list_bg_set(obj, rec);
    // Before the click code: a chosen row closes the drop-down first.
    lv_obj_add_event_cb(obj, __wid_list_clicked, LV_EVENT_CLICKED, nullptr);
    wid_com_event_attach(obj, &rec->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &rec->press_evnt, WID_EVENT_KIND_PRESS);
    // The options come before the private group, which needs the row count to limit val and which
    // must have the last word on text opacity: "show" 0 hides what a valid font has just shown.
    __wid_list_txt_var_set(obj, &rec->txt, nullptr);
    __wid_list_pri_var_set(obj, &rec->val, nullptr);
    // Only now: building the list reports nothing.
    lv_obj_add_event_cb(obj, __wid_list_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    return obj;
}

void wid_list_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    wid_list_t *rec = static_cast<wid_list_t *>(attr);
    if (rec != nullptr) {
        // Just the two pool texts owned by the record are released; the record's own memory is
        // left to the caller.
        wid_list_opts_free(&rec->txt);
        wid_list_str_free(_list_str(rec));
    }
}

i32 wid_list_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_list_groups, WID_TAB_LEN(s_list_groups), attr, obj, name, ref);
}

void wid_list_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_list_groups, WID_TAB_LEN(s_list_groups), attr, obj, ref);
}

void wid_list_start(void *attr, lv_obj_t *obj)
{
    wid_list_t *rec = static_cast<wid_list_t *>(attr);
    if (rec == nullptr || obj == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    if (rec->btnid == WID_LIST_NONE) {
        return;
    }
    // The link is made at start, not in create, because the widget it names has to exist by then.
    // If it is not found, the list simply keeps the state given by hid.
    lv_obj_t *btn = hmi_var_find_wid_by_id(rec->btnid);
    if (btn != nullptr) {
        // Start must run once per built list: a second handler on the same widget would toggle
        // again on the same click and undo the first.
        lv_obj_add_event_cb(btn, __wid_list_btn_clicked, LV_EVENT_CLICKED, rec);
    }
}

void wid_list_pic_cache(void *attr, u8 flag)
{
    const wid_list_t *rec = static_cast<const wid_list_t *>(attr);
    if (rec != nullptr) {
        // For picture types bg.color holds a picture id, not a colour; the helper turns away the
        // other types. The selected row's picture in color2 is not opened here.
        wid_list_bg_pic_open(rec->bg.type, rec->bg.color, &rec->load, flag);
    }
}
