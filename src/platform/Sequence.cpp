#include "platform/Sequence.h"

#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace {
constexpr double kTimeTolerance = 1e-5;
}

void Sequence::promise_type::FinalAwaiter::await_suspend(
    SequenceCoro::coroutine_handle<promise_type> h) noexcept {
  h.promise().done = true;
}

namespace {
// Resumes `leaf`, then, while the sequence that ran has ended, the one that
// awaited it: its co_await expression ends there and frees the ended frame.
void ResumeChain(Sequence::Handle leaf) {
  leaf.resume();
  while (leaf.promise().done && leaf.promise().continuation) {
    auto parent = Sequence::Handle::from_address(leaf.promise().continuation.address());
    parent.promise().child = {};
    leaf = parent;
    leaf.resume();
  }
}
}  // namespace

void Sequence::await_suspend(SequenceCoro::coroutine_handle<promise_type> parent) noexcept {
  parent.promise().child = h_;
  h_.promise().continuation = parent;
}

void WaitSeconds::await_suspend(Sequence::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = Sequence::promise_type::Wait::Seconds;
  p.waitSeconds = seconds;
  p.resumeAt = Time::time() + double(seconds);
  p.beganFrame = Time::frameCount();
}

void WaitFrames::await_suspend(Sequence::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = Sequence::promise_type::Wait::Frames;
  p.waitFrames = frames;
  p.beganFrame = Time::frameCount();
  p.resumeFrame = Time::frameCount() + frames;
}

bool SequenceHandle::running() const { return state_ && !state_->stopped && !state_->finished; }

void SequenceHandle::stop() {
  // Only marked here: the frame may be the one running this call. The
  // scene frees it at a point where no sequence runs.
  if (state_ && !state_->finished) state_->stopped = true;
}

namespace SceneDetail {
void RunSequences(Scene::Impl& impl) {
  using Wait = Sequence::promise_type::Wait;
  const long frame = Time::frameCount();
  const double now = Time::time();
  // Sequences begun while this runs are appended; their waits began in this
  // frame, so they are not resumed before the next one.
  for (size_t i = 0; i < impl.sequences.size(); ++i) {
    SequenceState* s = impl.sequences[i].get();
    if (s->stopped || s->finished) continue;
    if (Component* owner = s->owner) {
      if (owner->removed() || !owner->object() || owner->object()->isDestroyed()) {
        s->stopped = true;
        continue;
      }
    }
    Sequence::Handle leaf = s->top;
    while (leaf.promise().child) leaf = leaf.promise().child;
    auto& p = leaf.promise();
    bool ready = true;
    if (p.wait == Wait::Seconds)
      ready = frame > p.beganFrame && now >= p.resumeAt - kTimeTolerance;
    else if (p.wait == Wait::Frames)
      ready = frame >= p.resumeFrame;
    if (!ready) continue;
    p.wait = Wait::None;
    std::shared_ptr<SequenceState> keep = impl.sequences[i];  // the vector may grow
    ResumeChain(leaf);
    if (keep->top.promise().done) keep->finished = true;
  }
  DestroySequenceFrames(impl, false);
}

void StopSequencesOf(Scene::Impl& impl, const Component* owner) {
  for (auto& s : impl.sequences)
    if (s->owner == owner && !s->finished) s->stopped = true;
}

void DestroySequenceFrames(Scene::Impl& impl, bool all) {
  auto& v = impl.sequences;
  size_t w = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    auto& s = v[i];
    if (all || s->stopped || s->finished) {
      if (s->top) {
        s->top.destroy();
        s->top = {};
      }
      if (!s->finished) s->stopped = true;
      continue;
    }
    if (w != i) v[w] = std::move(s);
    ++w;
  }
  v.resize(w);
}
}  // namespace SceneDetail
