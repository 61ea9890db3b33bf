/*
 * Schedules the delayed removal of its own object at start.
 */
#include "feedback/DestoryEffect.h"

#include "platform/Scene.h"

void DestoryEffect::Start() { Scene::Current().Destroy(object(), 2.0f); }
