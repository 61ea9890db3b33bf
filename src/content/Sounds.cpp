#include "content/Content.h"

void LoadSounds() {}
