// The scrambled form of saved games on disk: a sequence of blocks, each a 32-bit check value of
// the scrambled bytes that follow, then those bytes (2,048 for every block but the last, which
// holds 1 to 2,048). Every block is passed through the block library's three scramblers with one
// key phrase, the same for every saved game.
//
// This is obfuscation, not protection: the key is a constant of the file format and anyone with
// the program can unscramble a saved game. The check values find damaged blocks, nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t ScrambleBlockSize = 2048;
inline constexpr size_t ScrambleCheckSize = 4;

// Scrambles plain content into its on-disk form; empty content gives no blocks.
std::vector<uint8_t> ScrambleSaveContent(const uint8_t* plain, size_t size);
// Unscrambles on-disk content. With `minimumLength` above 0 it stops after the first whole block
// that brings the plain content to at least that length. False at the first block whose check
// value does not match, or that is cut inside its check value; `error` names the block and its
// offset. A file cut after a whole block reads as shorter content without error.
bool UnscrambleSaveContent(const uint8_t* scrambled, size_t size, std::vector<uint8_t>& plain,
                           size_t minimumLength, std::string* error = nullptr);

// The same on files. The scrambled file is replaced atomically; the plain file is written as
// it is (tests and tools only: the game keeps plain content in memory).
bool ScrambleSaveFile(std::string_view plainPath, std::string_view scrambledPath);
bool UnscrambleSaveFile(std::string_view scrambledPath, std::string_view plainPath);
// Stops once at least `minimumLength` plain bytes are out, in whole blocks (0: all of them).
bool UnscrambleSaveFileHead(std::string_view scrambledPath, std::string_view plainPath,
                            size_t minimumLength);
