// The driver start-up: this board's bindings in their fixed order.
#define LOG_TAG "hmi_drv_init"

#include "hmi/port/hmi_drv.h"

#include <atomic>

#include "board/board_dev.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/port/pc/pc_drv_audio.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "hmi/port/pc/pc_drv_fs.h"
#include "hmi/port/pc/pc_drv_lcd.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/port/pc/pc_drv_os.h"
#include "hmi/port/pc/pc_drv_pic.h"
#include "hmi/port/pc/pc_drv_video.h"
#include "hmi/port/player/hmi_player.h"
#include "log/elog.h"

// Brings the board up by running a table of init functions in order until one fails in a way that
// is not tolerated. The table's order must match the HMI_DRV_STEP_ indexes, because a failure is
// judged by its position. Apart from that, three atomic pointers hold optional operation records,
// and calls through them give -1 while the record or its slot is null.
static constexpr hmi_drv_init_fn_t s_drv_steps[HMI_DRV_STEP_COUNT] = {
    pc_drv_os_init,   pc_drv_mem_init, pc_drv_fs_init,  pc_drv_flash_init, pc_drv_pic_init,
    hmi_player_init, pc_drv_audio_init, pc_drv_video_init, pc_drv_lcd_init,  hmi_beep_init,
};

// Without a frame buffer (no host window) the video and LCD steps may fail.
static bool step_may_fail(u32 index)
{
    // Without a frame buffer a failure at index 7 (video) or 8 (LCD) lets the start-up go on,
    // while one at 9 (beep) still ends it. The same positions count for any table given to the
    // step runner.
    return board_dev_get()->fb == nullptr && (index == HMI_DRV_STEP_VIDEO || index == HMI_DRV_STEP_LCD);
}

int hmi_drv_init_steps(const hmi_drv_init_fn_t *steps, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        // A null entry counts as a step that succeeded.
        int res = steps[i] != nullptr ? steps[i]() : 0;
        if (res != 0 && !step_may_fail(i)) {
            log_e("hmi_drv_init error : i = %d, res = %d", (int)i, res);
            // Steps that already ran are not undone here.
            return res;
        }
    }
    return 0;
}

int hmi_drv_init(void)
{
    return hmi_drv_init_steps(s_drv_steps, HMI_DRV_STEP_COUNT);
}

void hmi_drv_deinit(void)
{
    hmi_player_deinit();
    // Also fine when the start-up ended before the beep step, since a null task and a null queue
    // are skipped.
    hmi_beep_deinit();
}

static std::atomic<const hmi_ext_a_ops_t *> s_ext_a{nullptr};
static std::atomic<const hmi_ext_b_ops_t *> s_ext_b{nullptr};
static std::atomic<const hmi_ext_c_ops_t *> s_ext_c{nullptr};

// Keeps the pointer, not a copy, so the record must stay valid. A second call replaces the first.
template <typename T> static int ext_register(std::atomic<const T *> &slot, const T *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    slot.store(ops);
    return 0;
}

int hmi_ext_a_register(const hmi_ext_a_ops_t *ops)
{
    return ext_register(s_ext_a, ops);
}

int hmi_ext_b_register(const hmi_ext_b_ops_t *ops)
{
    return ext_register(s_ext_b, ops);
}

int hmi_ext_c_register(const hmi_ext_c_ops_t *ops)
{
    return ext_register(s_ext_c, ops);
}

int hmi_ext_a_run(void)
{
    const hmi_ext_a_ops_t *ops = s_ext_a.load();
    return (ops != nullptr && ops->run != nullptr) ? ops->run() : -1;
}

int hmi_ext_b_call(u32 index, void *arg)
{
    const hmi_ext_b_ops_t *ops = s_ext_b.load();
    // The range check has to come before the array access. Valid indexes are 0 to 5, so 6 gives
    // -1, as does a negative number, which turns into a large u32.
    return (ops != nullptr && index < 6 && ops->op[index] != nullptr) ? ops->op[index](arg) : -1;
}

int hmi_ext_c_run(void *arg)
{
    const hmi_ext_c_ops_t *ops = s_ext_c.load();
    return (ops != nullptr && ops->run != nullptr) ? ops->run(arg) : -1;
}
