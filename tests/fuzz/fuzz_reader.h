/**
 * @file fuzz_reader.h
 * The fuzz input read a byte at a time; past its end every byte reads 0.
 */
#pragma once

#include <cstddef>
#include <cstdint>

struct Reader {
    const uint8_t *p;
    size_t left;
    uint8_t next()
    {
        if (left == 0)
            return 0;
        left--;
        return *p++;
    }
};
