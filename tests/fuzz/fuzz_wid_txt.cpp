// Fuzz target: the text stores and number formats of the text-showing types over arbitrary bytes. The
// input picks the text encoding, a capacity, a value and its format; the rest is the text. A text field
// stores it through the list's setter and as a keyboard result, shows it as asterisks and draws once; the
// stores must respect the capacity, end in a terminator and keep whole characters of the encoding.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_api.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/hmi_wid/wid_txt_num.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"
#include "support/fakes.h"

namespace {

constexpr lv_coord_t W = 64, H = 32;
constexpr size_t kHead = 8; // encoding, capacity (2), value (4), format

void install_encoding(uint8_t code)
{
    if (code == 0) {
        lv_txt_enc_iso8859_1_install();
    } else if (code == 5) {
        lv_txt_enc_utf8_install();
    } else {
        lvgl_port_txt_enc_dbcs_install();
    }
}

// A stored text: within its capacity, a prefix of the source, ending on a character boundary.
void check_store(const char *stored, u32 cap, const char *src, u32 src_len)
{
    const size_t n = strnlen(stored, cap + 1);
    if (n > cap || n > src_len || std::memcmp(stored, src, n) != 0 || wid_com_txt_fit(src, (u32)n) != n) {
        __builtin_trap();
    }
}

void exercise(const uint8_t *data, size_t size)
{
    install_encoding(data[0] % 6);
    const u16 cap = (u16)((data[1] | data[2] << 8) % 300);
    i32 value;
    std::memcpy(&value, data + 3, sizeof(value));
    const uint8_t fmt = data[7];
    const std::string text(reinterpret_cast<const char *>(data + kHead), size - kHead);
    const char *src = text.c_str(); // stops at the first NUL of the input
    const u32 src_len = (u32)std::strlen(src);

    // The number formats and the keyboard conversions.
    char num[WID_TXT_NUM_TEXT_MAX];
    wid_txt_num_text(num, value, fmt % 5, (uint8_t)(fmt >> 3));
    char scratch[WID_TXT_NUM_TEXT_MAX];
    if (std::strlen(num) >= sizeof(num) || wid_txt_num_thousands(scratch, value) > sizeof(scratch)) {
        __builtin_trap();
    }
    (void)wid_com_str_to_num(src, fmt % 9);
    (void)hmi_api_text_to_num(src, 0);

    // A text field of that capacity.
    wid_txt_t rec{};
    std::memcpy(rec.head.head.base.name, "t0", 3);
    rec.head.head.base.type = 12;
    rec.head.head.base.opa = 255;
    rec.head.head.coord = {0, 0, W, H};
    rec.head.txt.alx = 1;
    rec.head.txt.aly = 1;
    rec.head.txt.wrap = fmt & 1;
    rec.kb = 255;
    rec.pw = (fmt >> 1) & 1;
    char *buf = wid_com_txt_read(0, 0, cap);
    if (buf == nullptr || wid_com_str_put(&rec.head.txt.str, buf) != 0) {
        wid_com_txt_free(buf);
        return;
    }
    rec.head.txt.str.size = cap;
    lv_obj_t *obj = wid_txt_create(lv_scr_act(), &rec);
    wid_txt_set_text(obj, src, (u32)(value & 0x3FF));
    check_store(buf, cap, src, src_len);
    const char *label = lv_label_get_text(lv_obj_get_child(obj, 0));
    if (rec.pw == 1 && std::strlen(label) != _lv_txt_get_encoded_length(buf)) {
        __builtin_trap();
    }
    lv_refr_now(nullptr);
    std::vector<char> dst(cap + 2, '#');
    wid_com_kb_text_copy(dst.data(), cap, src);
    check_store(dst.data(), cap, src, src_len);
    if (dst[cap + 1] != '#') {
        __builtin_trap();
    }
    lv_obj_del(obj);
    wid_txt_attr_free(&rec, nullptr);
    lv_txt_enc_utf8_install();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        fakes::use_pc_bindings();
        elog_set_output_enabled(false);
        lv_init();
        lvgl_port_disp_init(W, H);
        // One round first: what LVGL makes once stays out of the figures.
        const uint8_t warm[kHead + 4] = {5, 4, 0, 3, 0, 0, 0, 2, 'a', 'b', 'c', 'd'};
        exercise(warm, sizeof(warm));
        _lv_mem_buf_free_all();
        return true;
    }();
    (void)ready;
    if (size < kHead) {
        return 0;
    }
    const u32 blocks_before = qel_mem_get_block_count();
    exercise(data, size);
    _lv_mem_buf_free_all();
    if (qel_mem_get_block_count() != blocks_before) {
        __builtin_trap();
    }
    return 0;
}
