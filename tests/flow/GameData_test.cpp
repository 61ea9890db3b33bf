// Tuning arrays, camera offsets and the material copy of the level state.

#include "flow/GameData.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

// Drives the GameData singleton directly, without the whole game: each case feeds its setters and
// reads the result back through the fields and the getters. The fixture gives each case an empty
// scene and a new instance, because camera offsets add up and flags stay set, so leftovers of one
// case would change the numbers of the next. The material case also needs live scene objects and a
// material registered under a path.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    GameData::ResetInstance();
  }
};

TEST_F(GameDataTest, TuningIsCopiedAndOutOfRangeKindsReadZero) {
  GameData& g = GameData::GetInstance();
  const float rise[3] = {1.5f, 3.f, 2.f};
  const float limit[3] = {30.f, 50.f, 40.f};
  g.SetRise(rise, limit);
  EXPECT_EQ(g.riseSpeed, (std::array<float, 3>{1.5f, 3.f, 2.f}));
  EXPECT_EQ(g.numLimit, (std::array<float, 3>{30.f, 50.f, 40.f}));
  EXPECT_FLOAT_EQ(g.GetRiseSpeed(1), 3.f);
  EXPECT_FLOAT_EQ(g.GetNumLimit(2), 40.f);
  // Valid kinds are 0 to 2, so 3 is one past the end and -1 one before the start; both must read
  // 0.
  EXPECT_EQ(g.GetRiseSpeed(3), 0.f);
  EXPECT_EQ(g.GetNumLimit(-1), 0.f);
  // The std::array overload replaces the earlier values instead of adding to them: kind 0 goes
  // from 1.5 to 4.
  g.SetRise(std::array<float, 3>{4, 5, 6}, std::array<float, 3>{7, 8, 9});
  EXPECT_FLOAT_EQ(g.GetRiseSpeed(0), 4.f);
  EXPECT_FLOAT_EQ(g.GetNumLimit(0), 7.f);
}

TEST_F(GameDataTest, CameraOffsetsAddUp) {
  GameData& g = GameData::GetInstance();
  g.SetCamera(-5, 5);
  g.SetCamera(-45, 0);
  EXPECT_FLOAT_EQ(g.cameraaddz, -50.f);
  EXPECT_FLOAT_EQ(g.cameraaphicSize, 5.f);
  EXPECT_FLOAT_EQ(g.GetCamera(1), -50.f);
  EXPECT_FLOAT_EQ(g.GetCamera(0), 5.f);
  // Index 1 reads the z offset; 0 and the out-of-range 2 both read the size offset.
  EXPECT_FLOAT_EQ(g.GetCamera(2), 5.f);
}

TEST_F(GameDataTest, FlagsAndSavedCamera) {
  GameData& g = GameData::GetInstance();
  EXPECT_EQ(g.nowmap, 0);
  g.SetNowmap(2);
  g.SetStopAI(true);
  g.SetIsStop(true);
  g.SetIsDes(true);
  g.SetLoadCamera(Vec3(1, 2, 3), 7.5f);
  EXPECT_EQ(g.GetNowmap(), 2);
  EXPECT_TRUE(g.GetStopAI() && g.GetIsStop() && g.GetIsDes());
  EXPECT_EQ(g.GetLoadCamerapos(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(g.GetLoadCamerasize(), 7.5f);
}

TEST_F(GameDataTest, ChangeMeshRenderCopiesPropertiesIntoTheObjectsOwnMaterial) {
  Material our;
  our.name = "Our";
  our.color = Color{0, 0, 1, 1};
  Resources::AddMaterial("Material/Our", our);
  SceneObject* house = Scene::Current().CreateObject("House");
  Material own;
  own.name = "house";
  own.color = Color{1, 0, 0, 1};
  house->addRenderer()->materials = {own, own};

  GameData::GetInstance().ChangeMeshRender(house, "Material/Our");
  EXPECT_EQ(house->renderer()->materials[0].color, (Color{0, 0, 1, 1}));
  // Only the first material takes the copy; the second, equal to it at the start, stays red.
  EXPECT_EQ(house->renderer()->materials[1].color, (Color{1, 0, 0, 1}));

  // An unknown path, no renderer or no material: nothing changes, no crash.
  Log::SetConsole(false);
  GameData::GetInstance().ChangeMeshRender(house, "Material/Nope");
  EXPECT_EQ(house->renderer()->materials[0].color, (Color{0, 0, 1, 1}));
  GameData::GetInstance().ChangeMeshRender(Scene::Current().CreateObject("Bare"), "Material/Our");
  SceneObject* empty = Scene::Current().CreateObject("Empty");
  empty->addRenderer();
  GameData::GetInstance().ChangeMeshRender(empty, "Material/Our");
  EXPECT_TRUE(empty->renderer()->materials.empty());
  GameData::GetInstance().ChangeMeshRender(nullptr, "Material/Our");
  Log::SetConsole(true);
}

}  // namespace
