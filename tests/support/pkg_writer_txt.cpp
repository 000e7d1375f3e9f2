// Records of the text-showing widget types.
#include "support/pkg_writer_txt.h"

namespace pkgw {

namespace {

/** Offsets shared by the records. */
constexpr size_t kTxtAt = 34;      // the text group
constexpr size_t kNumPriAt = 57;   // the number types' private group
constexpr size_t kTxtCodesAt = 53; // click and press codes after layout B
constexpr size_t kNumCodesAt = 45; // after layout C

record box_record(uint8_t type, size_t size, const txt_box &b)
{
    record r(type, size, b.global);
    r.name(b.name).base(b.id, b.opa, b.touch).coord(b.x, b.y, b.w, b.h);
    r.put8(27, b.bg_type).put16(28, b.bg);
    r.put8(30, b.load_type).put16(31, b.load_time).put8(33, b.load_mode);
    return r;
}

/** The look after the text (layout B) or at the group's start (layout C). */
void look_put(record &r, size_t at, const txt_look &l)
{
    r.put16(at, l.font).put8(at + 2, l.alx).put8(at + 3, l.aly).put16(at + 4, l.color);
    r.put8(at + 6, l.wrap).put16(at + 7, l.row).put16(at + 9, l.col);
}

/** Base to codes of the text types (layout B). */
record text_box_record(uint8_t type, size_t size, const txt_box &b, const std::string &text, uint16_t cap,
                       const txt_look &l)
{
    record r = box_record(type, size, b);
    r.text(kTxtAt, text, cap);
    look_put(r, kTxtAt + 8, l);
    r.code(kTxtCodesAt, b.click_code).code(kTxtCodesAt + 6, b.press_code);
    return r;
}

/** Base to codes of the number types (layout C). */
record num_box_record(uint8_t type, size_t size, const txt_box &b, const txt_look &l)
{
    record r = box_record(type, size, b);
    look_put(r, kTxtAt, l);
    r.code(kNumCodesAt, b.click_code).code(kNumCodesAt + 6, b.press_code);
    return r;
}

} // namespace

widget txt_record(const txt_rec &t)
{
    record r = text_box_record(12, 73, t.box, t.text, t.size, t.look);
    r.put8(65, t.kb).put8(66, t.pw).code(67, t.kb_code);
    return r;
}

widget txt_scroll_record(const txt_scroll_rec &s)
{
    record r = text_box_record(13, 76, s.box, s.text, s.size, s.look);
    r.put8(65, s.kb).put8(66, s.dir).put16(67, s.speed).put8(69, s.en).code(70, s.kb_code);
    return r;
}

widget txt_num_record(const txt_num_rec &n)
{
    record r = num_box_record(14, 64, n.box, n.look);
    r.put8(kNumPriAt, n.kb).put32(58, (uint32_t)n.val).put8(62, n.len).put8(63, n.fmt);
    return r;
}

widget txt_float_record(const txt_float_rec &f)
{
    record r = num_box_record(15, 63, f.box, f.look);
    r.put8(kNumPriAt, f.kb).put32(58, (uint32_t)f.val).put8(62, f.len);
    return r;
}

widget txt_num2_record(const txt_num2_rec &m)
{
    record r = num_box_record(29, 71, m.box, m.look);
    r.put32(kNumPriAt, (uint32_t)m.val).put8(61, m.fmt).put8(62, m.il).put8(63, m.fl).put8(64, m.kb);
    r.code(65, m.kb_code);
    return r;
}

} // namespace pkgw
