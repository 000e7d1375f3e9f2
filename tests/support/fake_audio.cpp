/*
 * Backs a table of device operations with an object that keeps the accepted bytes, the write
 * sizes, the last parameters and the call counts. An operation that needs this state receives only
 * the device pointer and goes through self() to the object. The vectors and the parameters are
 * guarded by mx_, while switches and counters are atomics that are set and read without the lock.
 */
#include "support/fake_audio.h"

#include <cstdint>

fake_audio::fake_audio()
{
    rec_.dev.ops = ops();
    rec_.owner = this;
}

fake_audio *fake_audio::self(drv_audio_t *d)
{
    // The cast holds only while dev is the first member of rec, so that both share one address.
    return reinterpret_cast<rec *>(d)->owner;
}

int fake_audio::op_open(drv_audio_t *d)
{
    fake_audio *f = self(d);
    // Counted before the failure check, so opens() includes refused attempts.
    f->opens_++;
    if (f->fail_open_.load()) {
        return -1;
    }
    f->open_.store(true);
    return 0;
}

int fake_audio::op_ioctl(drv_audio_t *d, int cmd, drv_audio_param_t *p)
{
    fake_audio *f = self(d);
    std::lock_guard<std::mutex> lk(f->mx_);
    if (cmd == DRV_AUDIO_CMD_SET) {
        if (f->fail_ioctl_.load()) {
            return -1;
        }
        f->param_ = *p;
        return 0;
    }
    if (cmd == DRV_AUDIO_CMD_GET) {
        *p = f->param_;
        return 0;
    }
    return -1;
}

int fake_audio::op_start(drv_audio_t *)
{
    return 0;
}

int fake_audio::op_close(drv_audio_t *d)
{
    fake_audio *f = self(d);
    f->closes_++;
    f->open_.store(false);
    return 0;
}

int fake_audio::op_write(drv_audio_t *d, const void *pcm, int, u32 len)
{
    fake_audio *f = self(d);
    if (f->busy_.load()) {
        f->refused_++;
        return -1;
    }
    std::lock_guard<std::mutex> lk(f->mx_);
    const uint8_t *b = static_cast<const uint8_t *>(pcm);
    f->data_.insert(f->data_.end(), b, b + len);
    f->sizes_.push_back(len);
    return 0;
}

int fake_audio::op_volume(drv_audio_t *d, int cmd, void *arg)
{
    fake_audio *f = self(d);
    if (cmd == DRV_AUDIO_VOL_SET) {
        // A set carries the value in the pointer itself; a get writes through the pointer, hence
        // its null check.
        f->volume_.store((int)(intptr_t)arg);
        return 0;
    }
    if (cmd == DRV_AUDIO_VOL_GET && arg != nullptr) {
        *static_cast<int *>(arg) = f->volume_.load();
        return 0;
    }
    return -1;
}

int fake_audio::op_busy(drv_audio_t *d)
{
    fake_audio *f = self(d);
    if (f->busy_.load()) {
        return -1;
    }
    // Only idle answers count, so drained_answers() stands still while busy is on.
    f->drained_++;
    return 0;
}

std::vector<uint8_t> fake_audio::written()
{
    std::lock_guard<std::mutex> lk(mx_);
    return data_;
}

std::vector<uint32_t> fake_audio::write_sizes()
{
    std::lock_guard<std::mutex> lk(mx_);
    return sizes_;
}

void fake_audio::clear()
{
    // The switches, the open flag, the volume and the parameters keep their values.
    std::lock_guard<std::mutex> lk(mx_);
    data_.clear();
    sizes_.clear();
    opens_ = 0;
    closes_ = 0;
    refused_ = 0;
    drained_ = 0;
}

drv_audio_param_t fake_audio::param()
{
    std::lock_guard<std::mutex> lk(mx_);
    return param_;
}

const drv_audio_ops_t *fake_audio::ops()
{
    static const drv_audio_ops_t ops = {fake_audio::op_open,  fake_audio::op_ioctl,  fake_audio::op_start,
                                        fake_audio::op_close, fake_audio::op_write, fake_audio::op_volume,
                                        fake_audio::op_busy};
    return &ops;
}
