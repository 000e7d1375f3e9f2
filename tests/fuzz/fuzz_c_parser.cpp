// Fuzz target: arbitrary bytes as a serial command line and as a compile check, against the fake
// finders and command table. Every error must end the run cleanly and leave the pool as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "c_parser/fakes.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    fake::reset();
    // Loops end after their first iteration, so that `while(1){}` cannot hang the fuzzer.
    c_parser_abort();
    for (int w = 0; w < 256; w++)
        fake::S().codes[w] = "n0.val++; click(" + std::to_string((w + 1) % 16) + ", 0);";
    fake::exact_text copy(std::string(reinterpret_cast<const char *>(data), size));
    const char *text = copy.get();
    const size_t text_len = strlen(text);
    // The double-byte family walks the same text: every index, forwards and back.
    u32 len = _txt_dbcs_get_length(text);
    // prev scans from the start, so only the beginning of long inputs is walked back.
    for (u32 i = 0; i <= text_len && i <= 300; i++) {
        u32 at = i;
        _txt_dbcs_prev(text, &at);
        if (at > i || _txt_dbcs_get_char_id(text, i) > len)
            abort();
    }
    if (_txt_dbcs_get_byte_id(text, len) != text_len)
        abort();
    // String operations count characters in the encoding of the input's first byte.
    if (size && (data[0] & 1))
        lvgl_port_txt_enc_dbcs_install();
    else
        lv_txt_enc_utf8_install();
    u32 before = qel_mem_get_remain_size();
    c_parser_run_cmd(copy.get());
    c_parser_check(text, 0, 0);
    c_parser_err_t e;
    c_parser_get_err(&e);
    if (strlen(e.msg) > 255 || qel_mem_get_remain_size() != before)
        abort();
    return 0;
}
