/**
 * @file qel_crc.h
 * Checksums: the package CRC-32 (as the screen's hardware CRC unit computes it) and the Modbus CRC-16.
 */
#pragma once

#include "components/utilities/qel_def.h"

/**
 * Continue a CRC-32 over `len` bytes.
 * Polynomial 0x04C11DB7, most significant bit first, no final inversion; every byte is fed in as a
 * whole 32-bit word (three zero bytes, then the byte), as the hardware unit does.
 * @param data bytes to add (may be null when len is 0)
 * @param len  number of bytes
 * @param crc  the CRC so far; start with 0xFFFFFFFF
 * @return the CRC after the bytes
 */
u32 qel_crc32(const void *data, u32 len, u32 crc);

/**
 * Modbus CRC-16 (reflected polynomial 0xA001, initial value 0xFFFF) over `len` bytes.
 * @return the byte computed first in the high half, the other in the low half ("123456789" gives 0x374B)
 */
u16 qel_crc16(const void *data, u16 len);
