// Test support: button, lock-button and picture-number records.
#include "support/pkg_writer_btn.h"

namespace pkgw {

namespace {

// Base, coordinates, background, entrance, press feedback and label: the first 60 bytes of both.
void btn_com_put(record &b, const btn_com &r)
{
    // The fields lie back to back: the label group's eight bytes at 44 end where the font begins
    // at 52, and the second colour ends at 59. Both callers therefore place their own fields from
    // 60 on.
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg).put16(30, r.bg2);
    b.put8(32, r.load_type).put16(33, r.load_time).put8(35, r.load_mode);
    b.put8(36, r.trans.type).put16(37, r.trans.time).put8(39, r.trans.mode).put32(40, (uint32_t)r.trans.val);
    // A size of 0 is stored as 0, not replaced by the text's length.
    b.text(44, r.txt.str, r.txt.size);
    b.put16(52, r.txt.font).put8(54, r.txt.alx).put8(55, r.txt.aly).put16(56, r.txt.color).put16(58, r.txt.color2);
}

} // namespace

widget btn_record(const btn_rec &r)
{
    record b(1, 84, r.global);
    // Runs before the code() calls, so the label is the widget's first text, even when empty.
    btn_com_put(b, r.com);
    b.code(60, r.click_code).code(66, r.press_code).code(72, r.lp_code);
    b.put8(78, r.rad).put8(79, r.repeat).put16(80, r.lptime).put16(82, r.rptime);
    return b;
}

widget btn_lock_record(const btn_lock_rec &r)
{
    record b(2, 74, r.global);
    btn_com_put(b, r.com);
    b.code(60, r.off_code).code(66, r.on_code);
    b.put8(72, r.rad).put8(73, r.val);
    return b;
}

widget img_num_record(const img_num_rec &r)
{
    record b(18, 59, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.load_type).put16(28, r.load_time).put8(30, r.load_mode);
    b.code(31, r.click_code).code(37, r.press_code);
    b.put16(43, r.pic).put32(45, (uint32_t)r.val).put8(49, r.il).put8(50, r.fl).put8(51, r.kb).put8(52, r.alx);
    // The last event record takes 53 to 58 and ends the 59-byte record exactly.
    b.code(53, r.kb_code);
    return b;
}

} // namespace pkgw
