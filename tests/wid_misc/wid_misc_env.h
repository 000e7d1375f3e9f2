/**
 * @file wid_misc_env.h
 * One shown page of QR-code, picture, timer, variable and touch-area widgets over a package with
 * pictures: building it, script lines, the frame, and pictures as our decoder gives them.
 */
#pragma once

#include <qrcodegen.h>

#include <string>
#include <vector>

#include "components/utilities/pic_decode/pic_decode.h"
#include "support/pkg_writer_misc.h"
#include "wid_value/wid_value_env.h"

namespace misctest {

/** A picture of one colour (0xRRGGBB). */
inline pkgw::res solid_pic(int16_t id, uint16_t w, uint16_t h, uint32_t rgb)
{
    pkgw::picture_src s{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (size_t i = 0; i < (size_t)w * h; i++) {
        s.rgb[i * 3] = (uint8_t)(rgb >> 16);
        s.rgb[i * 3 + 1] = (uint8_t)(rgb >> 8);
        s.rgb[i * 3 + 2] = (uint8_t)rgb;
    }
    return pkgw::picture(s);
}

/** A picture whose every pixel differs from its neighbours': red by column, green by row. */
inline pkgw::res gradient_pic(int16_t id, uint16_t w, uint16_t h)
{
    pkgw::picture_src s{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (uint16_t y = 0; y < h; y++)
        for (uint16_t x = 0; x < w; x++) {
            uint8_t *p = &s.rgb[((size_t)y * w + x) * 3];
            p[0] = (uint8_t)(x * 255 / w);
            p[1] = (uint8_t)(y * 255 / h);
            p[2] = 128;
        }
    return pkgw::picture(s);
}

/** The RGB565 pixels our decoder makes of a package picture (opaque pictures only). */
inline std::vector<uint16_t> decoded(const pkgw::res &r)
{
    uint32_t color_ofs = 0, color_len = 0;
    std::memcpy(&color_ofs, r.data.data() + 6, 4);
    std::memcpy(&color_len, r.data.data() + 10, 4);
    std::vector<uint16_t> px((size_t)r.width * r.height);
    if (pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, r.data.data() + color_ofs, color_len,
                         (uint8_t *)px.data(), (uint32_t)px.size() * 2) != 0) {
        px.clear();
    }
    return px;
}

/** The encoder's own code of a text, encoded as the QR class does. */
struct code {
    std::vector<uint8_t> qr = std::vector<uint8_t>(qrcodegen_BUFFER_LEN_MAX);
    int size = 0;
    explicit code(const std::string &text)
    {
        std::vector<uint8_t> work(qrcodegen_BUFFER_LEN_MAX);
        std::memcpy(work.data(), text.data(), text.size());
        if (!text.empty() &&
            qrcodegen_encodeBinary(work.data(), text.size(), qr.data(), qrcodegen_Ecc_QUARTILE, qrcodegen_VERSION_MIN,
                                   qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true)) {
            size = qrcodegen_getSize(qr.data());
        }
    }
    bool dark(int c, int r) const
    {
        return size > 0 && qrcodegen_getModule(qr.data(), c, r);
    }
};

class MiscEnv : public valuetest::ValueEnv {
  protected:
    /* Page 0 ("page0", white, or picture `page_pic` when given) holding the widgets, over the pictures. */
    void build_with(std::vector<pkgw::widget> widgets, std::vector<pkgw::res> pictures, int page_pic = -1)
    {
        pkgw::package p = package();
        p.pictures = std::move(pictures);
        pkgw::page_rec pr = page_rec("page0");
        if (page_pic >= 0) {
            pr.bg_type = 1;
            pr.bg = (uint16_t)page_pic;
        }
        p.pages.push_back(page_of(pr, widgets));
        ASSERT_EQ(load(p), 0);
        show(0);
    }
    static i32 run_line(const std::string &code)
    {
        std::string line = code + "\r\n";
        return c_parser_run_cmd(line.data());
    }
    std::string text_of(const char *name)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        return v.str != nullptr ? std::string(v.str) : std::string();
    }
    /* Pixels of the square at (x0, y0) of side w that differ from the code drawn dark on light at the
     * scale and margin (the area `skip` excepted). */
    static int code_mismatches(const std::vector<uint16_t> &f, const code &c, lv_coord_t x0, lv_coord_t y0,
                               lv_coord_t w, uint16_t dark, uint16_t light, lv_area_t skip = {1, 1, 0, 0})
    {
        const lv_coord_t scale = c.size > 0 ? (lv_coord_t)(w / c.size) : 0;
        const lv_coord_t margin = (lv_coord_t)((w - c.size * scale) / 2);
        int wrong = 0;
        for (lv_coord_t y = 0; y < w; y++)
            for (lv_coord_t x = 0; x < w; x++) {
                if (x >= skip.x1 && x <= skip.x2 && y >= skip.y1 && y <= skip.y2)
                    continue;
                const bool in = scale > 0 && x >= margin && y >= margin && (x - margin) / scale < c.size &&
                                (y - margin) / scale < c.size;
                const bool d = in && c.dark((x - margin) / scale, (y - margin) / scale);
                wrong += at(f, (lv_coord_t)(x0 + x), (lv_coord_t)(y0 + y)) != (d ? dark : light);
            }
        return wrong;
    }
};

} // namespace misctest
