#pragma once
// The page's side of the game in the browser build (WebAssembly only): the
// game tells the page when it runs, has the store copied to the browser's
// lasting storage after each write, answers the page's probe (WebProbe) and,
// on the page's call (tintwar_army), puts a marching crowd on the map to
// measure a big fight's frame rate.

struct GameWindow;
struct GameSceneRefs;

namespace WebPage {
/// The window and the scene are up and the first frame is about to run.
void GameStarted(const GameWindow& window, const GameSceneRefs& refs);
}  // namespace WebPage
