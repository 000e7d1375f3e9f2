// The package-file binding: one host file, read and written by offset.
#include "hmi/port/pc/pc_drv_flash.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "hmi/port/hmi_flash.h"

static int _pc_flash_open(const char *path);
static int _pc_flash_read(void *buf, u32 len, u32 offset);
static int _pc_flash_write(const void *data, u32 len, u32 offset);
static void _pc_flash_close(void);

static constexpr hmi_flash_ops_t s_pc_flash_ops = {_pc_flash_open, _pc_flash_read, _pc_flash_write, _pc_flash_close};
static constexpr hmi_flash_t s_pc_flash = {&s_pc_flash_ops};

// The open package file. Reads and writes go by offset (pread/pwrite) and never move a shared
// position; the lock only guards opening and closing against them.
static struct {
    std::mutex lock;
    FILE *fp;
} s_flash;

int pc_drv_flash_init(void)
{
    return hmi_flash_register(&s_pc_flash);
}

static void flash_close_locked(void)
{
    if (s_flash.fp != nullptr) {
        std::fclose(s_flash.fp);
        s_flash.fp = nullptr;
    }
}

static int _pc_flash_open(const char *path)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    flash_close_locked();
    if (path == nullptr) {
        return -1;
    }
    s_flash.fp = std::fopen(path, "rb+");
    return s_flash.fp != nullptr ? 0 : -1;
}

// Move len bytes at offset through the open file, one step (pread or pwrite) at a time: a step
// interrupted by a signal is taken again, a failing or empty one fails the whole transfer.
template <typename Step> static int _pc_flash_transfer(u32 len, u32 offset, Step step)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    if (s_flash.fp == nullptr) {
        return -1;
    }
    int fd = fileno(s_flash.fp);
    u32 done = 0;
    while (done < len) {
        ssize_t n = step(fd, done, len - done, (off_t)offset + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        done += (u32)n;
    }
    return 0;
}

static int _pc_flash_read(void *buf, u32 len, u32 offset)
{
    if (buf == nullptr && len != 0) {
        return -1;
    }
    return _pc_flash_transfer(
        len, offset, [buf](int fd, u32 done, u32 left, off_t at) { return pread(fd, (char *)buf + done, left, at); });
}

static int _pc_flash_write(const void *data, u32 len, u32 offset)
{
    if (data == nullptr && len != 0) {
        return -1;
    }
    return _pc_flash_transfer(len, offset, [data](int fd, u32 done, u32 left, off_t at) {
        return pwrite(fd, (const char *)data + done, left, at);
    });
}

static void _pc_flash_close(void)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    flash_close_locked();
}
