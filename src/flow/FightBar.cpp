/*
 * Builds the fight controls and keeps their look in line with PlayerData. A tap on a share or
 * speed button just writes the choice there and reports an event; the next Update reads it back,
 * recolours the buttons and sets the step rate. The pause button bypasses the component and calls
 * the handler given to AddFightBar.
 */
#include "flow/FightBar.h"

#include "platform/Events.h"
#include "flow/PlayerData.h"
#include "flow/TopAnchor.h"
#include "flow/UiParts.h"

namespace {
const Color kChosen{0.2f, 0.6f, 0.95f, 1};
const Color kNotChosen{0.93f, 0.94f, 0.97f, 1};
const Color kSpeedOn{1.0f, 0.62f, 0.18f, 1};
const Color kChosenText{1, 1, 1, 1};
const Color kNotChosenText{0.2f, 0.24f, 0.34f, 1};
}  // namespace

void FightBar::Update(float dt) {
  (void)dt;
  PlayerData& player = PlayerData::GetInstance();
  const bool fight = player.isfighting && player.fightClock;
  UiParts::Show(pauseBtn, fight);
  UiParts::Show(shareBar, fight);
  UiParts::Show(speedBtn, fight);
  for (size_t i = 0; i < shareButtons.size(); ++i) {
    SceneObject* b = shareButtons[i].get();
    // Skips a slot whose button is not set or is gone, so the others are still marked.
    if (!b || !b->ui()) continue;
    const bool chosen = player.troopShare == kShares[i];
    b->ui()->color = chosen ? kChosen : kNotChosen;
    if (b->label()) b->label()->color = chosen ? kChosenText : kNotChosenText;
  }
  if (speedBtn && speedBtn->ui()) {
    speedBtn->ui()->color = player.doubleSpeed ? kSpeedOn : kNotChosen;
    if (speedBtn->label()) speedBtn->label()->color = player.doubleSpeed ? kChosenText : kNotChosenText;
  }
  // Set on each Update, so the rate falls back to 1 when the fight ends, while doubleSpeed keeps
  // the choice for the next fight.
  Application::SetStepsPerTick(fight && player.doubleSpeed ? 2 : 1);
}

void FightBar::ChooseShare(int share) {
  PlayerData::GetInstance().troopShare = share;
  Events::Report("share", {{"share", share}});
}

void FightBar::ToggleSpeed() {
  PlayerData& player = PlayerData::GetInstance();
  player.doubleSpeed = !player.doubleSpeed;
  Events::Report("speed", {{"double", player.doubleSpeed}});
}

SceneObject* AddFightBar(SceneObject* canvas, std::function<void()> onPause) {
  using namespace UiParts;
  if (!canvas) return nullptr;
  // The bar itself draws nothing; its component shows its parts in a fight.
  SceneObject* bar = Element("FightBar", canvas, Vec2{0, 0}, Vec2{0, 0});
  bar->ui()->color = Color{0, 0, 0, 0};
  FightBar* controls = bar->addComponent<FightBar>();
  ObjectRef barRef(bar);
  // Wraps an action so that a tap looks the component up through the reference first and does
  // nothing once the bar is gone.
  auto on = [barRef](auto action) {
    return [barRef, action] {
      if (FightBar* c = barRef ? barRef->getComponent<FightBar>() : nullptr) action(*c);
    };
  };

  SceneObject* pause =
      IconButton("PauseBtn", bar, Vec2{-222, 432}, 68, "Texture/UI/pause", std::move(onPause));
  pause->addComponent<TopAnchor>();
  controls->pauseBtn = pause;

  // The share: a caption and three buttons side by side at the bottom.
  SceneObject* share = Element("ShareBar", bar, Vec2{-50, -428}, Vec2{336, 76}, kPanelPicture);
  share->ui()->color = Color{0.1f, 0.12f, 0.2f, 0.55f};
  share->addComponent<TopAnchor>()->toBottom = true;
  Label("ShareCaption", share, Vec2{0, 52}, "Troops to send", 20);
  const char* names[3] = {"ShareAll", "ShareHalf", "ShareQuarter"};
  const char* texts[3] = {"All", "1/2", "1/4"};
  for (int i = 0; i < 3; ++i) {
    // Copied into the callback, so each button keeps its own share after the loop has moved on.
    const int s = FightBar::kShares[i];
    // Centres fall at -108, 0 and 108; with a width of 100 that leaves gaps of 8 between buttons
    // and 10 at each end of the 336 wide bar.
    controls->shareButtons[i] = Button(names[i], share, Vec2{(i - 1) * 108.0f, 0}, Vec2{100, 60},
                                       texts[i], on([s](FightBar& c) { c.ChooseShare(s); }));
  }
  controls->shareBar = share;

  SceneObject* speed = Button("SpeedBtn", bar, Vec2{196, -428}, Vec2{100, 68}, "x2",
                              on([](FightBar& c) { c.ToggleSpeed(); }));
  speed->addComponent<TopAnchor>()->toBottom = true;
  controls->speedBtn = speed;
  return bar;
}
