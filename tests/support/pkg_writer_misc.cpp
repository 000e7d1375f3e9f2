// Record builders of the QR-code, picture, timer, variable and touch-area widgets.
#include "support/pkg_writer_misc.h"

namespace pkgw {

// The base group and, for visible types, the coordinates.
static record begin(uint8_t type, size_t size, bool global, const std::string &name, uint8_t id, uint8_t opa,
                    uint8_t touch)
{
    // The base group ends at 19. Coordinates are left to the callers, as the timer and the
    // variable have none and use those bytes for their own fields.
    record b(type, size, global);
    b.name(name).base(id, opa, touch);
    return b;
}

widget qrcode_record(const qrcode_rec &r)
{
    record b = begin(9, 58, r.global, r.name, r.id, r.opa, r.touch);
    b.coord(r.x, r.y, r.w, r.h).put16(27, r.color).put16(29, r.color2);
    b.put8(31, r.load_type).put16(32, r.load_time).put8(34, r.load_mode);
    b.code(35, r.click_code).code(41, r.press_code);
    // A text reference takes eight bytes, so the text at 47 is followed by show at 55.
    b.text(47, r.str, r.size).put8(55, r.show).put16(56, r.pic);
    return b;
}

widget img_record(const img_rec &r)
{
    record b = begin(19, 46, r.global, r.name, r.id, r.opa, r.touch);
    b.coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.load_type).put16(28, r.load_time).put8(30, r.load_mode);
    b.code(31, r.click_code).code(37, r.press_code);
    b.put8(43, r.mode).put16(44, r.pic);
    return b;
}

widget timer_record(const timer_rec &r)
{
    record b = begin(21, 31, r.global, r.name, r.id, r.opa, r.touch);
    // The six-byte code reference at 25 ends exactly at the record's 31 bytes.
    b.put32(19, r.time).put8(23, r.mode).put8(24, r.en).code(25, r.code);
    return b;
}

widget value_record(const value_rec &r)
{
    record b = begin(22, 32, r.global, r.name, r.id, r.opa, r.touch);
    // r.type is the variable's own type, not the widget type 22. Number and text are both written
    // whichever it is, and the cast keeps a negative number's bits: -1 is stored as FF FF FF FF.
    b.put8(19, r.type).put32(20, (uint32_t)r.val).text(24, r.str, r.size);
    return b;
}

widget touch_record(const touch_rec &r)
{
    record b = begin(25, 39, r.global, r.name, r.id, r.opa, r.touch);
    // Eight bytes of coordinates from 19 put the first code at 27; two codes of six bytes fill the
    // record to 39.
    b.coord(r.x, r.y, r.w, r.h).code(27, r.click_code).code(33, r.press_code);
    return b;
}

} // namespace pkgw
