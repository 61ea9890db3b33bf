// The window's start builds the game on a second thread while the GL starts.
// What it hands over must be the very game a start in turn makes (the scene
// builder, then one step), so that the first frame drawn is the start screen
// and nothing of the game depends on which thread made it; and a start given
// up before the window had a size must end, not wait for ever.

#include "flow/GameStart.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/Content.h"
#include "flow/GameReset.h"
#include "platform/Engine.h"

namespace {

void Describe(const SceneObject& o, std::ostringstream& out) {
  const Vec3 p = o.localPosition();
  out << o.name() << (o.activeSelf() ? " on " : " off ") << p.x << ',' << p.y << ',' << p.z;
  if (const TextLabel* l = o.label()) out << " \"" << l->text << '"';
  out << '\n';
  if (o.childrenPending()) return;  // as the scene has it: not made yet
  for (const auto& ch : o.children()) Describe(*ch, out);
}

/// Everything the first frame would draw and the game would go on from.
std::string Digest() {
  std::ostringstream out;
  for (const auto& root : Scene::Current().roots()) Describe(*root, out);
  out << "next random " << Random::Value() << " frame " << Time::frameCount();
  return out.str();
}

/// The first line where two digests part, with its number; empty when
/// they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream la(a), lb(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(la, x)), moreB = bool(std::getline(lb, y));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || x != y)
      return "line " + std::to_string(line) + ": \"" + (moreA ? x : "(end)") + "\" against \"" +
             (moreB ? y : "(end)") + "\"";
  }
}

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    Log::SetConsole(false);
    DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
    Screen::SetSize(540, 960);
  }
  void TearDown() override { ResetGame(); }
};

TEST_F(GameStartTest, HandsOverTheGameAStartInTurnMakes) {
  ResetGame();
  Random::Seed(11);
  LoadContent();
  const GameSceneRefs inTurn = BuildGameScene(3, false);
  Scene::Current().Step(1.0f / 60);
  ASSERT_TRUE(inTurn.playBtn && inTurn.playBtn->activeInHierarchy());
  ASSERT_FALSE(inTurn.nextBtn && inTurn.nextBtn->activeInHierarchy());
  const std::string expected = Digest();

  Store::CloseInMemory();
  GameStart start;
  GameStart::Plan plan;
  plan.level = 3;
  plan.seed = 11;
  start.Begin(plan);
  start.SizeKnown();
  const GameSceneRefs refs = start.Finish();
  // The start screen, as the first frame shows it: Play up, no end screen.
  ASSERT_TRUE(refs.playBtn && refs.playBtn->activeInHierarchy());
  EXPECT_FALSE(refs.nextBtn && refs.nextBtn->activeInHierarchy());
  EXPECT_FALSE(refs.rePlayBtn && refs.rePlayBtn->activeInHierarchy());
  const std::string got = Digest();
  EXPECT_EQ(FirstDifference(got, expected), "");
}

TEST_F(GameStartTest, AStartGivenUpBeforeTheWindowHadASizeEnds) {
  {
    GameStart start;
    start.Begin(GameStart::Plan{});
  }  // no window came: the game's part stops without building the scene
  EXPECT_TRUE(Scene::Current().roots().empty());
}

}  // namespace
