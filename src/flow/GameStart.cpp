#include "flow/GameStart.h"

#include "content/Content.h"
#include "flow/GameReset.h"
#include "platform/Random.h"
#include "platform/Scene.h"

GameStart::~GameStart() {
#ifndef __EMSCRIPTEN__
  {
    std::lock_guard<std::mutex> lock(mutex_);
    givenUp_ = true;
  }
  sized_.notify_one();
  if (thread_.joinable()) thread_.join();
#endif
}

void GameStart::Prepare() {
  ResetGame();
  if (plan_.seed) Random::Seed(*plan_.seed);
  LoadContent();
}

void GameStart::Build() {
  refs_ = BuildGameScene(plan_.level, plan_.debugPanel);
  Scene::Current().Step(plan_.firstStep);
}

void GameStart::Begin(const Plan& plan) {
  plan_ = plan;
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] { Run(); });
#endif
}

void GameStart::Run() {
  try {
    // Nothing starts before the window is made: making it loads the GL
    // driver, dozens of libraries mapped and relocated, and the content's
    // megabytes of fresh memory touched at the same time slow that down by
    // more than the content takes (the driver's load is the longest part
    // of a start). Making the context takes about as long as the game's
    // part, so it still ends before the first frame.
    std::unique_lock<std::mutex> lock(mutex_);
    sized_.wait(lock, [this] { return sizeKnown_ || givenUp_; });
    if (givenUp_) return;
    lock.unlock();
    Prepare();
    Build();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void GameStart::SizeKnown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sizeKnown_ = true;
  }
  sized_.notify_one();
}

GameSceneRefs GameStart::Finish() {
#ifdef __EMSCRIPTEN__
  Prepare();
  Build();
#else
  SizeKnown();
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(failure_);
#endif
  return refs_;
}
