// Test support: the list and roller records.
#include "support/pkg_writer_list.h"

namespace pkgw {

namespace {

// The groups both records share up to the options: base, coordinates, then the type's own background,
// the entrance effect, click and press code at `load_at`, and the options group after them.
record opts_record(uint8_t type, size_t size, bool global, const std::string &name, uint8_t id, uint8_t opa,
                   uint8_t touch, int16_t x, int16_t y, int16_t w, int16_t h)
{
    record b(type, size, global);
    b.name(name).base(id, opa, touch).coord(x, y, w, h);
    return b;
}

template <class R> void put_load_code_opts(record &b, const R &r, size_t load_at)
{
    b.put8(load_at, r.load_type).put16(load_at + 1, r.load_time).put8(load_at + 3, r.load_mode);
    b.code(load_at + 4, r.click_code).code(load_at + 10, r.press_code);
    const size_t txt = load_at + 16;
    b.text(txt, r.options, r.size);
    b.put16(txt + 8, r.font).put16(txt + 10, r.txt_color).put16(txt + 12, r.txt_color2);
}

} // namespace

widget list_record(const list_rec &r)
{
    record b = opts_record(17, 73, r.global, r.name, r.id, r.opa, r.touch, r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg).put16(30, r.bg2);
    put_load_code_opts(b, r, 32);
    b.put8(62, r.val).put32(63, 0).put8(67, r.show).put16(68, r.color);
    b.put8(70, r.hid).put8(71, r.btnid).put8(72, r.txtid);
    return b;
}

widget roller_record(const roller_rec &r)
{
    record b = opts_record(20, 70, r.global, r.name, r.id, r.opa, r.touch, r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg);
    put_load_code_opts(b, r, 30);
    b.put8(60, r.val).put32(61, 0).put8(65, r.show).put16(66, r.color);
    b.put8(68, r.space).put8(69, r.mode);
    return b;
}

} // namespace pkgw
