// The text setters, recorded and passed on.
#include "set_text_wrap.h"

#include "components/utilities/qel_def.h"

extern "C" {
// With the linker's --wrap option, calls to a setter land in __wrap_ plus its symbol and __real_
// plus that symbol reaches the setter itself; extern "C" keeps these already mangled names as
// spelled.
void __real__Z16wid_txt_set_textP9_lv_obj_tPKcj(lv_obj_t *obj, const char *text, u32 len);
void __real__Z16wid_btn_set_textP9_lv_obj_tPKcj(lv_obj_t *obj, const char *text, u32 len);
}

namespace listtest {

std::vector<set_text_call> g_set_text;

namespace {

void record(int type, lv_obj_t *obj, const char *text, u32 len)
{
    // Copies exactly len bytes, so the text needs no terminator; a null text is stored as "<null>"
    // with len unchanged.
    g_set_text.push_back({type, obj, text != nullptr ? std::string(text, len) : std::string("<null>"), len});
}

} // namespace

} // namespace listtest

extern "C" {

void __wrap__Z16wid_txt_set_textP9_lv_obj_tPKcj(lv_obj_t *obj, const char *text, u32 len)
{
    listtest::record(12, obj, text, len);
    __real__Z16wid_txt_set_textP9_lv_obj_tPKcj(obj, text, len);
}

void __wrap__Z16wid_btn_set_textP9_lv_obj_tPKcj(lv_obj_t *obj, const char *text, u32 len)
{
    listtest::record(1, obj, text, len);
    __real__Z16wid_btn_set_textP9_lv_obj_tPKcj(obj, text, len);
}
}
