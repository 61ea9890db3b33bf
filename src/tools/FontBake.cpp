// Bakes the game's font into the distance-field atlas the game reads at
// start (the data folder's font.sdf), so that no start pays for baking.
//
//   tintwar_fontbake OUTPUT [FONT.ttf]
//
// Without a font file it takes the first of the game's own list that exists.

#include <cstdio>
#include <string>
#include <vector>

#include "sdl/Font.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tintwar_fontbake OUTPUT [FONT.ttf]\n");
    return 2;
  }
  Font font;
  const std::vector<std::string> files =
      argc == 3 ? std::vector<std::string>{argv[2]} : Font::SystemFiles();
  if (!font.Load(files)) return 1;
  if (!font.SaveBaked(argv[1])) {
    std::fprintf(stderr, "tintwar_fontbake: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
