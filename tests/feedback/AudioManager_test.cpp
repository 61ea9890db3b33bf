// The sound manager: the sound switch, the operations that ignore it, the
// persisted choice and missing clips.

#include "feedback/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "content/Content.h"
#include "flow/GameReset.h"
#include "headless/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Store.h"

namespace {

// Builds an AudioManager in an empty scene and watches its sources through their play counts, clip
// names and playing flags. Make sets the switch and then runs one frame, in which the component
// starts, reads the stored choice and may begin the music. SetUp therefore has to reset the store
// and load the clips before any test calls Make. Tests that need a missing clip or a second run
// reset the game again themselves.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    ResetGame();
    LoadSounds();
    Log::ClearCaptured();
  }
  AudioManager* Make(bool soundIsOn = true) {
    SceneObject* o = Scene::Current().CreateObject("AudioManager");
    AudioManager* a = o->addComponent<AudioManager>();
    // Set before the first frame, because the start of the component acts on it. A stored choice
    // overrides it, as the toggle test shows.
    a->soundIsOn = soundIsOn;
    driver_.Frame();
    return a;
  }
  // Counts starts, so a sound that has since stopped or ended still shows up.
  static int Plays(const ObjectRef& source) { return source->sound()->playCount; }
  HeadlessDriver driver_{1.0f / 60};
};

TEST_F(AudioTest, ClipsAreShortMonoAndAudible) {
  for (const char* path :
       {"Music/touch", "Music/occupy", "Music/background", "Music/s_conon_0", "Music/s_conon_3"}) {
    SCOPED_TRACE(path);
    const SoundClip* clip = Resources::LoadSound(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100);
    EXPECT_GT(clip->seconds(), 0.03f);
    EXPECT_LT(clip->seconds(), 10.0f);
    int peak = 0;
    // Widened to int first, since the negation of -32768 does not fit in 16 bits.
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000);
    EXPECT_LT(std::abs(int(clip->samples.front())), 2000) << "starts without a click";
  }
}

TEST_F(AudioTest, SoundOnPlaysEverything) {
  AudioManager* a = Make();
  EXPECT_EQ(Plays(a->backgroundMusic), 1);  // started with the scene
  EXPECT_TRUE(a->backgroundMusic->sound()->loop);
  a->PlayOccupySound();
  // This only picks the clip for the cannon source, "2" giving Music/s_conon_2; PlayAudio then
  // plays whatever clip is set.
  a->perLoadAudio("2");
  a->PlayAudio();
  a->PlaSoundByName("touch");
  EXPECT_EQ(Plays(a->occupySound), 1);
  EXPECT_EQ(a->mapSound->sound()->clip, "Music/s_conon_2");
  EXPECT_EQ(Plays(a->mapSound), 1);
  EXPECT_EQ(Plays(a->touchSound), 1);
  a->StopBackgroundMusic();
  a->stopAudio();
  EXPECT_FALSE(a->backgroundMusic->sound()->playing);
  EXPECT_FALSE(a->mapSound->sound()->playing);
}

// With the switch off a capture is silent and the music does not start,
// while the cannon source and the touch sound still play.
TEST_F(AudioTest, SoundOffSilencesMusicAndCapture) {
  AudioManager* a = Make(false);
  // An explicit request for music is refused as well, not just the automatic start.
  a->PlayBackgroundMusic();
  a->PlayOccupySound();
  a->perLoadAudio("0");
  a->PlayAudio();
  a->PlaSoundByName("touch");
  EXPECT_EQ(Plays(a->backgroundMusic), 0);
  EXPECT_EQ(Plays(a->occupySound), 0);
  EXPECT_EQ(Plays(a->mapSound), 1);
  EXPECT_EQ(Plays(a->touchSound), 1);
}

TEST_F(AudioTest, NamesAreComparedExactly) {
  AudioManager* a = Make();
  // Wrong case, a trailing space, an empty name and the name of another clip must all leave the
  // touch source alone.
  for (const char* name : {"Touch", "touch ", "", "occupy"}) a->PlaSoundByName(name);
  EXPECT_EQ(Plays(a->touchSound), 0);
}

TEST_F(AudioTest, MissingCannonClipLeavesTheSourceSilent) {
  AudioManager* a = Make();
  // A good clip goes in first, so the failed load of "9" has to clear it. If the old clip stayed,
  // PlayAudio would sound the wrong cannon.
  a->perLoadAudio("1");
  a->perLoadAudio("9");
  EXPECT_EQ(a->mapSound->sound()->clip, "");
  a->PlayAudio();
  EXPECT_EQ(Plays(a->mapSound), 0);
  EXPECT_TRUE(Log::CapturedContains("Music/s_conon_9"));
}

TEST_F(AudioTest, MissingClipsAtStartAreSilentNotFatal) {
  ResetGame();  // no sounds loaded at all
  // Cleared before Make, so the message checked at the end comes from this start.
  Log::ClearCaptured();
  AudioManager* a = Make();
  a->PlayOccupySound();
  a->PlaSoundByName("touch");
  EXPECT_EQ(Plays(a->backgroundMusic), 0);
  EXPECT_EQ(Plays(a->occupySound), 0);
  EXPECT_EQ(Plays(a->touchSound), 0);
  EXPECT_TRUE(Log::CapturedContains("Music/background"));
}

// The player's switch persists: a later start (a new run) reads it back.
TEST_F(AudioTest, ToggleIsStoredAndReadAtStart) {
  AudioManager* a = Make();
  // ToggleSound returns the new state, so going from on to off gives false.
  EXPECT_FALSE(a->ToggleSound());
  EXPECT_FALSE(a->backgroundMusic->sound()->playing);
  // The default of -1 tells a stored 0 from a key that was never written. One switch writes both
  // keys.
  EXPECT_EQ(Store::GetInt("musicon", -1), 0);
  EXPECT_EQ(Store::GetInt("sfxon", -1), 0);
  a->PlayOccupySound();
  EXPECT_EQ(Plays(a->occupySound), 0);

  // The reset drops the scene and the clips but not the store, so the clips are loaded again and
  // the old manager must not be used from here on.
  ResetGame();
  LoadSounds();
  // Asks for sound on, yet the stored 0 wins during the first frame.
  AudioManager* b = Make(true);
  EXPECT_FALSE(b->soundIsOn);
  EXPECT_EQ(Plays(b->backgroundMusic), 0);
  EXPECT_TRUE(b->ToggleSound());
  EXPECT_TRUE(b->backgroundMusic->sound()->playing);
  EXPECT_EQ(Store::GetInt("musicon", -1), 1);
  EXPECT_EQ(Store::GetInt("sfxon", -1), 1);
  b->SetSoundOn(true);  // already on: the music is not restarted
  // The single play is the one begun by the toggle above.
  EXPECT_EQ(Plays(b->backgroundMusic), 1);
}

}  // namespace
