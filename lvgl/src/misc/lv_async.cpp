/**
 * @file lv_async.cpp
 * One-shot calls through a timer that deletes itself after its single run.
 */
#include "lv_async.h"

#include "lv_mem.h"
#include "lv_timer.h"

// Defers a call by handing the function and its argument, in one heap block, to a zero-period
// timer whose callback releases the block and then makes the call.
typedef struct {
    lv_async_cb_t cb;
    void *user_data;
} async_info_t;

static void async_timer_cb(lv_timer_t *timer)
{
    async_info_t *info = (async_info_t *)timer->user_data;
    // Copied out so the block is already released when user code runs.
    async_info_t copy = *info;
    lv_mem_free(info);
    copy.cb(copy.user_data);
}

lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data)
{
    async_info_t *info = (async_info_t *)lv_mem_alloc(sizeof(async_info_t));
    if (info == NULL)
        return LV_RES_INV;
    lv_timer_t *timer = lv_timer_create(async_timer_cb, 0, info);
    if (timer == NULL) {
        // No timer will run to release it.
        lv_mem_free(info);
        return LV_RES_INV;
    }
    info->cb = async_xcb;
    info->user_data = user_data;
    lv_timer_set_repeat_count(timer, 1);
    return LV_RES_OK;
}
