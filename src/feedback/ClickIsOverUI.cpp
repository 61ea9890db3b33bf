/*
 * Answers whether an interface element lies under the pointer or a screen position, by passing
 * each query to Ui::HitTest.
 */
#include "feedback/ClickIsOverUI.h"

#include "platform/Pointer.h"
#include "platform/Ui.h"

std::unique_ptr<ClickIsOverUI> ClickIsOverUI::Instance;

ClickIsOverUI& ClickIsOverUI::GetInstance() {
  if (!Instance) Instance = std::make_unique<ClickIsOverUI>();
  return *Instance;
}

// References from GetInstance dangle after this; the next GetInstance call makes a new object.
void ClickIsOverUI::ResetInstance() { Instance.reset(); }

bool ClickIsOverUI::IsPointerOverUIObject(int fingerID) const {
  if (fingerID != 0 && fingerID != -1) return false;
  return Ui::HitTest(Pointer::position()) != nullptr;
}

SceneObject* ClickIsOverUI::IsPointerOverUIObject(Vec2 screen) const { return Ui::HitTest(screen); }

SceneObject* ClickIsOverUI::IsPointerOverUIObject(const SceneObject& canvas, Vec2 screen) const {
  return Ui::HitTest(canvas, screen);
}
