#pragma once

// The checksum of the save-file framing: CRC-16/ARC (polynomial 0x8005 reflected, initial value 0,
// no final XOR) of `size` bytes. Returns 0..65535; an empty range gives 0 and reads nothing.
int GenerateCheckSum(char const* data, unsigned int size);
