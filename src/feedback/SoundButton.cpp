/*
 * Keeps a speaker button in step with the stored sound switches. Start and Update read them and
 * pass the state to ShowState, which records it in shownOn and repaints picture and label; Press
 * goes through the AudioManager instead and shows what the toggle returns. MakeSoundButton builds
 * the object tree and ties the tap to Press.
 */
#include "feedback/SoundButton.h"

#include "feedback/AudioManager.h"
#include "platform/Features.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "feedback/SoundSwitches.h"

// Falls back to a scene search when the reference is empty or its object lacks the component, and
// stores the hit so later taps skip the search.
AudioManager* SoundButton::Audio() {
  if (audio)
    if (AudioManager* a = audio->getComponent<AudioManager>()) return a;
  AudioManager* found = Scene::Current().FindComponent<AudioManager>();
  if (found) audio = found->object();
  return found;
}

void SoundButton::Start() { ShowState(SoundSwitches::AnyOn()); }

void SoundButton::Update(float dt) {
  (void)dt;
  // Comparing with shownOn avoids repainting on frames without a change.
  if (const bool on = SoundSwitches::AnyOn(); on != shownOn) ShowState(on);
}

void SoundButton::Press() {
  AudioManager* a = Audio();
  if (!a) return;  // a scene without sound: the button does nothing
  ShowState(a->ToggleSound());
}

void SoundButton::ShowState(bool on) {
  shownOn = on;
  if (UiElement* ui = object()->ui())
    ui->color = on ? Color{1, 1, 1, 1} : Color{0.55f, 0.55f, 0.6f, 0.6f};
  if (stateLabel && stateLabel->label()) stateLabel->label()->text = on ? "ON" : "OFF";
}

SceneObject* MakeSoundButton(SceneObject* parent, Vec2 position, SceneObject* audio) {
  Scene& scene = Scene::Current();
  SceneObject* button = scene.CreateObject("SoundBtn", parent);
  UiElement* ui = button->addUi();
  ui->size = Vec2{64, 64};
  // Without the picture (a run without interface pictures) the button is a
  // plain square that still takes taps.
  if (Resources::Has(SoundButton::kPicture)) ui->picture = SoundButton::kPicture;
  ui->catchesPointer = true;
  button->setLocalPosition(Vec3(position.x, position.y, 0));

  SceneObject* state = scene.CreateObject("SoundState", button);
  UiElement* stateUi = state->addUi();
  stateUi->size = Vec2{80, 26};
  stateUi->catchesPointer = false;
  stateUi->color = Color{0, 0, 0, 0};
  state->setLocalPosition(Vec3(0, -44, 0));
  TextLabel* label = state->addLabel();
  label->text = "ON";
  label->size = 20;
  label->bold = true;

  SoundButton* sb = button->addComponent<SoundButton>();
  sb->audio = audio;
  sb->stateLabel = state;
  // The callback checks a reference, so a tap arriving after the button is gone does nothing.
  ObjectRef self(button);
  ui->onClick = [self] {
    if (!self) return;
    if (SoundButton* b = self->getComponent<SoundButton>()) b->Press();
  };
  return button;
}
