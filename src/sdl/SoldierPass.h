#pragma once
// The soldier pass: the flat list of soldiers of this frame (SoldierFeed)
// drawn as one merged batch. A soldier only turns about the vertical and is
// seen by an orthographic camera from one direction, so which of its faces
// show and how the light falls on them depend on its skin and its heading
// alone: each (mesh, heading) pose is worked out once and then copied to
// every soldier that stands that way, moved and scaled, in its camp's
// colour. Soldiers a few pixels tall wear their skin's far mesh (about a
// dozen triangles).
//
// A file of soldiers sent together marches in step, so in a big army many
// stand on the very same pixel in the very same pose and colour; the later
// ones would only paint those pixels again, and are left out.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdl/MergedBatch.h"
#include "sdl/RenderFrame.h"
#include "sdl/SoldierFeed.h"
#include "sdl/WorldPass.h"

class SoldierPass {
 public:
  SoldierPass(RenderFrame& frame, WorldPass& world) : frame_(frame), world_(world), batch_(frame) {}
  bool Init(std::string& error) { return batch_.Init(error, &world_.merged()); }

  /// This batch's soldiers; the scene walk (or the simulation) fills it.
  std::vector<SoldierInstance>& list() { return list_; }
  /// Draws the list into the depth-tested opaque world (the world pass's
  /// BeginDraw set the GL state).
  void Draw();
  void Reset() { list_.clear(); }

 private:
  /// One mesh at one heading, seen from this frame's camera: the vertices
  /// of the faces that show, turned, with their light.
  struct Pose {
    std::vector<float> positions;   // x, y, z per vertex, turned, unscaled
    std::vector<float> light;       // r, g, b (vertex colour times light), a
    std::vector<uint32_t> indices;  // into the vertices above
    // The vertex colours for the last few materials, ready to copy.
    struct Dyed {
      Color color, emission;
      std::vector<uint16_t> channels;  // 4 per vertex
    };
    std::vector<Dyed> dyed;
    const std::vector<uint16_t>& ChannelsFor(const Color& c, const Color& e);
  };
  /// How the camera sees this frame; poses stay good while it is unchanged.
  struct View {
    Vec3 facing{0, 0, 0};  // screen area of a face is its normal dotted with this
    Vec3 light{0, 0, 0};
    bool orthographic = false;
    bool operator==(const View& o) const;
  };

  Pose& PoseOf(GpuMesh* m, int degrees);
  /// Whether a soldier in `pose` and colour `c` was drawn this frame with
  /// its base on pixel (x, y); marks it so when it was not.
  bool DrawnBefore(int x, int y, const Pose& pose, const Color& c);
  GpuMesh* MeshOfSkin(int skin);

  RenderFrame& frame_;
  WorldPass& world_;
  MergedBatch batch_;
  std::vector<SoldierInstance> list_;
  View view_;
  std::unordered_map<uint64_t, Pose> poses_;  // by mesh and whole degree of heading
  std::vector<GpuMesh*> skins_;               // by skin number
  std::vector<uint64_t> drawn_;  // open-addressed set of this frame's (pixel, pose, colour)
};
