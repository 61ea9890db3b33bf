// Ground tiles: starting looks, dyeing, and the pulse with its overlap rule.

#include "map/GroundScript.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

// The tests drive one hand-built tile in a fresh scene, whose starting and dyed materials can be
// told apart by name and colour. SetUp runs no frame, so each test decides when the component
// starts by creating a HeadlessDriver and calling Frame. The tests then call the dye and look
// methods directly and read the result from the renderer's first material, the tag and the local
// scale. The pulse advances only with the driver's frames, so its checks depend on the frame time
// chosen.
Material Named(const std::string& name, Color c) {
  Material m;
  m.name = name;
  m.color = c;
  return m;
}

// The index is the number in the material's name: 0 for Fort and Ground, 1 for Our, 2 to 4 for
// Enemy1 to Enemy3. None of these colours equals a starting colour set in SetUp, so comparing
// colours tells a dyed tile from an undyed one.
const Color kRound[5] = {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};

class GroundScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    for (int i = 0; i < 5; ++i)
      Resources::AddMaterial("Material/Round" + std::to_string(i),
                             Named("Round" + std::to_string(i), kRound[i]));
    tile_ = Scene::Current().CreateObject("Ground(Clone)");
    tile_->setTag("Ground");
    tile_->setLocalScale(Vec3(1, 0.1f, 1));
    // shown() reads element 0, so the list must hold a material from the start. No test expects
    // the name "tile", so a look that was never applied fails the name checks.
    tile_->addRenderer()->materials.push_back(Named("tile", Color{1, 1, 1, 1}));
    script_ = tile_->addComponent<GroundScript>();
    script_->ground = Named("ground", Color{0.9f, 0.9f, 0.9f, 1});
    script_->our = Named("our", Color{0.2f, 0.2f, 1, 1});
    script_->Enemy1 = Named("e1", Color{1, 0.2f, 0.2f, 1});
    script_->Enemy2 = Named("e2", Color{0.2f, 1, 0.2f, 1});
    script_->Enemy3 = Named("e3", Color{1, 1, 0.2f, 1});
  }
  Material& shown() { return tile_->renderer()->materials[0]; }
  SceneObject* tile_ = nullptr;
  GroundScript* script_ = nullptr;
};

TEST_F(GroundScriptTest, StartingLookByType) {
  struct Case {
    const char* type;
    const char* material;
  };
  // The last two rows show the fallback: a type without its own material gets the ground's, yet
  // getGroundState still returns the string it was given.
  for (Case c : {Case{"Ground", "ground"}, Case{"Our", "our"}, Case{"Enemy1", "e1"},
                 Case{"Enemy2", "e2"}, Case{"Enemy3", "e3"}, Case{"Fort", "ground"},
                 Case{"whatever", "ground"}}) {
    SCOPED_TRACE(c.type);
    script_->setMaterialByType(c.type);
    EXPECT_EQ(shown().name, c.material);
    EXPECT_EQ(script_->material.name, c.material);
    EXPECT_EQ(script_->getGroundState(), c.type);
    EXPECT_EQ(tile_->tag(), "Ground");  // the tag is the template's business
  }
}

TEST_F(GroundScriptTest, DyeingSetsTagAndCopiesTheDyedLook) {
  struct Case {
    const char* tag;
    int round;
  };
  HeadlessDriver driver;
  driver.Frame();
  for (Case c : {Case{"Our", 1}, Case{"Enemy1", 2}, Case{"Enemy2", 3}, Case{"Enemy3", 4},
                 Case{"Fort", 0}, Case{"Ground", 0}}) {
    SCOPED_TRACE(c.tag);
    script_->setGroudState(c.tag);
    EXPECT_EQ(tile_->tag(), c.tag);
    EXPECT_EQ(shown().color, kRound[c.round]);
    EXPECT_TRUE(script_->light);
    // Half a second outlasts the pulse of about 0.3 s, so light seen as true in the next round
    // comes from that round's dye and not from this one.
    driver.RunSeconds(0.5f);
  }
  script_->setMaterialByType("Our");
  EXPECT_EQ(script_->getGroundMaterial().name, "our");
  EXPECT_EQ(script_->material2.name, "our");
}

// Distinct horizontal scales shown while the game runs, in order.
std::vector<float> Watch(HeadlessDriver& driver, SceneObject* tile, float seconds) {
  std::vector<float> seen{tile->localScale().x};
  // The cast drops a partial frame: 0.5 s at 1/64 s gives 32 frames.
  const int frames = static_cast<int>(seconds / driver.frameTime());
  for (int i = 0; i < frames; ++i) {
    driver.Frame();
    // Only neighbouring repeats collapse. A scale that came back later would be listed again, so
    // the length of the list also shows that the pulse never reversed.
    if (tile->localScale().x != seen.back()) seen.push_back(tile->localScale().x);
  }
  return seen;
}

TEST_F(GroundScriptTest, PulseShrinksAndGrowsBackInTenthsOfASecond) {
  HeadlessDriver driver(1.0f / 64.0f);
  driver.Frame();
  ASSERT_FLOAT_EQ(script_->scalex, 1.f);
  script_->Lighting("Our");
  // The first step runs at once.
  EXPECT_FLOAT_EQ(tile_->localScale().x, 0.94f);
  EXPECT_FLOAT_EQ(tile_->localScale().z, 0.94f);
  EXPECT_FLOAT_EQ(tile_->localScale().y, 0.1f);
  driver.RunSeconds(0.05f);
  EXPECT_FLOAT_EQ(tile_->localScale().x, 0.94f);  // still within the first 0.1 s
  const std::vector<float> seen = Watch(driver, tile_, 0.5f);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FLOAT_EQ(seen[0], 0.94f);
  EXPECT_FLOAT_EQ(seen[1], 0.96f);
  EXPECT_FLOAT_EQ(seen[2], 0.98f);
  EXPECT_FLOAT_EQ(seen[3], 1.f);
  EXPECT_FALSE(script_->light);
  EXPECT_FLOAT_EQ(tile_->localScale().y, 0.1f);
}

// The shrink is a fixed 0.06 on x and z, not a share of the size: 2 becomes 1.94 and 3 becomes
// 2.94. The height does not return to its starting 1 but ends at 0.1.
TEST_F(GroundScriptTest, PulseUsesTheTilesOwnStartingScale) {
  tile_->setLocalScale(Vec3(2, 1, 3));
  HeadlessDriver driver(1.0f / 64.0f);
  driver.Frame();
  script_->Lighting("Enemy2");
  EXPECT_FLOAT_EQ(tile_->localScale().x, 1.94f);
  EXPECT_FLOAT_EQ(tile_->localScale().z, 2.94f);
  driver.RunSeconds(0.5f);
  EXPECT_EQ(tile_->localScale(), Vec3(2, 0.1f, 3));
}

TEST_F(GroundScriptTest, TwoDyesCloseTogetherEndAtFullSize) {
  HeadlessDriver driver(1.0f / 64.0f);
  driver.Frame();
  script_->Lighting("Our");
  driver.RunSeconds(0.05f);
  script_->Lighting("Enemy1");
  // A dye during a running pulse shrinks from the starting scale again; taking 0.06 off the
  // current 0.94 would show 0.88.
  EXPECT_FLOAT_EQ(tile_->localScale().x, 0.94f);  // the second pulse starts over
  EXPECT_EQ(shown().color, kRound[2]);
  // Whichever pulse finishes first clears light, and the other stops at its next step.
  bool sawFullWhileLit = false;
  for (int i = 0; i < 40; ++i) {
    driver.Frame();
    // Full size and the clearing of light must fall in the same frame; a tile at exactly 1 with
    // light still set would mean one pulse had finished while the other went on.
    if (script_->light && tile_->localScale().x == 1.f) sawFullWhileLit = true;
  }
  EXPECT_FALSE(sawFullWhileLit);
  EXPECT_FALSE(script_->light);
  EXPECT_EQ(tile_->localScale(), Vec3(1, 0.1f, 1));
}

TEST_F(GroundScriptTest, ATileDyedBeforeItStartedKeepsItsSize) {
  script_->Lighting("Our");  // no frame yet: the component has not started
  HeadlessDriver driver(1.0f / 64.0f);
  driver.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(script_->scalex, 1.f);
  EXPECT_EQ(tile_->localScale(), Vec3(1, 0.1f, 1));
}

TEST_F(GroundScriptTest, TheTilesPositionIsItsWorldPosition) {
  SceneObject* grounds = Scene::Current().CreateObject("Grounds");
  grounds->setLocalPosition(Vec3(10, 0, 0));
  tile_->setParent(grounds);
  // Set after setParent, so this is the offset from the parent: 10 + 2 gives the world x of 12.
  tile_->setLocalPosition(Vec3(2, -0.45f, -3));
  EXPECT_EQ(script_->getGroundPos(), Vec3(12, -0.45f, -3));
}

}  // namespace
