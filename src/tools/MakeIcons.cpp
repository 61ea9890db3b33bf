// tintwar_icons FOLDER SIZE...: writes the game's icon as FOLDER/icon-SIZE.png
// for each size. The build runs it for the desktop package and the browser
// page's home-screen icons.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/AppIcon.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tintwar_icons FOLDER SIZE...\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (!end || *end || size < 16 || size > 1024) {
      std::fprintf(stderr, "tintwar_icons: size %s is not a number from 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string path = folder + "/icon-" + argv[i] + ".png";
    const auto rgba = AppIcon::Draw(int(size));
    if (!stbi_write_png(path.c_str(), int(size), int(size), 4, rgba.data(), int(size) * 4)) {
      std::fprintf(stderr, "tintwar_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
