#pragma once
// The game's icon, drawn in code like the interface pictures: a dark rounded
// tile with a patch of ground dyed blue and vermillion, a building of each
// camp and the drag that sends troops from one to the other. The desktop
// package and the browser's home-screen icons are made from it at build time.

#include <cstdint>
#include <vector>

namespace AppIcon {
/// RGBA rows (top row first, straight alpha) of the icon at size x size.
std::vector<uint8_t> Draw(int size);
}  // namespace AppIcon
