// The system variables: the table of 21 `sys.*` names, their getters and setters, finder 2.
#include "hmi/core/hmi_sys_var.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "board/board_dev.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_lcd.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"

// Only names that begin with this prefix are looked up; the rest of the name is compared whole
// with the table, so "sys.bl" matches while "sys.blx" does not.
static constexpr char kPrefix[] = "sys.";
// sizeof counts the closing NUL, so one is taken off: 4 characters to skip.
static constexpr size_t kPrefixLen = sizeof(kPrefix) - 1;

// The values of their own; atomics like the configuration's fields, so every row stores the same way.
typedef struct hmi_sys_var_state {
    std::atomic<i16> tchx{0};
    std::atomic<i16> tchy{0};
    std::atomic<i32> rand{0};
    std::atomic<u8> audio{0};
    std::atomic<u16> year{0};
    std::atomic<u8> month{0};
    std::atomic<u8> day{0};
    std::atomic<u8> hour{0};
    std::atomic<u8> min{0};
    std::atomic<u8> sec{0};
    std::atomic<u8> week{0};
    // Both bounds are inclusive. They start at 0, so sys.rand reads 0 until hmi_sys_var_rand_range
    // has been called.
    i32 rand_lower = 0;
    i32 rand_upper = 0;
    u32 cookie = 0; // the row index of the variable last found
    c_parser_finder_t finder{};
} hmi_sys_var_state_t;

static hmi_sys_var_state_t s_sys;

// Load and store reach signed variables through the unsigned atomic of the same width, so a size
// that differs from the plain type would touch the wrong bytes.
static_assert(sizeof(std::atomic<i16>) == 2 && sizeof(std::atomic<u16>) == 2 && sizeof(std::atomic<i32>) == 4 &&
                  std::atomic<i16>::is_always_lock_free && std::atomic<i32>::is_always_lock_free,
              "every variable is an atomic of its type's width");

// Setters take no argument: they read back the value hmi_sys_var_set has just stored, already
// brought into range.
static void _bl_set(void)
{
    hmi_lcd_set_backlight(hmi_system_config_get_bl());
}

static void _ten_set(void)
{
    lvgl_port_indev_set_enable(hmi_system_config_get_ten());
}

static void _vol_set(void)
{
    hmi_audio_set_volume(hmi_system_config_get_vol());
}

// Replaces whatever was assigned before with the id of the current page, so a read tells what is
// shown and not what was last asked for.
static void _pid_get(void)
{
    hmi_system_config_get()->pid.store((u8)hmi_page_get_cur()->id);
}

// Exactly the "page" command with the assigned id: a bad id warns, a good one ends the script.
static void _pid_set(void)
{
    c_parser_val_t args[C_PARSER_ARGS] = {};
    args[0].type = C_PARSER_TYPE_I32;
    args[0].cls = C_PARSER_CLS_SYS;
    args[0].val = hmi_system_config_get_pid();
    hmi_api_page(args);
}

// The present point of the first input device while it is pressed, else -1.
static void _tch_get(void)
{
    // The state is tested first because a released device still holds its last point; without the
    // test an old touch would be reported as a present one.
    lv_indev_t *indev = lv_indev_get_next(nullptr);
    i16 x = -1;
    i16 y = -1;
    if (indev != nullptr && indev->proc.state == LV_INDEV_STATE_PRESSED) {
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        x = (i16)p.x;
        y = (i16)p.y;
    }
    // Both coordinates are stored whichever was asked for. Each lookup samples again, so sys.tchx
    // and sys.tchy read one after the other can come from different moments.
    s_sys.tchx.store(x);
    s_sys.tchy.store(y);
}

// A span of 0 (the whole i32 range) takes 32 random bits.
static void _rand_get(void)
{
    // Unsigned arithmetic keeps wide ranges from overflowing. For 1..6 the span is 6, r is 0..5
    // and the result 1..6; for the whole i32 range the sum wraps to 0, which must not reach the
    // modulo.
    const u32 span = (u32)s_sys.rand_upper - (u32)s_sys.rand_lower + 1u;
    const u32 r = span != 0 ? (u32)rand() % span : ((u32)rand() << 16) ^ (u32)rand();
    s_sys.rand.store((i32)((u32)s_sys.rand_lower + r));
}

static void _audio_get(void)
{
    s_sys.audio.store(hmi_audio_get_state(nullptr));
}

static void _audio_set(void)
{
    // Values 3 to 100 pass the table's range but start nothing here; the next read replaces them
    // with the player's state.
    switch (s_sys.audio.load()) {
        case 0:
            hmi_audio_stop(nullptr);
            break;
        case 1:
            // The seek to 0 follows only when play reported success.
            if (hmi_audio_play(nullptr) == 0) {
                hmi_audio_seek(nullptr, 0);
            }
            break;
        case 2:
            hmi_audio_pause(nullptr);
            break;
        default:
            break;
    }
}

// The clock of the moment, or 1900-01-01 00:00:00, week 0, without a clock device.
static void _clock_get(void)
{
    struct tm t {};
    // tm counts days of the month from 1, so the zeroed structure needs this one field set to give
    // a valid date.
    t.tm_mday = 1;
    drv_rtc_t *rtc = board_dev_get()->rtc;
    if (rtc != nullptr && rtc->ops != nullptr && rtc->ops->get != nullptr) {
        rtc->ops->get(rtc, &t);
    }
    // tm holds years since 1900 and months from 0: 125 and 0 become 2025 and 1. Every clock
    // variable runs this getter anew, so a script that reads several of them can straddle a change
    // of second or day.
    s_sys.year.store((u16)(t.tm_year + 1900));
    s_sys.month.store((u8)(t.tm_mon + 1));
    s_sys.day.store((u8)t.tm_mday);
    s_sys.hour.store((u8)t.tm_hour);
    s_sys.min.store((u8)t.tm_min);
    s_sys.sec.store((u8)t.tm_sec);
    s_sys.week.store((u8)t.tm_wday);
}

// Must stay above the table, whose initialisers use it: objects of one file are initialised in the
// order of their definition.
static hmi_system_config_t *const s_cfg = hmi_system_config_get();

// A row's position is the cookie by which hmi_sys_var_set finds it again. Without on_get the
// stored value is read as it is; with min and max both 0 no range is applied. sys.baud gives the
// index into the baud-rate table, so 115200 reads as 7.
static const hmi_sys_var_t hmi_sys_var_tab[HMI_SYS_VAR_NUM] = {
    {1, C_PARSER_TYPE_U8, "dir", &s_cfg->dir, 0, 3, nullptr, nullptr},
    {0, C_PARSER_TYPE_U8, "bl", &s_cfg->bl, 0, 100, _bl_set, nullptr},
    {0, C_PARSER_TYPE_U8, "ten", &s_cfg->ten, 0, 1, _ten_set, nullptr},
    {0, C_PARSER_TYPE_U8, "vol", &s_cfg->vol, 0, 100, _vol_set, nullptr},
    {0, C_PARSER_TYPE_U8, "pid", &s_cfg->pid, 0, 254, _pid_set, _pid_get},
    {0, C_PARSER_TYPE_U8, "ben", &s_cfg->ben, 0, 1, nullptr, nullptr},
    {1, C_PARSER_TYPE_U8, "code", &s_cfg->code, 0, 5, nullptr, nullptr},
    {1, C_PARSER_TYPE_U32, "baud", &s_cfg->baud, 0, 0, nullptr, nullptr},
    {0, C_PARSER_TYPE_U32, "addr", &s_cfg->addr, 0, 0, nullptr, nullptr},
    {0, C_PARSER_TYPE_U8, "mask", &s_cfg->mask, 0, 1, nullptr, nullptr},
    {0, C_PARSER_TYPE_I16, "tchx", &s_sys.tchx, 0, 0, nullptr, _tch_get},
    {0, C_PARSER_TYPE_I16, "tchy", &s_sys.tchy, 0, 0, nullptr, _tch_get},
    {0, C_PARSER_TYPE_I32, "rand", &s_sys.rand, 0, 0, nullptr, _rand_get},
    {0, C_PARSER_TYPE_U8, "audio", &s_sys.audio, 0, 100, _audio_set, _audio_get},
    {1, C_PARSER_TYPE_U16, "year", &s_sys.year, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "month", &s_sys.month, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "day", &s_sys.day, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "hour", &s_sys.hour, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "min", &s_sys.min, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "sec", &s_sys.sec, 0, 0, nullptr, _clock_get},
    {1, C_PARSER_TYPE_U8, "week", &s_sys.week, 0, 0, nullptr, _clock_get},
};

// Read a variable by its type, widened (signed types sign-extended).
static i32 _hmi_sys_var_load(const hmi_sys_var_t *row)
{
    // The cast back to the signed type makes a stored 0xFFFF read as -1 for I16 but as 65535 for
    // U16. A U32 above 0x7FFFFFFF comes out negative: 0xFFFFFFFF in sys.addr is handed on as -1.
    switch (row->type) {
        case C_PARSER_TYPE_I8:
            return (i8) static_cast<std::atomic<u8> *>(row->var)->load();
        case C_PARSER_TYPE_U8:
            return static_cast<std::atomic<u8> *>(row->var)->load();
        case C_PARSER_TYPE_I16:
            return (i16) static_cast<std::atomic<u16> *>(row->var)->load();
        case C_PARSER_TYPE_U16:
            return static_cast<std::atomic<u16> *>(row->var)->load();
        default:
            return (i32) static_cast<std::atomic<u32> *>(row->var)->load();
    }
}

// Store the low bytes of a value by the variable's width.
static void _hmi_sys_var_store(const hmi_sys_var_t *row, i32 value)
{
    // Relies on the type codes being ordered by width, each signed type sharing a branch with its
    // unsigned partner.
    if (row->type <= C_PARSER_TYPE_U8) {
        static_cast<std::atomic<u8> *>(row->var)->store((u8)value);
    } else if (row->type <= C_PARSER_TYPE_U16) {
        static_cast<std::atomic<u16> *>(row->var)->store((u16)value);
    } else {
        static_cast<std::atomic<u32> *>(row->var)->store((u32)value);
    }
}

void hmi_sys_var_init(void)
{
    // The record is filled before it is registered by address, and it is static so that the
    // address stays valid.
    s_sys.finder.id = HMI_SYS_VAR_FIND_ID;
    s_sys.finder.find = hmi_sys_var_find;
    s_sys.finder.set = hmi_sys_var_set;
    c_parser_finder_register(&s_sys.finder);
}

i32 hmi_sys_var_find(const char *name, i32 index, c_parser_val_t *out)
{
    (void)index;
    if (name == nullptr || out == nullptr || strncmp(name, kPrefix, kPrefixLen) != 0) {
        return -1;
    }
    for (u32 i = 0; i < std::size(hmi_sys_var_tab); i++) {
        const hmi_sys_var_t *row = &hmi_sys_var_tab[i];
        if (strcmp(name + kPrefixLen, row->name) != 0) {
            continue;
        }
        // The getter has to run before the load below, since it refreshes the storage that is then
        // read.
        if (row->on_get != nullptr) {
            row->on_get();
        }
        out->type = row->type;
        out->val = _hmi_sys_var_load(row);
        out->ptr = row->var;
        out->cls = C_PARSER_CLS_SYS;
        // The flag is only reported: hmi_sys_var_set does not look at it, so refusing an
        // assignment is up to the caller.
        out->ro = row->ro;
        // One slot serves all lookups. The next successful find overwrites the index, so a caller
        // that needs it longer must copy cookie_len bytes.
        s_sys.cookie = i;
        out->cookie = &s_sys.cookie;
        out->cookie_len = sizeof(s_sys.cookie);
        return 0;
    }
    return -1;
}

i32 hmi_sys_var_set(i32 value, void *cookie)
{
    if (cookie == nullptr) {
        return -1;
    }
    u32 index;
    // Copied bytewise, so the cookie may lie at any alignment.
    memcpy(&index, cookie, sizeof(index));
    if (index >= std::size(hmi_sys_var_tab)) {
        return -1;
    }
    const hmi_sys_var_t *row = &hmi_sys_var_tab[index];
    i32 res = 0;
    // An out-of-range value is corrected, not refused: sys.bl = 150 stores 100, still runs the
    // backlight setter and returns -1.
    if (row->min != 0 || row->max != 0) {
        if (value < row->min || value > row->max) {
            value = value < row->min ? row->min : row->max;
            res = -1;
        }
    }
    // The store comes before on_set because the setters read the variable itself.
    _hmi_sys_var_store(row, value);
    if (row->on_set != nullptr) {
        row->on_set();
    }
    return res;
}

void hmi_sys_var_rand_range(i32 a, i32 b)
{
    // Ordering the bounds here is what lets _rand_get subtract them: 10 and 3 become 3..10, a span
    // of 8. Equal arguments give that one number every time.
    s_sys.rand_lower = a < b ? a : b;
    s_sys.rand_upper = a < b ? b : a;
}
