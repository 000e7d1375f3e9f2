/**
 * @file fake_audio.h
 * Test support: a PCM output device that records what it is handed. A switch makes it answer busy: writes
 * are then refused (and counted) and busy() reports queued sound. Safe to read from the test's thread
 * while the player's task writes.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "soc/pc/driver/inc/drv_audio.h"

class fake_audio {
  public:
    fake_audio();
    fake_audio(const fake_audio &) = delete;
    fake_audio &operator=(const fake_audio &) = delete;

    drv_audio_t *dev()
    {
        return &rec_.dev;
    }
    /** Refuse writes and report queued sound while on. */
    void set_busy(bool on)
    {
        busy_.store(on);
    }
    /** Make open (-1) or the set-parameter control (-1) fail. */
    void fail_open(bool on)
    {
        fail_open_.store(on);
    }
    void fail_ioctl(bool on)
    {
        fail_ioctl_.store(on);
    }

    /** Everything accepted so far, in order. */
    std::vector<uint8_t> written();
    /** Sizes of the accepted writes. */
    std::vector<uint32_t> write_sizes();
    /** Forget what was written and zero the counts. */
    void clear();
    drv_audio_param_t param();
    int opens() const
    {
        return opens_.load();
    }
    int closes() const
    {
        return closes_.load();
    }
    /** Writes refused while busy. */
    int refused() const
    {
        return refused_.load();
    }
    /** busy() calls answered "drained". */
    int drained_answers() const
    {
        return drained_.load();
    }
    bool is_open() const
    {
        return open_.load();
    }
    int volume() const
    {
        return volume_.load();
    }

  private:
    static int op_open(drv_audio_t *d);
    static int op_ioctl(drv_audio_t *d, int cmd, drv_audio_param_t *p);
    static int op_start(drv_audio_t *d);
    static int op_close(drv_audio_t *d);
    static int op_write(drv_audio_t *d, const void *pcm, int reserved, u32 len);
    static int op_volume(drv_audio_t *d, int cmd, void *arg);
    static int op_busy(drv_audio_t *d);
    static fake_audio *self(drv_audio_t *d);
    static const drv_audio_ops_t *ops();

    // The device record first: the operations find the object through it.
    struct rec {
        drv_audio_t dev;
        fake_audio *owner;
    } rec_{};
    std::mutex mx_;
    std::vector<uint8_t> data_;
    std::vector<uint32_t> sizes_;
    drv_audio_param_t param_{};
    std::atomic<bool> busy_{false}, fail_open_{false}, fail_ioctl_{false}, open_{false};
    std::atomic<int> opens_{0}, closes_{0}, refused_{0}, drained_{0}, volume_{100};
};
