// The variable finder for widgets and pages (finder 1 of the interpreter).
#define LOG_TAG "var_find"

#include "hmi/core/hmi_var_find.h"

#include <cstring>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"

static_assert(sizeof(wid_var_ref_t) <= C_PARSER_COOKIE_MAX, "the cookie fits the interpreter's backup");

static i32 _hmi_var_find(const char *name, i32 index, c_parser_val_t *out);
static i32 _hmi_var_set(i32 value, void *cookie);

static struct {
    const hmi_wid_type_t *tab;
    i16 count;
    hmi_page_t *page;
    wid_var_ref_t ref;   // the result of the last search; its address is the cookie
    char empty_str[1];   // the text of a string attribute that has no buffer
} s_vf;

// Kept registered after a restart: the interpreter refuses a second registration.
static c_parser_finder_t s_vf_node = {HMI_VAR_FIND_ID, _hmi_var_find, _hmi_var_set, nullptr};

i32 hmi_var_find_init(void)
{
    hmi_page_get_wid_types(&s_vf.tab, &s_vf.count);
    s_vf.page = hmi_page_get_cur();
    return c_parser_finder_register(&s_vf_node);
}

hmi_page_t *hmi_var_find_use_page(hmi_page_t *page)
{
    s_vf.page = page;
    return page;
}

hmi_page_t *hmi_var_find_use_sleep_page(void)
{
    return hmi_var_find_use_page(hmi_screen_sleep_get_page());
}

hmi_page_t *hmi_var_find_use_cur_page(void)
{
    return hmi_var_find_use_page(hmi_page_get_cur());
}

hmi_page_t *hmi_var_find_get_page(void)
{
    return s_vf.page;
}

// ---------------------------------------------------------------------------------------------
// Lookups by object and id

lv_obj_t *hmi_var_find_wid_by_id(u16 id)
{
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, s_vf.page);
    while (hmi_page_walk_next(&w) > 0) {
        if (w.attr != nullptr && wid_com_attr_get_id(w.attr) == id) {
            return w.obj;
        }
    }
    return nullptr;
}

// The walk stopped at obj, or false when obj is not on the context page.
static bool _hmi_var_find_obj(const lv_obj_t *obj, hmi_page_walk_t *w)
{
    if (obj == nullptr) {
        return false;
    }
    hmi_page_walk_begin(w, s_vf.page);
    while (hmi_page_walk_next(w) > 0) {
        if (w->obj == obj) {
            return true;
        }
    }
    return false;
}

u8 hmi_var_find_wid_type(const lv_obj_t *obj)
{
    hmi_page_walk_t w;
    return _hmi_var_find_obj(obj, &w) ? w.type : 255;
}

u16 *hmi_var_find_wid_seq(const lv_obj_t *obj)
{
    hmi_page_walk_t w;
    return _hmi_var_find_obj(obj, &w) ? &s_vf.page->seq[w.index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The finder

// The script value of the result record.
static void _hmi_var_out(c_parser_val_t *out)
{
    wid_var_ref_t *ref = &s_vf.ref;
    *out = c_parser_val_t{};
    out->cls = C_PARSER_CLS_WID;
    out->attr = ref->attr;
    out->obj = ref->obj;
    out->cookie = ref;
    out->cookie_len = sizeof(*ref);
    if (ref->kind == WID_REF_WID || ref->kind == WID_REF_PAGE) {
        out->type = ref->kind == WID_REF_WID ? C_PARSER_TYPE_WID : C_PARSER_TYPE_PAGE;
        out->val = ref->value;
        out->ptr = ref->kind == WID_REF_WID ? ref->obj : nullptr;
        out->ro = 1;
        return;
    }
    const wid_attr_dsc_t *dsc = ref->dsc;
    out->ro = (u8)(dsc->ro != 0);
    out->ptr = ref->field;
    if (dsc->type == WID_ATTR_STR || dsc->type == WID_ATTR_ADDR) {
        char *text = dsc->type == WID_ATTR_ADDR ? (char *)ref->field : wid_com_str_get((const wid_str_t *)ref->field);
        out->type = C_PARSER_TYPE_STR;
        out->str = text != nullptr ? text : s_vf.empty_str;
        out->len = (text != nullptr && dsc->type == WID_ATTR_STR) ? ref->size : 0;
        s_vf.empty_str[0] = 0;
        return;
    }
    out->type = (u8)dsc->type;
    out->val = wid_com_attr_val_get(ref->field, (u8)dsc->type);
    ref->value = out->val;
}

// Fill the result for a widget of the walk; kind 1 needs the attribute already resolved into the record.
static void _hmi_var_hit(const hmi_page_walk_t *w, u8 kind, u16 page_id, lv_obj_t *obj)
{
    wid_var_ref_t *ref = &s_vf.ref;
    ref->kind = kind;
    ref->page_id = page_id;
    ref->seq = w->page->seq[w->index];
    ref->attr = w->attr;
    ref->obj = obj;
    if (kind == WID_REF_PAGE) {
        ref->value = page_id;
    } else if (kind == WID_REF_WID) {
        ref->value = wid_com_attr_get_id(w->attr);
    }
}

// Resolve "rest" (an attribute name) of the walked widget: 0 when its type knows it.
static i32 _hmi_var_attr(const hmi_page_walk_t *w, lv_obj_t *obj, const char *rest)
{
    if (w->attr == nullptr || w->row->var_find == nullptr) {
        return -1;
    }
    wid_var_ref_t *ref = &s_vf.ref;
    *ref = wid_var_ref_t{};
    return w->row->var_find(w->attr, obj, rest, ref) == 0 && ref->dsc != nullptr && ref->field != nullptr ? 0 : -1;
}

// The name's part before its first dot: "name" followed by '.', or the whole name with dots 0.
static bool _hmi_var_prefix(const char *name, const char *base, const char **rest)
{
    const size_t n = strlen(base);
    if (n == 0 || strncmp(name, base, n) != 0 || name[n] != '.') {
        return false;
    }
    *rest = name + n + 1;
    return true;
}

// Step 1: the widgets of the context page. A base name matches the whole name (no dots) or the name's
// beginning up to a dot.
static i32 _hmi_var_find_cur(const char *name, u32 dots)
{
    hmi_page_t *page = s_vf.page;
    if (page == nullptr) {
        return -1;
    }
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        const char *base = (const char *)w.attr;
        if (base == nullptr || base[0] == 0 || base[0] != name[0]) {
            continue;
        }
        // The common beginning; the base must end there (its 15th byte is its terminator).
        size_t n = 1;
        while (n < WID_NAME_LEN && base[n] != 0 && base[n] == name[n]) {
            n++;
        }
        if (n < WID_NAME_LEN && base[n] != 0) {
            continue;
        }
        if (dots == 0 && name[n] == 0) {
            s_vf.ref = wid_var_ref_t{};
            _hmi_var_hit(&w, w.index == 0 ? WID_REF_PAGE : WID_REF_WID, page->id, w.obj);
            return 0;
        }
        if (dots > 0 && name[n] == '.' && _hmi_var_attr(&w, w.obj, name + n + 1) == 0) {
            _hmi_var_hit(&w, WID_REF_ATTR, page->id, w.obj);
            return 0;
        }
    }
    return -1;
}

// Whether a record name (at most 14 characters) equals the first `len` bytes of the name.
static bool _hmi_var_name_eq(const char *rec_name, const char *name, size_t len)
{
    return len <= WID_NAME_LEN && strnlen(rec_name, WID_NAME_LEN) == len && memcmp(rec_name, name, len) == 0;
}

// Whether the page is named so: the first record of its global block, or its page widget's name.
static bool _hmi_var_page_match(u16 id, const char *name, size_t len)
{
    const hmi_file_page_t *rec = hmi_file_page_get(id);
    const char *pub = (const char *)hmi_file_page_get_pub(id);
    if (rec == nullptr) {
        return false;
    }
    if (pub != nullptr && rec->pub_size > WID_NAME_LEN && _hmi_var_name_eq(pub, name, len)) {
        return true;
    }
    char pri[WID_NAME_LEN + 1] = {};
    return rec->pri_ofs != 0 && rec->pri_size > WID_NAME_LEN &&
           hmi_file_page_read(rec->pri_ofs, WID_NAME_LEN, pri) == 0 && _hmi_var_name_eq(pri, name, len);
}

// Step 2 with a dot: the global widgets of another page; objects are not looked at.
static i32 _hmi_var_find_pub(u16 id, const char *rest, u32 dots)
{
    const hmi_file_page_t *rec = hmi_file_page_get(id);
    void *pub = hmi_file_page_get_pub(id);
    if (pub == nullptr || rec->pub_size == 0 || rec->wid_num == 0) {
        return -1;
    }
    u16 *seq = (u16 *)hmi_malloc((u32)rec->wid_num * 2u);
    if (seq == nullptr || hmi_file_page_read(rec->seq_ofs, (u32)rec->wid_num * 2u, seq) != 0) {
        hmi_free(seq, __FILE__, __LINE__);
        return -1;
    }
    const hmi_page_t page = {rec->wid_num, seq, nullptr, pub, nullptr, id};
    hmi_page_walk_t w;
    i32 r = -1;
    hmi_page_walk_begin_sized(&w, &page, 0, rec->pub_size);
    while (r != 0 && hmi_page_walk_next(&w) > 0) {
        if (!w.global || w.attr == nullptr) {
            continue;
        }
        const char *base = (const char *)w.attr;
        const char *attr_name = nullptr;
        if (dots == 1 && strcmp(rest, base) == 0) {
            s_vf.ref = wid_var_ref_t{};
            _hmi_var_hit(&w, w.index == 0 ? WID_REF_PAGE : WID_REF_WID, id, nullptr);
            r = 0;
        } else if (_hmi_var_prefix(rest, base, &attr_name) && _hmi_var_attr(&w, nullptr, attr_name) == 0) {
            _hmi_var_hit(&w, WID_REF_ATTR, id, nullptr);
            r = 0;
        }
    }
    hmi_free(seq, __FILE__, __LINE__);
    return r;
}

// Step 2: the pages of the package by name.
static i32 _hmi_var_find_page(const char *name, u32 dots)
{
    const char *dot = strchr(name, '.');
    const size_t len = dot != nullptr ? (size_t)(dot - name) : strlen(name);
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    const u16 count = sec != nullptr ? (u16)(sec->num & 0xFFFFu) : 0;
    for (u16 id = 0; id < count; id++) {
        if (!_hmi_var_page_match(id, name, len)) {
            continue;
        }
        if (dots == 0) {
            s_vf.ref = wid_var_ref_t{};
            s_vf.ref.kind = WID_REF_PAGE;
            s_vf.ref.value = id;
            s_vf.ref.page_id = id;
            return 0;
        }
        return _hmi_var_find_pub(id, dot + 1, dots);
    }
    return -1;
}

// By id: the attribute of the first widget with that id whose type knows the name.
static i32 _hmi_var_find_by_id(const char *name, i32 index)
{
    hmi_page_t *page = s_vf.page;
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        if (w.attr != nullptr && wid_com_attr_get_id(w.attr) == index && _hmi_var_attr(&w, w.obj, name) == 0) {
            _hmi_var_hit(&w, WID_REF_ATTR, page->id, w.obj);
            return 0;
        }
    }
    return -1;
}

static i32 _hmi_var_find(const char *name, i32 index, c_parser_val_t *out)
{
    s_vf.ref = wid_var_ref_t{};
    if (name == nullptr || out == nullptr) {
        return -1;
    }
    i32 r;
    if (index >= 0) {
        r = _hmi_var_find_by_id(name, index);
    } else {
        u32 dots = 0;
        for (const char *p = name; *p != 0; p++) {
            dots += *p == '.' ? 1u : 0u;
        }
        r = _hmi_var_find_cur(name, dots);
        if (r != 0) {
            r = _hmi_var_find_page(name, dots);
        }
    }
    if (r != 0) {
        s_vf.ref = wid_var_ref_t{};
        return -1;
    }
    _hmi_var_out(out);
    return 0;
}

static i32 _hmi_var_set(i32 value, void *cookie)
{
    wid_var_ref_t *ref = (wid_var_ref_t *)cookie;
    if (ref == nullptr || ref->attr == nullptr || ref->kind != WID_REF_ATTR || ref->dsc == nullptr ||
        ref->field == nullptr || ref->dsc->ro != 0) {
        return -1;
    }
    const wid_attr_dsc_t *dsc = ref->dsc;
    i32 r = 0;
    if (dsc->min != 0 || dsc->max != 0) {
        if (value < dsc->min) {
            value = dsc->min;
            r = -1;
        } else if (value > dsc->max) {
            value = dsc->max;
            r = -1;
        }
    }
    if (dsc->type != WID_ATTR_STR && dsc->type != WID_ATTR_ADDR) {
        wid_com_attr_val_set(ref->field, (u8)dsc->type, value);
    }
    const u8 type = (u8)(ref->seq & 0xFFu);
    const hmi_wid_type_t *row = type < s_vf.count && s_vf.tab != nullptr ? &s_vf.tab[type] : nullptr;
    if (row != nullptr && row->var_set != nullptr) {
        row->var_set(ref->attr, ref->obj, ref);
    }
    return r;
}
