#include "content/Content.h"

void LoadPictures() {}
