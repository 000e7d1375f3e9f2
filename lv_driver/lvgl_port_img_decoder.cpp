/**
 * @file lvgl_port_img_decoder.cpp
 * The package-picture image decoder: source check and size limit, loading with JPEG decode and alpha
 * merge, pool-pressure eviction from LVGL's image cache.
 */
#include "lv_driver/lvgl_port_img_decoder.h"

#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_pic.h"

#define LOG_TAG "img_decoder"
#include "log/elog.h"

/** Allocation attempts while opening one picture; cached pictures are evicted between them. */
#define DECODER_MALLOC_TRIES 20

static lvgl_port_img_ctx_t s_img_ctx;

static lv_res_t decoder_info(lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header);
static lv_res_t decoder_open(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc);
static void decoder_close(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc);

lv_img_decoder_t *lvgl_port_img_decoder_init(i16 max_w, i16 max_h)
{
    lvgl_port_img_decoder_deinit();
    lv_img_decoder_t *decoder = lv_img_decoder_create();
    if (decoder == nullptr) {
        return nullptr;
    }
    lv_img_decoder_set_info_cb(decoder, decoder_info);
    lv_img_decoder_set_open_cb(decoder, decoder_open);
    lv_img_decoder_set_close_cb(decoder, decoder_close);
    decoder->user_data = &s_img_ctx;
    s_img_ctx.max_w = max_w;
    s_img_ctx.max_h = max_h;
    s_img_ctx.decoder = decoder;
    s_img_ctx.buf = static_cast<u8 *>(qel_malloc_align(LVGL_PORT_IMG_BUF_SIZE, LVGL_PORT_IMG_BUF_ALIGN));
    return decoder;
}

void lvgl_port_img_decoder_deinit(void)
{
    if (s_img_ctx.decoder != nullptr) {
        /* No cached picture may outlive the decoder that frees its pixels. */
        lv_img_cache_invalidate_src(nullptr);
        lv_img_decoder_delete(s_img_ctx.decoder);
        s_img_ctx.decoder = nullptr;
    }
    qel_free_align(s_img_ctx.buf);
    s_img_ctx.buf = nullptr;
}

u8 *lvgl_port_img_decoder_get_buf(void)
{
    return s_img_ctx.buf;
}

/** The picture id of a package-picture source, read unsigned; false for any other source. */
static bool decoder_src_id(const void *src, u16 *id)
{
    if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE) {
        return false;
    }
    wid_pic_src_t pic;
    std::memcpy(&pic.mark, src, sizeof(pic.mark));
    if (pic.mark != WID_PIC_SRC_MARK) {
        return false;
    }
    std::memcpy(&pic, src, sizeof(pic));
    *id = (u16)pic.id;
    return true;
}

/** Whether LVGL draws in panel orientation on a display turned by 90 or 270 degrees. */
static bool decoder_limit_swapped(void)
{
    lv_disp_t *disp = lv_disp_get_default();
    if (disp == nullptr || disp->driver == nullptr || disp->driver->user_data == nullptr) {
        return false;
    }
    const i32 rotated = *static_cast<const i32 *>(disp->driver->user_data);
    const lv_disp_rot_t rot = lv_disp_get_rotation(disp);
    return rotated == 1 && (rot == LV_DISP_ROT_90 || rot == LV_DISP_ROT_270);
}

static lv_res_t decoder_info(lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header)
{
    const lvgl_port_img_ctx_t *ctx = static_cast<const lvgl_port_img_ctx_t *>(decoder->user_data);
    u16 id;
    hmi_file_res_t rec;
    if (!decoder_src_id(src, &id) || hmi_file_pic_get((i16)id, &rec) != 0) {
        return LV_RES_INV;
    }
    lv_img_cf_t cf;
    if (rec.type == 0 || rec.type == 1) {
        cf = LV_IMG_CF_TRUE_COLOR;
    } else if (rec.type == 2) {
        cf = LV_IMG_CF_RAW_ALPHA;
    } else {
        return LV_RES_INV;
    }
    i32 lim_w = ctx->max_w;
    i32 lim_h = ctx->max_h;
    if (decoder_limit_swapped()) {
        lim_w = ctx->max_h;
        lim_h = ctx->max_w;
    }
    if (rec.width > lim_w || rec.height > lim_h) {
        log_e("Not Support img, id : %d, w : %d, h : %d ", id, rec.width, rec.height);
        return LV_RES_INV;
    }
    header->cf = cf;
    header->always_zero = 0;
    header->reserved = 0;
    header->w = rec.width & 0x7FFu;
    header->h = rec.height & 0x7FFu;
    return LV_RES_OK;
}

/** Close the least-lived cached image other than the one being opened; nothing without a candidate. */
static void decoder_cache_evict(const lv_img_decoder_dsc_t *dsc)
{
    u16 cnt = 0;
    _lv_img_cache_entry_t *entries = _lv_img_cache_get_entries(&cnt);
    _lv_img_cache_entry_t *victim = nullptr;
    for (u16 i = 0; entries != nullptr && i < cnt; i++) {
        _lv_img_cache_entry_t *e = &entries[i];
        if (e->dec_dsc.src == nullptr || &e->dec_dsc == dsc) {
            continue;
        }
        if (victim == nullptr || e->life < victim->life) {
            victim = e;
        }
    }
    if (victim != nullptr) {
        lv_img_decoder_close(&victim->dec_dsc);
        lv_memset_00(victim, sizeof(*victim));
    }
}

/** A pool block, evicting cached images between failed attempts; null after the last attempt. */
static void *decoder_malloc_retry(u32 size, const lv_img_decoder_dsc_t *dsc)
{
    for (int attempt = 1;; attempt++) {
        void *p = hmi_malloc(size);
        if (p != nullptr || attempt == DECODER_MALLOC_TRIES) {
            return p;
        }
        decoder_cache_evict(dsc);
    }
}

void lvgl_port_img_merge_alpha(u8 *dst, const u8 *color, u32 count, const u8 *runs, u32 runs_len)
{
    u32 run = 0;
    u32 in_run = 0;
    for (u32 i = 0; i < count; i++, dst += 3, color += 2) {
        u8 alpha = 0;
        if (runs != nullptr && run + 1 < runs_len) {
            alpha = runs[run + 1];
            if (++in_run >= runs[run]) {
                run += 2;
                in_run = 0;
            }
        }
        dst[0] = color[0];
        dst[1] = color[1];
        dst[2] = alpha;
    }
}

/** Frees a pool block on every return path unless released. */
struct decoder_block {
    void *p = nullptr;
    ~decoder_block()
    {
        if (p != nullptr) {
            hmi_free(p, __FILE__, __LINE__);
        }
    }
    void *release()
    {
        void *out = p;
        p = nullptr;
        return out;
    }
};

/** The colour and alpha of a picture with alpha runs, from its decoded RGB565 block. */
static u8 *decoder_load_alpha(i16 id, const hmi_img_head_t *head, const u8 *rgb, u32 count,
                              const lv_img_decoder_dsc_t *dsc)
{
    /* Every run covers at least one pixel: bytes past two per pixel cannot matter. */
    const u32 runs_len = head->alpha_len < count * 2 ? head->alpha_len : count * 2;
    decoder_block runs;
    if (runs_len > 0) {
        runs.p = decoder_malloc_retry(runs_len, dsc);
        if (runs.p == nullptr || hmi_file_pic_read_part(id, runs_len, head->alpha_ofs, runs.p) != 0) {
            return nullptr;
        }
    }
    u8 *out = static_cast<u8 *>(decoder_malloc_retry(count * LV_IMG_PX_SIZE_ALPHA_BYTE, dsc));
    if (out != nullptr) {
        lvgl_port_img_merge_alpha(out, rgb, count, static_cast<const u8 *>(runs.p), runs_len);
    }
    return out;
}

/** The pixels of picture `id` in the format of dsc's header; null on any failure, with nothing kept. */
static u8 *decoder_load_img(const lvgl_port_img_ctx_t *ctx, i16 id, const lv_img_decoder_dsc_t *dsc)
{
    hmi_img_head_t head;
    if (ctx->buf == nullptr || hmi_file_pic_read_part(id, sizeof(head), 0, &head) != 0) {
        return nullptr;
    }
    if (head.type > 2 || head.color_len > LVGL_PORT_IMG_BUF_SIZE) {
        return nullptr;
    }
    /* The record's format sizes the pixels LVGL reads; a head that says otherwise is refused. */
    const bool with_alpha = dsc->header.cf == LV_IMG_CF_RAW_ALPHA;
    if ((head.has_alpha != 0) != with_alpha) {
        return nullptr;
    }
    if (hmi_file_pic_read_part(id, head.color_len, head.color_ofs, ctx->buf) != 0) {
        return nullptr;
    }
    const u32 w = dsc->header.w;
    const u32 h = dsc->header.h;
    pic_decode_info_t info;
    if (pic_decode_get_info(PIC_DECODE_TYPE_JPEG, ctx->buf, head.color_len, &info) != 0 || info.w != w || info.h != h ||
        w == 0 || h == 0) {
        return nullptr;
    }
    const u32 count = w * h;
    decoder_block rgb;
    rgb.p = decoder_malloc_retry(count * 2, dsc);
    if (rgb.p == nullptr ||
        hmi_pic_decode(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, ctx->buf, head.color_len, rgb.p, count * 2) != 0) {
        return nullptr;
    }
    if (!with_alpha) {
        return static_cast<u8 *>(rgb.release());
    }
    return decoder_load_alpha(id, &head, static_cast<const u8 *>(rgb.p), count, dsc);
}

static lv_res_t decoder_open(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc)
{
    u16 id;
    if (!decoder_src_id(dsc->src, &id)) {
        return LV_RES_INV;
    }
    u8 *pixels = decoder_load_img(static_cast<const lvgl_port_img_ctx_t *>(decoder->user_data), (i16)id, dsc);
    if (pixels == nullptr) {
        return LV_RES_INV;
    }
    dsc->img_data = pixels;
    return LV_RES_OK;
}

static void decoder_close(lv_img_decoder_t *decoder, lv_img_decoder_dsc_t *dsc)
{
    (void)decoder;
    if (dsc->img_data != nullptr) {
        hmi_free(const_cast<u8 *>(dsc->img_data), __FILE__, __LINE__);
        dsc->img_data = nullptr;
    }
}
