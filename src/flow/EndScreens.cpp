#include "flow/EndScreens.h"

#include <string>

#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameScene.h"
#include "flow/TopAnchor.h"
#include "flow/UiParts.h"
#include "map/MapScripts.h"

namespace {

using UiParts::Button;
using UiParts::Label;
using L = EndPanelLayout;

constexpr const char* kWinRibbon = "Texture/UI/win";
constexpr const char* kLoseRibbon = "Texture/UI/lose";
const Color kLevelsColour{0.35f, 0.42f, 0.6f, 1};
const Color kSkinsColour{0.85f, 0.5f, 0.2f, 1};

// The centre of an element kept at a height above the bottom edge.
Vec2 FromBottom(float x, float height) {
  return Vec2{x, height - static_cast<float>(kReferenceHeight) / 2};
}

SceneObject* AtBottom(SceneObject* o) {
  o->addComponent<TopAnchor>()->toBottom = true;
  return o;
}

SceneObject* Panel(const std::string& name, SceneObject* canvas, Color colour) {
  SceneObject* o = UiParts::Element(name, canvas, FromBottom(0, L::kPanelMid),
                                    Vec2{L::kPanelWidth, L::kPanelHeight}, UiParts::kPanelPicture);
  o->ui()->color = colour;
  return AtBottom(o);
}

SceneObject* MainButton(const std::string& name, SceneObject* canvas, const std::string& text,
                        std::function<void()> onClick) {
  return AtBottom(Button(name, canvas, FromBottom(0, L::kMainMid), Vec2{L::kMainWidth, L::kMainHeight},
                         text, std::move(onClick)));
}

// A small button of the row under a main button, as its child: it shows
// and hides with it. x is its centre from the middle.
SceneObject* RowButton(const std::string& name, SceneObject* main, float x, const std::string& text,
                       std::function<void()> onClick, Color colour) {
  return Button(name, main, Vec2{x, L::kRowMid - L::kMainMid}, Vec2{L::kRowWidth, L::kRowHeight},
                text, std::move(onClick), colour);
}

// The win or lose message on its ribbon, over the middle of the board.
SceneObject* Ribbon(const std::string& name, SceneObject* canvas, const std::string& text,
                    const char* picture) {
  SceneObject* o = Label(name, canvas, Vec2{0, 150}, text, 56);
  o->ui()->size = Vec2{460, 144};
  if (Resources::Has(picture)) {
    o->ui()->picture = picture;
    o->ui()->color = Color{1, 1, 1, 1};
  }
  return o;
}

}  // namespace

EndScreenRefs AddEndScreens(SceneObject* canvas, GameManage* manage) {
  EndScreenRefs refs;
  ObjectRef manageRef(manage ? manage->object() : nullptr);
  auto call = [manageRef](void (GameManage::*handler)()) {
    return [manageRef, handler] {
      if (manageRef)
        if (GameManage* m = manageRef->getComponent<GameManage>()) (m->*handler)();
    };
  };

  // The start and lose screens share their panel.
  SceneObject* backgroundlose = Panel("backgroundlose", canvas, Color{0.1f, 0.12f, 0.2f, 0.4f});
  SceneObject* gameOver = Ribbon("gameOver", canvas, "Game over", kLoseRibbon);

  refs.playBtn = MainButton("playBtn", canvas, "Play", [manageRef] {
    if (!manageRef) return;
    GameManage* m = manageRef->getComponent<GameManage>();
    if (MapScripts* scripts = m ? m->SlotScripts(GameData::GetInstance().nowmap) : nullptr)
      scripts->startAI();
  });
  refs.levelsBtn =
      RowButton("levelsBtn", refs.playBtn, 0, "Levels", call(&GameManage::OpenLevels), kLevelsColour);

  refs.rePlayBtn = MainButton("rePlayBtn", canvas, "Replay", call(&GameManage::LoseClick));
  refs.loseLevelsBtn = RowButton("loseLevelsBtn", refs.rePlayBtn, -L::kRowApart, "Levels",
                                 call(&GameManage::OpenLevels), kLevelsColour);

  SceneObject* backgroundwin = Panel("backgroundwin", canvas, Color{0.1f, 0.25f, 0.15f, 0.45f});
  SceneObject* youwon = Ribbon("youwon", canvas, "You won!", kWinRibbon);
  // The stars the win earned stand on the ribbon's upper edge, the middle
  // one higher and larger; GameManage lights the earned ones.
  const Vec2 starAt[3] = {{-70, 62}, {0, 76}, {70, 62}};
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 68.f : 56.f;
    SceneObject* star = UiParts::Element("Star" + std::to_string(i + 1), youwon, starAt[i],
                                         Vec2{side, side});
    star->ui()->picture = "Texture/UI/staroff";
    if (manage) manage->winStars[i] = star;
  }
  // Why there is no next level, on a dark plate of its own under the
  // ribbon: it lies over the board, whose troop counts would otherwise run
  // through it.
  SceneObject* nextInfo = Label("nextInfo", canvas, Vec2{0, 46}, "", 26);
  nextInfo->ui()->size = Vec2{400, 46};
  if (Resources::Has(UiParts::kPanelPicture)) nextInfo->ui()->picture = UiParts::kPanelPicture;
  nextInfo->ui()->color = Color{0.1f, 0.12f, 0.2f, 0.9f};

  refs.nextBtn = MainButton("nextBtn", canvas, "Next", call(&GameManage::NextClick));
  refs.winLevelsBtn = RowButton("winLevelsBtn", refs.nextBtn, -L::kRowApart, "Levels",
                                call(&GameManage::OpenLevels), kLevelsColour);

  // Both end screens show it, right of their Levels button.
  refs.skinbtn = AtBottom(Button("skinbtn", canvas, FromBottom(L::kRowApart, L::kRowMid),
                                 Vec2{L::kRowWidth, L::kRowHeight}, "Skins",
                                 call(&GameManage::OpenSkin), kSkinsColour));
  refs.skinbtn->setActive(false);

  if (manage) {
    manage->backgroundlose = backgroundlose;
    manage->gameOver = gameOver;
    manage->playBtn = refs.playBtn;
    manage->rePlayBtn = refs.rePlayBtn;
    manage->backgroundwin = backgroundwin;
    manage->youwon = youwon;
    manage->nextInfo = nextInfo;
    manage->nextBtn = refs.nextBtn;
    manage->skinbtn = refs.skinbtn;
  }
  return refs;
}
