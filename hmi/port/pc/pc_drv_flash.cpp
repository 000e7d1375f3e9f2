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

static int _pc_flash_read(void *buf, u32 len, u32 offset)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    if (s_flash.fp == nullptr || (buf == nullptr && len != 0)) {
        return -1;
    }
    int fd = fileno(s_flash.fp);
    u32 done = 0;
    while (done < len) {
        ssize_t n = pread(fd, (char *)buf + done, len - done, (off_t)offset + done);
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

static int _pc_flash_write(const void *data, u32 len, u32 offset)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    if (s_flash.fp == nullptr || (data == nullptr && len != 0)) {
        return -1;
    }
    int fd = fileno(s_flash.fp);
    u32 done = 0;
    while (done < len) {
        ssize_t n = pwrite(fd, (const char *)data + done, len - done, (off_t)offset + done);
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

static void _pc_flash_close(void)
{
    std::lock_guard<std::mutex> guard(s_flash.lock);
    flash_close_locked();
}
