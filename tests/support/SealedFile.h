#pragma once
// Whole-file reads and writes for tests that spoil a file ending in its own
// checksum (the baked content, the kept shaders): Reseal sets the checksum
// of all but the last four bytes again, so an edit looks intact.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Checksum.h"

inline std::vector<char> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline void Reseal(std::vector<char>& bytes) {
  const uint32_t h = BakedChecksum(bytes.data(), bytes.size() - 4);
  std::memcpy(bytes.data() + bytes.size() - 4, &h, 4);
}
