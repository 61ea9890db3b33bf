// `tintwar --screenshot FILE --frames N [--level L] [--autoplay]
//          [--screenshot-scene SCREEN]`
// runs the game at a fixed 1/60 s step, draws the last frame and writes it as
// a PNG (read before the buffer swap). Beside it, FILE.probe lists what
// stands where on the picture, so scripts/screenshot-checks can probe pixels
// without knowing the layout:
//   size W H                      picture size in pixels
//   building X Y R G B TAG SEEN   a building model's centre (pixels from the
//                                 top left), its material colour (0..255) and
//                                 "open", or "covered" when a screen of the
//                                 interface lies over it
//   label X0 Y0 X1 Y1 TEXT        the level label's rectangle
//   text X0 Y0 X1 Y1 TEXT         every shown interface text
//   picture X0 Y0 X1 Y1 PATH      every shown interface picture
//   soldiers N                    soldiers in the scene
//   screen NAME                   which screen was shot
//   board X0 Y0 X1 Y1             the box of the board on show: its cells, models,
//                                 troop counts and the doll
//   count X Y TEXT                a building's troop count: where it is drawn
//   cell PIXELS                   one cell of the board across, in pixels
//   arrow TX TY HX HY             the drag arrow on show: its tail and its head
//   source X Y                    the middle of the building the drag began on

#include "sdl/Screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "ai/EnemyAI.h"
#include "app/Options.h"
#include "app/PlayerBot.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/GameScene.h"
#include "headless/HeadlessDriver.h"
#include "map/BoardView.h"
#include "map/MapScripts.h"
#include "platform/AtomicFile.h"
#include "platform/Engine.h"
#include "sdl/Audio.h"
#include "sdl/Renderer.h"
#include "sdl/WindowInternal.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
              std::string* why) {
  if (rgba.size() < size_t(w) * h * 4) {
    if (why) *why = "no picture to write";
    return false;
  }
  // Written beside the target and renamed, so a reader never sees half a
  // file, and only over a regular file.
  AtomicFile file;
  bool ok = file.Open(path);
  if (ok) {
    auto sink = [](void* context, void* data, int size) {
      static_cast<AtomicFile*>(context)->Write(
          std::string_view(static_cast<const char*>(data), size_t(size)));
    };
    ok = stbi_write_png_to_func(sink, &file, w, h, 4, rgba.data(), w * 4) != 0;
    if (!ok) file.Abort();
  }
  ok = ok && file.Commit();
  if (!ok && why) *why = file.why().empty() ? "cannot encode the picture" : file.why();
  return ok;
}

namespace {

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

Vec2 Centre(const SceneObject& element) {
  Vec2 c, s;
  Ui::ScreenRect(element, c, s);
  return c;
}

int CountSoldiers(const SceneObject& o) {
  if (!o.activeSelf()) return 0;
  int n = o.name().find("Soldier") != std::string::npos && o.parent() &&
                  o.parent()->name().find("Soldier") == std::string::npos
              ? 1
              : 0;
  for (const auto& ch : o.children()) n += CountSoldiers(*ch);
  return n;
}

int SoldiersInScene() {
  int n = 0;
  for (const auto& r : Scene::Current().roots()) n += CountSoldiers(*r);
  return n;
}

bool IsCamp(const std::string& tag) {
  return tag == "Our" || tag == "Enemy1" || tag == "Enemy2" || tag == "Enemy3" || tag == "Fort";
}

struct Rect {
  float x0, y0, x1, y1;  // picture pixels, from the top left
};

Rect PictureRect(const SceneObject& e, const GameWindow& win) {
  Vec2 c, s;
  Ui::ScreenRect(e, c, s);
  return {(c.x - s.x / 2) * win.scale, (win.screenH - c.y - s.y / 2) * win.scale,
          (c.x + s.x / 2) * win.scale, (win.screenH - c.y + s.y / 2) * win.scale};
}

/// The shown interface: panels that hide what lies under them, texts, pictures.
void WalkUi(const SceneObject& o, const GameWindow& win, std::vector<Rect>& covers,
            std::ostream& out) {
  if (!o.activeSelf()) return;
  if (const UiElement* ui = o.ui()) {
    const Rect r = PictureRect(o, win);
    const std::string& pic = !ui->overridePicture.empty() ? ui->overridePicture : ui->picture;
    if (ui->color.a >= 0.5f && (!pic.empty() || !o.label()) && o.parent()) covers.push_back(r);
    if (!pic.empty() && ui->color.a > 0)
      out << "picture " << int(r.x0) << ' ' << int(r.y0) << ' ' << int(r.x1) << ' ' << int(r.y1)
          << ' ' << pic << '\n';
    if (o.label() && !o.label()->text.empty())
      out << "text " << int(r.x0) << ' ' << int(r.y0) << ' ' << int(r.x1) << ' ' << int(r.y1) << ' '
          << o.label()->text << '\n';
  }
  for (const auto& ch : o.children()) WalkUi(*ch, win, covers, out);
}

void Probe(const SceneObject& o, const SceneObject& cam, const GameWindow& win,
           const std::vector<Rect>& covers, std::ostream& out) {
  if (!o.activeSelf() || o.ui()) return;
  if (o.name() == "box_01" && o.parent() && IsCamp(o.parent()->tag()) && o.renderer() &&
      !o.renderer()->materials.empty()) {
    const Vec3 world = o.localToWorld().transformPoint({0, 0.25f, 0});
    const Vec3 s = CameraMath::WorldToScreenPoint(cam, world);
    const float x = s.x * win.scale, y = (win.screenH - s.y) * win.scale;
    bool covered = false;
    for (const Rect& r : covers)
      covered = covered || (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1);
    const Color c = o.renderer()->materials[0].color;
    auto b = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    out << "building " << int(x) << ' ' << int(y) << ' ' << b(c.r) << ' ' << b(c.g) << ' ' << b(c.b)
        << ' ' << o.parent()->tag() << ' ' << (covered ? "covered" : "open") << '\n';
  }
  for (const auto& ch : o.children()) Probe(*ch, cam, win, covers, out);
}

// A point in layout pixels (bottom-left origin) as picture pixels.
void PicturePoint(const GameWindow& win, float x, float y, std::ostream& out) {
  out << int(x * win.scale) << ' ' << int((win.screenH - y) * win.scale);
}

// The board on show, its counts, and the drag arrow with its source.
void ProbeBoard(const GameWindow& win, const GameSceneRefs& refs, const SceneObject* source,
                std::ostream& out) {
  const SceneObject* cam = Scene::Current().MainCamera();
  MapScripts* scripts = refs.manage ? refs.manage->SlotScripts(GameData::GetInstance().nowmap) : nullptr;
  if (!cam || !cam->camera() || !scripts || !scripts->grounds) return;
  const BoardView::Box b = BoardView::OnScreen(*cam, cam->camera()->orthographicSize,
                                               cam->position(), *scripts->grounds);
  if (b.x0 <= b.x1) {
    out << "board ";
    PicturePoint(win, b.x0, b.y1, out);
    out << ' ';
    PicturePoint(win, b.x1, b.y0, out);
    out << '\n';
  }
  for (const auto& cell : scripts->grounds->children()) {
    const SceneObject* text = cell->findChild("Text");
    if (!cell->activeSelf() || !text || !text->label()) continue;
    const Vec3 p = CameraMath::WorldToScreenPoint(*cam, text->position());
    out << "count ";
    PicturePoint(win, p.x, p.y, out);
    out << ' ' << text->label()->text << '\n';
  }
  const Vec3 o = CameraMath::WorldToScreenPoint(*cam, Vec3(0, 0, 0));
  const Vec3 x = CameraMath::WorldToScreenPoint(*cam, Vec3(1, 0, 0));
  out << "cell " << int(std::lround(Vec3::Distance(o, x) * win.scale)) << '\n';
  const SceneObject* arrow = Scene::Current().FindObject("arrow");
  if (arrow && arrow->ui()) {
    Vec2 c, s;
    Ui::ScreenRect(*arrow, c, s);
    const float a = arrow->localEulerAngles().z * 3.14159265f / 180.0f;
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 head{c.x + dir.x * s.x * 0.5f, c.y + dir.y * s.x * 0.5f};
    const float shown = s.x * std::clamp(arrow->ui()->fillAmount, 0.0f, 1.0f);
    out << "arrow ";
    PicturePoint(win, head.x - dir.x * shown, head.y - dir.y * shown, out);
    out << ' ';
    PicturePoint(win, head.x, head.y, out);
    out << '\n';
  }
  if (source) {
    const Vec3 p = CameraMath::WorldToScreenPoint(
        *cam, source->position() + Vec3(0, EnemyAI::kArrowLift, 0));
    out << "source ";
    PicturePoint(win, p.x, p.y, out);
    out << '\n';
  }
}

bool WriteProbe(const std::string& path, const GameWindow& win, const GameSceneRefs& refs,
                const std::string& screen, const SceneObject* source, std::string& why) {
  std::ostringstream out;
  out << "size " << win.drawableW << ' ' << win.drawableH << '\n';
  out << "screen " << (screen.empty() ? "frames" : screen) << '\n';
  std::vector<Rect> covers;
  for (const auto& r : Scene::Current().roots()) WalkUi(*r, win, covers, out);
  if (const SceneObject* cam = Scene::Current().MainCamera())
    for (const auto& r : Scene::Current().roots()) Probe(*r, *cam, win, covers, out);
  if (refs.manage && refs.manage->levelText && Shown(refs.manage->levelText.get())) {
    const SceneObject* l = refs.manage->levelText.get();
    const Rect r = PictureRect(*l, win);
    out << "label " << int(r.x0) << ' ' << int(r.y0) << ' ' << int(r.x1) << ' ' << int(r.y1) << ' '
        << (l->label() ? l->label()->text : "") << '\n';
  }
  out << "soldiers " << SoldiersInScene() << '\n';
  ProbeBoard(win, refs, source, out);
  AtomicFile file;
  if (file.Open(path) && file.Write(out.str()) && file.Commit()) return true;
  why = file.why();
  return false;
}

// The first building of the player on the board on show, or null.
SceneObject* FirstPlayerBuilding(const GameSceneRefs& refs) {
  EnemyAI* ai = refs.manage ? refs.manage->SlotAI(GameData::GetInstance().nowmap) : nullptr;
  if (!ai) return nullptr;
  for (const ObjectRef& h : ai->houseVector)
    if (h && h->tag() == "Our") return h.get();
  return nullptr;
}

// Where a finger presses a building: the middle of its model on the screen.
Vec2 PressPoint(const SceneObject& building) {
  const SceneObject* cam = Scene::Current().MainCamera();
  const Vec3 p = cam ? CameraMath::WorldToScreenPoint(
                           *cam, building.position() + Vec3(0, EnemyAI::kArrowLift, 0))
                     : Vec3();
  return {p.x, p.y};
}

}  // namespace

int RunScreenshot(const WindowOptions& o) {
  const std::string& scene = o.screenshotScene;
  bool known = scene.empty();
  for (const char* s : kScreenshotScenes) known = known || scene == s;
  if (!known) {
    Log::Error("screenshot: unknown screen \"" + scene + "\" (see --help)");
    return 2;
  }
  // Outputs that cannot be made are refused before anything runs.
  for (const std::string& out : {o.screenshotFile, o.screenshotFile + ".probe"}) {
    if (std::string problem = AtomicFile::TargetProblem(out); !problem.empty()) {
      Log::Error("screenshot: " + problem);
      return 2;
    }
  }
  // The drag arrow's scenes: which way the finger goes from the building.
  Vec2 dragWay{0, 0};
  if (scene == "arrow-up") dragWay = {0, 1};
  if (scene == "arrow-down") dragWay = {0, -1};
  if (scene == "arrow-left") dragWay = {-1, 0};
  if (scene == "arrow-right") dragWay = {1, 0};
  const bool dragging = dragWay.x != 0 || dragWay.y != 0;
  GameWindow win;
  Renderer renderer;
  if (!SetUpOffscreenRun(o, win, renderer, false)) return 1;
  // A screenshot shows the same picture on every machine: the world's
  // resolution follows no clock (TINTWAR_WORLD_SCALE=0.5 still shoots it low).
  if (renderer.worldScaleAutomatic()) renderer.SetWorldScale(1);
  Audio audio;  // opened only to exercise the sound path; silent on CI
  audio.Open();
  GameSceneRefs refs = StartWindowGame(o);
  HeadlessDriver driver(float(1.0 / 60.0));
  win.UpdateSize();  // the stepper set its virtual screen; use the window's
  PlayerBot bot(driver);
  const bool play = o.autoplay || scene == "fight" || scene == "win";
  const bool pressPlay = play || scene == "lose" || scene == "pause" || dragging;
  bool pressedPlay = false;
  double playAt = 0.6;  // after the opening view has settled
  SceneObject* source = nullptr;

  auto frame = [&] {
    if (pressPlay && !pressedPlay && Time::time() >= playAt && Shown(refs.playBtn)) {
      driver.Tap(Centre(*refs.playBtn));
      pressedPlay = true;
    }
    if (play && pressedPlay && Time::time() > playAt + 0.5) bot.BeforeFrame(Time::time());
    driver.Frame();
    audio.Update();
  };
  // Counted in frames, not in game time: a paused game lets no time pass.
  auto runUntil = [&](const std::function<bool()>& done, double maxSeconds) {
    for (long n = long(maxSeconds * 60); !done() && n > 0; --n) frame();
    return done();
  };

  // The game starts in the first frames (the flow hides the end screens,
  // builds the level, runs the opening view): let it settle first.
  runUntil([] { return false; }, 0.5);
  bool ok = true;
  if (scene == "win") {
    ok = runUntil([&] { return Shown(refs.nextBtn); }, 240);
    if (!ok) Log::Error("screenshot: the bot did not win the level in 240 s");
  } else if (scene == "lose") {
    ok = runUntil([&] { return Shown(refs.rePlayBtn); }, 400);
    if (!ok) Log::Error("screenshot: the level was not lost in 400 s");
  } else if (scene == "fight") {
    ok = runUntil([&] { return pressedPlay && SoldiersInScene() >= 6; }, 60);
    if (!ok) Log::Error("screenshot: no soldiers marched within 60 s");
  } else if (scene == "skin") {
    if (refs.manage) refs.manage->OpenSkin();
  } else if (scene == "levels" || scene == "settings") {
    const SceneObject* button =
        scene == "levels" ? refs.levelsBtn : refs.canvas->find("gearHolder/SettingsBtn");
    if (button) driver.Tap(Centre(*button));
    runUntil([] { return false; }, 0.1);
  } else if (scene == "pause" || dragging) {
    // A second into the fight, the zoom of its start long over.
    ok = runUntil([&] { return pressedPlay && refs.manage && refs.manage->InFight(); }, 5);
    runUntil([] { return false; }, 1);
    if (scene == "pause" && refs.fightBar) {
      if (const SceneObject* button = refs.fightBar->findChild("PauseBtn"))
        driver.Tap(Centre(*button));
      runUntil([] { return false; }, 0.1);
    } else if ((source = FirstPlayerBuilding(refs))) {
      // Press on the building and hold the finger two cells away.
      const SceneObject* cam = Scene::Current().MainCamera();
      const float cell = Vec3::Distance(CameraMath::WorldToScreenPoint(*cam, Vec3(0, 0, 0)),
                                        CameraMath::WorldToScreenPoint(*cam, Vec3(1, 0, 0)));
      const Vec2 from = PressPoint(*source);
      driver.Press(from);
      frame();
      for (int i = 1; i <= 6; ++i) {
        const float k = 2.0f * cell * float(i) / 6;
        driver.Move({from.x + dragWay.x * k, from.y + dragWay.y * k});
        frame();
      }
    }
    ok = ok && (scene == "pause" ? Shown(refs.pauseMenu) : source != nullptr);
    if (!ok) Log::Error("screenshot: the fight did not reach the " + scene + " screen");
  }
  for (int i = 0; i < std::max(o.frames, 1); ++i) frame();

  std::vector<uint8_t> rgba;
  renderer.Draw(win.drawableW, win.drawableH, win.screenW, win.screenH);
  renderer.ReadPixels(win.drawableW, win.drawableH, rgba);
  SDL_GL_SwapWindow(win.window);
  std::string why;
  if (!WritePng(o.screenshotFile, win.drawableW, win.drawableH, rgba, &why)) {
    Log::Error("screenshot: " + why);
    return 1;
  }
  if (!WriteProbe(o.screenshotFile + ".probe", win, refs, scene, source, why)) {
    Log::Error("screenshot: " + why);
    return 1;
  }
  const RenderStats& st = renderer.stats();
  std::printf(
      "screenshot: %s %dx%d, %d draw calls, %d instances (%d culled), %d labels, %d sounds\n",
      o.screenshotFile.c_str(), win.drawableW, win.drawableH, st.drawCalls, st.instances, st.culled,
      st.labels, audio.startedCount());
  return ok ? 0 : 3;
}
