// The speaker button of the fight interface: a tap switches the sound off or
// on, the button shows the state, the choice survives a restart, and with
// the sound off the player's captures are silent.

#include "feedback/SoundButton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../flow/GameHarness.h"
#include "feedback/AudioManager.h"
#include "feedback/SoundSwitches.h"
#include "flow/SettingsPanel.h"

namespace fs = std::filesystem;

namespace {

class SoundButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tintwar-soundbtn-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    Store::CloseInMemory();
    fs::remove_all(folder_);
  }

  static AudioManager& Audio() { return *Scene::Current().FindComponent<AudioManager>(); }
  static std::string StateText(const SceneObject* button) {
    return button->findChild("SoundState")->label()->text;
  }
  static int OccupyPlays() { return Audio().occupySound->sound()->playCount; }

  // The player takes one computer building; true when the take was heard.
  static bool CaptureIsHeard(GameHarness& game) {
    const int before = OccupyPlays();
    std::vector<SceneObject*> foreign = game.ComputerBuildings();
    EXPECT_FALSE(foreign.empty());
    if (foreign.empty()) return false;
    foreign[0]->getComponent<EnemySquar>()->ChangeCamp("Our");
    game.driver.Frames(2);
    return OccupyPlays() > before;
  }

  fs::path folder_;
};

TEST_F(SoundButtonTest, ATapSwitchesTheSoundAndTheButtonShowsIt) {
  GameHarness game(3);
  Store::Open(folder_.string());
  game.Play();
  SceneObject* button = game.refs.soundbtn;
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(GameHarness::Shown(button));  // on the fight interface
  EXPECT_TRUE(Audio().soundIsOn);
  EXPECT_EQ(StateText(button), "ON");

  game.Click(button);
  EXPECT_FALSE(Audio().soundIsOn);
  EXPECT_EQ(StateText(button), "OFF");
  EXPECT_FALSE(Audio().backgroundMusic->sound()->playing);
  EXPECT_FALSE(CaptureIsHeard(game));
  EXPECT_TRUE(PlayerData::GetInstance().isfighting);  // the tap did not touch the board

  game.Click(button);
  EXPECT_TRUE(Audio().soundIsOn);
  EXPECT_EQ(StateText(button), "ON");
  EXPECT_TRUE(Audio().backgroundMusic->sound()->playing);
  EXPECT_TRUE(CaptureIsHeard(game));
}

TEST_F(SoundButtonTest, TheChoiceSurvivesARestart) {
  {
    GameHarness game(3);
    Store::Open(folder_.string());
    game.Play();
    game.Click(game.refs.soundbtn);
    ASSERT_FALSE(Audio().soundIsOn);
  }
  Store::Reload();
  EXPECT_FALSE(SoundSwitches::MusicOn());
  EXPECT_FALSE(SoundSwitches::EffectsOn());

  // A new launch on the same store: silent from the start, and the button
  // says so before anyone taps it.
  ResetGame();
  HeadlessDriver driver;
  LoadHeadlessContent();
  GameSceneRefs refs = BuildGameScene(3);
  driver.Frame();
  EXPECT_FALSE(Audio().soundIsOn);
  EXPECT_EQ(Audio().backgroundMusic->sound()->playCount, 0);
  EXPECT_EQ(StateText(refs.soundbtn), "OFF");
}

// One sound model: the speaker shows what the settings' two switches say
// and its tap sets them.
TEST_F(SoundButtonTest, TheSpeakerShowsAndSetsTheSettingsSwitches) {
  GameHarness game(3);
  game.Play();
  SceneObject* button = game.refs.soundbtn;
  SceneObject* music = game.refs.settingsPanel->find("SettingsBox/MusicToggle");
  SceneObject* sounds = game.refs.settingsPanel->find("SettingsBox/SfxToggle");
  // What the speaker says, and what the switches say once the panel is open.
  auto shows = [&](bool musicOn, bool soundsOn) {
    EXPECT_EQ(StateText(button), musicOn || soundsOn ? "ON" : "OFF");
    EXPECT_EQ(Audio().soundIsOn, musicOn || soundsOn);
    game.refs.settingsPanel->setActive(true);
    game.driver.Frame();
    EXPECT_EQ(music->ui()->picture, musicOn ? "Texture/UI/toggleon" : "Texture/UI/toggleoff");
    EXPECT_EQ(sounds->ui()->picture, soundsOn ? "Texture/UI/toggleon" : "Texture/UI/toggleoff");
    game.refs.settingsPanel->setActive(false);
    game.driver.Frames(2);
  };
  // Both switches off in the settings: the speaker says OFF and the music stops.
  game.Click(game.refs.canvas->find("gearHolder/SettingsBtn"));
  game.Click(music);
  game.Click(sounds);
  game.Click(game.refs.settingsPanel->find("SettingsBox/SettingsClose"));
  shows(false, false);
  EXPECT_FALSE(Audio().backgroundMusic->sound()->playing);
  EXPECT_FALSE(CaptureIsHeard(game));
  // A tap with both off brings both on.
  game.Click(button);
  shows(true, true);
  EXPECT_TRUE(Audio().backgroundMusic->sound()->playing);
  // Sounds alone on: ON; a tap mutes it, the next brings back just that one.
  SoundSwitches::SetMusic(false);
  game.driver.Frame();
  shows(false, true);
  game.Click(button);
  shows(false, false);
  game.Click(button);
  shows(false, true);
}

TEST_F(SoundButtonTest, AnOlderStoresSingleSwitchReadsAsBothSwitches) {
  for (int stored : {0, 1}) {
    Store::CloseInMemory();
    Store::SetInt(AudioManager::kStoreKey, stored);
    ResetGame();
    HeadlessDriver driver;
    LoadHeadlessContent();
    GameSceneRefs refs = BuildGameScene(3);
    driver.Frame();
    EXPECT_EQ(SettingOn(kMusicOnKey), stored == 1);
    EXPECT_EQ(SettingOn(kSfxOnKey), stored == 1);
    EXPECT_EQ(Audio().soundIsOn, stored == 1);
    EXPECT_EQ(StateText(refs.soundbtn), stored ? "ON" : "OFF");
  }
}

}  // namespace
