#pragma once
// The page's side of the game in the browser build (WebAssembly only): the
// game tells the page when it runs, has the store copied to the browser's
// lasting storage after each write, and answers the page's probe, which says
// what stands where on the screen (the browser test taps and drags by it).

struct GameWindow;
struct GameSceneRefs;

namespace WebPage {
/// The window and the scene are up and the first frame is about to run.
void GameStarted(const GameWindow& window, const GameSceneRefs& refs);
}  // namespace WebPage
