// The system configuration: copied from the package's configuration block and applied at start-up.
#define LOG_TAG "hmi_system_config"

#include "hmi/core/hmi_system_config.h"

#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_lcd.h"
#include "hmi/port/hmi_mem.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"

// Every field offset used by _hmi_system_config_copy has to lie within this size, as the copy does
// no bounds check.
#define HMI_SYSTEM_CONFIG_CFG_SIZE 64
#define HMI_SYSTEM_CONFIG_BAUD_DEFAULT 7 /* 115200 */
#define HMI_SYSTEM_CONFIG_CODE_ISO8859_1 0
#define HMI_SYSTEM_CONFIG_CODE_UTF8 5

// These values hold until a configuration block has been read, and stay in force when that read
// fails.
static hmi_system_config_t s_hmi_system_config = {
    .dir = 0,
    .bl = 100,
    .ten = 1,
    .vol = 0,
    .pid = 0,
    .ben = 0,
    .code = 1,
    .baud = HMI_SYSTEM_CONFIG_BAUD_DEFAULT,
    .addr = 0xFFFFFFFFu,
    .mask = 1,
};

// The stored setting is a position in this list, so reordering the entries would change the speed
// that existing configurations select.
static constexpr u32 s_baud_table[HMI_SYSTEM_CONFIG_BAUD_NUM] = {1200,  2400,   4800,   9600,   19200, 38400,
                                                                 57600, 115200, 230400, 460800, 921600};

// memcpy allows a source at any alignment; the bytes are taken in the processor's own order.
static u32 _hmi_system_config_u32(const u8 *p)
{
    u32 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Copy the block's bytes to the fields (hmi_cfg_info_t layout); no value is compared with a range.
static void _hmi_system_config_copy(const u8 *cfg)
{
    // Each field is stored on its own, so a thread reading during the copy can see new and old
    // settings side by side.
    hmi_system_config_t *s = &s_hmi_system_config;
    s->dir = cfg[offsetof(hmi_cfg_info_t, dir)];
    s->bl = cfg[offsetof(hmi_cfg_info_t, bl)];
    s->ten = cfg[offsetof(hmi_cfg_info_t, ten)];
    s->vol = cfg[offsetof(hmi_cfg_info_t, vol)];
    s->pid = cfg[offsetof(hmi_cfg_info_t, pid)];
    s->ben = cfg[offsetof(hmi_cfg_info_t, ben)];
    s->code = cfg[offsetof(hmi_cfg_info_t, code)];
    s->baud = _hmi_system_config_u32(cfg + offsetof(hmi_cfg_info_t, baud));
    s->addr = _hmi_system_config_u32(cfg + offsetof(hmi_cfg_info_t, addr));
    s->mask = cfg[offsetof(hmi_cfg_info_t, mask)];
}

// The LVGL text encoding of a code: 0 one-byte, 5 UTF-8, any other value the double-byte family.
static void _hmi_system_config_txt_enc_apply(u8 code)
{
    // The double-byte codes are not told apart here; the code itself goes to hmi_font_set_code in
    // hmi_system_config_init.
    if (code == HMI_SYSTEM_CONFIG_CODE_ISO8859_1) {
        lv_txt_enc_iso8859_1_install();
    } else if (code == HMI_SYSTEM_CONFIG_CODE_UTF8) {
        lv_txt_enc_utf8_install();
    } else {
        lvgl_port_txt_enc_dbcs_install();
    }
}

int hmi_system_config_init(void)
{
    u8 *cfg = (u8 *)hmi_malloc(HMI_SYSTEM_CONFIG_CFG_SIZE);
    if (cfg == nullptr) {
        return -1;
    }
    // A configuration section shorter than the block leaves the rest of the buffer zero.
    std::memset(cfg, 0, HMI_SYSTEM_CONFIG_CFG_SIZE);
    int ret = hmi_file_cfg_read(cfg, HMI_SYSTEM_CONFIG_CFG_SIZE);
    if (ret == 0) {
        _hmi_system_config_copy(cfg);
    } else {
        log_e("configuration block read error");
    }
    // Freed before the result is examined, so success and failure share one release.
    hmi_free(cfg, __FILE__, __LINE__);
    // A failed read returns before anything is applied: backlight, volume, font code and text
    // encoding are left as they were.
    if (ret != 0) {
        return -1;
    }
    // The values are applied from the record, so the copy has to be complete by now.
    hmi_system_config_t *s = &s_hmi_system_config;
    hmi_lcd_set_backlight(s->bl);
    hmi_audio_set_volume(s->vol);
    hmi_font_set_code(s->code);
    _hmi_system_config_txt_enc_apply(s->code);
    return 0;
}

hmi_system_config_t *hmi_system_config_get(void)
{
    // This is the live record, not a snapshot. Writing a field through it changes only the number;
    // the sys.* setters make the separate calls that reach the display or the player.
    return &s_hmi_system_config;
}

u8 hmi_system_config_get_dir(void)
{
    // Relaxed order is enough here and in the getters below: each returns one independent value
    // and promises nothing about the other fields.
    return s_hmi_system_config.dir.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_bl(void)
{
    return s_hmi_system_config.bl.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_ten(void)
{
    return s_hmi_system_config.ten.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_vol(void)
{
    return s_hmi_system_config.vol.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_pid(void)
{
    // Yields whatever was stored last: the block's start page, an id a script assigned, or the
    // current page noted by a read of sys.pid.
    return s_hmi_system_config.pid.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_ben(void)
{
    return s_hmi_system_config.ben.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_code(void)
{
    return s_hmi_system_config.code.load(std::memory_order_relaxed);
}

u8 hmi_system_config_get_mask(void)
{
    return s_hmi_system_config.mask.load(std::memory_order_relaxed);
}

u32 hmi_system_config_get_baud(void)
{
    u32 idx = s_hmi_system_config.baud.load(std::memory_order_relaxed);
    // The copy accepts any index, so the bound is checked here: 4 gives 19200, while 200 falls
    // back to entry 7, 115200.
    return s_baud_table[idx < HMI_SYSTEM_CONFIG_BAUD_NUM ? idx : HMI_SYSTEM_CONFIG_BAUD_DEFAULT];
}

void hmi_system_config_set_pid(u8 pid)
{
    // Only records the id; no page is opened, unlike an assignment to sys.pid, whose setter runs
    // the page command.
    s_hmi_system_config.pid.store(pid, std::memory_order_relaxed);
}
