// Test support: the probe widget type.
#include "support/probe_wid.h"

#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_util.h"

namespace probe {

namespace {

// Defines a small widget type built on the shared attribute helpers, and lends it to one row of
// the page's type table for as long as a row_scope lives. record() writes the package bytes and
// probe_t lays out the same bytes in memory, so the two agree only through the offsets in the
// header. The row's functions then work on that record: attr_init gives the text its own buffer,
// create builds the object and attaches the three event codes, names are looked up through
// kGroups, and attr_free releases the text.
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    i32 val;
    wid_str_t txt;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t value_evnt;
} probe_t;
// The writer places fields by number, so a member that changes size has to stop the build here.
// val at 27 takes 4 bytes, which puts txt at 31; the three 6-byte event records at 39, 45 and 51
// end at 57.
static_assert(sizeof(probe_t) == kSize && offsetof(probe_t, val) == kValAt && offsetof(probe_t, txt) == kTxtAt &&
                  offsetof(probe_t, click_evnt) == kClickAt && offsetof(probe_t, press_evnt) == kPressAt &&
                  offsetof(probe_t, value_evnt) == kValueAt,
              "probe record");

const wid_attr_dsc_t kValTab[] = {{0, WID_ATTR_I32, "val", 0, 0, 0, 1000}};
const wid_attr_dsc_t kTxtTab[] = {{0, WID_ATTR_STR, "str", 0, 0, 0, 0}};

i32 val_find(void *group, lv_obj_t *, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_find(kValTab, WID_TAB_LEN(kValTab), group, name, ref);
}

i32 txt_find(void *group, lv_obj_t *, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_find(kTxtTab, WID_TAB_LEN(kTxtTab), group, name, ref);
}

// val and txt have no apply function because create() shows neither of them, so a new value leaves
// nothing to redraw.
const wid_attr_group_t kGroups[] = {
    {"", offsetof(probe_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(probe_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"", offsetof(probe_t, val), val_find, nullptr},
    {"txt", offsetof(probe_t, txt), txt_find, nullptr},
};

// The text moves from the package into a pool buffer of its capacity.
void *attr_init(void *attr, int)
{
    probe_t *p = static_cast<probe_t *>(attr);
    // The larger of the two counts, so a text longer than its stated capacity still fits, plus one
    // byte for the terminator: size 32 and len 2 give 33, size 4 and len 10 give 11.
    const u32 size = (p->txt.size > p->txt.len ? p->txt.size : p->txt.len) + 1u;
    char *buf = static_cast<char *>(hmi_malloc(size));
    if (buf != nullptr) {
        memset(buf, 0, size);
        // txt.str still tells where the text lies in the package, so the read has to come before
        // wid_com_str_put replaces it.
        if (p->txt.len != 0) {
            hmi_file_page_read(p->txt.str, p->txt.len, buf);
        }
    }
    // When the record does not take the buffer, nothing else points to it and it has to be freed
    // here.
    if (wid_com_str_put(&p->txt, buf) != 0) {
        hmi_free(buf, __FILE__, __LINE__);
    }
    return attr;
}

lv_obj_t *create(lv_obj_t *parent, void *attr)
{
    probe_t *p = static_cast<probe_t *>(attr);
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must come before the applies: LVGL 8 keeps position and size as local styles, which a later
    // removal would wipe out.
    lv_obj_remove_style_all(obj);
    lv_obj_set_user_data(obj, attr);
    wid_com_base_apply(obj, &p->base, nullptr);
    wid_com_coord_apply(obj, &p->coord, nullptr);
    wid_com_event_attach(obj, &p->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &p->press_evnt, WID_EVENT_KIND_PRESS);
    wid_com_event_attach(obj, &p->value_evnt, WID_EVENT_KIND_VALUE);
    return obj;
}

// Frees only what attr_init allocated, then clears the field so that the record keeps no pointer
// to freed memory.
void attr_free(void *attr, lv_obj_t *)
{
    probe_t *p = static_cast<probe_t *>(attr);
    hmi_free(wid_com_str_get(&p->txt), __FILE__, __LINE__);
    wid_com_str_put(&p->txt, nullptr);
}

i32 var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(kGroups, WID_TAB_LEN(kGroups), attr, obj, name, ref);
}

void var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(kGroups, WID_TAB_LEN(kGroups), attr, obj, ref);
}

void start(void *, lv_obj_t *) {}

void pic_cache(void *, u8) {}

const hmi_wid_type_t kProbeRow = {kSize, 1, attr_init, create, attr_free, var_find, var_set, start, pic_cache, "probe"};

} // namespace

pkgw::widget record(const rec &r)
{
    pkgw::record b(r.row, kSize, r.global);
    b.name(r.name).base(r.id).coord(r.x, r.y, r.w, r.h);
    // The cast keeps the bit pattern of a negative value: -1 is written as 0xFFFFFFFF.
    b.put32(kValAt, (uint32_t)r.val);
    b.text(kTxtAt, r.txt, r.cap);
    b.code(kClickAt, r.click_code).code(kPressAt, r.press_code).code(kValueAt, r.value_code);
    return b;
}

// The result is kept because the destructor must know whether this scope filled the row.
row_scope::row_scope(uint8_t row) : row_(row)
{
    hmi_os_thread_lock();
    ok_ = hmi_page_wid_type_test_set(row, &kProbeRow) == 0;
    hmi_os_thread_unlock();
}

// After a failed constructor the row belongs to a real type, which has to stay in place.
row_scope::~row_scope()
{
    if (ok_) {
        hmi_os_thread_lock();
        hmi_page_wid_type_test_set(row_, nullptr);
        hmi_os_thread_unlock();
    }
}

} // namespace probe
