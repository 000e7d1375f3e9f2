// Pop-up keyboards: finding and building keyboard pages, binding them to the asking widget, releasing them.
#define LOG_TAG "com_keyboard"

#include "hmi/wid/wid_com/wid_com_keyboard.h"

#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/wid/hmi_wid/wid_kb.h"
#include "hmi/wid/hmi_wid/wid_kb2.h"
#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_indev.h"

/** Widget-0 types of the keyboard pages. */
enum : u8 {
    KB_TYPE_NUM = 27,
    KB_TYPE_FULL = 28,
    KB_TYPE_NUM2 = 30,
    KB_TYPE_ENG2 = 31,
    KB_TYPE_FULL2 = 32,
    KB_TYPE_ENG = 36,
};

/** One open keyboard; the request copy comes first: the text area's user data points at it. */
typedef struct {
    wid_kb_req_t req;
    hmi_page_t page;
    lv_obj_t *root;
    lv_obj_t *ta;
    u8 open;
} kb_state_t;

static struct {
    kb_state_t kb[2];
} s_com_kb;

static kb_state_t *_kb_state(u8 style)
{
    return style < 2 ? &s_com_kb.kb[style] : nullptr;
}

// The target went (an overlay switch deleted it): the keyboard stays, its result goes nowhere.
static void _kb_target_del_cb(lv_event_t *e)
{
    kb_state_t *st = static_cast<kb_state_t *>(lv_event_get_user_data(e));
    if (st != nullptr && st->req.target == lv_event_get_target(e)) {
        st->req.target = nullptr;
    }
}

static void _kb_target_forget(kb_state_t *st)
{
    if (st->req.target != nullptr) {
        lv_obj_remove_event_cb_with_user_data(st->req.target, _kb_target_del_cb, st);
        st->req.target = nullptr;
    }
}

// The root goes: the page record is released and the style is free again. A picture keyboard ignores the
// press that closed it until it is released, so that it does not act on the widgets beneath (the device
// being read, else the touch device).
static void _kb_root_del_cb(lv_event_t *e)
{
    kb_state_t *st = static_cast<kb_state_t *>(lv_event_get_user_data(e));
    if (st == nullptr || !st->open || lv_event_get_target(e) != st->root) {
        return;
    }
    const bool pic = st == &s_com_kb.kb[WID_KB_STYLE_PIC];
    _kb_target_forget(st);
    hmi_page_one_page_free(&st->page, 1);
    *st = kb_state_t{};
    lv_indev_t *indev = pic ? lv_indev_get_act() : nullptr;
    if (pic && indev == nullptr) {
        indev = lvgl_port_indev_get();
    }
    if (indev != nullptr) {
        lv_indev_wait_release(indev);
    }
}

// Widget 0's type of a page; -1 for a page without widgets or whose type list cannot be read.
static int _kb_page_type(u16 id)
{
    const hmi_file_page_t *rec = hmi_file_page_get(id);
    u16 first = 0;
    if (rec == nullptr || rec->wid_num == 0 || hmi_file_page_read(rec->seq_ofs, sizeof(first), &first) != 0) {
        return -1;
    }
    return (int)(first & 0xFFu);
}

// Delete what a failed build left on screen and release the record.
static void _kb_build_undo(kb_state_t *st)
{
    if (st->page.wid_obj != nullptr) {
        for (u16 i = st->page.wid_num; i-- > 0;) {
            if (st->page.wid_obj[i] != nullptr) {
                lv_obj_t *obj = st->page.wid_obj[i];
                st->page.wid_obj[i] = nullptr;
                lv_obj_del(obj);
            }
        }
    }
    hmi_page_one_page_free(&st->page, 1);
    *st = kb_state_t{};
}

// The keyboard's text area by the page type.
static lv_obj_t *_kb_textarea_of(u8 type, lv_obj_t *root)
{
    switch (type) {
        case KB_TYPE_NUM:
            return wid_kb_num_get_ta(root);
        case KB_TYPE_FULL:
            return wid_kb_full_get_ta(root);
        case KB_TYPE_ENG:
            return wid_kb_eng_get_ta(root);
        default:
            return wid_kb2_get_ta(root);
    }
}

// The request goes to the text area; the target's deletion is watched.
static void _kb_bind(kb_state_t *st, const wid_kb_req_t *req)
{
    if (req == nullptr || st->ta == nullptr) {
        return;
    }
    st->req = *req;
    st->req.text = nullptr;
    lv_textarea_set_text(st->ta, req->text != nullptr ? req->text : "");
    lv_textarea_set_password_mode(st->ta, req->pwd != 0);
    lv_obj_set_user_data(st->ta, &st->req);
    if (st->req.target != nullptr) {
        lv_obj_add_event_cb(st->req.target, _kb_target_del_cb, LV_EVENT_DELETE, st);
    }
}

// Build page `id` (widget 0 of `type`) on parent for a style and bind the request. 0 / -1.
static int _kb_open(u8 style, u16 id, u8 type, lv_obj_t *parent, const wid_kb_req_t *req)
{
    kb_state_t *st = _kb_state(style);
    if (st->open) {
        log_e("a keyboard of this style is open: page %u refused", (unsigned)id);
        return -1;
    }
    *st = kb_state_t{};
    if (hmi_page_one_page_malloc(id, &st->page, 1) != 0) {
        return -1;
    }
    if (type >= KB_TYPE_NUM2 && type <= KB_TYPE_FULL2 && wid_kb2_room_check(&st->page) != 0) {
        _kb_build_undo(st);
        return -1;
    }
    const int r = hmi_page_wid_create(parent, &st->page, 1);
    wid_kb2_room_clear();
    st->root = st->page.wid_obj[0];
    if (r != 0 || st->root == nullptr) {
        log_e("keyboard page %u cannot be built", (unsigned)id);
        _kb_build_undo(st);
        return -1;
    }
    st->ta = _kb_textarea_of(type, st->root);
    st->open = 1;
    _kb_bind(st, req);
    lv_obj_add_event_cb(st->root, _kb_root_del_cb, LV_EVENT_DELETE, st);
    return 0;
}

// The first-style loader: the first page whose widget 0 is of that type.
static int _kb_load(u8 kind, const wid_kb_req_t *req)
{
    static constexpr u8 types[3] = {KB_TYPE_NUM, KB_TYPE_FULL, KB_TYPE_ENG};
    const u8 type = types[kind];
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    const u16 count = sec != nullptr ? (u16)(sec->num & 0xFFFFu) : 0;
    for (u16 id = 0; id < count; id++) {
        if (_kb_page_type(id) == type) {
            return _kb_open(WID_KB_STYLE_SOFT, id, type, lv_disp_get_layer_top(nullptr), req);
        }
    }
    log_e("not wid kb!!");
    return -1;
}

int wid_com_kb_num_load(const wid_kb_req_t *req)
{
    return _kb_load(0, req);
}

int wid_com_kb_full_load(const wid_kb_req_t *req)
{
    return _kb_load(1, req);
}

int wid_com_kb_eng_load(const wid_kb_req_t *req)
{
    return _kb_load(2, req);
}

int wid_com_kb2_load(u8 page_id, const wid_kb_req_t *req)
{
    const int type = _kb_page_type(page_id);
    if (type < 0 && hmi_file_page_get(page_id) != nullptr) {
        log_e("page %u: no widgets or its type list cannot be read", (unsigned)page_id);
    }
    if (type < KB_TYPE_NUM2 || type > KB_TYPE_FULL2) {
        return -1;
    }
    return _kb_open(WID_KB_STYLE_PIC, page_id, (u8)type, lv_scr_act(), req);
}

lv_obj_t *wid_com_kb_root(u8 style)
{
    const kb_state_t *st = _kb_state(style);
    return st != nullptr && st->open ? st->root : nullptr;
}

void wid_com_kb_close_all(void)
{
    for (u8 style = 0; style < 2; style++) {
        if (lv_obj_t *root = wid_com_kb_root(style)) {
            lv_obj_del(root);
        }
    }
}

lv_obj_t *wid_com_kb_textarea(u8 style)
{
    const kb_state_t *st = _kb_state(style);
    return st != nullptr && st->open ? st->ta : nullptr;
}

void wid_com_kb_ta_event_cb(lv_event_t *e)
{
    const lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *root = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    if (root == nullptr || (code != LV_EVENT_READY && code != LV_EVENT_CANCEL)) {
        return;
    }
    if (code == LV_EVENT_CANCEL) {
        lv_obj_del(root);
        return;
    }
    lv_obj_t *ta = lv_event_get_target(e);
    const wid_kb_req_t *req = static_cast<const wid_kb_req_t *>(lv_obj_get_user_data(ta));
    void (*done)(lv_obj_t *, const char *) = req != nullptr ? req->done : nullptr;
    lv_obj_t *target = req != nullptr ? req->target : nullptr;
    char *copy = nullptr;
    if (done != nullptr && target != nullptr) {
        const char *txt = lv_textarea_get_text(ta);
        const size_t len = txt != nullptr ? strlen(txt) : 0;
        copy = static_cast<char *>(lv_mem_alloc(len + 1));
        if (copy == nullptr) {
            log_e("no memory for the keyboard's text of %u bytes", (unsigned)len);
        } else {
            memcpy(copy, txt != nullptr ? txt : "", len + 1);
        }
    }
    // Deleting the root releases the style first, so that done may open the next keyboard; the target's
    // deletion during the close is seen through the state, which the root's deletion clears.
    lv_obj_del(root);
    if (copy != nullptr) {
        done(target, copy);
        lv_mem_free(copy);
    }
}

void wid_com_kb_text_copy(char *dst, u32 capacity, const char *src)
{
    wid_com_txt_copy(dst, capacity, src);
}
