#include "content/Content.h"

void LoadMeshes() {}
