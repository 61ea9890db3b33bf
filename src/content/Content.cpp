/*
 * Fills the registry, materials first: building templates copy them, using white when absent.
 */
#include "content/Content.h"

void LoadContent() {
  LoadMeshes();
  LoadMaterials();
  LoadBuildingTemplates();
  LoadEffectTemplates();
  LoadPictures();
  LoadSounds();
}
