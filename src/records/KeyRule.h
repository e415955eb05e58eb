#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace records {

/// The value type a key of the store holds (each key holds one type only).
enum class KeyType { integer, text, any };

/// The highest record number a key may name, and so the highest "Session": the data screen
/// pages a list of this many rows without losing a row to rounding, and the next record
/// number still fits the store's 32-bit integers.
inline constexpr std::int32_t kMaxRecordNumber = 1'000'000;

/// What a key may hold: its type, the range of an integer and the length of a text.
struct KeyRule {
    KeyType type;
    std::int32_t low = 0;  ///< integers (and the integer of an "any" key)
    std::int32_t high = 0;
    std::size_t max_bytes = 0;  ///< texts (and the text of an "any" key), UTF-8 bytes
};

namespace rule {

inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

constexpr KeyRule integer(std::int32_t low, std::int32_t high) {
    return {KeyType::integer, low, high, 0};
}
constexpr KeyRule text(std::size_t max_bytes) {
    return {KeyType::text, 0, 0, max_bytes};
}

/// Counts, touches and seconds: never negative.
inline constexpr KeyRule count = integer(0, kIntMax);
inline constexpr KeyRule flag = integer(0, 1);
/// 0 none chosen, 1 girl, 2 boy.
inline constexpr KeyRule guide = integer(0, 2);
/// What a child's name or note may be: the entry fields allow far less; older records and
/// imports are kept up to what a data-screen label draws.
inline constexpr KeyRule typed = text(2048);
/// Marks, flags, the sex and age labels and the quit date are short words.
inline constexpr KeyRule word = text(64);
inline constexpr KeyRule any = {KeyType::any, kIntMin, kIntMax, 2048};

}  // namespace rule

}  // namespace records
