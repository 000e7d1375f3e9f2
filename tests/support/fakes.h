/**
 * @file fakes.h
 * Test support: the PC bindings in one call, an in-memory package file, and fault injection for the
 * memory and mutex operations of the driver interface.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace fakes {

/** Register the PC bindings of the OS, the memory (the pool) and the package file. */
void use_pc_bindings();

/** Register a package-file binding that serves `data` from memory. open() succeeds for any path unless
 * mem_flash_fail_open(true); reads outside the data fail with -1 and leave the buffer as it was. */
void mem_flash_install(std::vector<uint8_t> data);
void mem_flash_fail_open(bool fail);
bool mem_flash_is_open();
int mem_flash_opens();
int mem_flash_closes();
/** Reads asked for since the install, failed ones included. */
int mem_flash_reads();

/** While it lives, allocation number `nth` (1-based, counted from construction) through the memory
 * interface fails; 0 lets every allocation through and only counts. Frees go to the pool. */
class alloc_failure {
  public:
    explicit alloc_failure(int nth);
    ~alloc_failure();
    alloc_failure(const alloc_failure &) = delete;
    alloc_failure &operator=(const alloc_failure &) = delete;
    /** Allocations asked for so far, the failed one included. */
    int count() const;
};

/** While it lives, mutex creation through the OS interface fails. */
class mutex_failure {
  public:
    mutex_failure();
    ~mutex_failure();
    mutex_failure(const mutex_failure &) = delete;
    mutex_failure &operator=(const mutex_failure &) = delete;
};

/** Register a memory binding over the pool that refuses requests above `max_block` bytes at once, as a
 * short pool would (fuzz targets keep outlandish sizes from the pool's search). */
void use_bounded_alloc(uint32_t max_block);

/** True when the pool keeps real figures (its block count moves when a block is taken). */
bool pool_is_real();

/** Take pool blocks until at most `keep` bytes are free; release them on destruction. */
class pool_filler {
  public:
    explicit pool_filler(uint32_t keep);
    ~pool_filler();
    pool_filler(const pool_filler &) = delete;
    pool_filler &operator=(const pool_filler &) = delete;

  private:
    std::vector<void *> blocks_;
};

/** Number of file descriptors the process holds open. */
int open_fd_count();

} // namespace fakes
