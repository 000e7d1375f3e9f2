// Named record builders of the value widget types.
#include "support/pkg_writer_value.h"

namespace pkgw {

namespace {

// Base, coordinates, and the entrance effect at `load_at`.
template <typename R> record head(uint8_t type, size_t size, const R &r, size_t load_at)
{
    // R can be any record struct with these field names; one that lacks w or load_mode, say, does
    // not compile. The effect takes four bytes from load_at, which differs by type because the
    // colours before it do.
    record b(type, size, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(load_at, r.load_type).put16(load_at + 1, r.load_time).put8(load_at + 3, r.load_mode);
    return b;
}

// A background of a type and three values at `at`.
record &three_colours(record &b, size_t at, uint8_t type, uint16_t c0, uint16_t c1, uint16_t c2)
{
    // Takes seven bytes, so from 27 it ends at 34, where the slider and the arc place their
    // entrance effect. Returns the same record for chaining.
    return b.put8(at, type).put16(at + 1, c0).put16(at + 3, c1).put16(at + 5, c2);
}

} // namespace

record checkbox_record(const checkbox_rec &r)
{
    // Two colours fill 27 to 30, which puts the effect at 31 and the first code at 35.
    record b = head(3, 49, r, 31);
    b.put16(27, r.color).put16(29, r.color2);
    b.code(35, r.off_code).code(41, r.on_code);
    b.put8(47, r.shape).put8(48, r.val);
    return b;
}

record switch_record(const switch_rec &r)
{
    record b = head(4, 53, r, 35);
    // Four colours fill 27 to 34 and push the effect to 35, four bytes later than in the check
    // box.
    b.put16(27, r.color).put16(29, r.color2).put16(31, r.on_color).put16(33, r.on_color2);
    b.code(39, r.off_code).code(45, r.on_code);
    b.put8(51, r.size).put8(52, r.val);
    return b;
}

record slider_record(const slider_rec &r)
{
    record b = head(5, 67, r, 34);
    three_colours(b, 27, r.bg_type, r.color, r.color1, r.color2);
    b.code(38, r.click_code).code(44, r.press_code).code(50, r.value_code);
    b.put8(56, r.bgw).put8(57, r.shape).put8(58, r.size).put8(59, r.rad).put8(60, r.dir);
    // The value is written as given and not clamped to min and max, so a test can store one
    // outside the range.
    b.put16(61, r.min).put16(63, r.max).put16(65, r.val);
    return b;
}

record bar_record(const bar_rec &r)
{
    // One colour fewer than the slider moves everything from the effect on two bytes forward, to
    // 32.
    record b = head(6, 51, r, 32);
    b.put8(27, r.bg_type).put16(28, r.color).put16(30, r.color2);
    b.code(36, r.click_code).code(42, r.press_code);
    b.put8(48, r.dir).put8(49, r.rad).put8(50, r.val);
    return b;
}

record guage_record(const guage_rec &r)
{
    record b = head(7, 60, r, 30);
    b.put8(27, r.bg_type).put16(28, r.bg);
    b.code(34, r.click_code).code(40, r.press_code);
    // The casts keep the bits of negative lengths and offsets: an rofs of -5 is stored as 0xFFFB.
    b.put8(46, r.style).put16(47, (uint16_t)r.wid).put16(49, (uint16_t)r.hig).put16(51, (uint16_t)r.rofs);
    b.put16(53, r.color).put16(55, r.val).put16(57, r.start).put8(59, r.rtc);
    return b;
}

record arc_record(const arc_rec &r)
{
    record b = head(16, 74, r, 34);
    three_colours(b, 27, r.bg_type, r.color, r.color1, r.color2);
    b.code(38, r.click_code).code(44, r.press_code).code(50, r.value_code);
    // Three codes of six bytes from 38 end at 56, where the arc's own fields begin.
    b.put16(56, r.barw).put16(58, r.kbw).put16(60, r.start).put16(62, r.angle);
    b.put8(64, r.dir).put8(65, r.rad).put16(66, r.knob_r);
    b.put16(68, r.min).put16(70, r.max).put16(72, r.val);
    return b;
}

record rtc_record(const rtc_rec &r)
{
    // No background group here, so the effect follows the coordinates directly at 27.
    record b = head(34, 70, r, 27);
    b.code(31, r.click_code).code(37, r.press_code).code(43, r.cmp_code);
    b.put8(49, r.fmt).put16(50, r.font).put16(52, r.color);
    // The user format is stored as code is: offset at 54, length at 58.
    b.code(54, r.str);
    // The format's reference ends at 60, where the counter starts; the four-byte cmp at 66 closes
    // the record at 70.
    b.put32(60, r.sec).put8(64, r.mode).put8(65, r.state).put32(66, r.cmp);
    return b;
}

} // namespace pkgw
