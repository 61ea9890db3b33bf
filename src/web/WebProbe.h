#pragma once
// The page's probe in the browser build (WebAssembly only): tintwar_probe()
// answers, as JSON, what stands where on the screen; the browser test taps
// and drags by it.

struct GameWindow;
struct GameSceneRefs;

namespace WebProbe {
/// The window and the scene the probe reads from.
void Attach(const GameWindow& window, const GameSceneRefs& refs);
}  // namespace WebProbe
