// The pool's allocation and reallocation as the linker wraps them for this program: counted, and the
// n-th one failed while an lv_alloc_failure lives.
#include "lv_wid_env.h"

extern "C" {
void *__real__Z10qel_mallocj(uint32_t size);
void *__real__Z11qel_reallocPvj(void *p, uint32_t size);
}

namespace lvwid {

namespace {

struct {
    int nth = 0;
    int count = 0;
    bool on = false;
} s_fail;

bool fail_now()
{
    if (!s_fail.on)
        return false;
    s_fail.count++;
    return s_fail.count == s_fail.nth;
}

} // namespace

lv_alloc_failure::lv_alloc_failure(int nth)
{
    s_fail.nth = nth;
    s_fail.count = 0;
    s_fail.on = true;
}

lv_alloc_failure::~lv_alloc_failure()
{
    s_fail.on = false;
}

int lv_alloc_failure::count() const
{
    return s_fail.count;
}

} // namespace lvwid

extern "C" {

void *__wrap__Z10qel_mallocj(uint32_t size)
{
    return lvwid::fail_now() ? nullptr : __real__Z10qel_mallocj(size);
}

void *__wrap__Z11qel_reallocPvj(void *p, uint32_t size)
{
    return lvwid::fail_now() ? nullptr : __real__Z11qel_reallocPvj(p, size);
}
}
