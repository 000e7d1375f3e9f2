// Test support: the keyboard page types' records.
#include "support/pkg_writer_kb.h"

#include <stdexcept>

namespace pkgw {

widget kb_soft_record(const kb_soft_rec &r)
{
    // A type outside these three throws before anything is built, so a mistyped test fails here
    // and not later in the load.
    if (r.type != 27 && r.type != 28 && r.type != 36) {
        throw std::invalid_argument("not a soft keyboard type");
    }
    // Base and coordinates fill the first 27 bytes. Type 28 adds a two-byte font at 27, hence 29.
    record b(r.type, r.type == 28 ? 29 : 27, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    if (r.type == 28) {
        b.put16(27, r.font);
    }
    return b;
}

static void put_rect(bytes &out, const kb_area &a)
{
    // Low byte first; the cast to uint16_t comes before the shift so a negative coordinate keeps
    // its bit pattern: -2 becomes FE FF.
    for (int16_t v : {a.x, a.y, a.w, a.h}) {
        out.push_back((uint8_t)((uint16_t)v & 0xFF));
        out.push_back((uint8_t)((uint16_t)v >> 8));
    }
}

static void put_u16(bytes &out, uint16_t v)
{
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)(v >> 8));
}

widget kb_pic_record(const kb_pic_rec &r)
{
    if (r.type < 30 || r.type > 32) {
        throw std::invalid_argument("not a picture keyboard type");
    }
    const bool two_sets = r.type != 30;
    record b(r.type, two_sets ? 37 : 33, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put16(27, r.pic).put16(29, r.pic_pr);
    // An explicit key_count is stored as given and does not change how many keys are written
    // below, so the two can disagree on purpose.
    const uint16_t count = r.key_count.value_or((uint16_t)r.keys.size());
    if (two_sets) {
        b.put16(31, r.pic1).put16(33, r.pic1_pr).put16(35, count);
    } else {
        b.put16(31, count);
    }
    // From here on bytes are appended behind the fixed 33 or 37, so the order of the calls is the
    // layout.
    bytes &out = b.w.attr;
    put_rect(out, r.ta);
    put_u16(out, r.ta.font);
    out.push_back(r.ta.align);
    put_u16(out, r.ta.color);
    put_u16(out, r.ta.cursor_color);
    // These two areas store only the rectangle and colour, 10 bytes each; their font, alignment
    // and cursor colour are ignored.
    if (r.type == 32) {
        for (const kb_area *a : {&r.pinyin, &r.cand}) {
            put_rect(out, *a);
            put_u16(out, a->color);
        }
    }
    for (const kb_key &k : r.keys) {
        put_rect(out, {.x = k.x, .y = k.y, .w = k.w, .h = k.h});
        out.push_back(k.code);
        out.push_back(k.caps);
        out.push_back(k.set1);
    }
    return b;
}

} // namespace pkgw
