/*
 * Turns plain save content into checked, scrambled blocks and back, in memory or from file to
 * file. Both directions walk the data in steps of up to 2,048 content bytes and share one key, so
 * a change to the key, the block size or the order of the scramblers makes existing files
 * unreadable. The file functions read a whole file, convert it in memory and write the result only
 * when every step before it succeeded.
 */
#include "scenario/saved_games/save_scrambling.h"

#include "platform/blockcodec/blockcodec.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "scenario/saved_games/saved_game_format.h"

namespace {

// The key phrase of saved games: part of the file format, not a secret (see the header). It
// differs from the keys that other files hand to the block library.
constexpr std::string_view SaveKey = "amber lantern drift quay";
static_assert(SaveKey.size() == 24);

}  // namespace

std::vector<uint8_t> ScrambleSaveContent(const uint8_t* plain, size_t size) {
    std::vector<uint8_t> out;
    // Room for one check value per block, counting a partial one: 5,000 bytes give 5000 / 2048 + 1
    // = 3 blocks and 5,012 bytes. An exact multiple of the block size reserves one check value too
    // many, which costs only capacity.
    out.reserve(size + (size / ScrambleBlockSize + 1) * ScrambleCheckSize);
    uint8_t block[ScrambleBlockSize];
    for (size_t at = 0; at < size; at += ScrambleBlockSize) {
        const size_t n = std::min(ScrambleBlockSize, size - at);
        std::copy(plain + at, plain + at + n, block);
        tess::blockcodec::EncryptXORBlock(block, n, SaveKey);
        tess::blockcodec::EncryptSubstitutionBlock(block, n, SaveKey);
        tess::blockcodec::EncryptTranspositionBlock(block, n, SaveKey);
        uint8_t check[ScrambleCheckSize];
        // Taken over the scrambled bytes, so the reader can check a block before undoing it.
        tess::bytes::StoreU32(check, tess::blockcodec::CRCBlock(block, n));
        out.insert(out.end(), check, check + ScrambleCheckSize);
        out.insert(out.end(), block, block + n);
    }
    return out;
}

bool UnscrambleSaveContent(const uint8_t* scrambled, size_t size, std::vector<uint8_t>& plain,
                           size_t minimumLength, std::string* error) {
    plain.clear();
    size_t at = 0;
    uint8_t block[ScrambleBlockSize];
    for (size_t index = 0; at < size; ++index) {
        // Tested between blocks, so a minimum of 3,000 yields 4,096 bytes, and blocks after that
        // point are not checked.
        if (minimumLength > 0 && plain.size() >= minimumLength) break;
        if (size - at < ScrambleCheckSize) {
            if (error) {
                *error = "block " + std::to_string(index) + " at offset " + std::to_string(at) +
                         ": its check value is cut short";
            }
            return false;
        }
        const uint32_t stored = tess::bytes::LoadU32(scrambled + at);
        // The cut-short test above keeps this subtraction from wrapping below zero.
        const size_t n = std::min(ScrambleBlockSize, size - at - ScrambleCheckSize);
        const uint8_t* bytes = scrambled + at + ScrambleCheckSize;
        // A check value with no bytes after it counts as damage too.
        if (n == 0 || tess::blockcodec::CRCBlock(bytes, n) != stored) {
            if (error) {
                *error = "block " + std::to_string(index) + " at offset " + std::to_string(at) +
                         ": check value does not match";
            }
            return false;
        }
        std::copy(bytes, bytes + n, block);
        // The same calls as in scrambling, in reverse order: the last step applied must be undone
        // first, with the same length and key.
        tess::blockcodec::EncryptTranspositionBlock(block, n, SaveKey);
        tess::blockcodec::EncryptSubstitutionBlock(block, n, SaveKey);
        tess::blockcodec::EncryptXORBlock(block, n, SaveKey);
        plain.insert(plain.end(), block, block + n);
        at += ScrambleCheckSize + n;
    }
    return true;
}

namespace {

bool UnscrambleFile(std::string_view from, std::string_view to, size_t minimumLength) {
    std::vector<uint8_t> scrambled;
    if (!tess::files::ReadWholeFile(from, scrambled, MaxScrambledSaveSize)) return false;
    std::vector<uint8_t> plain;
    // On failure `plain` may still hold the blocks before the bad one; returning here keeps them
    // out of the target file.
    if (!UnscrambleSaveContent(scrambled.data(), scrambled.size(), plain, minimumLength)) {
        return false;
    }
    return tess::files::WriteFileAtomically(to, plain.data(), plain.size());
}

}  // namespace

bool ScrambleSaveFile(std::string_view plainPath, std::string_view scrambledPath) {
    std::vector<uint8_t> plain;
    if (!tess::files::ReadWholeFile(plainPath, plain, MaxPlainSaveSize)) return false;
    const std::vector<uint8_t> out = ScrambleSaveContent(plain.data(), plain.size());
    return tess::files::WriteFileAtomically(scrambledPath, out.data(), out.size());
}

bool UnscrambleSaveFile(std::string_view scrambledPath, std::string_view plainPath) {
    return UnscrambleFile(scrambledPath, plainPath, 0);
}

bool UnscrambleSaveFileHead(std::string_view scrambledPath, std::string_view plainPath,
                            size_t minimumLength) {
    return UnscrambleFile(scrambledPath, plainPath, minimumLength);
}
