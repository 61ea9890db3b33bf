#include "content/Content.h"

void LoadMaterials() {}
