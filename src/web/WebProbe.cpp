// The page's probe (tintwar_probe): what the screen shows and where, in the
// page's CSS pixels, as one JSON object. The browser test taps and drags by
// it as a player's finger would.

#include "web/WebProbe.h"

#include <emscripten.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "flow/GameManage.h"
#include "flow/LevelSelect.h"
#include "feedback/SoundSwitches.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"
#include "sdl/WindowInternal.h"
#include "units/SquarCore.h"

namespace {

const GameWindow* gWindow = nullptr;
GameSceneRefs gRefs;

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// The picture of a lit star, on the win ribbon and on the level tiles.
constexpr const char* kStarLit = "Texture/UI/star";

// Layout pixels (y up, from the bottom left) to the page's CSS pixels (y
// down, from the canvas's top left), where touches land.
std::string ToPage(Vec2 p) {
  const GameWindow& w = *gWindow;
  const float px = p.x * float(w.windowW) / float(w.screenW);
  const float py = (float(w.screenH) - p.y) * float(w.windowH) / float(w.screenH);
  return "[" + std::to_string(int(std::lround(px))) + "," + std::to_string(int(std::lround(py))) +
         "]";
}

Vec2 Centre(const SceneObject& o) {
  Vec2 c, s;
  Ui::ScreenRect(o, c, s);
  return c;
}

void Button(const char* name, const SceneObject* button, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  out += Shown(button) ? ToPage(Centre(*button)) : "null";
}

std::string ScreenShown() {
  if (Shown(gRefs.skinshop)) return "skin";
  if (Shown(gRefs.levelSelect)) return "levels";
  if (Shown(gRefs.settingsPanel)) return "settings";
  if (Shown(gRefs.pauseMenu)) return "pause";
  if (Shown(gRefs.nextBtn)) return "win";
  if (Shown(gRefs.rePlayBtn)) return "lose";
  if (Shown(gRefs.playBtn)) return "start";
  if (PlayerData::GetInstance().isfighting) return "fight";
  return "other";
}

// The element a tap at a point clicks: the top-most one there, or its
// nearest ancestor with a handler.
const SceneObject* ClickedAt(Vec2 p) {
  for (const SceneObject* o = Ui::HitTest(p); o && o->ui(); o = o->parent())
    if (o->ui()->onClick) return o;
  return nullptr;
}

// Every shown button that a tap on its centre reaches, by its name.
void Buttons(const SceneObject& o, std::set<std::string>& named, std::string& out) {
  if (!o.activeSelf()) return;
  if (o.ui() && o.ui()->onClick && ClickedAt(Centre(o)) == &o && named.insert(o.name()).second) {
    out += named.size() > 1 ? ",\"" : "\"";
    out += o.name() + "\":" + ToPage(Centre(o));
  }
  for (const auto& ch : o.children()) Buttons(*ch, named, out);
}

// The lit stars among the shown children of `o` named Star1..Star3.
int StarsLit(const SceneObject& o) {
  int lit = 0;
  for (int i = 1; i <= 3; ++i) {
    const SceneObject* star = o.findChild("Star" + std::to_string(i));
    if (Shown(star) && star->ui() && star->ui()->picture == kStarLit) ++lit;
  }
  return lit;
}

// The level select's tiles on show: level, open or locked, the stars lit.
std::string Tiles() {
  const LevelSelect* select = gRefs.levelSelect ? gRefs.levelSelect->getComponent<LevelSelect>() : nullptr;
  if (!select || !Shown(gRefs.levelSelect)) return "[]";
  std::string out = "[";
  for (int i = 0; i < int(select->tiles.size()); ++i) {
    const int level = select->TileLevel(i);
    const SceneObject* tile = select->tiles[size_t(i)].get();
    if (level <= 0 || !Shown(tile)) continue;
    const bool open = select->TileOpen(i);
    if (out.size() > 1) out += ",";
    out += "{\"level\":" + std::to_string(level) + ",\"open\":" + (open ? "true" : "false") +
           ",\"stars\":" + std::to_string(StarsLit(*tile)) +
           ",\"at\":" + ToPage(Centre(*tile)) + "}";
  }
  return out + "]";
}

struct Found {
  std::vector<std::string> buildings;  // JSON objects
  int soldiers = 0;
};

void Walk(const SceneObject& o, const SceneObject* camera, Found& found) {
  if (!o.activeSelf()) return;
  const std::string& name = o.name();
  if (name.find("Soldier") != std::string::npos && o.parent() &&
      o.parent()->name().find("Soldier") == std::string::npos)
    ++found.soldiers;
  if (const SquarCore* core = o.getComponent<SquarCore>(); core && camera && !o.tag().empty()) {
    const Vec3 s = CameraMath::WorldToScreenPoint(*camera, o.localToWorld().transformPoint({}));
    found.buildings.push_back("{\"camp\":\"" + o.tag() +
                              "\",\"count\":" + std::to_string(core->GetCount()) +
                              ",\"at\":" + ToPage({s.x, s.y}) + "}");
  }
  for (const auto& ch : o.children()) Walk(*ch, camera, found);
}

}  // namespace

void WebProbe::Attach(const GameWindow& window, const GameSceneRefs& refs) {
  gWindow = &window;
  gRefs = refs;
}

/// What the page's probe reads: the screen shown ("start", "fight",
/// "pause", "levels", "settings", "win", "lose", "skin"), whether the world
/// stands still, the level played and the highest reached, the fight time,
/// the share of troops a drag sends, the stars lit on the win ribbon, the
/// music and sound switches, every button
/// a tap reaches (by name: its centre), the level select's tiles, the
/// buildings' camps, counts and places, and the soldiers on the map.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tintwar_probe() {
  static std::string out;
  out.clear();
  if (!gWindow) return "{}";
  PlayerData& player = PlayerData::GetInstance();
  out += "{\"screen\":\"" + ScreenShown() + "\"";
  out += std::string(",\"paused\":") + (Scene::Current().paused() ? "true" : "false");
  out += ",\"level\":" + std::to_string(player.levelInfo);
  out += ",\"reached\":" + std::to_string(Store::GetInt(PlayerData::kReachedKey, 1));
  out += ",\"fightTime\":" + std::to_string(player.fightTime);
  out += ",\"share\":" + std::to_string(player.troopShare);
  const SceneObject* ribbon = gRefs.manage ? gRefs.manage->youwon.get() : nullptr;
  out += ",\"stars\":" + std::to_string(Shown(ribbon) ? StarsLit(*ribbon) : 0);
  out += std::string(",\"music\":") + (SoundSwitches::MusicOn() ? "true" : "false");
  out += std::string(",\"effects\":") + (SoundSwitches::EffectsOn() ? "true" : "false");
  out += ",\"window\":[" + std::to_string(gWindow->windowW) + "," +
         std::to_string(gWindow->windowH) + "]";
  out += ",\"drawable\":[" + std::to_string(gWindow->drawableW) + "," +
         std::to_string(gWindow->drawableH) + "]";
  Button("play", gRefs.playBtn, out);
  Button("next", gRefs.nextBtn, out);
  Button("replay", gRefs.rePlayBtn, out);
  out += ",\"buttons\":{";
  std::set<std::string> named;
  for (const auto& r : Scene::Current().roots()) Buttons(*r, named, out);
  out += "},\"tiles\":" + Tiles();
  Found found;
  const SceneObject* camera = Scene::Current().MainCamera();
  for (const auto& r : Scene::Current().roots()) Walk(*r, camera, found);
  out += ",\"buildings\":[";
  for (size_t i = 0; i < found.buildings.size(); ++i) out += (i ? "," : "") + found.buildings[i];
  out += "],\"soldiers\":" + std::to_string(found.soldiers) + "}";
  return out.c_str();
}
