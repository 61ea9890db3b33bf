#pragma once
// Timed sequences as C++20 coroutines. A function that returns Sequence and
// uses co_await on the waits below is a timed sequence:
//
//   Sequence MapScripts::Zoom() {
//     for (int i = 1; i < 6; ++i) {
//       ...one zoom step...
//       co_await WaitSeconds(0.05f);
//     }
//   }
//
// Begin it with Component::StartSequence(Zoom()): the first step runs at once
// (up to the first wait). The engine resumes it in step 4 of a frame: a wait of
// seconds ends in the first frame at which the frame times summed since the
// wait began reach it; WaitFrames(1) ends in the next frame. A sequence may
// await another sequence (co_await Other()), which runs inline until it ends.
//
// A sequence that ends only marks itself done; the scene then resumes the
// sequence that awaited it. So no coroutine resumes another from inside its
// own suspension (symmetric transfer), which on WebAssembly would need tail
// calls that older browsers lack.

#if __has_include(<coroutine>)
#include <coroutine>
namespace SequenceCoro = std;
#else
// Older C++ libraries (the WebAssembly toolchain's) ship only this one.
#include <experimental/coroutine>
namespace SequenceCoro = std::experimental;
#endif
#include <exception>
#include <memory>
#include <utility>

struct SequenceState;

class Sequence {
 public:
  struct promise_type {
    // What the sequence waits for now.
    float waitSeconds = 0;  // > 0: seconds left to wait
    int waitFrames = 0;     // > 0: frames left to wait
    SequenceCoro::coroutine_handle<> continuation;        // awaiting parent sequence
    SequenceCoro::coroutine_handle<promise_type> child;   // sequence this one awaits
    bool done = false;
    // Filled by the waits and read by the scene's step 4.
    enum class Wait { None, Seconds, Frames };
    Wait wait = Wait::None;
    double resumeAt = 0;   // Time::time() at which a seconds wait is over
    long beganFrame = 0;   // frame in which the wait began
    long resumeFrame = 0;  // first frame in which a frames wait is over

    Sequence get_return_object() {
      return Sequence(SequenceCoro::coroutine_handle<promise_type>::from_promise(*this));
    }
    SequenceCoro::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(SequenceCoro::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  using Handle = SequenceCoro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.promise().done; }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }
  void reset() {
    if (h_) { h_.destroy(); h_ = {}; }
  }

  // Awaiting a Sequence from another sequence runs it as a nested step.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(SequenceCoro::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() noexcept {}

 private:
  Handle h_;
};

/// Wait for a number of seconds of frame time.
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() noexcept {}
};

/// Wait for a number of frames (1: resume in the next frame).
struct WaitFrames {
  int frames;
  explicit WaitFrames(int n = 1) : frames(n) {}
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() noexcept {}
};

/// Lets the starter of a sequence stop it early or ask whether it still runs.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<SequenceState> s) : state_(std::move(s)) {}
  bool running() const;
  void stop();

 private:
  std::shared_ptr<SequenceState> state_;
};
