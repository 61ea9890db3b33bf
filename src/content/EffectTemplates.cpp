#include "content/Content.h"

void LoadEffectTemplates() {}
