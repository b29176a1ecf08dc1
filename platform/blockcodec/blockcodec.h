// The block library: a block check value and three block scramblers driven by a key text.
//
// Each scrambler maps a block to a block of the same length and is its own inverse with the same
// key: applying it twice gives back the original bytes. Scrambling is obfuscation, not
// protection: the keys are constants of the program.
//   XOR:           every byte is XORed with a key stream that depends on the key and the
//                  byte's position in the block.
//   Substitution:  every byte value is swapped with its partner in a key-derived set of 128
//                  disjoint pairs of byte values.
//   Transposition: the positions of the block are paired off by a key-derived shuffle and the
//                  bytes of each pair swap places (in a block of odd length one position keeps
//                  its byte). The pairing depends on the key and the block's length.
// The check value is the CRC-32 of the block (polynomial 0xEDB88320, start and final XOR
// 0xFFFFFFFF); it depends on the bytes and the length only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tess::blockcodec {

uint32_t CRCBlock(const void* block, size_t length);

void EncryptXORBlock(void* block, size_t length, std::string_view key);
void EncryptSubstitutionBlock(void* block, size_t length, std::string_view key);
void EncryptTranspositionBlock(void* block, size_t length, std::string_view key);

}  // namespace tess::blockcodec
