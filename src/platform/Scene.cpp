#include "platform/Scene.h"

#include <algorithm>
#include <climits>

#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Pointer.h"
#include "platform/Resources.h"
#include "platform/SceneInternal.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace SceneDetail {
long& NextObjectId();
}  // namespace SceneDetail

namespace {
Scene*& CurrentPtr() {
  static Scene* current = nullptr;
  return current;
}

// Time tolerance for timed waits and delayed destruction: sums of float frame
// times (1/60 s each) must reach round totals such as 0.1 s.
constexpr double kTimeTolerance = 1e-5;

void MarkSubtree(SceneObject* o) {
  o->markedForDestroyFlag() = true;
  for (auto& ch : o->children()) MarkSubtree(ch.get());
}
}  // namespace

Scene::Scene() : impl_(std::make_unique<Impl>()) { impl_->contacts.attach(&impl_->crowd); }

Scene::~Scene() {
  // Coroutine frames first: they may hold references into objects.
  SceneDetail::DestroySequenceFrames(*impl_, true);
  impl_->tweens.clear();
  roots_.clear();
  impl_->graveyard.clear();
}

Scene& Scene::Current() {
  Scene*& p = CurrentPtr();
  if (!p) p = new Scene();
  return *p;
}

void Scene::Reset() {
  Scene*& p = CurrentPtr();
  Scene* old = p;
  p = nullptr;
  delete old;
  Resources::Clear();
  Pointer::Reset();
  Log::ClearCaptured();
  Time::ResetClock();
  Application::SetStepsPerTick(1);
  Haptics::ResetCount();
  SceneDetail::NextObjectId() = 1;
  p = new Scene();
}

Scene::Impl& Scene::impl() { return *impl_; }

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(name);
  SceneObject* o = owned.get();
  o->engine_->enterFrame = Time::frameCount();
  if (parent) {
    parent->makeChildren();
    o->parent_ = parent;
    o->engine_->inScene = parent->engine_->inScene;
    parent->children_.push_back(std::move(owned));
  } else {
    o->engine_->inScene = true;
    roots_.push_back(std::move(owned));
  }
  return o;
}

namespace SceneDetail {
std::unique_ptr<SceneObject> CopyTree(const SceneObject& from, CopyMap& map) {
  auto to = std::make_unique<SceneObject>(from.name());
  to->copyStateFrom(from);
  map.add(&from, to.get());
  to->reserveParts(from.components().size(), from.children().size());
  for (auto& c : from.components()) {
    if (c->removed()) continue;
    std::unique_ptr<Component> copy = c->clone();
    copy->resetEngineFields(to.get());
    map.addClone(copy.get());
    to->adoptComponent(std::move(copy));
  }
  // A copy of a template with children on demand (or of such a copy that
  // has not made them yet) makes them from the template when asked.
  if (from.childrenOnDemand())
    to->makeChildrenFrom(&from);
  else if (from.childrenPending())
    to->makeChildrenFrom(from.childrenFrom());
  else
    for (auto& ch : from.children()) to->adoptChild(CopyTree(*ch, map));
  return to;
}
}  // namespace SceneDetail

SceneObject* Scene::Instantiate(const SceneObject* original, SceneObject* parent) {
  if (!original) {
    Log::Error("Instantiate: no template to copy");
    return nullptr;
  }
  CopyMap map;
  std::unique_ptr<SceneObject> copy = SceneDetail::CopyTree(*original, map);
  copy->setName(original->name() + "(Clone)");
  map.tellClones();
  SceneObject* raw = copy.get();
  bool toScene = true;
  if (parent) {
    toScene = parent->engine_->inScene;
    parent->adoptChild(std::move(copy));
  } else {
    roots_.push_back(std::move(copy));
  }
  if (toScene) SceneDetail::EnterScene(raw, *this);
  return raw;
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->isDestroyed() || object->isMarkedForDestroy()) return;
  if (!object->parent_ && !object->engine_->inScene) {
    Log::Error("Destroy: " + object->name() + " is a template owned by the resources");
    return;
  }
  MarkSubtree(object);
  SceneDetail::WakeShapes(object);
  impl_->pendingDestroy.emplace_back(object);
}

void Scene::Destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->isDestroyed()) return;
  if (!(delaySeconds > 0)) {
    Destroy(object);
    return;
  }
  impl_->delayed.push_back({ObjectRef(object), Time::time() + delaySeconds, Time::frameCount()});
}

namespace {
void KillSubtree(SceneObject* o) {
  if (o->marching()) Scene::Current().impl().crowd.leave(*o, true);
  ++SceneDetail::ShowEpoch();
  o->destroyedFlag() = true;
  if (auto token = o->aliveToken()) *token = false;
  for (auto& c : o->components()) c->markRemoved();
  for (auto& ch : o->children()) KillSubtree(ch.get());
}
}  // namespace

void Scene::DestroyImmediate(SceneObject* object) {
  if (!object || object->isDestroyed()) return;
  std::vector<std::unique_ptr<SceneObject>>* from = nullptr;
  if (object->parent_) {
    from = &object->parent_->children_;
  } else if (object->engine_->inScene) {
    from = &roots_;
  } else {
    Log::Error("Destroy: " + object->name() + " is a template owned by the resources");
    return;
  }
  auto it =
      std::find_if(from->begin(), from->end(),
                   [object](const std::unique_ptr<SceneObject>& p) { return p.get() == object; });
  if (it == from->end()) return;
  // The memory stays until the end of the frame so that raw pointers held by
  // running code (a contact handler, an Update) stay valid.
  impl_->graveyard.push_back(std::move(*it));
  from->erase(it);
  SceneDetail::WakeShapes(object);
  KillSubtree(object);
  object->parent_ = nullptr;
  impl_->componentsDirty = true;
}

namespace {
// The first shown object, in hierarchy order (depth first, children in
// order), for which `match` holds; a hidden object hides its subtree.
template <class Match>
SceneObject* FirstShown(const std::vector<std::unique_ptr<SceneObject>>& objects, const Match& match) {
  // Asked for in every frame (the camera): it walks on the call stack.
  for (const auto& owned : objects) {
    SceneObject* o = owned.get();
    if (!o->activeSelf() || o->isDestroyed()) continue;
    if (match(*o)) return o;
    if (SceneObject* found = FirstShown(o->children(), match)) return found;
  }
  return nullptr;
}
}  // namespace

SceneObject* Scene::FindObject(const std::string& name) const {
  return FirstShown(roots_, [&name](const SceneObject& o) { return o.name() == name; });
}

SceneObject* Scene::MainCamera() const {
  return FirstShown(roots_, [](const SceneObject& o) { return o.camera() != nullptr; });
}

void Scene::registerComponent(Component* c) {
  if (c->order_ != 0) return;
  c->order_ = impl_->nextComponentOrder++;
  components_.push_back(c);
  if (c->steps()) stepping_.push_back(c);
  if (!c->started_) impl_->pendingStart.push_back(c);
}

void Scene::registerShape(SceneObject* o) {
  if (o->engine_->shapeRegistered) return;
  o->engine_->shapeRegistered = true;
  impl_->shapeObjects.push_back(o);
  o->engine_->shapeSlot = impl_->contacts.add(o, o->id());
  if (o->marching()) impl_->crowd.setSlot(*o, o->engine_->shapeSlot);
}

void Scene::scheduleSequence(std::shared_ptr<SequenceState> s) {
  impl_->sequences.push_back(std::move(s));
}

void Scene::startPending() {
  // Start() may add components; those appended here start in this pass too.
  // It may also show an object whose components were passed over as hidden
  // (the flow controller shows the start screen): another pass starts those,
  // so that no shown component leaves this step unstarted. Those found
  // hidden last time stay hidden while nothing was shown, hidden or moved in
  // the hierarchy since: only the ones added since are looked at then.
  Impl& im = *impl_;
  std::vector<Component*>& pending = im.pendingStart;
  size_t from = 0;
  if (SceneDetail::ShowEpoch() == im.startEpoch && im.startChecked <= pending.size())
    from = im.startChecked;
  for (;;) {
    bool startedAny = false;
    size_t w = from;
    for (size_t i = from; i < pending.size(); ++i) {
      Component* c = pending[i];
      if (c->removed_ || c->started_) continue;
      if (!c->object_ || !c->object_->activeInHierarchy()) {
        pending[w++] = c;
        continue;
      }
      c->started_ = true;
      startedAny = true;
      c->Start();
    }
    pending.resize(w);
    const auto shownLeft = [&pending] {
      return std::any_of(pending.begin(), pending.end(), [](const Component* c) {
        return !c->removed_ && !c->started_ && c->object_ && c->object_->activeInHierarchy();
      });
    };
    if (!startedAny || !shownLeft()) {
      im.startEpoch = SceneDetail::ShowEpoch();
      im.startChecked = pending.size();
      return;
    }
    from = 0;
  }
}

void Scene::endOfFrame() {
  Impl& im = *impl_;
  const double now = Time::time();
  const long frame = Time::frameCount();

  // Delayed destruction whose time has come joins this frame's removals.
  if (!im.delayed.empty()) {
    size_t w = 0;
    for (size_t i = 0; i < im.delayed.size(); ++i) {
      Impl::Delayed& d = im.delayed[i];
      if (!d.object) continue;
      if (frame > d.afterFrame && now >= d.at - kTimeTolerance) {
        Destroy(d.object.get());
        continue;
      }
      im.delayed[w++] = std::move(d);
    }
    im.delayed.resize(w);
  }

  // Objects marked under one parent (a level's tiles and walls, a building's
  // soldiers) leave it in one pass over its children, in their order.
  std::vector<SceneObject*>& parents = im.destroyParents;
  parents.clear();
  for (size_t i = 0; i < im.pendingDestroy.size(); ++i) {
    SceneObject* o = im.pendingDestroy[i].get();
    if (!o || o->isDestroyed()) continue;
    SceneObject* p = o->parent_;
    if (!p || p->isDestroyed()) {
      DestroyImmediate(o);
      continue;
    }
    SceneDetail::WakeShapes(o);
    KillSubtree(o);
    if (parents.empty() || parents.back() != p) parents.push_back(p);
  }
  im.pendingDestroy.clear();
  // Owners that joined the crowd leave the per-frame steps; those whose
  // objects left it come back, in order.
  if (im.joined) {
    stepping_.erase(std::remove_if(stepping_.begin(), stepping_.end(),
                                   [](Component* c) { return c->marching(); }),
                    stepping_.end());
    im.joined = false;
  }
  im.crowd.endOfFrame(stepping_);
  if (!parents.empty()) {
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (SceneObject* p : parents) {
      auto& kids = p->children_;
      size_t w = 0;
      for (size_t r = 0; r < kids.size(); ++r) {
        if (kids[r]->isDestroyed()) {
          kids[r]->parent_ = nullptr;
          im.graveyard.push_back(std::move(kids[r]));
        } else {
          if (w != r) kids[w] = std::move(kids[r]);
          ++w;
        }
      }
      kids.resize(w);
    }
    im.componentsDirty = true;
  }

  if (!im.componentsDirty && im.removedComponents.empty() && im.graveyard.empty()) return;

  // Sequences of removed components end before their owners' memory goes.
  for (auto& s : im.sequences)
    if (s->owner && s->owner->removed_) s->stopped = true;
  SceneDetail::DestroySequenceFrames(im, false);

  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](Component* c) { return c->removed_; }),
                    components_.end());
  stepping_.erase(std::remove_if(stepping_.begin(), stepping_.end(),
                                 [](Component* c) { return c->removed_; }),
                  stepping_.end());
  // (Those found hidden last time keep their places in front.)
  im.startChecked -= size_t(std::count_if(
      im.pendingStart.begin(),
      im.pendingStart.begin() + std::ptrdiff_t(std::min(im.startChecked, im.pendingStart.size())),
      [](Component* c) { return c->removed_; }));
  im.pendingStart.erase(std::remove_if(im.pendingStart.begin(), im.pendingStart.end(),
                                       [](Component* c) { return c->removed_; }),
                        im.pendingStart.end());
  im.shapeObjects.erase(std::remove_if(im.shapeObjects.begin(), im.shapeObjects.end(),
                                       [&im](SceneObject* o) {
                                         if (!o->isDestroyed()) return false;
                                         o->engine_->shapeRegistered = false;
                                         im.contacts.release(o->engine_->shapeSlot);
                                         o->engine_->shapeSlot = -1;
                                         return true;
                                       }),
                        im.shapeObjects.end());

  for (Component* c : im.removedComponents)
    if (c->object_ && !c->object_->isDestroyed()) c->object_->freeComponent(c);
  im.removedComponents.clear();
  im.graveyard.clear();
  im.componentsDirty = false;
}

void Scene::SetPaused(bool paused) { impl_->paused = paused; }

bool Scene::paused() const { return impl_->paused; }

void Scene::pausedStep() {
  startPending();
  Pointer::Latch();
  Ui::ProcessClicks();
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c->runWhilePaused || c->removed_ || !c->started_ || !c->object_->activeInHierarchy())
      continue;
    c->Update(0);
  }
  endOfFrame();
}

void Scene::Step(float dt) {
  if (impl_->paused) {
    pausedStep();
    return;
  }
  dt = Time::CapFrameTime(dt);
  Time::BeginFrame(dt);
  // 1. Start what is new or newly shown.
  startPending();
  // 2. This frame's pointer, then interface clicks.
  Pointer::Latch();
  Ui::ProcessClicks();
  // 3. Per-frame steps in creation order (of the components that have one).
  // Components registered during the loop are not started yet and so are
  // skipped until the next frame.
  const size_t count = stepping_.size();
  // A big battle has thousands of soldiers all over the heap: fetch the
  // components, then their objects and caches, a few places ahead.
  constexpr size_t kAhead = 8;
  const SceneObject* lastParent = nullptr;
  long shownEpoch = -1;
  bool parentShown = true;
  // Marching records step between the components, in the same order.
  CrowdTable& crowd = impl_->crowd;
  size_t marcher = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) {
      // Game components run to a few cache lines (a soldier's road, timers).
      const char* at = reinterpret_cast<const char*>(stepping_[i + 2 * kAhead]);
      __builtin_prefetch(at);
      __builtin_prefetch(at + 64);
      __builtin_prefetch(at + 128);
    }
    if (i + kAhead < count) {
      const SceneObject* ahead = stepping_[i + kAhead]->object_;
      __builtin_prefetch(ahead);
      if (i + kAhead / 2 < count) __builtin_prefetch(stepping_[i + kAhead / 2]->object_->engine_);
    }
    Component* c = stepping_[i];
    if (marcher < crowd.size()) marcher = crowd.run(marcher, c->order_, dt);
    if (c->removed_ || !c->started_ || c->marching_) continue;
    const SceneObject* o = c->object_;
    if (!o->activeSelf() || o->isDestroyed()) continue;
    // Runs of components share a parent (a building's soldiers): whether the
    // parent is shown is worked out again only after a show, hide or move
    // in the hierarchy.
    if (o->parent() != lastParent || shownEpoch != SceneDetail::ShowEpoch()) {
      lastParent = o->parent();
      shownEpoch = SceneDetail::ShowEpoch();
      parentShown = !lastParent || lastParent->activeInHierarchy();
    }
    if (!parentShown) continue;
    c->Update(dt);
  }
  if (marcher < crowd.size()) crowd.run(marcher, LONG_MAX, dt);
  // 4. Timed sequences and tweens.
  SceneDetail::RunSequences(*impl_);
  SceneDetail::RunTweens(*impl_, dt);
  // 5. Contacts.
  SceneDetail::RunContacts(*this);
  // 6. End of frame.
  endOfFrame();
}
