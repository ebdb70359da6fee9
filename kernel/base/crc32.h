// CRC-32 of the reflected IEEE 802.3 polynomial (0xEDB88320).  The step
// functions keep a caller-owned register and apply no complement, so the
// token lexer can run one register per input stream; Crc32 is the standard
// checksum of a block.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint32_t crc_table[256];

// Queries
// One table step: (crc >> 8) ^ crc_table[(crc ^ byte) & 0xFF].
inline uint32_t AddCrcByte(uint32_t crc, unsigned char byte) {
  return (crc >> 8) ^ crc_table[(crc ^ byte) & 0xFFu];
}
// The steps over the bytes of the value, most significant byte first.
uint32_t AddCrcUInt16(uint32_t crc, uint16_t value);
uint32_t AddCrcUInt32(uint32_t crc, uint32_t value);
// Standard CRC-32 of count bytes: register starts at all ones, result
// complemented ("123456789" gives 0xCBF43926).
uint32_t Crc32(const void* bytes, size_t count);
