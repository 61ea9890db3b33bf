// Templates of the forts' turret and shell, the boss doll and its laser, the
// short effects (soldier meeting and clearing smoke, score pop-up, win
// burst) and the skin screen's item.

#include "content/EffectTemplates.h"

#include <string>

#include "content/Content.h"
#include "content/TemplateParts.h"
#include "feedback/DestoryEffect.h"
#include "feedback/ScoreEffect.h"
#include "platform/Component.h"
#include "platform/Features.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "units/Battery.h"
#include "units/DollScript.h"
#include "units/Shell.h"

namespace {

using TemplateParts::Box;
using TemplateParts::Draw;

// Starts the particle effect and the animation of a freshly placed effect,
// which nothing else plays.
class EffectStarter : public ComponentOf<EffectStarter> {
 public:
  void Start() override {
    if (ParticleEffect* p = object()->particles()) p->play();
    if (Animator* a = object()->animator()) a->play(a->state.empty() ? "play" : a->state, 0, 0);
  }
};

Material Colored(const std::string& name, Color c, Color emission = {0, 0, 0, 1}) {
  Material m;
  m.name = name;
  m.color = c;
  m.emission = emission;
  return m;
}

UiElement* Panel(SceneObject* o, Vec2 size, Color c, bool catches) {
  UiElement* ui = o->addUi();
  ui->size = size;
  ui->color = c;
  ui->catchesPointer = catches;
  return ui;
}

// The shell: its trigger box reaches from its centre one unit up, so that
// it meets the flat ground tiles at the end of its fall (it lands at -0.5),
// and the ball is drawn half a unit above the centre.
SceneObject* EnsureShellTemplate() {
  if (Resources::Has(EffectPaths::kShell)) return Resources::Template(EffectPaths::kShell);
  SceneObject* s = Resources::NewTemplate(EffectPaths::kShell, "shell");
  s->setLayer("Effect");
  Box(s, Vec3(0, 0.5f, 0), Vec3(0.3f, 1.0f, 0.3f));
  s->addComponent<Shell>();
  SceneObject* sold1 = Resources::NewTemplateChild(s, "sold1");
  sold1->setLocalPosition(Vec3(0, 0.5f, 0));
  SceneObject* box = Resources::NewTemplateChild(sold1, "box");
  box->setLocalScale(Vec3(0.28f, 0.28f, 0.28f));
  Draw(box, "shell", Colored("zidan", {0.9f, 0.9f, 0.9f, 1}));
  return s;
}

void MakeLaser() {
  SceneObject* l = Resources::NewTemplate(EffectPaths::kLaser, "laser");
  l->setLayer("Effect");
  Draw(l, "laser", Colored("laser", {1.0f, 0.25f, 0.45f, 0.85f}, {1.0f, 0.3f, 0.5f, 1}));
  // Deeper than one 0.4 step of the sweep, so no soldier slips through.
  Box(l, Vec3(0, 0.5f, 0), Vec3(1.0f, 1.5f, 0.6f));
}

void MakeDoll() {
  SceneObject* d = Resources::NewTemplate(EffectPaths::kDoll, "doll");
  SceneObject* body = Resources::NewTemplateChild(d, "body");
  body->setLocalPosition(Vec3(0, 0.8f, 0.4f));
  body->setLocalScale(Vec3(1.4f, 1.4f, 1.4f));
  Draw(body, "doll", Colored("doll", {0.95f, 0.6f, 0.75f, 1}));

  auto* script = d->addComponent<DollScript>();
  script->laser = Resources::Template(EffectPaths::kLaser);

  // The charge bar: five pips in a row beside the doll, lit one by one
  // (above its head they would run into the level label at the top).
  SceneObject* bar = Resources::NewTemplateChild(d, "bar");
  bar->setLocalPosition(Vec3(2.3f, 1.4f, 0.4f));
  ObjectRef* pips[5] = {&script->progress1, &script->progress2, &script->progress3,
                        &script->progress4, &script->progress5};
  for (int i = 0; i < 5; ++i) {
    SceneObject* pip = Resources::NewTemplateChild(bar, "progress" + std::to_string(i + 1));
    pip->setLocalPosition(Vec3(-1.0f + 0.5f * i, 0, 0));
    pip->setLocalScale(Vec3(0.38f, 0.38f, 0.38f));
    Draw(pip, "cube", Colored("pip", {1.0f, 0.85f, 0.2f, 1}, {0.6f, 0.45f, 0.05f, 1}));
    pip->setActive(false);
    *pips[i] = pip;
    // A dark socket under each pip shows the bar's length before it charges.
    SceneObject* socket = Resources::NewTemplateChild(bar, "socket" + std::to_string(i + 1));
    socket->setLocalPosition(Vec3(-1.0f + 0.5f * i, -0.25f, 0));
    socket->setLocalScale(Vec3(0.44f, 0.08f, 0.44f));
    Draw(socket, "cube", Colored("pipsocket", {0.22f, 0.2f, 0.26f, 1}));
  }

  SceneObject* eye = Resources::NewTemplateChild(d, "eyelayer");
  eye->setLocalPosition(Vec3(0, 1.6f, -0.1f));
  eye->setLocalScale(Vec3(0.9f, 0.35f, 0.2f));
  Draw(eye, "sphere", Colored("eye", {1.0f, 0.2f, 0.3f, 1}, {1.0f, 0.1f, 0.2f, 1}));
  eye->addAnimator();
  eye->setActive(false);
  script->eyelayer = eye;
}

// Puffs left where soldiers meet (yan) or where a halted soldier is cleared
// (yan2); each removes itself after two seconds.
void MakePuff(const char* path, const char* name, const char* kind, Color c) {
  SceneObject* y = Resources::NewTemplate(path, name);
  ParticleEffect* p = y->addParticles();
  p->kind = kind;
  p->color = c;
  p->duration = 0.8f;
  y->addComponent<EffectStarter>();
  y->addComponent<DestoryEffect>();
}

void MakeScorePopup() {
  SceneObject* s = Resources::NewTemplate(EffectPaths::kScore, "score");
  Panel(s, {140, 60}, {1, 1, 1, 0}, false);
  TextLabel* t = s->addLabel();
  t->text = "+1";
  t->size = 44;
  t->bold = true;
  t->color = Color{1.0f, 0.9f, 0.3f, 1};
  s->addComponent<ScoreEffect>();
}

void MakeWin() {
  SceneObject* w = Resources::NewTemplate(EffectPaths::kWin, "win");
  ParticleEffect* p = w->addParticles();
  p->kind = "win";
  p->color = Color{1.0f, 0.85f, 0.3f, 1};
  p->duration = 2.0f;
}

// One skin of the skin screen. Only the item itself catches the pointer, so
// a tap anywhere on it names the item. The pictures are painted with the
// interface pictures (window runs only); a run without them draws nothing.
void MakeSkinItem() {
  SceneObject* item = Resources::NewTemplate(EffectPaths::kSkinItem, "skinitem");
  Panel(item, {260, 260}, {1, 1, 1, 1}, true)->picture = "Texture/UI/itembg";
  SceneObject* frame = Resources::NewTemplateChild(item, "checkbox");
  Panel(frame, {290, 290}, {1, 1, 1, 1}, false)->picture = "Texture/UI/frame";
  frame->setActive(false);
  SceneObject* icon = Resources::NewTemplateChild(item, "icon");
  Panel(icon, {200, 200}, {1, 1, 1, 1}, false);
  SceneObject* check = Resources::NewTemplateChild(item, "check");
  Panel(check, {84, 84}, {1, 1, 1, 1}, false)->picture = "Texture/UI/check";
  check->setLocalPosition(Vec3(95, -95, 0));
  check->setActive(false);
  // The lock dims the whole item and shows a padlock over the level that
  // unlocks it.
  SceneObject* lock = Resources::NewTemplateChild(item, "suo");
  Panel(lock, {260, 260}, {0.08f, 0.09f, 0.12f, 0.66f}, false)->picture = "Texture/UI/itembg";
  SceneObject* padlock = Resources::NewTemplateChild(lock, "padlock");
  Panel(padlock, {110, 110}, {1, 1, 1, 1}, false)->picture = "Texture/UI/lock";
  padlock->setLocalPosition(Vec3(0, 35, 0));
  SceneObject* level =
      Resources::NewTemplateChild(lock, "level");  // the screen writes the unlock level
  Panel(level, {250, 64}, {1, 1, 1, 0}, false);
  level->setLocalPosition(Vec3(0, -70, 0));
  TextLabel* lockText = level->addLabel();
  lockText->text = "Locked";
  lockText->size = 46;
  lockText->bold = true;
  lock->setActive(false);
}

}  // namespace

namespace {
// The turret on top of a fort: it holds the Battery that fires the shells.
void SetUpTurret(SceneObject* turret) {
  turret->setLocalPosition(Vec3(0, 1.0f, 0));
  turret->setLocalScale(Vec3(0.5f, 0.5f, 0.5f));
  Draw(turret, "turret", Colored("turret", {0.35f, 0.37f, 0.42f, 1}));
  turret->addComponent<Battery>()->shell = EnsureShellTemplate();
}
}  // namespace

SceneObject* AddTurret(SceneObject* fortTemplate) {
  if (!fortTemplate) return nullptr;
  SceneObject* turret = Resources::NewTemplateChild(fortTemplate, "turret");
  SetUpTurret(turret);
  return turret;
}

SceneObject* MakeBossDoll(SceneObject* parent, Vec3 localPosition) {
  Scene& scene = Scene::Current();
  SceneObject* stand = scene.CreateObject("DollStand", parent);
  stand->setLocalPosition(localPosition);
  if (SceneObject* tmpl = Resources::Template(EffectPaths::kDoll)) scene.Instantiate(tmpl, stand);
  return stand;
}

void LoadEffectTemplates() {
  EnsureShellTemplate();
  // A stand-alone turret, for scene code that copies one under a fort.
  if (!Resources::Has(EffectPaths::kTurret))
    SetUpTurret(Resources::NewTemplate(EffectPaths::kTurret, "turret"));
  MakeLaser();
  MakeDoll();
  MakePuff(EffectPaths::kYan, "yan", "meet", Color{1.0f, 1.0f, 1.0f, 1});
  MakePuff(EffectPaths::kYan2, "yan2", "clear", Color{1.0f, 0.5f, 0.7f, 1});
  MakeScorePopup();
  MakeWin();
  MakeSkinItem();
}
