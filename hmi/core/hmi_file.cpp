// The project package reader: checks and loads the package, then serves lookups and data reads.
#define LOG_TAG "hmi_file"

#include "hmi/core/hmi_file.h"

#include <cstdint>
#include <cstring>

#include "components/utilities/qel_crc.h"
#include "hmi/port/hmi_flash.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "log/elog.h"

#define HMI_FILE_CRC_INIT 0xFFFFFFFFu
#define HMI_FILE_HEADER_CRC_LEN 124u

// The reader's state; all zero while nothing is loaded. Counts are the low 16 bits of the sections' num.
typedef struct {
    u8 loaded;
    u8 file_open;
    hmi_os_mutex_t read_mutex;
    hmi_file_header_t *header;
    hmi_pro_dsc_t *pro_dsc;
    hmi_cfg_info_t *cfg;
    hmi_file_res_t *pic;
    hmi_file_font_t *font;
    hmi_file_audio_t *audio;
    hmi_file_res_t *video;
    hmi_file_res_t *gif;
    hmi_file_page_t *page;
    u16 pic_num;
    u16 font_num;
    u16 audio_num;
    u16 video_num;
    u16 gif_num;
    u16 page_num;
    // Pages [0, pub_done) went through the global-block preload: those with a pub_size hold a pool
    // address in pub_ofs. The others still hold a section offset, which must never be freed.
    u16 pub_done;
} hmi_file_t;

static hmi_file_t s_hmi_file;

static int _hmi_file_read(u64 ofs, void *buf, u32 len);
static int _hmi_file_table_load(u64 ofs, u32 rec_size, u16 count, void **out);
static int _hmi_file_load_tables(void);
static int _hmi_file_page_pub_load(void);
static void _hmi_file_page_pub_free(void);
static void _hmi_file_free(void *p);

int hmi_file_init(const char *path)
{
    hmi_file_deinit();
    if (hmi_flash_open(path) != 0) {
        log_e("file open file : %s", path != nullptr ? path : "(null)");
        return -1;
    }
    s_hmi_file.file_open = 1;
    s_hmi_file.read_mutex = hmi_os_mutex_create();
    if (s_hmi_file.read_mutex == nullptr) {
        log_e("hmi file os hmi_file.read_mutex fail!!");
        hmi_file_deinit();
        return -2;
    }
    int ret = _hmi_file_load_tables();
    if (ret == 0) {
        ret = _hmi_file_page_pub_load() == 0 ? 0 : -12;
    }
    if (ret != 0) {
        log_e("hmi_file_init ret : %d", ret);
        hmi_file_deinit();
        return ret;
    }
    s_hmi_file.loaded = 1;
    return 0;
}

void hmi_file_deinit(void)
{
    _hmi_file_page_pub_free();
    if (s_hmi_file.file_open) {
        hmi_flash_close();
    }
    hmi_os_mutex_delete(s_hmi_file.read_mutex);
    _hmi_file_free(s_hmi_file.header);
    _hmi_file_free(s_hmi_file.pro_dsc);
    _hmi_file_free(s_hmi_file.pic);
    _hmi_file_free(s_hmi_file.gif);
    _hmi_file_free(s_hmi_file.font);
    _hmi_file_free(s_hmi_file.audio);
    _hmi_file_free(s_hmi_file.video);
    _hmi_file_free(s_hmi_file.page);
    _hmi_file_free(s_hmi_file.cfg);
    s_hmi_file = hmi_file_t{};
}

u8 hmi_file_is_loaded(void)
{
    return s_hmi_file.loaded;
}

const hmi_file_header_t *hmi_file_get_header(void)
{
    return s_hmi_file.header;
}

const hmi_pro_dsc_t *hmi_file_get_pro_dsc(void)
{
    return s_hmi_file.pro_dsc;
}

const hmi_file_sec_t *hmi_file_get_sec(u32 index)
{
    if (!s_hmi_file.loaded || index >= HMI_FILE_SEC_NUM) {
        return nullptr;
    }
    return &s_hmi_file.pro_dsc->sec[index];
}

// --- lookups ---

template <typename T> static T *_hmi_file_find(T *tab, u16 num, i16 id)
{
    if (!s_hmi_file.loaded || tab == nullptr) {
        return nullptr;
    }
    for (u16 i = 0; i < num; i++) {
        if (tab[i].id == id) {
            return &tab[i];
        }
    }
    return nullptr;
}

// Absolute offset of byte `ofs` of a resource's data: section start + record offset + ofs.
static u64 _hmi_file_res_pos(hmi_file_sec_idx_t sec, u32 rec_ofs, u32 ofs)
{
    return (u64)s_hmi_file.pro_dsc->sec[sec].ofs + rec_ofs + ofs;
}

// Ids of -1 name no resource, whatever the table holds.
template <typename T> static T *_hmi_file_find_named(T *tab, u16 num, i16 id)
{
    return id == -1 ? nullptr : _hmi_file_find(tab, num, id);
}

// Read len bytes at ofs within the data of a record found in section sec; -1 when there is no record.
template <typename T> static int _hmi_file_res_read(hmi_file_sec_idx_t sec, const T *rec, u32 ofs, u32 len, void *buf)
{
    if (rec == nullptr) {
        return -1;
    }
    return _hmi_file_read(_hmi_file_res_pos(sec, rec->ofs, ofs), buf, len);
}

int hmi_file_pic_get_by_index(u16 index, hmi_file_res_t *out)
{
    if (!s_hmi_file.loaded || index >= s_hmi_file.pic_num || out == nullptr) {
        return -1;
    }
    std::memcpy(out, &s_hmi_file.pic[index], sizeof(*out));
    return 0;
}

int hmi_file_pic_get(i16 id, hmi_file_res_t *out)
{
    if (out == nullptr) {
        return -1;
    }
    std::memset(out, 0, sizeof(*out));
    const hmi_file_res_t *rec = _hmi_file_find(s_hmi_file.pic, s_hmi_file.pic_num, id);
    if (rec == nullptr) {
        return -1;
    }
    std::memcpy(out, rec, sizeof(*out));
    return 0;
}

int hmi_file_pic_read(i16 id, void *buf)
{
    const hmi_file_res_t *rec = _hmi_file_find(s_hmi_file.pic, s_hmi_file.pic_num, id);
    return _hmi_file_res_read(HMI_FILE_SEC_PIC, rec, 0, rec != nullptr ? rec->size : 0, buf);
}

int hmi_file_pic_read_part(i16 id, u32 len, u32 ofs, void *buf)
{
    return _hmi_file_res_read(HMI_FILE_SEC_PIC, _hmi_file_find(s_hmi_file.pic, s_hmi_file.pic_num, id), ofs, len, buf);
}

hmi_file_font_t *hmi_file_font_get(u16 index)
{
    if (!s_hmi_file.loaded || index >= s_hmi_file.font_num) {
        return nullptr;
    }
    return &s_hmi_file.font[index];
}

int hmi_file_font_read(u32 ofs, u32 len, void *buf)
{
    if (!s_hmi_file.loaded) {
        return -1;
    }
    return _hmi_file_read(_hmi_file_res_pos(HMI_FILE_SEC_FONT, ofs, 0), buf, len);
}

const hmi_file_page_t *hmi_file_page_get(u16 page_id)
{
    if (!s_hmi_file.loaded || page_id >= s_hmi_file.page_num) {
        return nullptr;
    }
    return &s_hmi_file.page[page_id];
}

void *hmi_file_page_get_pub(u16 page_id)
{
    const hmi_file_page_t *page = hmi_file_page_get(page_id);
    if (page == nullptr || page->pub_size == 0) {
        return nullptr;
    }
    return (void *)(uintptr_t)page->pub_ofs;
}

int hmi_file_page_read(u32 ofs, u32 len, void *buf)
{
    if (!s_hmi_file.loaded) {
        return -1;
    }
    return _hmi_file_read(_hmi_file_res_pos(HMI_FILE_SEC_PAGE, ofs, 0), buf, len);
}

const hmi_file_audio_t *hmi_file_audio_get(i16 id)
{
    return _hmi_file_find_named(s_hmi_file.audio, s_hmi_file.audio_num, id);
}

int hmi_file_audio_read(i16 id, u32 ofs, u32 len, void *buf)
{
    return _hmi_file_res_read(HMI_FILE_SEC_AUDIO, hmi_file_audio_get(id), ofs, len, buf);
}

const hmi_file_res_t *hmi_file_video_get(i16 id)
{
    return _hmi_file_find_named(s_hmi_file.video, s_hmi_file.video_num, id);
}

int hmi_file_video_read(i16 id, u32 ofs, u32 len, void *buf)
{
    return _hmi_file_res_read(HMI_FILE_SEC_VIDEO, hmi_file_video_get(id), ofs, len, buf);
}

const hmi_file_res_t *hmi_file_gif_get(i16 id)
{
    return _hmi_file_find_named(s_hmi_file.gif, s_hmi_file.gif_num, id);
}

u32 hmi_file_gif_get_addr(i16 id)
{
    const hmi_file_res_t *rec = hmi_file_gif_get(id);
    if (rec == nullptr) {
        return 0;
    }
    u64 pos = _hmi_file_res_pos(HMI_FILE_SEC_GIF, rec->ofs, 0);
    return pos <= UINT32_MAX ? (u32)pos : 0;
}

int hmi_file_gif_read(i16 id, u32 len, u32 ofs, void *buf)
{
    return _hmi_file_res_read(HMI_FILE_SEC_GIF, hmi_file_gif_get(id), ofs, len, buf);
}

int hmi_file_cfg_read(void *buf, u32 len)
{
    if (!s_hmi_file.loaded) {
        return -1;
    }
    const hmi_file_sec_t *sec = &s_hmi_file.pro_dsc->sec[HMI_FILE_SEC_CFG];
    u32 n = len < sec->size ? len : sec->size;
    return _hmi_file_read(sec->ofs, buf, n);
}

// --- loading ---

// One read of package data under the read mutex. A range that does not fit the 32-bit file offsets of
// the package is refused rather than wrapped.
static int _hmi_file_read(u64 ofs, void *buf, u32 len)
{
    if (buf == nullptr || ofs + len > (u64)UINT32_MAX + 1) {
        return -1;
    }
    hmi_os_mutex_lock(s_hmi_file.read_mutex);
    int ret = hmi_flash_read(buf, len, (u32)ofs);
    hmi_os_mutex_unlock(s_hmi_file.read_mutex);
    return ret;
}

// Load `count` records of rec_size bytes at ofs: 0 loaded, 1 count 0 (out stays null), -2 no memory,
// -3 the read failed (nothing is kept).
static int _hmi_file_table_load(u64 ofs, u32 rec_size, u16 count, void **out)
{
    *out = nullptr;
    if (count == 0) {
        return 1;
    }
    u32 len = rec_size * count;
    void *tab = hmi_malloc(len);
    if (tab == nullptr) {
        return -2;
    }
    if (_hmi_file_read(ofs, tab, len) != 0) {
        _hmi_file_free(tab);
        return -3;
    }
    *out = tab;
    return 0;
}

// A table-load result as an init step result: count 0 is accepted.
static bool _hmi_file_step_ok(int load_ret)
{
    return load_ret >= 0;
}

static u16 _hmi_file_sec_count(hmi_file_sec_idx_t sec)
{
    return (u16)(s_hmi_file.pro_dsc->sec[sec].num & 0xFFFFu);
}

template <typename T> static int _hmi_file_sec_load(hmi_file_sec_idx_t sec, T **tab, u16 *num)
{
    *num = _hmi_file_sec_count(sec);
    void *out = nullptr;
    int ret = _hmi_file_table_load(s_hmi_file.pro_dsc->sec[sec].ofs, sizeof(T), *num, &out);
    *tab = (T *)out;
    return ret;
}

// Steps 4 to 12 of the initialisation: header, section table, configuration block and every record table.
static int _hmi_file_load_tables(void)
{
    hmi_file_t *s = &s_hmi_file;
    void *out = nullptr;
    if (_hmi_file_table_load(0, sizeof(hmi_file_header_t), 1, &out) != 0) {
        return -3;
    }
    s->header = (hmi_file_header_t *)out;
    if (qel_crc32(s->header, HMI_FILE_HEADER_CRC_LEN, HMI_FILE_CRC_INIT) != s->header->crc32) {
        return -4;
    }
    if (_hmi_file_table_load(s->header->pro_ofs, sizeof(hmi_pro_dsc_t), 1, &out) != 0) {
        return -5;
    }
    s->pro_dsc = (hmi_pro_dsc_t *)out;
    // The table in memory is 144 bytes: a covered length beyond it cannot be checked.
    if (s->header->pro_size > sizeof(hmi_pro_dsc_t) ||
        qel_crc32(s->pro_dsc, s->header->pro_size, HMI_FILE_CRC_INIT) != s->header->pro_crc32) {
        return -6;
    }
    if (_hmi_file_table_load(s->pro_dsc->sec[HMI_FILE_SEC_CFG].ofs, sizeof(hmi_cfg_info_t), 1, &out) != 0) {
        return -7;
    }
    s->cfg = (hmi_cfg_info_t *)out;
    if (!_hmi_file_step_ok(_hmi_file_sec_load(HMI_FILE_SEC_PIC, &s->pic, &s->pic_num))) {
        return -8;
    }
    if (!_hmi_file_step_ok(_hmi_file_sec_load(HMI_FILE_SEC_FONT, &s->font, &s->font_num))) {
        return -9;
    }
    if (!_hmi_file_step_ok(_hmi_file_sec_load(HMI_FILE_SEC_AUDIO, &s->audio, &s->audio_num)) ||
        !_hmi_file_step_ok(_hmi_file_sec_load(HMI_FILE_SEC_VIDEO, &s->video, &s->video_num)) ||
        !_hmi_file_step_ok(_hmi_file_sec_load(HMI_FILE_SEC_GIF, &s->gif, &s->gif_num))) {
        return -10;
    }
    if (_hmi_file_sec_load(HMI_FILE_SEC_PAGE, &s->page, &s->page_num) != 0) {
        return -11;
    }
    return 0;
}

// Preload every page's global attribute block and put its address into pub_ofs. 0, or the 1-based
// number of the first page whose block could not be allocated or read.
static int _hmi_file_page_pub_load(void)
{
    hmi_file_t *s = &s_hmi_file;
    for (u16 i = 0; i < s->page_num; i++) {
        hmi_file_page_t *page = &s->page[i];
        if (page->pub_size != 0) {
            void *block = hmi_malloc(page->pub_size);
            // pub_ofs keeps 32 bits: a block that the pool placed above 4 GiB cannot be recorded.
            if (block == nullptr || (uintptr_t)block > UINT32_MAX ||
                _hmi_file_read(_hmi_file_res_pos(HMI_FILE_SEC_PAGE, page->pub_ofs, 0), block, page->pub_size) != 0) {
                _hmi_file_free(block);
                return i + 1;
            }
            page->pub_ofs = (u32)(uintptr_t)block;
        }
        s->pub_done = i + 1;
    }
    return 0;
}

static void _hmi_file_page_pub_free(void)
{
    for (u16 i = 0; i < s_hmi_file.pub_done; i++) {
        hmi_file_page_t *page = &s_hmi_file.page[i];
        if (page->pub_size != 0) {
            _hmi_file_free((void *)(uintptr_t)page->pub_ofs);
        }
    }
    s_hmi_file.pub_done = 0;
}

static void _hmi_file_free(void *p)
{
    if (p != nullptr) {
        hmi_free(p, __FILE__, __LINE__);
    }
}
