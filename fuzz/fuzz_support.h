// What the fuzz targets share: cutting one input into fields, reading a field as
// a number, and stopping with a message when a property that must always hold is
// broken (libFuzzer then keeps the input as a crash).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zorvika::fuzz {

// The input cut at its first `count - 1` zero bytes into exactly `count` fields;
// missing fields are empty and the last one keeps the rest, zero bytes and all.
// A zero byte is the natural separator: a Text never holds one.
// SplitFields("3\0abc", 3) gives "3", "abc", "".
inline std::vector<std::string_view> SplitFields(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const std::size_t zero = rest.find('\0');
    if (zero == std::string_view::npos) break;
    fields.push_back(rest.substr(0, zero));
    rest.remove_prefix(zero + 1);
  }
  fields.push_back(rest);
  fields.resize(count);
  return fields;
}

// A decimal number with an optional "-", wrapped into 32 bits; 0 when the field
// does not start with one. FieldAsInteger("-7x") == -7; FieldAsInteger("4294967297") == 1.
inline std::int32_t FieldAsInteger(std::string_view field) {
  const bool negative = !field.empty() && field.front() == '-';
  if (negative) field.remove_prefix(1);
  std::uint64_t magnitude = 0;
  std::from_chars(field.data(), field.data() + field.size(), magnitude);  // stays 0 on failure or overflow
  const auto wrapped = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  return static_cast<std::int32_t>(wrapped);
}

// No byte of 0x80 or above, so no byte hides inside a two-byte character.
inline bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Stops the run, naming the broken property, unless `holds`.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s\n", property);
  std::abort();
}

}  // namespace zorvika::fuzz
