#include "platform/Component.h"

#include "platform/Scene.h"
#include "platform/SceneInternal.h"

SequenceHandle Component::StartSequence(Sequence seq) {
  auto state = std::make_shared<SequenceState>();
  state->owner = this;
  if (!seq.valid() || seq.done()) {
    // It ran to its end in its first step already.
    state->finished = true;
    return SequenceHandle(state);
  }
  state->top = seq.release();
  Scene::Current().scheduleSequence(state);
  return SequenceHandle(state);
}

void CopyMap::tellClones() const {
  for (Component* c : clones_) c->onCopied(*this);
}

void Component::StopAllSequences() { SceneDetail::StopSequencesOf(Scene::Current().impl(), this); }

void Component::destroySelf() {
  if (removed_) return;
  Scene::Impl& impl = Scene::Current().impl();
  // The crowd stands for this component's step: its object marches no more.
  if (marching_ && object_ && object_->marching()) impl.crowd.leave(*object_, true);
  removed_ = true;
  impl.removedComponents.push_back(this);
  impl.componentsDirty = true;
}
