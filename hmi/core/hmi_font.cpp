// Project fonts: the package's font records as LVGL fonts, glyphs found in loaded copies or read on demand.
#define LOG_TAG "hmi_font"

#include "hmi/core/hmi_font.h"

#include <cstdint>
#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "log/elog.h"

// The 95 printable ASCII glyphs (32..126) that lead an ASCII-flagged font.
#define HMI_FONT_ASCII_FIRST 32u
#define HMI_FONT_ASCII_END 127u
#define HMI_FONT_ASCII_NUM 95u

#define HMI_FONT_ERR_ARRAY (-1)
#define HMI_FONT_ERR_UNICODE (-2)
#define HMI_FONT_ERR_GLYPH_TAB (-3)
#define HMI_FONT_ERR_BITMAP (-4)
#define HMI_FONT_ERR_CACHE (-5)

// Bytes each read-ahead window holds.
#define HMI_FONT_WINDOW_SIZE 4096u

// The head before each glyph's bitmap in the glyph data block.
typedef struct __attribute__((packed)) {
    u8 adv_w;
    u8 box_w;
    u8 box_h;
    i8 ofs_y;
    i8 ofs_x;
} hmi_font_head_t;
static_assert(sizeof(hmi_font_head_t) == 5, "glyph head");

struct hmi_font_s;

// The last letter found in one font: the descriptor request and the bitmap request after it share it.
typedef struct {
    const struct hmi_font_s *font;
    u32 letter;
    hmi_font_head_t head;
    u32 ofs; // of the glyph's head from the glyph data block
} hmi_font_cache_t;

// One project font: the LVGL font handed out, the reader's record as read, and the copies made of it.
typedef struct hmi_font_s {
    lv_font_t lv;
    const hmi_file_font_t *rec;
    u16 *unicode;    // code table copy, or null when the font has none
    u32 unicode_num; // its entries
    u32 *glyph_tab;  // in_ram: the glyph offset table, or null when none was loaded
    u8 *bitmap;      // in_ram: the glyph data block, or null when none was loaded
    hmi_font_cache_t *cache;
} hmi_font_t;

// The two tables a lookup reads: the glyph offset table and the glyph data block.
typedef enum { HMI_FONT_TAB_GLYPH = 0, HMI_FONT_TAB_DATA, HMI_FONT_TAB_NUM } hmi_font_tab_t;

// Bytes of the font section read ahead for fonts read on demand: a line's letters lie close together in
// the tables, and one package read costs more than copying what it brought.
typedef struct {
    u8 *buf;
    u32 ofs; // of buf[0] in the font section
    u32 len; // 0: empty
} hmi_font_window_t;

typedef struct {
    u8 loaded;
    hmi_font_t *fonts;
    u16 font_num;
    u8 *glyph_buf;
    u32 glyph_buf_size; // HMI_FONT_GLYPH_BUF_SIZE, or more while a larger glyph is drawn
    u32 code;
    u8 *window_mem; // both windows' buffers
    hmi_font_window_t window[HMI_FONT_TAB_NUM];
    u64 read_fail_end; // the lowest end of a window read that failed: the package ends before it
} hmi_font_mgr_t;

static int _hmi_font_load(hmi_font_t *f, const hmi_file_font_t *rec);
static int _hmi_font_buffers_alloc(void);
static void *_hmi_font_copy(u32 ofs, u64 size);
static bool _hmi_font_glyph_find(const lv_font_t *font, u32 letter);
static bool _hmi_font_index(const hmi_font_t *f, u32 letter, u64 *index);
static bool _hmi_font_formula_index(const hmi_file_font_t *rec, u32 letter, u64 *index);
static bool _hmi_font_read(const hmi_font_t *f, hmi_font_tab_t tab, u64 rel, void *buf, u32 len);
static bool _hmi_font_window_read(hmi_font_window_t *w, u64 ofs, void *buf, u32 len);
static bool _hmi_font_window_fill(hmi_font_window_t *w, u64 ofs, u64 end);
static u8 *_hmi_font_glyph_buf_fit(u32 size);
static void _hmi_font_free(void *p);

static hmi_font_mgr_t s_hmi_font;

int hmi_font_init(void)
{
    hmi_font_deinit();
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_FONT);
    const u16 num = sec != nullptr ? (u16)(sec->num & 0xFFFFu) : 0;
    if (num == 0 || hmi_file_font_get(0) == nullptr) {
        return 0;
    }
    hmi_font_mgr_t *s = &s_hmi_font;
    s->code = HMI_FONT_CODE_DIRECT;
    s->read_fail_end = UINT64_MAX;
    s->fonts = (hmi_font_t *)hmi_malloc((u32)(num * sizeof(hmi_font_t)));
    int ret = s->fonts != nullptr ? 0 : HMI_FONT_ERR_ARRAY;
    if (ret == 0) {
        std::memset(s->fonts, 0, num * sizeof(hmi_font_t));
        s->font_num = num;
    }
    for (u16 i = 0; i < num && ret == 0; i++) {
        const hmi_file_font_t *rec = hmi_file_font_get(i);
        ret = rec != nullptr ? _hmi_font_load(&s->fonts[i], rec) : HMI_FONT_ERR_ARRAY;
    }
    if (ret == 0) {
        ret = _hmi_font_buffers_alloc();
    }
    if (ret != 0) {
        log_e("hmi_font_init ret : %d", ret);
        hmi_font_deinit();
        return ret;
    }
    s->loaded = 1;
    return 0;
}

void hmi_font_deinit(void)
{
    hmi_font_mgr_t *s = &s_hmi_font;
    for (u16 i = 0; s->fonts != nullptr && i < s->font_num; i++) {
        hmi_font_t *f = &s->fonts[i];
        _hmi_font_free(f->unicode);
        _hmi_font_free(f->glyph_tab);
        _hmi_font_free(f->bitmap);
        _hmi_font_free(f->cache);
    }
    _hmi_font_free(s->fonts);
    _hmi_font_free(s->glyph_buf);
    _hmi_font_free(s->window_mem);
    std::memset(s, 0, sizeof(*s));
}

const lv_font_t *hmi_font_get(i16 id)
{
    const hmi_font_mgr_t *s = &s_hmi_font;
    if (!s->loaded || id == -1) {
        return nullptr;
    }
    for (u16 i = 0; i < s->font_num; i++) {
        if (s->fonts[i].rec->id == id) {
            return &s->fonts[i].lv;
        }
    }
    return nullptr;
}

void hmi_font_set_code(u8 code)
{
    s_hmi_font.code = code;
}

bool _hmi_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *out, u32 letter, u32 letter_next)
{
    (void)letter_next;
    if (font == nullptr || out == nullptr || !_hmi_font_glyph_find(font, letter)) {
        return false;
    }
    const hmi_font_cache_t *c = (const hmi_font_cache_t *)font->dsc;
    out->adv_w = c->head.adv_w;
    out->box_w = c->head.box_w;
    out->box_h = c->head.box_h;
    out->ofs_x = c->head.ofs_x;
    out->ofs_y = c->head.ofs_y;
    out->bpp = (u8)(c->font->rec->bpp & 0x0Fu);
    return true;
}

const u8 *_hmi_font_get_glyph_bitmap(const lv_font_t *font, u32 letter)
{
    if (font == nullptr || !_hmi_font_glyph_find(font, letter)) {
        return nullptr;
    }
    const hmi_font_cache_t *c = (const hmi_font_cache_t *)font->dsc;
    const hmi_font_t *f = c->font;
    const u32 px = (u32)c->head.box_w * c->head.box_h;
    const u8 bpp = f->rec->bpp & 0x0Fu;
    const u32 size = bpp == 1 ? (px + 7) / 8 : bpp == 4 ? (px + 1) / 2 : px;
    const u64 ofs = (u64)c->ofs + sizeof(hmi_font_head_t);
    // A bitmap that runs past the glyph data block is refused.
    if (ofs + size > f->rec->bitmap_size) {
        return nullptr;
    }
    if (f->rec->in_ram == 1) {
        return f->bitmap != nullptr ? f->bitmap + ofs : nullptr;
    }
    u8 *buf = _hmi_font_glyph_buf_fit(size);
    if (buf == nullptr || !_hmi_font_read(f, HMI_FONT_TAB_DATA, ofs, buf, size)) {
        return nullptr;
    }
    return buf;
}

i32 _hmi_font_unicode_search(const u16 *codes, u32 count, u16 letter)
{
    if (codes == nullptr || count == 0) {
        return -3;
    }
    if (letter < codes[0]) {
        return -1;
    }
    if (letter > codes[count - 1]) {
        return -2;
    }
    if (letter == codes[0]) {
        return 0;
    }
    if (letter == codes[count - 1]) {
        return (i32)(count - 1);
    }
    i64 lo = 0, hi = (i64)count - 1;
    while (lo <= hi) {
        const i64 mid = (lo + hi) / 2;
        if (letter < codes[mid]) {
            hi = mid - 1;
        } else if (letter > codes[mid]) {
            lo = mid + 1;
        } else {
            return (i32)mid;
        }
    }
    return -3;
}

// --- loading ---

// Load one font's code table and, for an in_ram font, its glyph offset table and glyph data block, then
// make its LVGL font and glyph cache. 0 or the failing step's code.
static int _hmi_font_load(hmi_font_t *f, const hmi_file_font_t *rec)
{
    f->rec = rec;
    // An ASCII-flagged font of at most 95 glyphs has no code table; an empty table is no table.
    const u64 extra = rec->ascii == 1 ? HMI_FONT_ASCII_NUM : 0;
    const u64 n = rec->glyph_num > extra ? rec->glyph_num - extra : 0;
    if (rec->unicode_ofs != 0 && n != 0) {
        f->unicode = (u16 *)_hmi_font_copy(rec->unicode_ofs, n * sizeof(u16));
        if (f->unicode == nullptr) {
            return HMI_FONT_ERR_UNICODE;
        }
        f->unicode_num = (u32)n;
    }
    if (rec->in_ram == 1) {
        if (rec->glyph_tab_ofs != 0 && rec->glyph_num != 0) {
            f->glyph_tab = (u32 *)_hmi_font_copy(rec->glyph_tab_ofs, (u64)rec->glyph_num * sizeof(u32));
            if (f->glyph_tab == nullptr) {
                return HMI_FONT_ERR_GLYPH_TAB;
            }
        }
        if (rec->bitmap_ofs != 0 && rec->bitmap_size != 0) {
            f->bitmap = (u8 *)_hmi_font_copy(rec->bitmap_ofs, rec->bitmap_size);
            if (f->bitmap == nullptr) {
                return HMI_FONT_ERR_BITMAP;
            }
        }
    }
    f->cache = (hmi_font_cache_t *)hmi_malloc(sizeof(hmi_font_cache_t));
    if (f->cache == nullptr) {
        return HMI_FONT_ERR_CACHE;
    }
    std::memset(f->cache, 0, sizeof(*f->cache));
    f->cache->font = f;
    f->lv.get_glyph_dsc = _hmi_font_get_glyph_dsc;
    f->lv.get_glyph_bitmap = _hmi_font_get_glyph_bitmap;
    f->lv.line_height = (lv_coord_t)rec->line_h;
    f->lv.base_line = (lv_coord_t)rec->base_line;
    f->lv.dsc = f->cache;
    return 0;
}

// The shared glyph buffer and the read-ahead windows. 0 or -5.
static int _hmi_font_buffers_alloc(void)
{
    hmi_font_mgr_t *s = &s_hmi_font;
    s->glyph_buf = (u8 *)hmi_malloc(HMI_FONT_GLYPH_BUF_SIZE);
    s->glyph_buf_size = HMI_FONT_GLYPH_BUF_SIZE;
    if (s->glyph_buf == nullptr) {
        return HMI_FONT_ERR_CACHE;
    }
    s->window_mem = (u8 *)hmi_malloc(HMI_FONT_WINDOW_SIZE * HMI_FONT_TAB_NUM);
    if (s->window_mem == nullptr) {
        return HMI_FONT_ERR_CACHE;
    }
    for (u32 t = 0; t < HMI_FONT_TAB_NUM; t++) {
        s->window[t].buf = s->window_mem + t * HMI_FONT_WINDOW_SIZE;
    }
    return 0;
}

// A pool copy of size (not 0) bytes at ofs of the font section; null when the size cannot be allocated
// (it does not fit 32 bits) or the bytes cannot be read.
static void *_hmi_font_copy(u32 ofs, u64 size)
{
    void *p = size <= UINT32_MAX ? hmi_malloc((u32)size) : nullptr;
    if (p != nullptr && hmi_file_font_read(ofs, (u32)size, p) != 0) {
        _hmi_font_free(p);
        return nullptr;
    }
    return p;
}

// --- lookup ---

// Find the letter's glyph and keep its head and offset in the font's cache; "not found" leaves the cache
// as it was.
static bool _hmi_font_glyph_find(const lv_font_t *font, u32 letter)
{
    hmi_font_cache_t *c = (hmi_font_cache_t *)font->dsc;
    if (c == nullptr || c->font == nullptr) {
        return false;
    }
    if (letter == c->letter) {
        return true;
    }
    const hmi_font_t *f = c->font;
    const hmi_file_font_t *rec = f->rec;
    u64 index = 0;
    if (!_hmi_font_index(f, letter, &index) || index >= rec->glyph_num) {
        return false;
    }
    u32 ofs = 0;
    if (!_hmi_font_read(f, HMI_FONT_TAB_GLYPH, index * sizeof(u32), &ofs, sizeof(ofs))) {
        return false;
    }
    // An entry of 0 marks a missing glyph, except for glyph 0, whose data starts the block.
    if (ofs == 0 && index != 0) {
        return false;
    }
    hmi_font_head_t head;
    if ((u64)ofs + sizeof(head) > rec->bitmap_size || !_hmi_font_read(f, HMI_FONT_TAB_DATA, ofs, &head, sizeof(head))) {
        return false;
    }
    c->letter = letter;
    c->head = head;
    c->ofs = ofs;
    return true;
}

// The glyph index of a letter: the ASCII glyphs, the code table, or the encoding's formula.
static bool _hmi_font_index(const hmi_font_t *f, u32 letter, u64 *index)
{
    const hmi_file_font_t *rec = f->rec;
    if (letter > rec->last) {
        return false;
    }
    u64 extra = 0;
    if (rec->ascii == 1) {
        if (letter < HMI_FONT_ASCII_FIRST) {
            return false;
        }
        if (letter < HMI_FONT_ASCII_END) {
            *index = letter - HMI_FONT_ASCII_FIRST;
            return true;
        }
        extra = HMI_FONT_ASCII_NUM;
    } else if (letter < rec->first) {
        return false;
    }
    if (f->unicode != nullptr) {
        const i32 i = _hmi_font_unicode_search(f->unicode, f->unicode_num, (u16)letter);
        if (i < 0) {
            return false;
        }
        *index = (u64)i + extra;
        return true;
    }
    if (!_hmi_font_formula_index(rec, letter, index)) {
        return false;
    }
    *index += extra;
    return true;
}

// The glyph index that the text encoding's formula gives a letter of a font without code table.
static bool _hmi_font_formula_index(const hmi_file_font_t *rec, u32 letter, u64 *index)
{
    const u32 lead = (letter >> 8) & 0xFFu;
    const u32 trail = letter & 0xFFu;
    switch (s_hmi_font.code) {
        case HMI_FONT_CODE_NONE:
            return false;
        case HMI_FONT_CODE_GB2312:
            if (lead < 0xA1u || trail < 0xA1u) {
                return false;
            }
            *index = (lead - 0xA1u) * 94u + (trail - 0xA1u);
            return true;
        case HMI_FONT_CODE_BIG5:
            if (lead < 0xA1u || lead > 0xF9u || trail < 0x40u || (trail > 0x7Eu && trail < 0xA1u)) {
                return false;
            }
            *index = (lead - 0xA1u) * 157u + (trail <= 0x7Eu ? trail - 0x40u : trail - 0x62u);
            return true;
        case HMI_FONT_CODE_GBK:
            if (lead < 0x81u || trail < 0x40u || trail == 0x7Fu) {
                return false;
            }
            *index = (lead - 0x81u) * 190u + (trail < 0x7Fu ? trail - 0x40u : trail - 0x41u);
            return true;
        case HMI_FONT_CODE_SJIS:
            if (!((lead >= 0x81u && lead <= 0x9Fu) || (lead >= 0xE0u && lead <= 0xEEu)) || trail < 0x40u ||
                trail > 0xFCu) {
                return false;
            }
            *index = (lead < 0xA0u ? lead - 0x81u : lead - 0xC1u) * 189u + (trail - 0x40u);
            return true;
        case HMI_FONT_CODE_DIRECT:
            // An ASCII-flagged font does not check `first`: a letter below it has no glyph.
            if (letter < rec->first) {
                return false;
            }
            *index = letter - rec->first;
            return true;
        default:
            *index = 0;
            return true;
    }
}

// Read len bytes at rel of one of the font's tables: from its loaded copy for an in_ram font (the caller
// keeps rel + len inside it), else from the package through that table's window. False for a missing
// copy, a range outside the package's 32-bit offsets or a failed read.
static bool _hmi_font_read(const hmi_font_t *f, hmi_font_tab_t tab, u64 rel, void *buf, u32 len)
{
    if (f->rec->in_ram == 1) {
        const void *copy = tab == HMI_FONT_TAB_GLYPH ? (const void *)f->glyph_tab : f->bitmap;
        if (copy == nullptr) {
            return false;
        }
        std::memcpy(buf, (const u8 *)copy + rel, len);
        return true;
    }
    const u32 base = tab == HMI_FONT_TAB_GLYPH ? f->rec->glyph_tab_ofs : f->rec->bitmap_ofs;
    return _hmi_font_window_read(&s_hmi_font.window[tab], base + rel, buf, len);
}

// Read len bytes at ofs of the font section, from the window when it holds them, else after filling it
// there. Reads larger than the window go straight to the package.
static bool _hmi_font_window_read(hmi_font_window_t *w, u64 ofs, void *buf, u32 len)
{
    const u64 end = ofs + len;
    if (end > (u64)UINT32_MAX + 1) {
        return false;
    }
    if (len > HMI_FONT_WINDOW_SIZE) {
        return hmi_file_font_read((u32)ofs, len, buf) == 0;
    }
    if ((w->len == 0 || ofs < w->ofs || end > (u64)w->ofs + w->len) && !_hmi_font_window_fill(w, ofs, end)) {
        return false;
    }
    std::memcpy(buf, w->buf + (ofs - w->ofs), len);
    return true;
}

// Fill the window with the bytes from ofs on or, where the package ends sooner, with those that end at
// `end`. False when not even [ofs, end) can be read.
static bool _hmi_font_window_fill(hmi_font_window_t *w, u64 ofs, u64 end)
{
    hmi_font_mgr_t *s = &s_hmi_font;
    w->len = 0;
    // A read that ends where one failed, or later, fails too: the package is one run of bytes.
    if (ofs + HMI_FONT_WINDOW_SIZE < s->read_fail_end) {
        if (hmi_file_font_read((u32)ofs, HMI_FONT_WINDOW_SIZE, w->buf) == 0) {
            w->ofs = (u32)ofs;
            w->len = HMI_FONT_WINDOW_SIZE;
            return true;
        }
        s->read_fail_end = ofs + HMI_FONT_WINDOW_SIZE;
    }
    const u64 from = end > HMI_FONT_WINDOW_SIZE ? end - HMI_FONT_WINDOW_SIZE : 0;
    if (hmi_file_font_read((u32)from, (u32)(end - from), w->buf) != 0) {
        return false;
    }
    w->ofs = (u32)from;
    w->len = (u32)(end - from);
    return true;
}

// The shared glyph buffer, made to hold size bytes: grown for a larger glyph, back to its normal size at
// the next small one. Null when it cannot grow (the old buffer stays); a failed shrink keeps the larger
// buffer, which still holds the glyph.
static u8 *_hmi_font_glyph_buf_fit(u32 size)
{
    hmi_font_mgr_t *s = &s_hmi_font;
    u32 want = 0;
    if (size > s->glyph_buf_size) {
        want = size;
    } else if (size <= HMI_FONT_GLYPH_BUF_SIZE && s->glyph_buf_size > HMI_FONT_GLYPH_BUF_SIZE) {
        want = HMI_FONT_GLYPH_BUF_SIZE;
    }
    if (want != 0) {
        // The old bytes are not needed: a fresh block instead of a copy, and a real release when shrinking.
        u8 *buf = (u8 *)hmi_malloc(want);
        if (buf == nullptr) {
            return size <= s->glyph_buf_size ? s->glyph_buf : nullptr;
        }
        _hmi_font_free(s->glyph_buf);
        s->glyph_buf = buf;
        s->glyph_buf_size = want;
    }
    return s->glyph_buf;
}

static void _hmi_font_free(void *p)
{
    if (p != nullptr) {
        hmi_free(p, __FILE__, __LINE__);
    }
}
