// The sound mixer is found at run time. A machine without it, or with a file
// of that name that is no mixer, must leave a silent game with a reason to
// log and no function half found; the first name that is there is taken.

#include "sdl/MixerLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool AllFound(const MixerLibrary& m) {
  bool all = true;
#define TINTWAR_MIXER_CHECK(name) all = all && m.name != nullptr;
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_CHECK)
#undef TINTWAR_MIXER_CHECK
  return all;
}

bool NoneFound(const MixerLibrary& m) {
  bool none = true;
#define TINTWAR_MIXER_CHECK(name) none = none && m.name == nullptr;
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_CHECK)
#undef TINTWAR_MIXER_CHECK
  return none;
}

TEST(MixerLibrary, TakesTheFirstLibraryThereOrSaysWhyNone) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    bool loads;
    const char* reason;  // part of the error when it does not load
  };
  const Case cases[] = {
      {"no such file", {"libtintwar-no-such-mixer.so.0"}, false, "no SDL_mixer library"},
      {"a library that is no mixer", {"libSDL2-2.0.so.0"}, false, "lacks Mix_"},
      {"the mixer after a missing name",
       {"libtintwar-no-such-mixer.so.0", "libSDL2_mixer-2.0.so.0"},
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MixerLibrary mixer;
    std::string error;
    EXPECT_EQ(mixer.LoadFrom(c.names, error), c.loads);
    if (c.loads) {
      EXPECT_TRUE(AllFound(mixer));
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_TRUE(NoneFound(mixer));
    }
  }
}

TEST(MixerLibrary, AnswersOnceAndKeepsTheAnswer) {
  MixerLibrary mixer;
  std::string first, second;
  ASSERT_FALSE(mixer.LoadFrom({"libtintwar-no-such-mixer.so.0"}, first));
  // A later open does not search again: the first answer stands.
  EXPECT_FALSE(mixer.LoadFrom({"libSDL2_mixer-2.0.so.0"}, second));
  EXPECT_EQ(second, first);
  EXPECT_TRUE(NoneFound(mixer));
}

}  // namespace
