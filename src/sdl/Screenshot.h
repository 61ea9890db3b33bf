#pragma once
// PNG output of the screenshot mode (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

/// Writes RGBA rows (top row first) as a PNG, whole or not at all, and only
/// where a regular file is or may be made; false, with why, when the file
/// cannot be written (the target is then left as it was).
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
              std::string* why = nullptr);
