// Bakes the pictures and sounds the game makes in code into the data
// folder's content.bin, which the game reads at start instead of making
// them again.
//
//   tintwar_contentbake OUTPUT

#include <cstdio>

#include "content/Content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintwar_contentbake OUTPUT\n");
    return 2;
  }
  if (!WriteBakedContent(argv[1])) {
    std::fprintf(stderr, "tintwar_contentbake: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
