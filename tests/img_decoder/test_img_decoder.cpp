// Package pictures as LVGL images: formats and alpha runs, the size limit, the sources the decoder claims,
// records it refuses, its life cycle, and eviction from the image cache when the pool runs short.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_writer.h"

namespace {

using pkgw::bytes;

// A w x h baseline JPEG of a colour ramp.
bytes jpeg(int w, int h, int samp = TJSAMP_444, int seed = 0)
{
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t *p = &rgb[((size_t)y * w + x) * 3];
            // Red runs from 0 at the left to 255 at the right, and green likewise from top to
            // bottom. A picture one pixel wide or high would divide by zero without the check.
            p[0] = (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = (uint8_t)((x * 37 + y * 11 + seed * 53) & 0xFF);
        }
    }
    tjhandle tj = tjInitCompress();
    // A null buffer and size 0 let TurboJPEG allocate the output, so it must go back through
    // tjFree(). The 0 after the width in the call is the pitch and means rows without padding.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, samp, 90, 0);
    bytes file;
    if (rc == 0) {
        file.assign(out, out + size);
    }
    tjFree(out);
    tjDestroy(tj);
    // The function returns a value, so it cannot use an ASSERT; after an error the test goes on
    // with an empty stream and is marked as failed.
    EXPECT_EQ(rc, 0);
    return file;
}

// The RGB565 words of a stream as the registry decodes it: what the cached pixels must hold.
bytes rgb565(const bytes &stream, int w, int h)
{
    // Comparing with a second decode of the same stream, rather than with the ramp, keeps JPEG's
    // losses out of the tests. It needs the decoder that SetUp() registers.
    bytes out((size_t)w * h * 2);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, stream.data(), (uint32_t)stream.size(),
                               out.data(), (uint32_t)out.size()),
              0);
    return out;
}

void put_u32(bytes &b, size_t at, uint32_t v)
{
    // The lowest byte comes first: 632 (0x278) is stored as 78 02 00 00. Writing single bytes also
    // suits the head, whose fields begin at 6, 10, 14 and 18 and so are not all aligned.
    for (int i = 0; i < 4; i++) {
        b[at + i] = (uint8_t)(v >> (8 * i));
    }
}

// A picture of the package: its record and its data (the 32-byte head, the colour data, the alpha runs).
struct pic {
    int16_t id = 1;
    uint8_t type = 0;
    uint16_t w = 16;
    uint16_t h = 16;
    bytes color;
    bytes runs = {};
    // The optional members serve to build pictures whose head contradicts the record or the data;
    // left unset, the values agree with one another.
    std::optional<uint8_t> head_type = std::nullopt; // the record's type unless set
    std::optional<uint8_t> has_alpha = std::nullopt; // 1 for type 2 unless set
    std::optional<uint32_t> color_ofs = std::nullopt;
    std::optional<uint32_t> color_len = std::nullopt;
    std::optional<uint32_t> alpha_len = std::nullopt;

    // The head holds the type at byte 3, the alpha flag at 4, then offset and length of the colour
    // data at 6 and 10 and of the runs at 14 and 18. Offsets count from the start of the head, so
    // 600 bytes of colour put the runs at 632.
    pkgw::res res() const
    {
        bytes data(32, 0);
        data[3] = head_type.value_or(type);
        data[4] = has_alpha.value_or(type == 2 ? 1 : 0);
        put_u32(data, 6, color_ofs.value_or(32));
        put_u32(data, 10, color_len.value_or((uint32_t)color.size()));
        put_u32(data, 14, (uint32_t)(32 + color.size()));
        put_u32(data, 18, alpha_len.value_or((uint32_t)runs.size()));
        data.insert(data.end(), color.begin(), color.end());
        data.insert(data.end(), runs.begin(), runs.end());
        return {.id = id, .type = type, .width = w, .height = h, .data = data};
    }
};

// Sources naming package pictures, one per 16-byte slot. The decoder list reads every variable source as
// an image descriptor (its data pointer at bytes 8 to 15, 8-byte aligned) before asking any decoder; the
// slot keeps that read in bounds, aligned and non-null.
struct alignas(8) src_slot {
    wid_pic_src_t src;
    uint32_t pad;
    const void *data;
};
static_assert(sizeof(src_slot) == 16);

// Cache entries are told apart by the address of their source, so two slots with the same id are
// two pictures to the cache. The vector must not grow after the constructor, or addresses handed
// out by operator[] would go stale.
struct src_table {
    std::vector<src_slot> e;
    explicit src_table(const std::vector<int16_t> &ids)
    {
        for (int16_t id : ids) {
            e.push_back({{WID_PIC_SRC_MARK, id}, 0, &e});
        }
    }
    const wid_pic_src_t *operator[](size_t i) const
    {
        return &e[i].src;
    }
};

// Compares addresses, not picture ids, and gives a null pointer for a source that is not cached.
// Free entries have a null source, so a null argument would match one of them.
_lv_img_cache_entry_t *cache_entry_of(const void *src)
{
    uint16_t n = 0;
    _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
    for (uint16_t i = 0; i < n; i++) {
        if (e[i].dec_dsc.src == src) {
            return &e[i];
        }
    }
    return nullptr;
}

const hmi_pic_ops_t k_pic_ops = {pic_decode_image};
const hmi_pic_t k_pic = {&k_pic_ops};

class ImgDecoder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fakes::use_pc_bindings();
        hmi_pic_register(&k_pic);
        qel_jpg_decode_register();
        lv_init();
        // lv_init() does its work once per process, so pictures cached by an earlier test could
        // still be there; a null source drops all entries.
        lv_img_cache_invalidate_src(nullptr);
        // Lines carry their tag, so that any line of the decoder can be told apart.
        for (uint8_t l = ELOG_LVL_ASSERT; l <= ELOG_LVL_VERBOSE; l++) {
            elog_set_fmt(l, ELOG_FMT_LVL | ELOG_FMT_TAG);
        }
        decoder_ = lvgl_port_img_decoder_init(800, 480);
        ASSERT_NE(decoder_, nullptr);
    }
    void TearDown() override
    {
        // The decoder goes first, so that cached pixels are freed while the memory binding they
        // were allocated through is still registered. After that the PC bindings come back, as a
        // test may have replaced them with a flash in memory or a budgeted pool.
        lvgl_port_img_decoder_deinit();
        hmi_file_deinit();
        pc_drv_mem_init();
        pc_drv_flash_init();
    }
    void load(const std::vector<pic> &pics)
    {
        pkgw::package p = pkgw::minimal();
        for (const pic &x : pics) {
            p.pictures.push_back(x.res());
        }
        // The flash in memory must hold the package before hmi_file_init() reads it. A failed
        // ASSERT below ends load() but not the test that called it.
        fakes::mem_flash_install(p.build());
        ASSERT_EQ(hmi_file_init("pack_sim.zq"), 0);
    }
    lv_img_decoder_t *decoder_ = nullptr;
};

struct alpha_seg {
    uint32_t from, to;
    uint8_t alpha;
};

TEST_F(ImgDecoder, PicturesOpenInTheFormatOfTheirRecordWithAlphaRunsMerged)
{
    // Runs are pairs of count and alpha. A 17 x 6 picture has 102 pixels, so {100, 255, 0, 128, 1,
    // 0} gives pixels 0 to 99 the alpha 255, pixel 100 alone 128 and pixel 101 the alpha 0. With
    // alpha_len 3 the run {92, 100} has its count but not its alpha and is not applied. In the
    // last row the first run already passes pixel 101 and is cut there.
    struct Case {
        const char *name;
        uint8_t type;
        uint16_t w, h;
        int samp;
        bytes runs;
        std::optional<uint32_t> alpha_len;
        std::vector<alpha_seg> alpha; // empty: no alpha channel
    } cases[] = {
        {"type 0", 0, 16, 16, TJSAMP_444, {}, {}, {}},
        {"type 1, odd size, 4:2:0", 1, 17, 6, TJSAMP_420, {}, {}, {}},
        {"type 2, a count of 0 covers one pixel",
         2,
         17,
         6,
         TJSAMP_444,
         {100, 255, 0, 128, 1, 0},
         {},
         {{0, 99, 255}, {100, 100, 128}, {101, 101, 0}}},
        {"runs that end early leave the rest transparent",
         2,
         17,
         6,
         TJSAMP_420,
         {50, 200},
         {},
         {{0, 49, 200}, {50, 101, 0}}},
        {"runs are read only within alpha_len",
         2,
         17,
         6,
         TJSAMP_444,
         {10, 200, 92, 100},
         2,
         {{0, 9, 200}, {10, 101, 0}}},
        {"a half run at the end of alpha_len is dropped",
         2,
         17,
         6,
         TJSAMP_444,
         {10, 200, 92, 100},
         3,
         {{0, 9, 200}, {10, 101, 0}}},
        {"no alpha data leaves every pixel transparent", 2, 17, 6, TJSAMP_444, {}, 0, {{0, 101, 0}}},
        {"runs past the last pixel are ignored", 2, 17, 6, TJSAMP_444, {255, 9, 255, 9}, {}, {{0, 101, 9}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bytes stream = jpeg(c.w, c.h, c.samp);
        load(
            {{.id = 7, .type = c.type, .w = c.w, .h = c.h, .color = stream, .runs = c.runs, .alpha_len = c.alpha_len}});
        bytes ref = rgb565(stream, c.w, c.h);
        src_table src({7});
        u32 blocks = qel_mem_get_block_count();

        _lv_img_cache_entry_t *e = _lv_img_cache_open(src[0], lv_color_black(), 0);
        ASSERT_NE(e, nullptr);
        const lv_img_decoder_dsc_t &d = e->dec_dsc;
        EXPECT_EQ(d.decoder, decoder_);
        EXPECT_EQ(d.header.w, c.w);
        EXPECT_EQ(d.header.h, c.h);
        ASSERT_NE(d.img_data, nullptr);
        const uint32_t n = (uint32_t)c.w * c.h;
        if (c.alpha.empty()) {
            EXPECT_EQ(d.header.cf, LV_IMG_CF_TRUE_COLOR);
            EXPECT_EQ(bytes(d.img_data, d.img_data + n * 2), ref);
        } else {
            EXPECT_EQ(d.header.cf, LV_IMG_CF_RAW_ALPHA);
            // 0xEE is an alpha that no row expects, so a pixel left out of a row's segments would
            // fail the comparison instead of passing by chance.
            bytes colour, alpha, want_alpha(n, 0xEE);
            // A pixel with alpha takes 3 bytes, the two of its RGB565 word and then the alpha.
            // Taking them apart lets the colour be compared with the same reference as a picture
            // without alpha.
            for (uint32_t i = 0; i < n; i++) {
                colour.push_back(d.img_data[i * 3]);
                colour.push_back(d.img_data[i * 3 + 1]);
                alpha.push_back(d.img_data[i * 3 + 2]);
            }
            for (const alpha_seg &s : c.alpha) {
                for (uint32_t i = s.from; i <= s.to; i++) {
                    want_alpha[i] = s.alpha;
                }
            }
            EXPECT_EQ(colour, ref);
            EXPECT_EQ(alpha, want_alpha);
        }
        // Only the pixels stay allocated, until the cache closes them.
        EXPECT_EQ(qel_mem_get_block_count(), blocks + 1);
        lv_img_cache_invalidate_src(nullptr);
        EXPECT_EQ(qel_mem_get_block_count(), blocks);
        hmi_file_deinit();
    }
}

// A w x h screen whose one draw buffer is the display being refreshed, while it lives.
struct screen {
    // The structures point at one another and at px inside this object, so it has to be used in
    // place and not copied.
    lv_disp_drv_t drv{};
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_t disp{};
    std::vector<lv_color_t> px;
    lv_coord_t w;
    screen(lv_coord_t w_, lv_coord_t h_, lv_color_t bg) : px((size_t)w_ * h_, bg), w(w_)
    {
        drv.hor_res = w_;
        drv.ver_res = h_;
        drv.draw_buf = &draw_buf;
        draw_buf.buf1 = px.data();
        draw_buf.buf_act = px.data();
        draw_buf.size = (uint32_t)px.size();
        lv_area_set(&draw_buf.area, 0, 0, (lv_coord_t)(w_ - 1), (lv_coord_t)(h_ - 1));
        disp.driver = &drv;
        // LVGL draws into the display that is being refreshed. Setting it by hand lets
        // lv_draw_img() run without a refresh cycle or a registered display.
        _lv_refr_set_disp_refreshing(&disp);
    }
    ~screen()
    {
        _lv_refr_set_disp_refreshing(nullptr);
    }
    uint16_t at(int x, int y) const
    {
        return px[(size_t)y * w + x].full;
    }
};

TEST_F(ImgDecoder, PicturesWithAlphaRunsAreDrawnThroughThem)
{
    // The top half opaque, the bottom half transparent.
    const bytes stream = jpeg(8, 4);
    // 8 x 4 pixels are 32: the first run covers rows 0 and 1, the second rows 2 and 3.
    load({{.id = 3, .type = 2, .w = 8, .h = 4, .color = stream, .runs = {16, 255, 16, 0}}});
    const bytes ref = rgb565(stream, 8, 4);
    src_table src({3});
    const lv_color_t bg = lv_color_make(0x10, 0x80, 0x40);
    screen scr(8, 4, bg);
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    lv_area_t area;
    lv_area_set(&area, 0, 0, 7, 3);
    lv_draw_img(&area, &area, src[0], &d);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 8; x++) {
            const size_t i = (size_t)y * 8 + x;
            // The reference has the low byte first, so its two bytes are joined into the word that
            // lv_color_t holds. Full alpha must leave the colour unblended, and zero alpha must
            // leave the background untouched.
            const uint16_t want = y < 2 ? (uint16_t)(ref[i * 2] | ref[i * 2 + 1] << 8) : bg.full;
            ASSERT_EQ(scr.at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(ImgDecoder, OnlyMarkedSourcesOfKnownPicturesAreClaimed)
{
    // An image descriptor of 4 x 1 pixels reads 32 in its bytes 2 and 3, the id of a package picture.
    load({{.id = 32, .type = 0, .w = 4, .h = 4, .color = jpeg(4, 4)},
          {.id = 33, .type = 2, .w = 5, .h = 3, .color = jpeg(5, 3), .runs = {15, 255}},
          {.id = 34, .type = 3, .w = 4, .h = 4, .color = jpeg(4, 4)}});
    static const uint8_t px[8] = {};
    lv_img_dsc_t plain{};
    plain.header.cf = LV_IMG_CF_TRUE_COLOR;
    plain.header.w = 4;
    plain.header.h = 1;
    plain.data_size = sizeof(px);
    plain.data = px;
    // In LVGL's header the height starts at bit 21, so a height of 1 sets bit 5 of the second
    // 16-bit word, which makes 32. A decoder that looked at the id alone would take this
    // descriptor for picture 32.
    uint16_t word2;
    std::memcpy(&word2, reinterpret_cast<const uint8_t *>(&plain) + 2, 2);
    ASSERT_EQ(word2, 32);

    // Both arrays carry id 32, a picture that exists, so it is their first word alone that must
    // get them refused.
    const uint8_t unmarked[16] = {0x1E, 0x00, 32, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t other_cf[16] = {0x1F, 0x01, 32, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    src_table src({32, 33, 99, 34});
    struct Case {
        const char *name;
        const void *src;
        lv_res_t res;
        uint8_t cf;
        uint32_t w, h;
    } cases[] = {
        {"type 0 picture", src[0], LV_RES_OK, LV_IMG_CF_TRUE_COLOR, 4, 4},
        {"type 2 picture", src[1], LV_RES_OK, LV_IMG_CF_RAW_ALPHA, 5, 3},
        {"unknown id", src[2], LV_RES_INV, 0, 0, 0},
        {"record of another type", src[3], LV_RES_INV, 0, 0, 0},
        {"first word 0x001E", unmarked, LV_RES_INV, 0, 0, 0},
        {"first word 0x011F", other_cf, LV_RES_INV, 0, 0, 0},
        {"image descriptor", &plain, LV_RES_INV, 0, 0, 0},
        {"file name", "S:", LV_RES_INV, 0, 0, 0},
        {"symbol", LV_SYMBOL_OK, LV_RES_INV, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lv_img_header_t h{};
        // Both fields start with all their bits set, so the zeros checked below must have been
        // written by the decoder.
        h.always_zero = 7;
        h.reserved = 3;
        // Calling info_cb directly shows what this decoder claims; through LVGL's list another
        // decoder could answer in its place.
        ASSERT_EQ(decoder_->info_cb(decoder_, c.src, &h), c.res);
        if (c.res == LV_RES_OK) {
            EXPECT_EQ(h.cf, c.cf);
            EXPECT_EQ(h.always_zero, 0u);
            EXPECT_EQ(h.reserved, 0u);
            EXPECT_EQ(h.w, c.w);
            EXPECT_EQ(h.h, c.h);
        }
    }
    // The descriptor stays LVGL's own, with its own header.
    lv_img_header_t h{};
    ASSERT_EQ(lv_img_decoder_get_info(&plain, &h), LV_RES_OK);
    EXPECT_EQ(h.cf, LV_IMG_CF_TRUE_COLOR);
    EXPECT_EQ(h.w, 4u);
    EXPECT_EQ(h.h, 1u);
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, &plain, lv_color_black(), 0), LV_RES_OK);
    EXPECT_NE(dsc.decoder, decoder_);
    EXPECT_EQ(dsc.img_data, px);
    lv_img_decoder_close(&dsc);
}

// The default display with its draw-rotated flag, while it lives.
struct test_disp {
    lv_disp_drv_t drv{};
    lv_disp_t disp{};
    int32_t rotated_flag = 0;
    lv_disp_t *before;
    // The driver's user data leads to the flag, which lives in this object. The former default
    // display is remembered, so that the destructor puts it back even when a test ends early.
    test_disp(int32_t flag, lv_disp_rot_t rot) : rotated_flag(flag), before(lv_disp_get_default())
    {
        drv.hor_res = 800;
        drv.ver_res = 480;
        drv.rotated = rot;
        drv.user_data = &rotated_flag;
        disp.driver = &drv;
        lv_disp_set_default(&disp);
    }
    ~test_disp()
    {
        lv_disp_set_default(before);
    }
};

TEST_F(ImgDecoder, PicturesLargerThanTheScreenAreRefusedWithTheirLogLine)
{
    // The limit of 800 x 480 turns into 480 x 800 when two things hold: the flag is set and the
    // rotation is 90 or 270 degrees. The 480 x 800 rows that lack one of them are refused for
    // their height.
    struct Case {
        const char *name;
        int32_t flag;
        lv_disp_rot_t rot;
        uint16_t w, h;
        bool ok;
    } cases[] = {
        {"screen size", 0, LV_DISP_ROT_NONE, 800, 480, true},
        {"one column too wide", 0, LV_DISP_ROT_NONE, 801, 10, false},
        {"one row too tall", 0, LV_DISP_ROT_NONE, 10, 481, false},
        {"drawn rotated at 90: limit exchanged", 1, LV_DISP_ROT_90, 480, 800, true},
        {"drawn rotated at 90: landscape refused", 1, LV_DISP_ROT_90, 800, 480, false},
        {"drawn rotated at 270: limit exchanged", 1, LV_DISP_ROT_270, 480, 800, true},
        {"rotation without the flag", 0, LV_DISP_ROT_90, 480, 800, false},
        {"flag at 180 degrees", 1, LV_DISP_ROT_180, 480, 800, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load({{.id = 5, .type = 0, .w = c.w, .h = c.h, .color = bytes(16, 0)}});
        test_disp disp(c.flag, c.rot);
        src_table src({5});
        log_lines::capture log;
        lv_img_header_t h;
        EXPECT_EQ(lv_img_decoder_get_info(src[0], &h), c.ok ? LV_RES_OK : LV_RES_INV);
        // The blank at the end closes the number, so that an expected height of 481 would not be
        // matched by 4810.
        const std::string line =
            "Not Support img, id : 5, w : " + std::to_string(c.w) + ", h : " + std::to_string(c.h) + " ";
        if (c.ok) {
            EXPECT_EQ(h.w, c.w);
            EXPECT_EQ(h.h, c.h);
            EXPECT_EQ(log.text().find("Not Support img"), std::string::npos) << log.text();
        } else {
            EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
            EXPECT_NE(log.text().find("img_decoder"), std::string::npos) << log.text();
        }
        hmi_file_deinit();
    }
    // Without a display the limit is the maximum size as given.
    load({{.id = 5, .type = 0, .w = 480, .h = 800, .color = bytes(16, 0)}});
    lv_disp_t *before = lv_disp_get_default();
    lv_disp_set_default(nullptr);
    src_table src({5});
    lv_img_header_t h;
    EXPECT_EQ(lv_img_decoder_get_info(src[0], &h), LV_RES_INV);
    lv_disp_set_default(before);
}

TEST_F(ImgDecoder, BadRecordsAndHeadsFailTheOpenWithoutLeaking)
{
    const bytes s16 = jpeg(16, 16);
    bytes truncated(s16.begin(), s16.begin() + (long)s16.size() / 2);
    // Record and head must agree on the type, and the alpha flag must fit it in both directions:
    // type 2 needs the flag, types 0 and 1 must not have it. The stream's size must equal the
    // record's, neither larger nor smaller.
    struct Case {
        const char *name;
        pic p;
    } cases[] = {
        {"type 2 whose head has no alpha", {.type = 2, .color = s16, .runs = {255, 255}, .has_alpha = 0}},
        {"type 0 whose head has alpha", {.type = 0, .color = s16, .runs = {255, 255}, .has_alpha = 1}},
        {"type 1 whose head has alpha", {.type = 1, .color = s16, .runs = {255, 255}, .has_alpha = 1}},
        {"head type 3", {.type = 0, .color = s16, .head_type = 3}},
        {"colour data over the work buffer", {.type = 0, .color = s16, .color_len = 819201}},
        {"stream taller than the record", {.type = 0, .w = 16, .h = 8, .color = s16}},
        {"stream wider than the record", {.type = 2, .w = 8, .h = 16, .color = s16, .runs = {255, 255}}},
        {"stream smaller than the record", {.type = 0, .w = 16, .h = 16, .color = jpeg(8, 8)}},
        {"not a JPEG stream", {.type = 0, .color = bytes(600, 0x55)}},
        {"truncated stream", {.type = 0, .color = truncated}},
        {"truncated stream with alpha", {.type = 2, .color = truncated, .runs = {255, 255}}},
        {"colour data outside the package", {.type = 0, .color = s16, .color_ofs = 0x7FFFFFF0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load({c.p});
        src_table src({1});
        // An open that fails part of the way must give back what it had taken by then, so the
        // number of blocks has to return to this figure.
        u32 blocks = qel_mem_get_block_count();
        log_lines::capture log;
        EXPECT_EQ(_lv_img_cache_open(src[0], lv_color_black(), 0), nullptr);
        EXPECT_EQ(cache_entry_of(src[0]), nullptr);
        EXPECT_EQ(qel_mem_get_block_count(), blocks);
        EXPECT_EQ(log.text().find("img_decoder"), std::string::npos) << log.text();
        hmi_file_deinit();
    }
}

TEST_F(ImgDecoder, DeinitClosesCachedPicturesAndASecondInitReplacesTheDecoder)
{
    lvgl_port_img_decoder_deinit();
    EXPECT_EQ(lvgl_port_img_decoder_get_buf(), nullptr);
    load({{.id = 1, .color = jpeg(16, 16)}, {.id = 2, .type = 2, .color = jpeg(16, 16), .runs = {255, 1}}});
    src_table src({1, 2});
    u32 blocks = qel_mem_get_block_count();

    // Two set-ups run without a deinit between them; the final block count shows that the second
    // one released what the first had allocated.
    ASSERT_NE(lvgl_port_img_decoder_init(800, 480), nullptr);
    decoder_ = lvgl_port_img_decoder_init(800, 480);
    ASSERT_NE(decoder_, nullptr);
    u8 *buf = lvgl_port_img_decoder_get_buf();
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ((uintptr_t)buf % LVGL_PORT_IMG_BUF_ALIGN, 0u);
    buf[0] = 1;
    buf[LVGL_PORT_IMG_BUF_SIZE - 1] = 1;
    ASSERT_NE(_lv_img_cache_open(src[0], lv_color_black(), 0), nullptr);
    ASSERT_NE(_lv_img_cache_open(src[1], lv_color_black(), 0), nullptr);

    // TearDown() calls this once more, so a repeated deinit has to do nothing.
    lvgl_port_img_decoder_deinit();
    EXPECT_EQ(cache_entry_of(src[0]), nullptr);
    EXPECT_EQ(cache_entry_of(src[1]), nullptr);
    EXPECT_EQ(lvgl_port_img_decoder_get_buf(), nullptr);
    EXPECT_EQ(qel_mem_get_block_count(), blocks) << "pixels, work buffer and both decoders released";
    lv_img_header_t h;
    EXPECT_EQ(lv_img_decoder_get_info(src[0], &h), LV_RES_INV) << "no decoder left behind";
}

TEST_F(ImgDecoder, WithoutAWorkBufferEveryOpenFailsAndWithoutRoomThereIsNoDecoder)
{
    if (!fakes::pool_is_real()) {
        GTEST_SKIP() << "needs the pool's real figures";
    }
    load({{.id = 1, .color = jpeg(16, 16)}});
    src_table src({1});
    lvgl_port_img_decoder_deinit();
    {
        // The filler leaves 512 KiB free, enough for the decoder itself but not for the work
        // buffer. It gives the memory back at the end of the block, so the open below fails for
        // the missing buffer and not for lack of memory.
        fakes::pool_filler fill(512 * 1024);
        decoder_ = lvgl_port_img_decoder_init(800, 480);
    }
    ASSERT_NE(decoder_, nullptr);
    EXPECT_EQ(lvgl_port_img_decoder_get_buf(), nullptr);
    lv_img_header_t h;
    EXPECT_EQ(lv_img_decoder_get_info(src[0], &h), LV_RES_OK);
    EXPECT_EQ(_lv_img_cache_open(src[0], lv_color_black(), 0), nullptr);

    // With no room for the decoder itself the set-up gives none and leaves nothing behind.
    lvgl_port_img_decoder_deinit();
    const u32 blocks = qel_mem_get_block_count();
    {
        fakes::pool_filler fill(0);
        EXPECT_EQ(lvgl_port_img_decoder_init(800, 480), nullptr);
        EXPECT_EQ(lvgl_port_img_decoder_get_buf(), nullptr);
    }
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
    EXPECT_EQ(lv_img_decoder_get_info(src[0], &h), LV_RES_INV);
}

// A memory binding over the pool that refuses any allocation that would take the decoder's live bytes
// past a limit: a pool that is nearly full, independent of how its free space is split.
struct budget_mem {
    // The members are static because the binding is a table of plain functions, which have no
    // object to refer to.
    static inline uint32_t limit = UINT32_MAX;
    static inline uint32_t live = 0;
    static inline std::map<void *, uint32_t> sizes;
    static inline std::vector<uint32_t> refused;

    static void *alloc(u32 size)
    {
        // The sum is made in 64 bits; in 32 bits a large request could wrap round and slip under
        // the limit.
        if ((uint64_t)live + size > limit) {
            refused.push_back(size);
            return nullptr;
        }
        void *p = qel_malloc(size);
        if (p != nullptr) {
            sizes[p] = size;
            live += size;
        }
        return p;
    }
    static void *realloc(void *, u32)
    {
        // Growing a block is not offered, so live changes only where alloc() and free() can see
        // it.
        return nullptr;
    }
    static void free(void *p, const char *file, u16 line)
    {
        // A block allocated before this binding was registered is not in the map. It goes back to
        // the pool without changing live, which would otherwise be reduced by bytes it had not
        // counted.
        auto it = sizes.find(p);
        if (it != sizes.end()) {
            live -= it->second;
            sizes.erase(it);
        }
        qel_free(p, file, line);
    }
    static inline const hmi_mem_ops_t ops = {alloc, realloc, free};

    budget_mem()
    {
        // The static state outlives the object, so each new one starts from zero. There is no
        // destructor: the test registers the PC binding again itself.
        limit = UINT32_MAX;
        live = 0;
        sizes.clear();
        refused.clear();
        hmi_mem_register(&ops);
    }
};

TEST_F(ImgDecoder, NearlyFullPoolEvictsTheLeastLivedOthersOneByOne)
{
    // Nineteen cached 16 x 16 pictures of 512 bytes each, then a 32 x 32 picture of 2048 bytes that lands
    // in the last (empty) entry of the cache.
    const bytes big = jpeg(32, 32, TJSAMP_444, 1);
    load({{.id = 1, .w = 16, .h = 16, .color = jpeg(16, 16)}, {.id = 2, .w = 32, .h = 32, .color = big}});
    const bytes big_ref = rgb565(big, 32, 32);
    struct Case {
        const char *name;
        std::map<int, int32_t> lives; // the others live 50
        int needed;                   // evictions that make room (20: never enough)
        std::vector<int> evicted;     // in order
    } cases[] = {
        {"one eviction takes the least life", {{3, 10}, {7, 5}, {12, 20}}, 1, {7}},
        {"three evictions in order of life", {{3, 10}, {7, 5}, {12, 20}, {0, 30}}, 3, {7, 3, 12}},
        {"equal lives: first in cache order", {{9, 4}, {4, 4}, {15, 4}}, 2, {4, 9}},
        {"never enough: all others evicted, open refused", {{2, 1}}, 20, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        budget_mem mem;
        // Nineteen slots name the same picture; as each slot is a source of its own, each gets its
        // own cache entry.
        std::vector<int16_t> ids(19, 1);
        ids.push_back(2);
        src_table src(ids);
        uint16_t n = 0;
        _lv_img_cache_entry_t *entries = _lv_img_cache_get_entries(&n);
        ASSERT_EQ(n, 20);
        for (int i = 0; i < 19; i++) {
            ASSERT_NE(_lv_img_cache_open(src[i], lv_color_black(), 0), nullptr);
        }
        // The lives are set after all the opens, because an open ages the entries and gives the
        // new one a life of its own.
        for (int i = 0; i < 19; i++) {
            _lv_img_cache_entry_t *e = cache_entry_of(src[i]);
            ASSERT_NE(e, nullptr);
            e->life = c.lives.count(i) ? c.lives.at(i) : 50;
        }
        // LVGL reuses the entry with the least life. Half of INT32_MIN is far below the others and
        // still leaves room for the ageing to subtract.
        for (uint16_t i = 0; i < n; i++) {
            if (entries[i].dec_dsc.src == nullptr) {
                entries[i].life = INT32_MIN / 2; // the free entry is the one the new picture takes
            }
        }
        // Room for the new picture once `needed` cached pictures are gone, not one fewer.
        budget_mem::limit = budget_mem::live + 2048 - 512 * (uint32_t)std::min(c.needed, 4) + 100;
        // Worked for one eviction: live is 19 * 512 = 9728 and the limit 9728 + 2048 - 512 + 100 =
        // 11364. The first attempt would reach 11776 and is refused; with one picture gone it
        // reaches 11264 and fits. A limit of 100 refuses 2048 bytes even with an empty cache,
        // hence 20 refusals: one at the start and one after each of 19 evictions.
        if (c.needed >= 20) {
            budget_mem::limit = 100;
        }
        _lv_img_cache_entry_t *e = _lv_img_cache_open(src[19], lv_color_black(), 0);

        // This list comes out in index order, not in eviction order, so the expected one is sorted
        // before the comparison: {7, 3, 12} becomes {3, 7, 12}.
        std::vector<int> gone;
        for (int i = 0; i < 19; i++) {
            if (cache_entry_of(src[i]) == nullptr) {
                gone.push_back(i);
            }
        }
        if (c.needed >= 20) {
            EXPECT_EQ(e, nullptr);
            EXPECT_EQ(gone.size(), 19u);
            EXPECT_EQ(budget_mem::refused, std::vector<uint32_t>(20, 2048)) << "20 attempts";
            EXPECT_EQ(budget_mem::live, 0u) << "nothing kept";
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->dec_dsc.src, src[19]) << "the picture being opened is never evicted";
            ASSERT_NE(e->dec_dsc.img_data, nullptr);
            EXPECT_EQ(bytes(e->dec_dsc.img_data, e->dec_dsc.img_data + 2048), big_ref);
            std::vector<int> want = c.evicted;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(gone, want);
            EXPECT_EQ(budget_mem::refused, std::vector<uint32_t>((size_t)c.needed, 2048));
            EXPECT_EQ(budget_mem::live, 512u * (19 - c.evicted.size()) + 2048);
        }
        // The cache is emptied while the budgeted binding is still registered, so the pixels are
        // released through its free() and live can reach 0.
        lv_img_cache_invalidate_src(nullptr);
        EXPECT_EQ(budget_mem::live, 0u);
        pc_drv_mem_init();
    }
}

TEST_F(ImgDecoder, EvictionReturnsCachedPixelsToTheRealPool)
{
    if (!fakes::pool_is_real()) {
        GTEST_SKIP() << "needs the pool's real figures";
    }
    // Three 200 x 160 pictures of 64000 bytes; the pool keeps less than one free.
    const bytes a = jpeg(200, 160, TJSAMP_420, 1), b = jpeg(200, 160, TJSAMP_420, 2), c = jpeg(200, 160, TJSAMP_420, 3);
    load({{.id = 1, .w = 200, .h = 160, .color = a},
          {.id = 2, .w = 200, .h = 160, .color = b},
          {.id = 3, .w = 200, .h = 160, .color = c}});
    src_table src({1, 2, 3});
    _lv_img_cache_entry_t *e1 = _lv_img_cache_open(src[0], lv_color_black(), 0);
    _lv_img_cache_entry_t *e2 = _lv_img_cache_open(src[1], lv_color_black(), 0);
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e2, nullptr);
    e1->life = 5;
    e2->life = 2;
    {
        // 48 KiB is 49152 bytes, less than the 64000 (200 * 160 * 2) that a picture needs, so the
        // third one fits only after a cached one has been freed.
        fakes::pool_filler fill(48 * 1024);
        qel_mem_stats_t st;
        qel_mem_get_stats(&st);
        ASSERT_LT(st.free_size, 64000u);
        ASSERT_GE(st.max_free_block, 8192u) << "the JPEG decoder's scratch pool still fits";
        _lv_img_cache_entry_t *e3 = _lv_img_cache_open(src[2], lv_color_black(), 0);
        ASSERT_NE(e3, nullptr);
        EXPECT_EQ(e3->dec_dsc.src, src[2]);
        EXPECT_EQ(bytes(e3->dec_dsc.img_data, e3->dec_dsc.img_data + 64000), rgb565(c, 200, 160));
        EXPECT_EQ(cache_entry_of(src[1]), nullptr) << "the least-lived picture is evicted";
        EXPECT_NE(cache_entry_of(src[0]), nullptr);
    }
}

} // namespace
