#include "web/WebPage.h"

#include <emscripten.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flow/GameScene.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"
#include "sdl/WindowInternal.h"
#include "units/SquarCore.h"

namespace {

const GameWindow* gWindow = nullptr;
GameSceneRefs gRefs;

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// Layout pixels (y up, from the bottom left) to the page's CSS pixels (y
// down, from the canvas's top left), where touches land.
void ToPage(float x, float y, std::string& out) {
  const GameWindow& w = *gWindow;
  const float px = x * float(w.windowW) / float(w.screenW);
  const float py = (float(w.screenH) - y) * float(w.windowH) / float(w.screenH);
  out += "[" + std::to_string(int(std::lround(px))) + "," + std::to_string(int(std::lround(py))) +
         "]";
}

void Button(const char* name, const SceneObject* button, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  if (!Shown(button)) {
    out += "null";
    return;
  }
  Vec2 c, s;
  Ui::ScreenRect(*button, c, s);
  ToPage(c.x, c.y, out);
}

std::string ScreenShown() {
  if (Shown(gRefs.skinshop)) return "skin";
  if (Shown(gRefs.nextBtn)) return "win";
  if (Shown(gRefs.rePlayBtn)) return "lose";
  if (Shown(gRefs.playBtn)) return "start";
  if (PlayerData::GetInstance().isfighting) return "fight";
  return "other";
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
    std::string b = "{\"camp\":\"" + o.tag() + "\",\"count\":" + std::to_string(core->GetCount()) +
                    ",\"at\":";
    ToPage(s.x, s.y, b);
    found.buildings.push_back(b + "}");
  }
  for (const auto& ch : o.children()) Walk(*ch, camera, found);
}

}  // namespace

void WebPage::GameStarted(const GameWindow& window, const GameSceneRefs& refs) {
  gWindow = &window;
  gRefs = refs;
  // The save folder lives in memory; the page copies it to IndexedDB.
  Store::SetWrittenHook([] { EM_ASM(if (Module.tintwarStoreWritten) Module.tintwarStoreWritten();); });
  EM_ASM(if (Module.tintwarStarted) Module.tintwarStarted(););
}

/// What the page's probe reads: a JSON object with the screen shown, the
/// level, the buttons' and buildings' places in CSS pixels, building camps
/// and troop counts, and the number of soldiers on the map.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tintwar_probe() {
  static std::string out;
  out.clear();
  if (!gWindow) return "{}";
  out += "{\"screen\":\"" + ScreenShown() + "\"";
  out += ",\"level\":" + std::to_string(PlayerData::GetInstance().levelInfo);
  out += ",\"window\":[" + std::to_string(gWindow->windowW) + "," +
         std::to_string(gWindow->windowH) + "]";
  out += ",\"drawable\":[" + std::to_string(gWindow->drawableW) + "," +
         std::to_string(gWindow->drawableH) + "]";
  Button("play", gRefs.playBtn, out);
  Button("next", gRefs.nextBtn, out);
  Button("replay", gRefs.rePlayBtn, out);
  Found found;
  const SceneObject* camera = Scene::Current().MainCamera();
  for (const auto& r : Scene::Current().roots()) Walk(*r, camera, found);
  out += ",\"buildings\":[";
  for (size_t i = 0; i < found.buildings.size(); ++i) out += (i ? "," : "") + found.buildings[i];
  out += "],\"soldiers\":" + std::to_string(found.soldiers) + "}";
  return out.c_str();
}
