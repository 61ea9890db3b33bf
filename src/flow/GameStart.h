#pragma once
// The start of a game in a window, split over two threads. Most of a start
// is spent in the GL driver: loading it, making the context, compiling the
// shaders. The game's own part (a fresh game, its content, the scene and
// the first step, which builds the level and shows the start screen) needs
// none of that, only the screen's size once the window has one. So the
// game's part runs on a second thread from the moment the window is made,
// while the GL context is made and the shaders compile; until Finish returns, nothing else may touch the scene, the content, the
// game's single-instance classes or the screen's size. A build without
// threads (the browser) runs the same steps in turn in Finish.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "flow/GameScene.h"

class GameStart {
 public:
  struct Plan {
    int level = 0;  // as BuildGameScene takes it (0: the stored level)
    bool debugPanel = false;
    std::optional<uint64_t> seed;  // none: the random numbers go on as seeded
    float firstStep = 1.0f / 60;   // seconds of the scene's first step
  };

  GameStart() = default;
  GameStart(const GameStart&) = delete;
  GameStart& operator=(const GameStart&) = delete;
  /// Waits for the game's part if it still runs (a start given up).
  ~GameStart();

  /// Starts the game's part, which waits for the size: then a fresh game
  /// (ResetGame), seeded, its content, the scene and its first step.
  void Begin(const Plan& plan);
  /// The screen's size is set (Screen::SetSize): the scene can be built.
  void SizeKnown();
  /// Waits for the game's part and hands over what the scene builder made;
  /// the scene has run its first step. (Reports the size known first, if
  /// nobody did.)
  GameSceneRefs Finish();

 private:
  void Prepare();
  void Build();
  void Run();

  Plan plan_;
  GameSceneRefs refs_;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable sized_;
  bool sizeKnown_ = false;
  bool givenUp_ = false;
  std::thread thread_;
};
