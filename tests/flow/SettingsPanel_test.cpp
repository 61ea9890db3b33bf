// The settings panel: the gear opens it, each switch flips its stored value
// (and the switch's picture), vibration reaches Haptics at once, and a tap
// beside the panel closes it.

#include "flow/SettingsPanel.h"

#include <gtest/gtest.h>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

namespace {

class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Store::CloseInMemory();
    Haptics::SetEnabled(true);
    canvas_ = Scene::Current().CreateObject("canvas");
    canvas_->addUi()->size = {540, 960};
    canvas_->ui()->catchesPointer = false;
    panel_ = AddSettingsPanel(canvas_);
  }
  void TearDown() override {
    Haptics::SetEnabled(true);
    Store::CloseInMemory();
  }

  Vec2 At(const std::string& path) {
    SceneObject* o = canvas_->find(path);
    EXPECT_NE(o, nullptr) << path;
    Vec2 c{0, 0}, s;
    if (o) Ui::ScreenRect(*o, c, s);
    return c;
  }
  void Tap(Vec2 p) {
    driver_.Tap(p);
    driver_.Frames(2);
  }

  HeadlessDriver driver_;
  SceneObject* canvas_ = nullptr;
  SceneObject* panel_ = nullptr;
};

TEST_F(SettingsPanelTest, GearOpensThePanelAndATapBesideItClosesIt) {
  ASSERT_NE(panel_, nullptr);
  driver_.Frames(1);
  EXPECT_FALSE(panel_->activeInHierarchy());
  Tap(At("SettingsBtn"));
  EXPECT_TRUE(panel_->activeInHierarchy());
  // A tap on the panel's own background keeps it open.
  Tap(At("SettingsPanel/SettingsBox/SettingsTitle"));
  EXPECT_TRUE(panel_->activeInHierarchy());
  // Far below the panel: the dim backdrop takes the tap and closes it.
  Tap({270, 40});
  EXPECT_FALSE(panel_->activeInHierarchy());
  Tap(At("SettingsBtn"));
  Tap(At("SettingsPanel/SettingsBox/SettingsClose"));
  EXPECT_FALSE(panel_->activeInHierarchy());
}

TEST_F(SettingsPanelTest, EachSwitchFlipsItsStoredValue) {
  struct Case {
    const char* toggle;
    const char* key;
  };
  const Case cases[] = {
      {"MusicToggle", kMusicOnKey}, {"SfxToggle", kSfxOnKey}, {"VibrateToggle", kVibrateOnKey}};
  Tap(At("SettingsBtn"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    const std::string path = std::string("SettingsPanel/SettingsBox/") + c.toggle;
    SceneObject* toggle = canvas_->find(path);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(SettingOn(c.key));  // on until the player says otherwise
    EXPECT_EQ(toggle->ui()->picture, "Texture/UI/toggleon");
    Tap(At(path));
    EXPECT_EQ(Store::GetInt(c.key, -1), 0);
    EXPECT_EQ(toggle->ui()->picture, "Texture/UI/toggleoff");
    Tap(At(path));
    EXPECT_EQ(Store::GetInt(c.key, -1), 1);
    EXPECT_EQ(toggle->ui()->picture, "Texture/UI/toggleon");
  }
}

TEST_F(SettingsPanelTest, VibrationSwitchReachesHapticsAndIsAppliedAtStart) {
  Tap(At("SettingsBtn"));
  Tap(At("SettingsPanel/SettingsBox/VibrateToggle"));
  EXPECT_FALSE(Haptics::Enabled());
  Haptics::ResetCount();
  Haptics::PlayMediumImpact();
  EXPECT_EQ(Haptics::ImpactCount(), 0);

  // A new scene (a restart) applies the stored switch when the panel is added.
  Haptics::SetEnabled(true);
  Scene::Reset();
  SceneObject* canvas = Scene::Current().CreateObject("canvas");
  canvas->addUi()->size = {540, 960};
  AddSettingsPanel(canvas);
  EXPECT_FALSE(Haptics::Enabled());
}

}  // namespace
