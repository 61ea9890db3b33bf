/*
 * Takes the running program back to a fresh start, the scene first and then the shared state.
 */
#include "flow/GameReset.h"

#include "feedback/ClickIsOverUI.h"
#include "feedback/SoundSwitches.h"
#include "flow/Campaign.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/AStar.h"
#include "map/LocalData.h"
#include "map/NodeManager.h"
#include "platform/Scene.h"
#include "skins/SkinData.h"
#include "units/ToolData.h"

void ResetGame() {
  Scene::Reset();
  PlayerData::ResetInstance();
  // Puts nowmap back to 0 and clears the camera offsets, which SetCamera would otherwise keep
  // adding to.
  GameData::ResetInstance();
  SkinData::ResetInstance();
  LocalData::ResetInstance();
  NodeManager::ResetInstance();
  AStar::ResetInstance();
  ToolData::ResetInstance();
  ClickIsOverUI::ResetInstance();
  Campaign::ResetInstance();
  SoundSwitches::Reset();
}
