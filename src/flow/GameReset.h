#pragma once
// A new run, or a test that wants a clean game: a fresh scene and fresh
// single-instance classes. The store (level number, skins) and the random
// seed are kept, as a restart of the program would keep the store.

/// Resets the scene (Scene::Reset) and PlayerData, GameData, SkinData,
/// LocalData, NodeManager, AStar, ToolData and ClickIsOverUI.
void ResetGame();
