// Page display: the widget-type table, loading, building and switching pages.
#define LOG_TAG "page_dis"

#include "hmi/core/hmi_page_dis.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/hmi_wid/wid_arc.h"
#include "hmi/wid/hmi_wid/wid_audio.h"
#include "hmi/wid/hmi_wid/wid_bar.h"
#include "hmi/wid/hmi_wid/wid_btn.h"
#include "hmi/wid/hmi_wid/wid_btn_lock.h"
#include "hmi/wid/hmi_wid/wid_checkbox.h"
#include "hmi/wid/hmi_wid/wid_guage.h"
#include "hmi/wid/hmi_wid/wid_img.h"
#include "hmi/wid/hmi_wid/wid_img_num.h"
#include "hmi/wid/hmi_wid/wid_kb.h"
#include "hmi/wid/hmi_wid/wid_kb2.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "hmi/wid/hmi_wid/wid_gif.h"
#include "hmi/wid/hmi_wid/wid_list.h"
#include "hmi/wid/hmi_wid/wid_page.h"
#include "hmi/wid/hmi_wid/wid_qrcode.h"
#include "hmi/wid/hmi_wid/wid_roller.h"
#include "hmi/wid/hmi_wid/wid_rtc.h"
#include "hmi/wid/hmi_wid/wid_screen.h"
#include "hmi/wid/hmi_wid/wid_slider.h"
#include "hmi/wid/hmi_wid/wid_switch.h"
#include "hmi/wid/hmi_wid/wid_timer.h"
#include "hmi/wid/hmi_wid/wid_touch.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/hmi_wid/wid_txt_float.h"
#include "hmi/wid/hmi_wid/wid_txt_num.h"
#include "hmi/wid/hmi_wid/wid_txt_num2.h"
#include "hmi/wid/hmi_wid/wid_txt_scroll.h"
#include "hmi/wid/hmi_wid/wid_value.h"
#include "hmi/wid/hmi_wid/wid_video.h"
#include "hmi/wid/lv_wid/lv_wid_slide.h"
#include "hmi/wid/lv_wid/lv_wid_timer.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "hmi/wid/wid_com/wid_page_load.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_indev.h"

/** A complete row: the type's seven operations from its header. */
#define HMI_WID_ROW(t, size, vis)                                                                                  \
    {size,          vis,           wid_##t##_attr_init, wid_##t##_create, wid_##t##_attr_free, wid_##t##_var_find, \
     wid_##t##_var_set, wid_##t##_start, wid_##t##_pic_cache, #t}
/** An id that names no type. */
#define HMI_WID_EMPTY {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

// Indexed by the type id, the low byte of a type-list entry, so the order of rows is part of the
// package format: btn is 1, touch 25, kb_eng 36, and the empty rows keep ids 23, 24 and 33 free.
// The first number is the record's length in bytes, by which a walk steps from one record to the
// next; a wrong one shifts every later record of the block. The second is 1 for types that also
// appear in previews.
const hmi_wid_type_t hmi_wid_type_tab[HMI_WID_TYPE_NUM] = {
    HMI_WID_ROW(page, 71, 1),
    HMI_WID_ROW(btn, 84, 1),
    HMI_WID_ROW(btn_lock, 74, 1),
    HMI_WID_ROW(checkbox, 49, 1),
    HMI_WID_ROW(switch, 53, 1),
    HMI_WID_ROW(slider, 67, 1),
    HMI_WID_ROW(bar, 51, 1),
    HMI_WID_ROW(guage, 60, 1),
    HMI_WID_ROW(chart, 75, 1),
    HMI_WID_ROW(qrcode, 58, 1),
    HMI_WID_ROW(audio, 40, 0),
    HMI_WID_ROW(video, 60, 0),
    HMI_WID_ROW(txt, 73, 1),
    HMI_WID_ROW(txt_scroll, 76, 1),
    HMI_WID_ROW(txt_num, 64, 1),
    HMI_WID_ROW(txt_float, 63, 1),
    HMI_WID_ROW(arc, 74, 1),
    HMI_WID_ROW(list, 73, 1),
    HMI_WID_ROW(img_num, 59, 1),
    HMI_WID_ROW(img, 46, 1),
    HMI_WID_ROW(roller, 70, 1),
    HMI_WID_ROW(timer, 31, 0),
    HMI_WID_ROW(value, 32, 0),
    HMI_WID_EMPTY,
    HMI_WID_EMPTY,
    HMI_WID_ROW(touch, 39, 0),
    HMI_WID_ROW(screen, 46, 0),
    HMI_WID_ROW(kb_num, 27, 0),
    HMI_WID_ROW(kb_full, 29, 0),
    HMI_WID_ROW(txt_num2, 71, 1),
    HMI_WID_ROW(kb_num2, 33, 0),
    HMI_WID_ROW(kb_eng2, 37, 0),
    HMI_WID_ROW(kb_full2, 37, 0),
    HMI_WID_EMPTY,
    HMI_WID_ROW(rtc, 70, 1),
    HMI_WID_ROW(gif, 55, 0),
    HMI_WID_ROW(kb_eng, 27, 0),
};

// The row of ids beyond the table.
static const hmi_wid_type_t s_empty_row = HMI_WID_EMPTY;

// The rows in use: the table's, with a test's stand-in type where hmi_page_wid_type_test_set put one.
static std::array<hmi_wid_type_t, HMI_WID_TYPE_NUM> s_rows = std::to_array(hmi_wid_type_tab);

/** Longest "-pid" notice, terminator included. */
#define HMI_PAGE_PID_MSG_LEN 51
/** Period of the switch timer. */
#define HMI_PAGE_TIMER_MS 10
/** Darkening of an overlay's background (60 %). */
#define HMI_PAGE_OVERLAY_OPA 153

/** Show modes. */
enum { SHOW_PAGE = 0, SHOW_TILE = 1, SHOW_AGAIN = 2 };
/** Neighbours, in the order of the page record and of tiles 1..4. */
#define HMI_PAGE_NB_NUM 4

// State shared by the timer, the LVGL callbacks and the public functions. The initialiser is
// positional, so a new field needs its value at the same place there.
static struct {
    u8 inited;
    // Empty (wid_num 0) between the release of one page and the loading of the next. While a
    // neighbour is dragged in, this is already the neighbour's record although `shown` still names
    // the old page.
    hmi_page_t cur;
    // Set by hmi_page_request and taken by the timer or by a show that runs leave code. The load
    // and loaded steps test it to stop early when the page's own code asked for another page.
    u8 req;
    u32 req_id;
    lv_timer_t *timer;
    // Id of the page last put on display, -1 before the first one; a show with -1 runs no leave
    // code and gets a new screen.
    i32 shown;
    // Copy of the shown page's neighbours; it has to outlive the record, which a drag replaces by
    // the neighbour's.
    u8 nb[HMI_PAGE_NB_NUM];
    // The newest overlay container; its delete callback resets this, so it does not dangle when
    // LVGL deletes the tile or the screen around it.
    lv_obj_t *overlay;
    lv_obj_t *cur_scr;      // the screen on which the current record was built
    lv_obj_t *unloaded_scr; // a screen built for a page whose load code asked for another page
    u16 pub_pages;          // pages whose global widgets are initialised
    u8 com_up;
    u8 warned[HMI_WID_TYPE_NUM];
} s_pd = {0, {}, 0, 0, nullptr, -1, {255, 255, 255, 255}, nullptr, nullptr, nullptr, 0, 0, {}};

// Declared early because the slide callbacks start shows, while a show registers those callbacks.
static int _hmi_page_show(u32 id, u8 mode, u8 tile);

// ---------------------------------------------------------------------------------------------
// Walking

static u16 _hmi_page_count(void)
{
    // The page count is in the low 16 bits of the section's number field; without the section
    // there are no pages.
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    return sec != nullptr ? (u16)(sec->num & 0xFFFFu) : 0;
}

// The sizes are given by the caller because a page record holds none. A missing block counts as
// size 0, and the row starts as the empty one, so `row` can be read before the first step.
void hmi_page_walk_begin_sized(hmi_page_walk_t *walk, const hmi_page_t *page, u32 pri_size, u32 pub_size)
{
    *walk = hmi_page_walk_t{};
    // The walk keeps the pointer, so the page record must stay in place until the walk ends.
    walk->page = page;
    walk->pri_size = page != nullptr && page->wid_ptr_pri != nullptr ? pri_size : 0;
    walk->pub_size = page != nullptr && page->wid_ptr_pub != nullptr ? pub_size : 0;
    walk->row = &s_empty_row;
}

void hmi_page_walk_begin(hmi_page_walk_t *walk, const hmi_page_t *page)
{
    // The sizes come from the package by the record's id, so the id must match the blocks the
    // record points to. An emptied record has id 0 but no type list, and its walk ends at once.
    const hmi_file_page_t *rec = page != nullptr ? hmi_file_page_get(page->id) : nullptr;
    hmi_page_walk_begin_sized(walk, page, rec != nullptr ? rec->pri_size : 0, rec != nullptr ? rec->pub_size : 0);
}

// Gives 1 for a widget, 0 at the end and -1 when a record would pass the end of its block. Private
// and global records lie in two blocks with a position each: for page (private), btn (global), btn
// (private) the offsets are 0 and 71 in the private block and 0 in the global one.
int hmi_page_walk_next(hmi_page_walk_t *walk)
{
    const hmi_page_t *page = walk->page;
    if (page == nullptr || page->seq == nullptr || walk->next >= page->wid_num) {
        return 0;
    }
    const u16 entry = page->seq[walk->next];
    walk->type = (u8)(entry & 0xFFu);
    walk->global = (entry & HMI_FILE_WID_GLOBAL) != 0 ? 1 : 0;
    // An id beyond the table gets the empty row: size 0, so the widget takes no bytes and the walk
    // goes on.
    walk->row = walk->type < HMI_WID_TYPE_NUM ? &s_rows[walk->type] : &s_empty_row;
    u8 *block = (u8 *)(walk->global ? page->wid_ptr_pub : page->wid_ptr_pri);
    u32 *pos = walk->global ? &walk->pub_pos : &walk->pri_pos;
    const u32 len = walk->global ? walk->pub_size : walk->pri_size;
    const u32 size = walk->row->attr_size;
    walk->attr = nullptr;
    // Without a block the record stays null and the position does not move; walks over one kind of
    // widget pass null for the other and see those widgets with a null `attr`.
    if (size > 0 && block != nullptr) {
        // The sum is made in 64 bits so that it cannot wrap. With 71 bytes used of a block of 100,
        // a btn record of 84 gives 155 and is refused. Moving `next` to the end makes further
        // calls give 0 instead of repeating the error.
        if ((u64)*pos + size > len) {
            walk->next = page->wid_num;
            return -1;
        }
        // Records follow one another without padding, so one can start at an odd offset, such as
        // 71 after a page record.
        walk->attr = block + *pos;
        // Names from the package may lack their terminator.
        if (size > WID_NAME_LEN) {
            ((u8 *)walk->attr)[WID_NAME_LEN] = 0;
        }
        *pos += size;
    }
    // Null while the page is being loaded, for global-only walks and for widgets not created.
    walk->obj = page->wid_obj != nullptr ? page->wid_obj[walk->next] : nullptr;
    walk->index = walk->next++;
    return 1;
}

// The create pointer stands for the whole row: HMI_WID_ROW fills all operations together, and
// callers use any of them after this test.
u8 hmi_page_row_is_built(const hmi_wid_type_t *row)
{
    return row != nullptr && row->create != nullptr ? 1 : 0;
}

int hmi_page_wid_type_test_set(u8 type, const hmi_wid_type_t *row)
{
    if (type >= HMI_WID_TYPE_NUM || hmi_page_row_is_built(&hmi_wid_type_tab[type])) {
        return -1;
    }
    s_rows[type] = row != nullptr ? *row : hmi_wid_type_tab[type];
    return 0;
}

// A row with a size but no operations (a test's stand-in) is walked over and named once.
static void _hmi_page_pending_warn(const hmi_page_walk_t *w)
{
    // The table's empty rows have size 0 and stay silent. The mark is kept per type until
    // hmi_page_dis_deinit clears it.
    if (w->row->attr_size > 0 && !hmi_page_row_is_built(w->row) && w->type < HMI_WID_TYPE_NUM &&
        s_pd.warned[w->type] == 0) {
        s_pd.warned[w->type] = 1;
        log_w("widget type %u \"%s\" is not built yet: its widgets are left out", w->type, w->row->name);
    }
}

// The page widget's record when widget 0 is of type 0; the page fields are read from nothing else.
static wid_page_t *_hmi_page_rec(const hmi_page_t *page)
{
    // Only the low byte is compared, so a page widget flagged global is accepted too.
    if (page == nullptr || page->wid_num == 0 || page->seq == nullptr || (page->seq[0] & 0xFFu) != HMI_WID_TYPE_PAGE) {
        return nullptr;
    }
    return (wid_page_t *)hmi_page_get_page_attr(page);
}

// ---------------------------------------------------------------------------------------------
// Global widgets

// Read a page's type list into a new buffer; null without memory or on a failed read.
static u16 *_hmi_page_seq_read(const hmi_file_page_t *rec)
{
    // Two bytes per widget; the caller frees the buffer. Both callers rule out a widget count of 0
    // first.
    u16 *seq = (u16 *)hmi_malloc((u32)rec->wid_num * 2u);
    if (seq != nullptr && hmi_file_page_read(rec->seq_ofs, (u32)rec->wid_num * 2u, seq) != 0) {
        hmi_free(seq, __FILE__, __LINE__);
        seq = nullptr;
    }
    return seq;
}

// attr_init (init 1) or attr_free of every global widget of the page; the block is checked whole first.
static int _hmi_page_pub_walk(u16 id, bool init)
{
    const hmi_file_page_t *rec = hmi_file_page_get(id);
    void *pub = hmi_file_page_get_pub(id);
    // A page without global widgets is a success with nothing to do, so the count of initialised
    // pages moves past it.
    if (rec == nullptr || pub == nullptr || rec->pub_size == 0 || rec->wid_num == 0) {
        return 0;
    }
    u16 *seq = _hmi_page_seq_read(rec);
    if (seq == nullptr) {
        log_e("page %u: the type list cannot be read", id);
        return -1;
    }
    // A temporary record with the global block alone: private widgets come out with a null `attr`
    // and are passed over.
    const hmi_page_t page = {rec->wid_num, seq, nullptr, pub, nullptr, id};
    hmi_page_walk_t w;
    int r;
    hmi_page_walk_begin_sized(&w, &page, 0, rec->pub_size);
    // A dry walk that runs no operation. If the overrun showed up only halfway through attr_init,
    // the page would be reported as failed and its first records would not be freed, since deinit
    // covers only the pages counted in `pub_pages`.
    while ((r = hmi_page_walk_next(&w)) > 0) {
    }
    if (r < 0) {
        log_e("page %u: the global records overrun their block", id);
        hmi_free(seq, __FILE__, __LINE__);
        return -1;
    }
    hmi_page_walk_begin_sized(&w, &page, 0, rec->pub_size);
    while (hmi_page_walk_next(&w) > 0) {
        if (!w.global || w.attr == nullptr || !hmi_page_row_is_built(w.row)) {
            continue;
        }
        if (init) {
            w.row->attr_init(w.attr, 0);
        } else {
            // The records are freed without an object, as this walk knows none.
            w.row->attr_free(w.attr, nullptr);
        }
    }
    hmi_free(seq, __FILE__, __LINE__);
    return 0;
}

static void _hmi_page_timer_cb(lv_timer_t *t);

int hmi_page_dis_init(void)
{
    // Makes a repeated call start from the zeroed state, with the old timer and global records
    // gone.
    hmi_page_dis_deinit();
    const u16 count = _hmi_page_count();
    int r = 0;
    for (u16 id = 0; id < count && r == 0; id++) {
        r = _hmi_page_pub_walk(id, true);
        if (r == 0) {
            // Counted page by page, so after a failure at page 3 the pages 0 to 2 are the ones
            // freed.
            s_pd.pub_pages = (u16)(id + 1);
        }
    }
    if (r == 0) {
        r = wid_com_init();
        // Set even when wid_com_init failed, so that wid_com_deinit also runs after a partial
        // start.
        s_pd.com_up = 1;
    }
    if (r == 0) {
        s_pd.timer = lv_timer_create(_hmi_page_timer_cb, HMI_PAGE_TIMER_MS, nullptr);
        r = s_pd.timer != nullptr ? 0 : -1;
    }
    // Set before the result is looked at: hmi_page_dis_deinit releases nothing while this is 0.
    s_pd.inited = 1;
    if (r != 0) {
        hmi_page_dis_deinit();
        return -1;
    }
    s_pd.shown = -1;
    return 0;
}

void hmi_page_dis_deinit(void)
{
    // Guards the release steps, so a second call or one before init only resets the fields.
    if (s_pd.inited) {
        for (u16 id = 0; id < s_pd.pub_pages; id++) {
            _hmi_page_pub_walk(id, false);
        }
        if (s_pd.com_up) {
            wid_com_kb_close_all();
            wid_com_deinit();
        }
        if (s_pd.timer != nullptr) {
            lv_timer_del(s_pd.timer);
        }
    }
    s_pd.inited = 0;
    s_pd.cur = hmi_page_t{};
    s_pd.req = 0;
    s_pd.req_id = 0;
    s_pd.timer = nullptr;
    s_pd.shown = -1;
    memset(s_pd.nb, HMI_PAGE_NONE, sizeof(s_pd.nb));
    s_pd.overlay = nullptr;
    s_pd.cur_scr = nullptr;
    s_pd.unloaded_scr = nullptr;
    s_pd.pub_pages = 0;
    s_pd.com_up = 0;
    memset(s_pd.warned, 0, sizeof(s_pd.warned));
}

// ---------------------------------------------------------------------------------------------
// Page records

void hmi_page_request(u16 page_id)
{
    // Only notes the wish; the timer does the switch later. A switch releases the current page's
    // records, which the code that asks may still be using. Of several requests before the next
    // tick the last one wins.
    s_pd.req_id = page_id;
    s_pd.req = 1;
}

u8 hmi_page_is_requested(void)
{
    return s_pd.req;
}

hmi_page_t *hmi_page_get_cur(void)
{
    // The address stays the same but the contents change with each show, so arrays taken from it
    // must not be kept across one.
    return &s_pd.cur;
}

i32 hmi_page_get_shown(void)
{
    return s_pd.shown;
}

void hmi_page_get_wid_types(const hmi_wid_type_t **tab, i16 *count)
{
    if (tab != nullptr) {
        *tab = s_rows.data();
    }
    if (count != nullptr) {
        *count = HMI_WID_TYPE_NUM;
    }
}

void *hmi_page_get_page_attr(const hmi_page_t *page)
{
    // Widget 0 is the first step of a walk. Its type is not looked at here; _hmi_page_rec does
    // that before the record is read as a page widget's.
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    return hmi_page_walk_next(&w) > 0 ? w.attr : nullptr;
}

static void _hmi_page_arrays_free(hmi_page_t *page)
{
    // The global block is left alone: it belongs to the package data and keeps the widgets' values
    // from one page to the next.
    hmi_free(page->seq, __FILE__, __LINE__);
    hmi_free(page->wid_ptr_pri, __FILE__, __LINE__);
    hmi_free(page->wid_obj, __FILE__, __LINE__);
    *page = hmi_page_t{};
}

// Builds the record in a local copy and hands it over at the end, so on -1 the caller's record is
// unchanged. A page without widgets counts as a failure; one without private records is loaded
// with a null private block.
int hmi_page_one_page_malloc(u16 page_id, hmi_page_t *page, int flag)
{
    (void)flag;
    const hmi_file_page_t *rec = hmi_file_page_get(page_id);
    if (rec == nullptr || page == nullptr) {
        return -1;
    }
    hmi_page_t p = {rec->wid_num, nullptr, nullptr, hmi_file_page_get_pub(page_id), nullptr, page_id};
    bool ok = rec->wid_num > 0;
    if (ok) {
        p.seq = _hmi_page_seq_read(rec);
        ok = p.seq != nullptr;
    }
    if (ok && rec->pri_ofs != 0 && rec->pri_size != 0) {
        p.wid_ptr_pri = hmi_malloc(rec->pri_size);
        ok = p.wid_ptr_pri != nullptr && hmi_file_page_read(rec->pri_ofs, rec->pri_size, p.wid_ptr_pri) == 0;
    }
    if (ok) {
        // Zeroed, so a widget that is not created reads as having no object.
        p.wid_obj = (lv_obj_t **)hmi_calloc(rec->wid_num, sizeof(lv_obj_t *));
        ok = p.wid_obj != nullptr;
    }
    hmi_page_walk_t w;
    int r = 0;
    if (ok) {
        // Checks the whole record list before any attr_init, so that the failure path has only
        // arrays to free and no half-initialised widgets.
        hmi_page_walk_begin_sized(&w, &p, rec->pri_size, rec->pub_size);
        while ((r = hmi_page_walk_next(&w)) > 0) {
        }
        ok = r == 0;
    }
    if (!ok) {
        _hmi_page_arrays_free(&p);
        log_e("one page malloc faill!!! id=%d", page_id);
        return -1;
    }
    hmi_page_walk_begin_sized(&w, &p, rec->pri_size, rec->pub_size);
    while (hmi_page_walk_next(&w) > 0) {
        // Global widgets were initialised once in hmi_page_dis_init; doing it again here would put
        // back their start values at each page change.
        if (!w.global && w.attr != nullptr && hmi_page_row_is_built(w.row)) {
            w.row->attr_init(w.attr, 0);
        }
    }
    *page = p;
    return 0;
}

// The objects of a released page stay where they are, inert: no callback finds a record.
static void _hmi_page_obj_inert(const hmi_page_walk_t *w)
{
    if (w->obj == nullptr) {
        return;
    }
    // Clearing the user data is not enough for a timer widget. Its object is still used by the
    // steps below.
    if (w->type == HMI_WID_TYPE_TIMER) {
        lv_wid_timer_del(w->obj);
    }
    // An overlay's click catcher follows the page object and shares its record.
    lv_obj_t *parent = lv_obj_get_parent(w->obj);
    // The sibling right behind the object; LVGL gives null past the last child.
    lv_obj_t *next = parent != nullptr ? lv_obj_get_child(parent, (i32)lv_obj_get_index(w->obj) + 1) : nullptr;
    // The comparison with this record keeps an ordinary sibling, which has a record of its own,
    // untouched.
    if (w->index == 0 && next != nullptr && w->attr != nullptr && lv_obj_get_user_data(next) == w->attr) {
        lv_obj_set_user_data(next, nullptr);
    }
    lv_obj_set_user_data(w->obj, nullptr);
}

void hmi_page_one_page_free(hmi_page_t *page, int flag)
{
    (void)flag;
    if (page == nullptr) {
        return;
    }
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        // Must come before attr_free, while the record is still valid. Objects of global widgets
        // are made inert too, though their records live on.
        _hmi_page_obj_inert(&w);
        if (!w.global && w.attr != nullptr && hmi_page_row_is_built(w.row)) {
            w.row->attr_free(w.attr, w.obj);
        }
    }
    _hmi_page_arrays_free(page);
}

// With `all` 1 every built type is created, otherwise only rows with `visual` 1, as previews need.
// Ends with -1 at the first widget that fails; those created before it stay on the parent and in
// `wid_obj`.
int hmi_page_wid_create(lv_obj_t *parent, hmi_page_t *page, u8 all)
{
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        if (w.attr == nullptr || !hmi_page_row_is_built(w.row)) {
            _hmi_page_pending_warn(&w);
            continue;
        }
        if (all != 1 && w.row->visual != 1) {
            continue;
        }
        lv_obj_t *obj = w.row->create(parent, w.attr);
        if (obj == nullptr) {
            return -1;
        }
        page->wid_obj[w.index] = obj;
    }
    return 0;
}

void hmi_page_wid_start(hmi_page_t *page)
{
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        // Widgets without an object, such as those left out of a build, are not started.
        if (w.attr != nullptr && w.obj != nullptr && hmi_page_row_is_built(w.row)) {
            w.row->start(w.attr, w.obj);
        }
    }
}

// A show calls this with flag 0 before an animated load, and with 1 once the page is loaded.
// Unlike the start it needs no object.
void hmi_page_wid_pic_cache(hmi_page_t *page, u8 flag)
{
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    while (hmi_page_walk_next(&w) > 0) {
        if (w.attr != nullptr && hmi_page_row_is_built(w.row)) {
            w.row->pic_cache(w.attr, flag);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Switching

// Run one of the page widget's codes for the current record.
static void _hmi_page_code_run(u16 ofs, u8 event_id)
{
    // `ofs` is a byte offset into the page widget's record. Without a page widget nothing runs.
    // The code may request another page, so callers test `req` afterwards.
    u8 *rec = (u8 *)_hmi_page_rec(&s_pd.cur);
    if (rec != nullptr) {
        wid_com_event_run((const wid_event_t *)(rec + ofs), s_pd.cur.id, 0, event_id);
    }
}

static void _hmi_page_nb_copy(void)
{
    const wid_page_t *rec = _hmi_page_rec(&s_pd.cur);
    if (rec != nullptr) {
        // Copies four bytes starting at `tid`, which relies on tid, bid, lid and rid lying side by
        // side in this order in wid_page_t.
        memcpy(s_pd.nb, &rec->tid, HMI_PAGE_NB_NUM);
    } else {
        memset(s_pd.nb, HMI_PAGE_NONE, sizeof(s_pd.nb));
    }
}

// Neighbour flags of the slide container: the centre always, each neighbour that names a page.
static u8 _hmi_page_slide_flags(const wid_page_t *rec)
{
    // Bit 0 is the centre, bits 1 to 4 are tid, bid, lid and rid. With tid 3, rid 7, no other
    // neighbours and 10 pages the result is 0x01 | 0x02 | 0x10 = 0x13.
    u8 flags = 0x01;
    if (rec == nullptr) {
        return flags;
    }
    const u16 count = _hmi_page_count();
    const u8 ids[HMI_PAGE_NB_NUM] = {rec->tid, rec->bid, rec->lid, rec->rid};
    for (u8 i = 0; i < HMI_PAGE_NB_NUM; i++) {
        // An id past the last page gets no tile, so the user cannot drag towards a page that does
        // not exist.
        if (ids[i] != HMI_PAGE_NONE && ids[i] < count) {
            flags |= (u8)(0x02u << i);
        }
    }
    return flags;
}

static void _hmi_page_unloaded_del(void)
{
    if (s_pd.unloaded_scr != nullptr) {
        lv_obj_t *scr = s_pd.unloaded_scr;
        s_pd.unloaded_scr = nullptr;
        // The active screen must not be deleted under LVGL; in that case only the pointer is
        // dropped.
        if (scr != lv_scr_act()) {
            lv_obj_del(scr);
        }
    }
}

void hmi_page_free_cur(void)
{
    if (s_pd.cur.wid_num > 0) {
        hmi_page_one_page_free(&s_pd.cur, 0);
    }
    s_pd.cur = hmi_page_t{};
    // With this cleared, a load event that arrives late from the old screen matches nothing.
    s_pd.cur_scr = nullptr;
    _hmi_page_unloaded_del();
}

// Runs once the page is in place, after a screen load or a finished slide: notice, loaded code,
// then picture cache and start. The last two are left out when the loaded code asked for another
// page, as this record is about to go.
static void _hmi_page_loaded(void)
{
    char msg[HMI_PAGE_PID_MSG_LEN];
    // The longest notice for a page id, \"-pid:65535\" with its line end, has 12 characters, so
    // the result is never above the buffer size and can serve as the send length.
    const int n = snprintf(msg, sizeof(msg), "-pid:%d\r\n", (int)s_pd.shown);
    hmi_uart2_send(msg, n);
    _hmi_page_code_run(WID_PAGE_OFS_LOADED_EVNT, WID_EVENT_ID_LOADED);
    if (s_pd.req) {
        return;
    }
    hmi_page_wid_pic_cache(&s_pd.cur, 1);
    hmi_page_wid_start(&s_pd.cur);
}

// Only the screen the current record was built on announces it: an early-finished old load does not.
static void _hmi_page_loaded_cb(lv_event_t *e)
{
    if (lv_event_get_current_target(e) == s_pd.cur_scr && s_pd.cur.wid_num > 0) {
        _hmi_page_loaded();
    }
}

static int _hmi_page_slide_tile_cb(u8 tile)
{
    // Tiles 1 to 4 map to entries 0 to 3; the centre tile 0 is ignored. The ids come from the copy
    // in `nb`, because the current record may already be that of a neighbour from an earlier drag.
    if (tile >= 1 && tile <= HMI_PAGE_NB_NUM && s_pd.nb[tile - 1] != HMI_PAGE_NONE) {
        _hmi_page_show(s_pd.nb[tile - 1], SHOW_TILE, tile);
    }
    return 0;
}

static void _hmi_page_slide_event_cb(lv_event_t *e)
{
    lv_obj_t *slide = lv_event_get_current_target(e);
    // The callback is registered for all events, and events that bubble up from children must not
    // be taken for the container's own.
    if (lv_event_get_target(e) != slide) {
        return;
    }
    const lv_event_code_t code = lv_event_get_code(e);
    // The slide ended on the neighbour that the tile show had built. Only now does it become the
    // shown page, its neighbours replace the old ones and its loaded steps run.
    if (code == LV_EVENT_VALUE_CHANGED) {
        s_pd.shown = s_pd.cur.id;
        _hmi_page_nb_copy();
        lv_wid_slide_set_tiles(slide, _hmi_page_slide_flags(_hmi_page_rec(&s_pd.cur)));
        _hmi_page_loaded();
    } else if (code == LV_EVENT_SCROLL_END && s_pd.shown >= 0) {
        // The shown page is built afresh, since a drag may have left a neighbour's record as the
        // current one.
        _hmi_page_show((u32)s_pd.shown, SHOW_AGAIN, 0);
    }
}

static void _hmi_page_overlay_del_cb(lv_event_t *e)
{
    // An older overlay can be deleted after a newer one took its place; the comparison keeps the
    // newer pointer.
    if (lv_event_get_current_target(e) == s_pd.overlay) {
        s_pd.overlay = nullptr;
    }
}

// Step 2 of a show: the old page's leave code (its request is taken over), then its release.
static u32 _hmi_page_leave(u32 id, u8 *old_overlay)
{
    *old_overlay = 0;
    if (s_pd.cur.wid_num > 0) {
        if (s_pd.shown != -1) {
            // The leave code still needs the old record, so it runs before the release. If it
            // requests page 7 while page 4 is being opened, 7 is opened instead, and clearing the
            // request stops the timer from switching a second time.
            _hmi_page_code_run(WID_PAGE_OFS_LEAVE_EVNT, WID_EVENT_ID_LEAVE);
            if (s_pd.req) {
                s_pd.req = 0;
                id = s_pd.req_id;
            }
        }
        // Read before the release, which frees the record that holds the flag.
        const wid_page_t *rec = _hmi_page_rec(&s_pd.cur);
        *old_overlay = rec != nullptr && rec->overlay != 0 ? 1 : 0;
        hmi_page_one_page_free(&s_pd.cur, 0);
    }
    s_pd.cur_scr = nullptr;
    _hmi_page_unloaded_del();
    return id;
}

// The overlay container on the centre tile: the display's size, darkened when the page asks.
static lv_obj_t *_hmi_page_overlay_create(lv_obj_t *slide, const wid_page_t *rec, u8 old_overlay)
{
    // The old overlay goes only when the old page was an overlay and the new one asks for it;
    // otherwise the new one is put on top.
    if (rec->close != 0 && old_overlay && s_pd.overlay != nullptr) {
        lv_obj_del(s_pd.overlay);
        s_pd.overlay = nullptr;
    }
    lv_obj_t *ov = lv_obj_create(lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER));
    if (ov == nullptr) {
        return nullptr;
    }
    // Removes the theme's padding, border and background, so that the container covers the tile
    // without an edge of its own.
    lv_obj_remove_style_all(ov);
    lv_obj_clear_flag(ov, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_size(ov, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
    if (rec->bgbl != 0) {
        lv_obj_set_style_bg_color(ov, lv_color_black(), 0);
        lv_obj_set_style_bg_opa(ov, HMI_PAGE_OVERLAY_OPA, 0);
    }
    lv_obj_add_event_cb(ov, _hmi_page_overlay_del_cb, LV_EVENT_DELETE, nullptr);
    s_pd.overlay = ov;
    return ov;
}

// Where a show builds: on the slide path the screen being shown (the pending one of a running load) and
// its container; on the screen path a new screen with a new container. The target, or null with *err.
static lv_obj_t *_hmi_page_target(bool slide_path, u8 mode, u8 tile, u8 old_overlay, lv_obj_t **scr_out,
                                  lv_obj_t **slide_out, int *err)
{
    const wid_page_t *rec = _hmi_page_rec(&s_pd.cur);
    lv_obj_t *scr;
    lv_obj_t *slide;
    *err = -4;
    if (slide_path) {
        lv_disp_t *d = lv_disp_get_default();
        // During an animated load the active screen is still the old one; the widgets must go to
        // the screen that is coming.
        scr = d != nullptr && d->scr_to_load != nullptr ? d->scr_to_load : lv_scr_act();
        // The container is the screen's first child by the way the screen path builds it. The
        // class test refuses screens made elsewhere.
        slide = scr != nullptr ? lv_obj_get_child(scr, 0) : nullptr;
        if (slide == nullptr || !lv_obj_check_type(slide, &lv_wid_slide_class)) {
            return nullptr;
        }
        *scr_out = scr;
        *slide_out = slide;
        // The flags stay those of the shown page until the slide is complete.
        if (mode == SHOW_TILE) {
            return lv_wid_slide_get_tile(slide, tile);
        }
        lv_wid_slide_set_tiles(slide, _hmi_page_slide_flags(rec));
        return rec != nullptr ? _hmi_page_overlay_create(slide, rec, old_overlay) : nullptr;
    }
    scr = lv_obj_create(nullptr);
    if (scr == nullptr) {
        *err = -3;
        return nullptr;
    }
    lv_obj_add_event_cb(scr, _hmi_page_loaded_cb, LV_EVENT_SCREEN_LOADED, nullptr);
    // The new screen has no overlay yet, and the one of the old screen must not be deleted through
    // this pointer by a later show.
    s_pd.overlay = nullptr;
    slide = lv_wid_slide_create(scr, _hmi_page_slide_flags(rec));
    if (slide == nullptr) {
        // `scr_out` is not written on this path, so the caller does not delete the screen a second
        // time.
        lv_obj_del(scr);
        *err = -3;
        return nullptr;
    }
    lv_wid_slide_set_cb(slide, _hmi_page_slide_tile_cb);
    lv_obj_add_event_cb(slide, _hmi_page_slide_event_cb, LV_EVENT_ALL, nullptr);
    *scr_out = scr;
    *slide_out = slide;
    return lv_wid_slide_get_tile(slide, LV_WID_SLIDE_CENTER);
}

// Gives 0, or -1 for no page, -2 when the page cannot be loaded, -3 without memory for the screen
// and -4 without a usable target. From -2 on the old record is already released, although its
// objects may still be on display.
static int _hmi_page_show(u32 id, u8 mode, u8 tile)
{
    if (id == HMI_PAGE_NONE) {
        return -1;
    }
    u8 old_overlay = 0;
    // The id may come back changed by the leave code; everything below uses the new one.
    id = _hmi_page_leave(id, &old_overlay);
    if (id > 0xFFFFu || hmi_page_one_page_malloc((u16)id, &s_pd.cur, 0) != 0) {
        return -2;
    }
    const wid_page_t *rec = _hmi_page_rec(&s_pd.cur);
    const bool overlay = rec != nullptr && rec->overlay != 0;
    // An overlay page goes onto the screen in use, but not as the very first page, when no screen
    // with a container is there yet.
    const bool slide_path = mode == SHOW_TILE || (s_pd.shown != -1 && overlay);
    lv_obj_t *scr = nullptr;
    lv_obj_t *slide = nullptr;
    int err = 0;
    lv_obj_t *target = _hmi_page_target(slide_path, mode, tile, old_overlay, &scr, &slide, &err);
    if (target == nullptr) {
        // On the slide path the screen is the one in use and is not this show's to delete.
        if (scr != nullptr && !slide_path) {
            lv_obj_del(scr);
        }
        return err;
    }
    hmi_page_wid_create(target, &s_pd.cur, 1);
    // Set before the load starts, as the loaded callback compares its screen with this one.
    s_pd.cur_scr = scr;
    // Runs when the widgets exist but before the page is visible, so the code can change them
    // unseen on a new screen. If it requests another page, the show ends here and `shown` keeps
    // its old value.
    _hmi_page_code_run(WID_PAGE_OFS_LOAD_EVNT, WID_EVENT_ID_LOAD);
    if (s_pd.req) {
        // Built, never loaded: the screen goes with the next show.
        if (!slide_path) {
            s_pd.unloaded_scr = scr;
        }
        return 0;
    }
    lv_wid_slide_set_mask(slide, hmi_system_config_get_mask() != 0 ? 1 : 0);
    // A dragged-in neighbour is built and no more; `shown` and `nb` change when the container
    // reports the finished slide.
    if (mode == SHOW_TILE) {
        return 0;
    }
    wid_load_t effect = {0, 0, 0};
    // The page's effect is used for a real page change only; building the shown page again goes
    // without one.
    if (mode == SHOW_PAGE && rec != nullptr && rec->load.type != 0) {
        hmi_page_wid_pic_cache(&s_pd.cur, 0);
        effect = rec->load;
    }
    wid_page_load(scr, &effect, slide_path ? 0 : 1);
    s_pd.shown = (i32)id;
    _hmi_page_nb_copy();
    return 0;
}

// A switch: the sleep page and the keyboard pages are opened over the current page, any other page is
// shown.
static int _hmi_page_switch(u32 id)
{
    const hmi_file_page_t *rec = id < _hmi_page_count() ? hmi_file_page_get((u16)id) : nullptr;
    if (rec == nullptr) {
        return -1;
    }
    lv_indev_t *indev = lvgl_port_indev_get();
    if (indev != nullptr) {
        // Ignores the touch still held from the press that led here, so it does not act on a
        // widget of the new page.
        lv_indev_wait_release(indev);
    }
    // The first entry alone tells the kind of page, so two bytes are read instead of loading the
    // whole record.
    u16 first = 0;
    if (rec->wid_num == 0 || hmi_file_page_read(rec->seq_ofs, sizeof(first), &first) != 0) {
        log_e("page %u: the type list cannot be read", (unsigned)id);
        return -1;
    }
    // Comes before the choice below, so sleep is ended whichever kind of page is opened.
    hmi_screen_sleep_wake(0);
    switch (first & 0xFFu) {
        case HMI_WID_TYPE_SCREEN:
            return hmi_screen_sleep_enter((u16)id);
        case 27:
            return wid_com_kb_num_load(nullptr);
        case 28:
            return wid_com_kb_full_load(nullptr);
        case 36:
            return wid_com_kb_eng_load(nullptr);
        case 30:
        case 31:
        case 32:
            return wid_com_kb2_load((u8)id, nullptr);
        default:
            return _hmi_page_show(id, SHOW_PAGE, 0);
    }
}

static void _hmi_page_timer_cb(lv_timer_t *t)
{
    (void)t;
    if (s_pd.req) {
        // Cleared before the switch: a request made by the new page's load code must survive and
        // is served at the next tick.
        s_pd.req = 0;
        _hmi_page_switch(s_pd.req_id);
    }
}

// ---------------------------------------------------------------------------------------------
// Previews

// Build the visual widgets of a page into a tile through a temporary record.
static void _hmi_page_preview(lv_obj_t *tile, u16 id)
{
    // The objects stay on the tile after the record is freed, inert, as a still picture of the
    // page.
    hmi_page_t tmp{};
    if (hmi_page_one_page_malloc(id, &tmp, 0) == 0) {
        hmi_page_wid_create(tile, &tmp, 0);
        hmi_page_one_page_free(&tmp, 0);
    }
}

void hmi_page_slide_update(lv_obj_t *screen, void *page_attr)
{
    const wid_page_t *rec = (const wid_page_t *)page_attr;
    lv_obj_t *slide = screen != nullptr ? lv_obj_get_child(screen, 0) : nullptr;
    if (rec == nullptr || slide == nullptr || !lv_obj_check_type(slide, &lv_wid_slide_class)) {
        return;
    }
    // The order has to match tiles 1 to 4 and the bits of _hmi_page_slide_flags.
    const u8 ids[HMI_PAGE_NB_NUM] = {rec->tid, rec->bid, rec->lid, rec->rid};
    for (u8 i = 0; i < HMI_PAGE_NB_NUM; i++) {
        lv_obj_t *tile = lv_wid_slide_get_tile(slide, (u8)(i + 1));
        if (ids[i] == HMI_PAGE_NONE || ids[i] >= _hmi_page_count() || tile == nullptr) {
            continue;
        }
        hmi_page_t nb{};
        if (hmi_page_one_page_malloc(ids[i], &nb, 0) != 0) {
            continue;
        }
        const wid_page_t *nb_rec = _hmi_page_rec(&nb);
        // An overlay covers the page below it, so the shown page is drawn into the tile first and
        // the neighbour's widgets come on top.
        if (nb_rec != nullptr && nb_rec->overlay != 0 && s_pd.shown >= 0) {
            _hmi_page_preview(tile, (u16)s_pd.shown);
        }
        hmi_page_wid_create(tile, &nb, 0);
        // Freed inside the loop, so the record of only one neighbour is held at a time.
        hmi_page_one_page_free(&nb, 0);
    }
}
