/**
 * @file hmi_system_config.h
 * The system configuration: the screen-wide settings, filled at start-up from the package's
 * configuration block and served by one getter per setting. The backlight, the volume and the text
 * encoding are applied when the block is read; the other settings are applied by their users.
 *
 * There is no deinitialisation: the values, including those scripts set through sys.*, survive restarts
 * until the next read of the block. The fields are atomics: scripts write them under the global HMI
 * lock, every other thread reads them without it.
 */
#pragma once

#include <atomic>

#include "components/utilities/qel_def.h"

typedef struct {
    std::atomic<u8> dir;   /**< display orientation 0..3 = 0, 90, 180, 270 degrees */
    std::atomic<u8> bl;    /**< backlight level 0..100 */
    std::atomic<u8> ten;   /**< touch enable 0..1 */
    std::atomic<u8> vol;   /**< audio volume 0..100 */
    std::atomic<u8> pid;   /**< start page id; later the page shown when sys.pid is read */
    std::atomic<u8> ben;   /**< click beep enable 0..1 */
    std::atomic<u8> code;  /**< text encoding: 0 ISO-8859-1, 1..4 double-byte, 5 UTF-8 */
    std::atomic<u32> baud; /**< index into the baud-rate table */
    std::atomic<u32> addr; /**< address value kept for scripts */
    std::atomic<u8> mask;  /**< 1: the page is darkened during a swipe */
} hmi_system_config_t;
static_assert(std::atomic<u8>::is_always_lock_free && std::atomic<u32>::is_always_lock_free &&
                  sizeof(std::atomic<u8>) == 1 && sizeof(std::atomic<u32>) == 4,
              "fields have the size and layout of their plain values");

/** Entries of the baud-rate table; a stored index above the table reads as 115200. */
#define HMI_SYSTEM_CONFIG_BAUD_NUM 11

/** Read the configuration block and apply backlight, volume and text encoding.
 * 0; -1 no work buffer, or the block cannot be read (the fields then keep their values). */
int hmi_system_config_init(void);

/** The record itself, for the system variables that read and write its fields. */
hmi_system_config_t *hmi_system_config_get(void);

u8 hmi_system_config_get_dir(void);
u8 hmi_system_config_get_bl(void);
u8 hmi_system_config_get_ten(void);
u8 hmi_system_config_get_vol(void);
u8 hmi_system_config_get_pid(void);
u8 hmi_system_config_get_ben(void);
u8 hmi_system_config_get_code(void);
u8 hmi_system_config_get_mask(void);
/** Bits per second of the stored index (0 -> 1200 ... 10 -> 921600); 115200 for an index above 10. */
u32 hmi_system_config_get_baud(void);
/** Store the page id. */
void hmi_system_config_set_pid(u8 pid);
