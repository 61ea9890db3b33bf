// The speaker button of the fight interface: a tap switches the sound off or
// on, the button shows the state, the choice survives a restart, and with
// the sound off the player's captures are silent.

#include "feedback/SoundButton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../flow/GameHarness.h"
#include "feedback/AudioManager.h"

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
  EXPECT_EQ(Store::GetInt(AudioManager::kStoreKey, -1), 0);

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

}  // namespace
