#include "sdl/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

#include "platform/Engine.h"
#include "sdl/EffectPass.h"
#include "sdl/Font.h"
#include "sdl/Gl.h"
#include "sdl/GlProgram.h"
#include "sdl/InterfacePass.h"
#include "sdl/LabelPass.h"
#include "sdl/ProgramCache.h"
#include "sdl/RenderFrame.h"
#include "sdl/RenderMath.h"
#include "sdl/SoldierFeed.h"
#include "sdl/SoldierPass.h"
#include "sdl/WorldPass.h"
#include "sdl/WorldScale.h"
#include "sdl/WorldTarget.h"

// The frame is drawn in passes, each in its own file: the world (meshes,
// WorldPass), the soldiers (SoldierPass, fed by SoldierFeed), the effect
// bursts feeding the world (EffectPass), the world labels (LabelPass) and
// the interface (InterfacePass). This file walks the scene,
// hands each object to its pass and draws the batches in order.
struct Renderer::Impl {
  RenderFrame frame;
  Font font;
  ProgramCache programs;
  WorldPass world{frame};
  SoldierPass soldiers{frame, world};
  EffectPass effects{frame, world};
  LabelPass labels{frame, font};
  InterfacePass interface{frame, font};
  GLsync previousFrame = nullptr;
  // The soldiers of this batch the walk found, and the models of those that
  // are drawn as any objects.
  std::vector<const SceneObject*> soldierObjects, otherModels;
  WorldScale scale;
  WorldTarget target;
  bool offscreen = false;  // this frame's first world goes to `target`
  std::chrono::steady_clock::time_point lastFrame{};
  double waited = 0;  // the last frame's wait for the GL (seconds)

  /// Hands `o` and its shown children to their passes: interface objects to
  /// the interface pass, soldiers to the soldier pass, mesh renderers to the
  /// world, effects to the effect pass and texts in the world to the label
  /// pass.
  void Collect(const SceneObject& o);
  /// Draws what the passes hold (the world, then labels and interface over
  /// it) and empties them.
  void DrawBatch();
  void Reset();
};

void Renderer::Impl::Collect(const SceneObject& o) {
  if (!o.activeSelf()) return;
  if (o.ui()) {
    interface.Add(o, 0);
    return;
  }
  const SceneObject* skip = nullptr;
  if (frame.haveCamera) {
    if ((skip = SoldierModel(o))) soldierObjects.push_back(&o);
    if (const MeshRenderer* r = o.renderer(); r && r->enabled && !r->mesh.empty()) {
      if (GpuMesh* m = world.Mesh(r->mesh)) {
        const Color c = r->materials.empty() ? Color{1, 1, 1, 1} : r->materials[0].color;
        const Color e = r->materials.empty() ? Color{0, 0, 0, 1} : r->materials[0].emission;
        world.Add(m, o.localToWorld(), c, e);
      }
    }
    if (const ParticleEffect* p = o.particles()) effects.Add(o, *p);
    if (const TextLabel* l = o.label()) labels.Add(o, *l);
    // An object whose children are not made yet (a marching soldier) is
    // drawn as its stand-in; a marching soldier's goes to the soldier pass.
    if (const StandIn* s = o.standIn(); s && s->shown && o.childrenPending() && !s->mesh.empty())
      if (!TakeStandIn(o, *s, soldiers.list()))
        if (GpuMesh* m = world.Mesh(s->mesh))
          world.Add(m, o.localToWorld() * Mat4::TRS(s->offset, s->turn, Vec3(1, 1, 1)), s->color,
                    s->emission);
  }
  for (const auto& ch : o.children())
    if (ch.get() != skip) Collect(*ch);
}

void Renderer::Impl::DrawBatch() {
  FillSoldiers(soldierObjects, soldiers.list(), otherModels);
  for (const SceneObject* model : otherModels) Collect(*model);
  effects.Emit();
  world.BeginDraw(!soldiers.list().empty());
  soldiers.Draw();
  world.EndDraw();
  if (offscreen) {
    // The world at its lower resolution goes up onto the window; the
    // labels and the interface are drawn over it at full resolution.
    target.End();
    offscreen = false;
  }
  gl.Disable(GL_DEPTH_TEST);
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  interface.Draw(labels.batch());
  gl.Disable(GL_BLEND);
}

void Renderer::Impl::Reset() {
  world.Reset();
  soldiers.Reset();
  soldierObjects.clear();
  otherModels.clear();
  interface.Reset();
  labels.batch().vertices.clear();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const { return impl_->frame.stats; }

void Renderer::SetWorldScale(float scale) { impl_->scale.Fix(scale); }
void Renderer::SetWorldScaleAutomatic() { impl_->scale.Parse("auto"); }
bool Renderer::worldScaleAutomatic() const { return impl_->scale.automatic(); }
float Renderer::worldScale() const { return impl_->frame.stats.worldScale; }

bool Renderer::Init(std::string& error) {
  Impl& d = *impl_;
  // On software GL the first clear is the first touch of the window's
  // colour and depth memory, by every drawing thread at once (some 5 ms at
  // 720 x 1280 on llvmpipe). Handed over now, it runs while the shaders
  // below compile, and the first frame's own clear finds the memory there.
  gl.ClearColor(0.10f, 0.11f, 0.16f, 1);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.Flush();
  // The programs kept beside the store by an earlier start (none for a run
  // that keeps its store in memory: tests, screenshots, benchmarks).
  const std::string store = Store::FilePath();
  const size_t slash = store.rfind('/');
  d.programs.Load(slash == std::string::npos ? "" : store.substr(0, slash + 1) + "shaders.bin");
  UseProgramCache(&d.programs);
  struct Done {
    ~Done() { UseProgramCache(nullptr); }
  } done;
  if (!d.world.Init(error) || !d.soldiers.Init(error)) return false;
  // The atlas baked at build time into the data folder; without it (a
  // build that could not bake) the game bakes it from the system's font.
  std::string folder = DataFiles::Folder();
  if (folder.empty()) {
    char* base = SDL_GetBasePath();
    folder = std::string(base ? base : "./") + "data";
    SDL_free(base);
  }
  const std::string baked = folder + "/font.sdf";
  if (!d.font.LoadBaked(baked)) d.font.Load(Font::SystemFiles());
  const char* setting = std::getenv("TINTWAR_WORLD_SCALE");
  if (!d.scale.Parse(setting))
    Log::Error(std::string("renderer: TINTWAR_WORLD_SCALE=") + setting +
               " is neither auto nor a number from 0.25 to 1; auto is used");
  // Only a software GL pays the CPU for every pixel of the world.
  const char* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  d.scale.SetSoftware(renderer.find("llvmpipe") != std::string::npos ||
                      renderer.find("softpipe") != std::string::npos ||
                      renderer.find("SwiftShader") != std::string::npos ||
                      renderer.find("Software") != std::string::npos);
  if (!d.interface.Init(error)) return false;
  // Only a start that compiled a program writes (the first one, or the first
  // after the driver or a shader changed): some 0.3 ms, once.
  d.programs.Save();
  return true;
}

int Renderer::programsFromCache() const { return impl_->programs.found(); }

void Renderer::Draw(int w, int h, int screenW, int screenH) {
  Impl& d = *impl_;
  RenderFrame& f = d.frame;
  f.stats = RenderStats{};
  f.width = std::max(w, 1);
  f.height = std::max(h, 1);
  // Light from the upper left, a little from the camera's side.
  f.light = Vec3{-0.35f, 1.0f, -0.55f} / Vec3{-0.35f, 1.0f, -0.55f}.magnitude();
  // Layout pixels are square: one scale for both axes.
  f.uiScale =
      std::min(f.width / float(std::max(screenW, 1)), f.height / float(std::max(screenH, 1)));

  Scene& scene = Scene::Current();
  const SceneObject* cam = scene.MainCamera();
  Color bg{0.10f, 0.11f, 0.16f, 1};
  f.haveCamera = cam && cam->camera();
  if (f.haveCamera) {
    float view[16], proj[16];
    CameraMath::ViewProjection(*cam, float(f.width) / float(f.height), view, proj);
    MulMat(proj, view, f.viewProj);
    bg = cam->camera()->background;
    f.worldToPixels = f.height / (2.0f * std::max(cam->camera()->orthographicSize, 0.01f));
    d.effects.BeginFrame();
  }

  const auto now = std::chrono::steady_clock::now();
  const double since = d.lastFrame.time_since_epoch().count() == 0
                           ? 0.0
                           : std::chrono::duration<double>(now - d.lastFrame).count();
  d.lastFrame = now;
  const float scale = d.scale.Frame(since, d.waited);
  d.offscreen = f.haveCamera && scale < 1 && d.target.Begin(f.width, f.height, scale);
  f.stats.worldScale = d.offscreen ? scale : 1.0f;
  if (!d.offscreen) gl.Viewport(0, 0, f.width, f.height);
  gl.ClearColor(bg.r, bg.g, bg.b, 1);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Top-level objects draw in their order: the world, then the interface
  // over it. A 3D object that comes after a shown screen of the interface
  // (the skin screen's turning preview) is drawn over that screen, in a
  // second batch; the game's own scene needs one batch.
  d.Reset();
  bool interfaceShown = false;
  for (const auto& root : scene.roots()) {
    const bool isUi = root->ui() != nullptr;
    if (!isUi && interfaceShown && root->activeSelf()) {
      // (A second batch is drawn straight onto the window.)
      d.DrawBatch();
      d.Reset();
      gl.Clear(GL_DEPTH_BUFFER_BIT);
      interfaceShown = false;
    }
    d.Collect(*root);
    if (isUi && root->activeSelf()) interfaceShown = true;
  }
  d.DrawBatch();
  d.Reset();
  // Hand the frame to the GL now. A window's swap does this too, but an
  // offscreen surface's swap does not, and software GL then keeps piling
  // frame after frame into one scene until it is full.
  gl.Flush();
  // At most one frame in flight: wait until the previous one is drawn.
  // Without a swap that waits (offscreen runs), the game would run ahead and
  // software GL would hold the scenes of many frames at once.
  if (d.previousFrame) {
    const auto w0 = std::chrono::steady_clock::now();
    gl.ClientWaitSync(d.previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    gl.DeleteSync(d.previousFrame);
    f.stats.waitSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  }
  d.waited = f.stats.waitSeconds;
  d.previousFrame = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) const {
  rgba.assign(size_t(w) * h * 4, 0);
  std::vector<uint8_t> rows(rgba.size());
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; pictures are stored top row first.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rgba[size_t(y) * w * 4], &rows[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}
