#pragma once
// Everything behind the game's resource paths, made in code: meshes,
// materials, templates ("Prefabs/..."), pictures ("Texture/...") and sounds
// ("Music/...", clips of the audio manager). LoadContent() fills the
// resource registry; a new scene needs it again after Scene::Reset().
//
// Mesh names used by templates (registered by LoadMeshes):
//   "cube", "sphere", "cylinder", "cone", "plane", "tile",
//   "building1", "building2", "building3"       building models by level
//   "soldier1" .. "soldier5"                      soldier skin bodies
//   "deco1" .. "deco5"                            decoration skins (hats)
//   "fort", "turret", "shell", "doll", "laser", "ring", "wall", "obstacle", "plate"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Resources.h"

void LoadContent();

void LoadMeshes();             // Meshes.cpp
void LoadMaterials();          // Materials.cpp: "Material/..." camp and tile colours
void LoadBuildingTemplates();  // BuildingTemplates.cpp: buildings, soldier, skins, ground, wall, obstacle
void LoadEffectTemplates();    // EffectTemplates.cpp: shell, turret, doll, laser, meeting and win effects
void LoadPictures();           // Pictures.cpp: "Texture/..." icons, tag pictures, arrow, hand

/// The share of the drag arrow's picture at its right end that is its head.
inline constexpr float kArrowHeadShare = 66.0f / 512.0f;
void LoadSounds();             // Sounds.cpp: "Music/s_conon_N", touch, capture, music loop

// Drawing the pictures and synthesising the sounds takes a good part of the
// start, so the build does it once and bakes the result into a file of the
// data folder (BakedContent.cpp, src/tools/ContentBake.cpp); the game reads it
// and makes them itself when the file is missing or was baked by another
// build.
/// The pictures and sounds made in code, by path (empty until made or read).
/// Pictures are shared with the registry (a few megabytes, registered again
/// by every new scene); they are never changed once made.
std::vector<std::pair<std::string, std::shared_ptr<const Picture>>>& PictureCache();
std::vector<std::pair<std::string, SoundClip>>& SoundCache();
/// Draws every picture / synthesises every clip into the caches.
void DrawPictures();
void MakeSounds();
/// The baked file's name in the data folder.
constexpr const char* kBakedContentFile = "content.bin";
/// Fills both caches from the data folder's baked file; false (caches left
/// as they were) when there is none, or it is damaged (one log line) or
/// from another build.
bool ReadBakedContent();
/// Makes the pictures and sounds and writes them to `path`; false when it
/// cannot write.
bool WriteBakedContent(const std::string& path);
