#pragma once
// PNG output of the screenshot mode (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

/// Writes RGBA rows (top row first) as a PNG; false when the file cannot be
/// written.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
