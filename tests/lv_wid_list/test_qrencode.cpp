// QR class: the code's modules, scale and margin against the encoder, the text buffer's limits, and a
// draw without memory (the logo, a package picture, is tested with the QR-code type).
#include "lv_wid_env.h"

#include <qrcodegen.h>

#include <string>

#include "hmi/wid/lv_wid/lv_wid_qrencode.h"
#include "log/elog.h"
#include "support/log_lines.h"

namespace {

using lvwid::lv_alloc_failure;
using lvwid::pool_blocks;
using lvwid::WidEnv;

const lv_color_t kDark = lv_color_make(0, 0, 128);
const lv_color_t kLight = lv_color_make(255, 255, 255);

/* The encoder's own code of a text, as the class encodes it. */
struct Code {
    std::vector<uint8_t> qr = std::vector<uint8_t>(qrcodegen_BUFFER_LEN_MAX);
    int size = 0;
    explicit Code(const std::string &text)
    {
        std::vector<uint8_t> work(qrcodegen_BUFFER_LEN_MAX);
        memcpy(work.data(), text.data(), text.size());
        if (qrcodegen_encodeBinary(work.data(), text.size(), qr.data(), qrcodegen_Ecc_QUARTILE, qrcodegen_VERSION_MIN,
                                   qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true))
            size = qrcodegen_getSize(qr.data());
    }
    bool dark(int c, int r) const
    {
        return qrcodegen_getModule(qr.data(), c, r);
    }
};

class Qr : public WidEnv {
  protected:
    /* A size x size object at (10, 10) showing text with capacity cap. */
    lv_obj_t *make(lv_coord_t size, const std::string &text, uint16_t cap = 1000)
    {
        lv_obj_t *q = lv_wid_qrencode_create(scr);
        lv_obj_set_pos(q, 10, 10);
        lv_obj_set_size(q, size, size);
        lv_obj_set_style_bg_color(q, kLight, LV_PART_MAIN);
        lv_wid_qrencode_set_dark_color(q, kDark);
        lv_wid_qrencode_set_capacity(q, cap);
        lv_wid_qrencode_set_data(q, (const uint8_t *)text.data(), (uint16_t)text.size());
        return q;
    }
    /* Every pixel of the object: dark where the code has a dark module at the scale and margin, else the
     * background (the logo area excepted). */
    void expect_code(lv_obj_t *q, const Code &code, lv_coord_t scale, lv_coord_t margin)
    {
        lv_coord_t w = lv_obj_get_width(q);
        int wrong = 0;
        for (lv_coord_t y = 0; y < w; y++)
            for (lv_coord_t x = 0; x < w; x++) {
                int c = (x - margin) / (scale ? scale : 1), r = (y - margin) / (scale ? scale : 1);
                bool in = scale && x >= margin && y >= margin && c < code.size && r < code.size;
                uint16_t want = in && code.dark(c, r) ? kDark.full : kLight.full;
                wrong += px((lv_coord_t)(10 + x), (lv_coord_t)(10 + y)) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(Qr, ClassDefaults)
{
    lv_obj_t *q = lv_wid_qrencode_create(scr);
    lv_obj_update_layout(q);
    EXPECT_EQ(lv_obj_get_width(q), 65);
    EXPECT_EQ(lv_obj_get_height(q), 65);
    EXPECT_FALSE(lv_obj_is_editable(q));
    EXPECT_TRUE(lv_obj_is_group_def(q));
    EXPECT_FALSE(lv_obj_has_flag(q, LV_OBJ_FLAG_SCROLLABLE));
    auto *rec = (lv_wid_qrencode_t *)q;
    EXPECT_EQ(rec->data, nullptr);
    EXPECT_EQ(rec->capacity, 0);
    EXPECT_EQ(rec->dark.full, lv_color_black().full);
    // Without a buffer nothing is kept.
    lv_wid_qrencode_set_data(q, (const uint8_t *)"abc", 3);
    EXPECT_EQ(rec->length, 0);
}

struct ScaleCase {
    lv_coord_t size;
    int text_len;
    int modules;
    lv_coord_t scale;
    lv_coord_t margin;
};

TEST_F(Qr, ModulesFillTheObjectAtAWholeScale)
{
    const ScaleCase cases[] = {{100, 10, 21, 4, 8}, {60, 15, 25, 2, 5}, {20, 10, 21, 0, 0}, {220, 1000, 0, 0, 0}};
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(c.size);
        std::string text;
        for (int i = 0; i < c.text_len; i++)
            text += (char)('A' + i % 26);
        Code code(text);
        ASSERT_GT(code.size, 0);
        if (c.modules) {
            EXPECT_EQ(code.size, c.modules);
        }
        lv_coord_t scale = c.scale, margin = c.margin;
        if (c.modules == 0) {
            scale = (lv_coord_t)(c.size / code.size);
            margin = (lv_coord_t)((c.size - code.size * scale) / 2);
        }
        lv_obj_t *q = make(c.size, text);
        refresh();
        expect_code(q, code, scale, margin);
        lv_obj_del(q);
    }
}

TEST_F(Qr, TextIsCutToTheCapacity)
{
    lv_obj_t *q = make(100, "0123456789abcdefghij", 10);
    EXPECT_EQ(((lv_wid_qrencode_t *)q)->length, 10);
    refresh();
    expect_code(q, Code("0123456789"), 4, 8);
    lv_wid_qrencode_set_capacity(q, 5000);
    EXPECT_EQ(((lv_wid_qrencode_t *)q)->capacity, 1000);
}

TEST_F(Qr, EmptyTextLeavesTheBackground)
{
    lv_obj_t *q = make(100, "hello qr");
    // A length of 0 keeps the text; a new capacity empties it.
    lv_wid_qrencode_set_data(q, (const uint8_t *)"", 0);
    EXPECT_EQ(((lv_wid_qrencode_t *)q)->length, 8);
    lv_wid_qrencode_set_capacity(q, 10);
    refresh();
    expect_code(q, Code(""), 0, 0);
}

TEST_F(Qr, EncoderBlocksMissingLogAndDrawNothing)
{
    lv_obj_t *q = make(100, "0123456789");
    refresh();
    for (int nth = 1; nth <= 2; nth++) {
        SCOPED_TRACE(nth);
        uint32_t before = pool_blocks();
        log_lines::capture log;
        elog_set_fmt(ELOG_LVL_INFO, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_FUNC);
        {
            lv_alloc_failure fail(nth);
            refresh();
        }
        elog_set_fmt(ELOG_LVL_INFO, 0);
        EXPECT_EQ(pool_blocks(), before);
        EXPECT_NE(log.text().find("I/lv_wid_qrencode"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("lv_wid_qrencode_event"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("qrcode malloc failed"), std::string::npos) << log.text();
        expect_code(q, Code(""), 0, 0);
    }
}

TEST_F(Qr, ModulesTakeTheObjectsOpacity)
{
    lv_obj_t *q = make(100, "0123456789");
    lv_obj_set_style_opa(q, LV_OPA_50, LV_PART_MAIN);
    refresh();
    Code code("0123456789");
    // The first module is dark (a finder pattern): neither the dark colour nor the background.
    ASSERT_TRUE(code.dark(0, 0));
    uint16_t p = px(10 + 8, 10 + 8);
    EXPECT_NE(p, kDark.full);
    EXPECT_NE(p, kLight.full);
}

} // namespace
