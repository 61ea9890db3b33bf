#include "content/Content.h"

void LoadBuildingTemplates() {}
