// The package-file interface: registry and checked wrappers.
#include "hmi/port/hmi_flash.h"

#include <atomic>

// Forwards package-file calls to the record registered last. Each wrapper fetches the ops table
// once through the atomic pointer and checks the slot before using it, so a missing record, table
// or slot gives the default. Only the pointer is kept: the record and its table must outlive all
// later calls.
static std::atomic<const hmi_flash_t *> s_flash{nullptr};

int hmi_flash_register(const hmi_flash_t *flash)
{
    if (flash == nullptr) {
        return -1;
    }
    s_flash.store(flash, std::memory_order_release);
    return 0;
}

static const hmi_flash_ops_t *flash_ops(void)
{
    // Pairs with the release store in hmi_flash_register, so a thread that sees the pointer also
    // sees the fields filled in before it.
    const hmi_flash_t *flash = s_flash.load(std::memory_order_acquire);
    return flash != nullptr ? flash->ops : nullptr;
}

int hmi_flash_open(const char *path)
{
    const hmi_flash_ops_t *ops = flash_ops();
    return (ops != nullptr && ops->open != nullptr) ? ops->open(path) : -1;
}

int hmi_flash_read(void *buf, u32 len, u32 offset)
{
    const hmi_flash_ops_t *ops = flash_ops();
    return (ops != nullptr && ops->read != nullptr) ? ops->read(buf, len, offset) : -1;
}

int hmi_flash_write(const void *data, u32 len, u32 offset)
{
    const hmi_flash_ops_t *ops = flash_ops();
    return (ops != nullptr && ops->write != nullptr) ? ops->write(data, len, offset) : -1;
}

void hmi_flash_close(void)
{
    const hmi_flash_ops_t *ops = flash_ops();
    if (ops != nullptr && ops->close != nullptr) {
        ops->close();
    }
}
