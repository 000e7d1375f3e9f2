// The text type, and what the text-showing types share.
#include "hmi/wid/hmi_wid/wid_txt.h"

#include <cstddef>
#include <cstring>

#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Shows a record's text in a label, plain or as asterisks, and lets a click edit it through a
// keyboard. The record's buffer holds the real text and the label only a rendering of it, so every
// change writes the buffer first and then refreshes the label. The upper part serves other
// text-showing types too and relies on the shared head being the record's first member and the
// label being the object's first child. The order is attr_init for the buffer, create, then start
// for the entrance effect.
#define LOG_TAG "wid_txt"
#include "log/elog.h"

static void __wid_txt_txt_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_txt_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_txt_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_txt_clicked(lv_event_t *e);
static void __wid_txt_kb_done(lv_obj_t *obj, const char *text);

/** The type id of text fields. */
#define WID_TXT_TYPE 12

// Offset within the private group, whose pointer is the address of kb: kb gives 0 and pw gives 1.
#define PRI_OFS(f) (offsetof(wid_txt_t, f) - offsetof(wid_txt_t, kb))

static const wid_attr_dsc_t s_txt_pri_tab[] = {
    {1, WID_ATTR_U8, "kb", PRI_OFS(kb), 0, 0, 255},
    {0, WID_ATTR_U8, "pw", PRI_OFS(pw), 0, 0, 1},
};

// Base and text have setters of their own here: the first carries the opacity over to the text,
// the second keeps a password hidden after a text write.
static const wid_attr_group_t s_txt_groups[] = {
    {"", offsetof(wid_txt_t, head.head.base), wid_com_base_find, wid_txt_head_base_set},
    {"", offsetof(wid_txt_t, head.head.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_txt_t, head.head.bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_txt_t, head.head.load), wid_com_load_find, wid_com_load_var_set},
    {"txt", offsetof(wid_txt_t, head.txt), wid_com_txt2_find, __wid_txt_txt_var_set},
    {"", offsetof(wid_txt_t, kb), __wid_txt_pri_find, __wid_txt_pri_var_set},
};

static struct {
    char empty[1];          // the text of a record that got no buffer: capacity 0, always ""
    wid_txt_kb_note_t last; // the last keyboard request
} s_txt;

/* ---- shared by the text-showing types ---- */

char *wid_txt_buf(const wid_str_t *str)
{
    char *buf = str != nullptr ? wid_com_str_get(str) : nullptr;
    if (buf != nullptr) {
        return buf;
    }
    // The terminator is written again on each call, so the shared byte reads as an empty text
    // whatever an earlier caller left in it.
    s_txt.empty[0] = '\0';
    return s_txt.empty;
}

void wid_txt_str_init(wid_str_t *str, const char *name)
{
    // The size is the capacity without the terminator: writers may put a zero at index size, so a
    // buffer needs size + 1 bytes.
    if (str->size == 0) {
        str->size = str->len;
    }
    i32 res = 0;
    char *buf = wid_com_txt_read(str->str, str->len, str->size, &res);
    if (res != 0) {
        log_w("%s: its text cannot be read, it shows none", name);
    }
    // With no usable buffer the capacity has to drop to 0 as well, because wid_txt_buf then hands
    // out a single shared byte and writers trust the size.
    if (buf == nullptr || wid_com_str_put(str, buf) != 0) {
        wid_com_txt_free(buf);
        str->str = 0;
        str->size = 0;
    }
}

void wid_txt_str_free(wid_str_t *str)
{
    wid_com_txt_free(wid_com_str_get(str));
    str->str = 0;
}

void wid_txt_label_show(lv_obj_t *label, const wid_str_t *str, u8 pw)
{
    const char *text = wid_txt_buf(str);
    if (pw != 1) {
        lv_label_set_text(label, text);
        return;
    }
    // Characters are counted, not bytes: in UTF-8 "é1" takes three bytes but gives two asterisks.
    const u32 n = _lv_txt_get_encoded_length(text);
    char *stars = static_cast<char *>(hmi_malloc(n + 1));
    if (stars == nullptr) {
        log_e("no memory for %u asterisks", (unsigned)n);
        // Without memory the label is emptied; falling back to the buffer would reveal the
        // password.
        lv_label_set_text(label, "");
        return;
    }
    std::memset(stars, '*', n);
    stars[n] = '\0';
    lv_label_set_text(label, stars);
    // lv_label_set_text keeps its own copy, so the temporary string can go at once.
    hmi_free(stars, __FILE__, __LINE__);
}

void wid_txt_head_base_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // The base group lies at offset 0 of the head, so its address is also that of the whole head,
    // which gives access to the background.
    wid_txt_head_t *head = static_cast<wid_txt_head_t *>(group);
    wid_com_base_apply(obj, &head->base, changed_field);
    wid_com_bg_apply(obj, &head->bg, nullptr);
    lv_obj_set_style_text_opa(obj, head->base.opa, LV_PART_MAIN | LV_STATE_DEFAULT);
}

lv_obj_t *wid_txt_head_create(lv_obj_t *parent, wid_txt_head_t *head)
{
    if (parent == nullptr || head == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // The head's address equals the record's, so handlers can cast this user data back to the full
    // record type.
    lv_obj_set_user_data(obj, head);
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    wid_com_base_apply(obj, &head->base, nullptr);
    // The entrance effect is taken into account already when placing the object;
    // wid_txt_head_start plays it later.
    wid_com_coord_apply_load(obj, &head->coord, &head->load);
    wid_com_bg_apply(obj, &head->bg, nullptr);
    return obj;
}

lv_obj_t *wid_txt2_head_create(lv_obj_t *parent, wid_txt2_head_t *head, lv_event_cb_t on_click)
{
    // A null head is passed on as null, so the check in wid_txt_head_create covers both arguments.
    lv_obj_t *obj = wid_txt_head_create(parent, head != nullptr ? &head->head : nullptr);
    if (obj == nullptr) {
        return nullptr;
    }
    wid_com_txt2_create(obj, &head->txt);
    wid_txt_events_attach(obj, &head->click_evnt, &head->press_evnt, on_click);
    return obj;
}

void wid_txt_events_attach(lv_obj_t *obj, const wid_event_t *click, const wid_event_t *press, lv_event_cb_t on_click)
{
    wid_com_event_attach(obj, click, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, press, WID_EVENT_KIND_PRESS);
    // LVGL calls an object's handlers in the order they were added, so the type's own click
    // handler is added after the script codes.
    lv_obj_add_event_cb(obj, on_click, LV_EVENT_CLICKED, nullptr);
}

void wid_txt_head_start(const void *attr, lv_obj_t *obj)
{
    const wid_txt_head_t *head = static_cast<const wid_txt_head_t *>(attr);
    if (head == nullptr || obj == nullptr) {
        return;
    }
    wid_com_load_start(obj, &head->coord, head->base.opa, &head->load);
}

void wid_txt_head_pic_cache(const void *attr, u8 flag)
{
    const wid_txt_head_t *head = static_cast<const wid_txt_head_t *>(attr);
    if (head == nullptr || (flag == 1 && head->load.type == 0)) {
        return;
    }
    if (head->bg.type != WID_BG_PIC && head->bg.type != WID_BG_PIC_ALT) {
        return;
    }
    // For picture backgrounds the color field holds a picture id, not a colour.
    const wid_pic_src_t *src = wid_com_pic_src((i16)head->bg.color);
    if (src != nullptr) {
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}

// Both outputs are written in every case; on false, attr may still be set while label is null.
bool wid_txt_obj_parts(lv_obj_t *obj, void **attr, lv_obj_t **label)
{
    *attr = obj != nullptr ? lv_obj_get_user_data(obj) : nullptr;
    *label = *attr != nullptr ? lv_obj_get_child(obj, 0) : nullptr;
    return *label != nullptr;
}

i32 wid_txt_kb_request(u8 loader, u8 page_id, const wid_kb_req_t *req)
{
    if (loader == WID_TXT_KB_NONE || req == nullptr) {
        return -1;
    }
    wid_txt_kb_note_t *n = &s_txt.last;
    n->loader = loader;
    n->page_id = page_id;
    // The structure copy still points at the caller's text, which may change later, so the pointer
    // is moved to the note's own copy below.
    n->req = *req;
    wid_com_kb_text_copy(n->text, WID_TXT_KB_TEXT_MAX, req->text != nullptr ? req->text : "");
    n->req.text = n->text;
    // The loaders get the caller's request, not the note: a text of 300 bytes is cut to at most
    // 255 in the note but reaches the keyboard whole.
    switch (loader) {
        case WID_TXT_KB_NUM:
            n->res = wid_com_kb_num_load(req);
            break;
        case WID_TXT_KB_FULL:
            n->res = wid_com_kb_full_load(req);
            break;
        case WID_TXT_KB_ENG:
            n->res = wid_com_kb_eng_load(req);
            break;
        // Every loader value not named above ends here, and only here does page_id matter.
        default:
            n->res = wid_com_kb2_load(page_id, req);
            break;
    }
    return n->res;
}

void wid_txt_kb_ask(lv_obj_t *obj, const wid_str_t *str, u8 kb, u8 pwd, void (*done)(lv_obj_t *, const char *))
{
    // The size is read before kb is tested, so str must not be null even when kb is 255.
    const wid_kb_req_t req = {wid_txt_buf(str), str->size, pwd, obj, done};
    if (kb != 255) {
        wid_txt_kb_request(WID_TXT_KB_PIC, kb, &req);
    }
}

const wid_txt_kb_note_t *wid_txt_kb_last(void)
{
    // The pointer stays the same for every call; the next request or clear overwrites what it
    // shows.
    return &s_txt.last;
}

void wid_txt_kb_last_clear(void)
{
    s_txt.last = wid_txt_kb_note_t{};
}

/* ---- the text type ---- */

void wid_txt_set_text(lv_obj_t *obj, const char *text, u32 len)
{
    wid_txt_t *t = obj != nullptr ? static_cast<wid_txt_t *>(lv_obj_get_user_data(obj)) : nullptr;
    // The type is checked because the cast is valid only for text records; other widgets keep
    // different records in their user data.
    if (t == nullptr || text == nullptr || t->head.head.base.type != WID_TXT_TYPE) {
        return;
    }
    char *buf = wid_txt_buf(&t->head.txt.str);
    u32 n = len < t->head.txt.str.size ? len : t->head.txt.str.size;
    // The count is limited by len, capacity and terminator, then cut to whole characters: with
    // size 5, "abcdé" (six bytes) gives n = 5, which splits the last character, so four bytes
    // "abcd" remain.
    n = wid_com_txt_fit(text, (u32)strnlen(text, n));
    // memmove, because text may point into this very buffer.
    std::memmove(buf, text, n);
    buf[n] = '\0';
    __wid_txt_txt_var_set(obj, &t->head.txt, nullptr);
}

// The group's own set, then the asterisks in place of the text (no further width check).
static void __wid_txt_txt_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_com_txt2_set(obj, group, changed_field);
    const wid_txt_t *t = static_cast<const wid_txt_t *>(attr);
    if (t->pw == 1) {
        wid_txt_label_show(label, &t->head.txt.str, 1);
    }
}

static i32 __wid_txt_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_txt_pri_tab, WID_TAB_LEN(s_txt_pri_tab), group, name, ref);
}

static void __wid_txt_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (group == nullptr || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_com_attr_clamp(s_txt_pri_tab, WID_TAB_LEN(s_txt_pri_tab), group);
    wid_txt_t *t = static_cast<wid_txt_t *>(attr);
    wid_txt_label_show(label, &t->head.txt.str, t->pw);
    // The label has just received a new text of possibly different width, so the width rule is
    // applied again.
    if (t->head.txt.wrap == 1) {
        wid_com_txt_width_rule(obj, label, 1);
    }
}

static void __wid_txt_clicked(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (lv_event_get_code(e) != LV_EVENT_CLICKED || !wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    const wid_txt_t *t = static_cast<const wid_txt_t *>(attr);
    // The keyboard gets the real text from the buffer, not the label's asterisks, along with pw.
    wid_txt_kb_ask(obj, &t->head.txt.str, t->kb, t->pw, __wid_txt_kb_done);
}

static void __wid_txt_kb_done(lv_obj_t *obj, const char *text)
{
    void *attr = nullptr;
    lv_obj_t *label = nullptr;
    if (!wid_txt_obj_parts(obj, &attr, &label)) {
        return;
    }
    wid_txt_t *t = static_cast<wid_txt_t *>(attr);
    // The result is cut to the record's capacity; without a buffer that is 0.
    wid_com_kb_text_copy(wid_txt_buf(&t->head.txt.str), t->head.txt.str.size, text);
    __wid_txt_pri_var_set(obj, &t->kb, nullptr);
    // The script code runs after buffer and label are updated, so it reads the new text.
    wid_com_event_exec(obj, &t->kb_evnt, WID_EVENT_ID_KB_DONE);
}

void *wid_txt_attr_init(void *attr, int flag)
{
    (void)flag;
    wid_txt_t *t = static_cast<wid_txt_t *>(attr);
    if (t != nullptr) {
        wid_txt_str_init(&t->head.txt.str, t->head.head.base.name);
    }
    return attr;
}

lv_obj_t *wid_txt_create(lv_obj_t *parent, void *attr)
{
    wid_txt_t *t = static_cast<wid_txt_t *>(attr);
    lv_obj_t *obj = wid_txt2_head_create(parent, t != nullptr ? &t->head : nullptr, __wid_txt_clicked);
    if (obj != nullptr) {
        // Sets the asterisks from the start if pw is 1. A non-null object implies a non-null t,
        // since a null head builds nothing.
        __wid_txt_pri_var_set(obj, &t->kb, nullptr);
    }
    return obj;
}

void wid_txt_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        // Only the text buffer is released; the record itself is left alone.
        wid_txt_str_free(&static_cast<wid_txt_t *>(attr)->head.txt.str);
    }
}

i32 wid_txt_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_txt_groups, WID_TAB_LEN(s_txt_groups), attr, obj, name, ref);
}

void wid_txt_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_txt_groups, WID_TAB_LEN(s_txt_groups), attr, obj, ref);
}

void wid_txt_start(void *attr, lv_obj_t *obj)
{
    wid_txt_head_start(attr, obj);
}

void wid_txt_pic_cache(void *attr, u8 flag)
{
    wid_txt_head_pic_cache(attr, flag);
}
