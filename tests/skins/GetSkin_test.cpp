// The skin screen: locks by level, choosing, previews, the tag buttons and
// the close that restores the level view.

#include "skins/GetSkin.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "skins/SkinData.h"

namespace {

// Builds the skin screen by hand around a minimal scene. Open sets the level and fills the list,
// Tap goes through the real pointer path, and Item, Shown and Preview read the result back. There
// is no TearDown: each SetUp starts by resetting the store and the game, so no test inherits a
// choice or a scene.
class GetSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::CloseInMemory();
    ResetGame();
    LoadEffectTemplates();
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      Resources::NewTemplateChild(Resources::NewTemplate("Prefabs/SoldieSkin/sold" + n, "sold" + n),
                                  "box");
      // The child named "box" is the part whose turning the decoration test measures.
      Resources::NewTemplateChild(
          Resources::NewTemplate("Prefabs/DecorateSkin/decskin" + n, "decskin" + n), "box");
      // Icon 5 of each type is missing: its item shows a blank icon.
      if (i < 5) {
        Resources::AddPicture("Texture/soldiericon/sold" + n, Picture{1, 1, {255, 255, 255, 255}});
        Resources::AddPicture("Texture/decorateicon/dec" + n, Picture{1, 1, {255, 255, 255, 255}});
      }
    }
    Scene& scene = Scene::Current();
    cameraObject_ = scene.CreateObject("Main Camera");
    cameraObject_->addCamera()->orthographicSize = 15;
    // This pose and size differ from the values given to SetLoadCamera below, so the close test
    // can tell a restored camera from one that was never touched.
    cameraObject_->setLocalPosition(Vec3(4, 18, -13));
    canvas_ = scene.CreateObject("Canvas");
    UiElement* cu = canvas_->addUi();
    cu->size = Vec2{540, 960};
    // The canvas spans the whole 540 x 960 screen, so it must not catch the pointer; hit tests
    // have to land on the items and buttons.
    cu->catchesPointer = false;
    level_ = scene.CreateObject("LevelUI", canvas_);
    level_->addUi()->catchesPointer = false;
    // The level view and both maps start hidden, so that finding them active later proves that
    // closing the screen switched them on.
    level_->setActive(false);
    showitem_ = scene.CreateObject("modeldisplay");
    map_ = scene.CreateObject("map");
    map2_ = scene.CreateObject("map2");
    map_->setActive(false);
    map2_->setActive(false);
    shop_ = scene.CreateObject("skinshop", canvas_);
    screen_ = BuildSkinScreen(shop_);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // screen_.
    ASSERT_NE(screen_, nullptr);
    screen_->showitem = showitem_;
    // The screen's canvas field takes the LevelUI object, not the object named "Canvas"; it is
    // what closing the screen shows again.
    screen_->canvas = level_;
    screen_->camera = cameraObject_;
    screen_->map = map_;
    screen_->map2 = map2_;
    GameData::GetInstance().SetNowmap(1);
    GameData::GetInstance().SetLoadCamera(Vec3(5, 20, -9), 7.5f);
  }

  // The level must be set before SetSkin, because the locks are worked out from it.
  void Open(int level) {
    PlayerData::GetInstance().setLevelInfo(level);
    screen_->SetSkin();
    driver_.Frame();
  }
  // Takes the item's number, which starts at 1, while itemlist starts at 0. Changing the tag
  // replaces the items, so fetch the pointer again instead of keeping it.
  SceneObject* Item(int i) const { return screen_->itemlist[i - 1].get(); }
  bool Shown(int i, const char* child) const { return Item(i)->findChild(child)->activeSelf(); }
  // Aims at the element's current centre on the screen, so whatever the hit test finds there gets
  // the tap, as with a player's finger.
  void Tap(SceneObject* element) {
    Vec2 centre, size;
    Ui::ScreenRect(*element, centre, size);
    driver_.Tap(centre);
    driver_.Frames(2);  // press, then release
  }
  std::string Preview() const { return screen_->showgo ? screen_->showgo->name() : "none"; }

  HeadlessDriver driver_{1.0f / 60};
  SceneObject *cameraObject_ = nullptr, *canvas_ = nullptr, *level_ = nullptr, *showitem_ = nullptr;
  SceneObject *map_ = nullptr, *map2_ = nullptr, *shop_ = nullptr;
  GetSkin* screen_ = nullptr;
};

TEST_F(GetSkinTest, ListLayoutAndIcons) {
  Open(4);
  ASSERT_EQ(screen_->itemlist.size(), 5u);
  // Three columns 300 apart, filled row by row, with the next row 300 lower: item 4 starts the
  // second row at (-300, 500).
  const Vec3 at[5] = {{-300, 800, 0}, {0, 800, 0}, {300, 800, 0}, {-300, 500, 0}, {0, 500, 0}};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Item(i)->name(), std::to_string(i));
    EXPECT_EQ(Item(i)->localPosition(), at[i - 1]);
    EXPECT_EQ(Item(i)->parent(), screen_->chooselist.get());
  }
  EXPECT_EQ(Item(2)->findChild("icon")->ui()->picture, "Texture/soldiericon/sold2");
  // Item 5's picture is not made in this fixture: the icon still names it
  // and the renderer draws it blank.
  EXPECT_EQ(Item(5)->findChild("icon")->ui()->picture, "Texture/soldiericon/sold5");
  EXPECT_TRUE(screen_->ischoose);
  // Every item lies on the screen and answers the hit test with itself.
  for (int i = 1; i <= 5; ++i) {
    Vec2 c, s;
    Ui::ScreenRect(*Item(i), c, s);
    EXPECT_GT(c.x - s.x / 2, 0);
    EXPECT_LT(c.x + s.x / 2, 540);
    EXPECT_GT(c.y - s.y / 2, 0);
    EXPECT_EQ(Ui::HitTest(c), Item(i));
  }
}

// Level 4 unlocks skins 1 and 2 only. A tap on the locked item 3 moves the
// frame and the preview to it, but the tick stays and nothing is stored;
// a tap on item 2 chooses it.
TEST_F(GetSkinTest, LockedAndUnlockedTapsAtLevel4) {
  Open(4);
  // Despite its name, true in isunlock means locked. The soldier limits are 0, 0, 5, 10 and 20, so
  // level 4 reaches only the first two and items 3 to 5 are true.
  EXPECT_EQ(screen_->isunlock, (std::vector<bool>{false, false, true, true, true}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Shown(i, "suo"), i >= 3) << i;
  EXPECT_TRUE(Shown(1, "checkbox"));
  EXPECT_TRUE(Shown(1, "check"));
  EXPECT_EQ(Preview(), "sold1(Clone)");
  EXPECT_EQ(screen_->showgo->localPosition(), Vec3(3.5f, 10, -3.5f));
  EXPECT_EQ(screen_->showgo->localEulerAngles(), Vec3(75, 0, 180));
  EXPECT_EQ(screen_->showgo->localScale(), Vec3(4, 4, 4));

  Tap(Item(3));
  EXPECT_TRUE(Shown(3, "checkbox"));
  EXPECT_FALSE(Shown(1, "checkbox"));
  EXPECT_TRUE(Shown(1, "check"));
  EXPECT_FALSE(Shown(3, "check"));
  // Skin 1 is only the default answer of GetSkin here; the key appears in the store once the
  // player chooses an unlocked skin.
  EXPECT_FALSE(Store::HasKey("mysoldierskin"));
  EXPECT_EQ(SkinData::GetInstance().GetSkin(0, 1), 1);
  EXPECT_EQ(Preview(), "sold3(Clone)");
  EXPECT_EQ(showitem_->childCount(), 1) << "the old preview is gone at once";

  Tap(Item(2));
  EXPECT_TRUE(Shown(2, "check"));
  EXPECT_TRUE(Shown(2, "checkbox"));
  EXPECT_FALSE(Shown(1, "check"));
  EXPECT_FALSE(Shown(3, "checkbox"));
  EXPECT_EQ(Store::GetInt("mysoldierskin"), 2);
  EXPECT_EQ(Preview(), "sold2(Clone)");

  // Tapping the item already chosen does nothing.
  ObjectRef preview = screen_->showgo;
  // ObjectRef holds on to the preview object itself. Comparing names would not do, since a rebuilt
  // preview would be called "sold2(Clone)" again.
  Tap(Item(2));
  EXPECT_TRUE(preview == screen_->showgo);
}

TEST_F(GetSkinTest, Level20UnlocksEverything) {
  Open(20);
  // A level equal to the limit is enough: the last soldier skin needs 20 and is open at exactly
  // 20.
  EXPECT_EQ(screen_->isunlock, (std::vector<bool>(5, false)));
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(Shown(i, "suo")) << i;
  Tap(Item(5));
  EXPECT_TRUE(Shown(5, "check"));
  EXPECT_EQ(Store::GetInt("mysoldierskin"), 5);
}

// Level 3 alone would lock items 3 to 5, whose limits are 5, 10 and 20. Having opened the screen
// at level 20 first, all five flags must stay false.
TEST_F(GetSkinTest, PlayingAnEarlierLevelAgainLocksNothing) {
  Open(20);
  Open(3);
  EXPECT_EQ(screen_->isunlock, (std::vector<bool>(5, false)));
}

// The decoration tag rebuilds the list with the decoration icons and puts
// frame and tick on the stored decoration; its preview turns tilted.
TEST_F(GetSkinTest, DecorationTagAndItsTiltedPreview) {
  // Stored before the screen opens, so the tick on item 3 can only come from the store and not
  // from a tap.
  Store::SetInt("mydecorateskin", 3);
  Open(10);
  SceneObject* tag2 = shop_->find("Choose/ChooseTag/tagground2");
  SceneObject* tag3 = shop_->find("Choose/ChooseTag/tagground3");
  ASSERT_NE(tag2, nullptr);
  Tap(tag2);
  driver_.Frame();
  EXPECT_EQ(screen_->nowtagtype, 2);
  EXPECT_EQ(screen_->nowchoosetag, "tagground2");
  EXPECT_EQ(screen_->chooselist->childCount(), 5) << "the old items are gone";
  EXPECT_EQ(Item(1)->findChild("icon")->ui()->picture, "Texture/decorateicon/dec1");
  EXPECT_TRUE(Shown(3, "check"));
  EXPECT_FALSE(Shown(1, "check"));
  EXPECT_EQ(shop_->find("Choose/ChooseTag/tagground2")->ui()->overridePicture,
            "Texture/chooseUI/tagground");
  EXPECT_EQ(shop_->find("Choose/ChooseTag/tagground1")->ui()->overridePicture,
            "Texture/chooseUI/taggroundclose");
  EXPECT_EQ(Preview(), "decskin3(Clone)");
  EXPECT_EQ(screen_->showgo->localPosition(), Vec3(6.5f, 12, -8));
  EXPECT_EQ(screen_->showgo->localScale(), Vec3(6, 6, 6));
  SceneObject* box = screen_->showgo->findChild("box");
  // The box turns about y only. The driver's 30 frames of 1/60 s make half a second, and 25
  // degrees in that time is 50 degrees per second; x and z keep the tilt.
  const float y0 = box->localEulerAngles().y;
  driver_.Frames(30);
  EXPECT_EQ(box->localEulerAngles().x, -80.0f);
  EXPECT_EQ(box->localEulerAngles().z, 10.0f);
  EXPECT_NEAR(box->localEulerAngles().y - y0, 25.0f, 1.0f);

  // Button 3 and the button already open change nothing.
  ObjectRef first = Item(1);
  // A rebuilt list would hold new objects, so finding the same first item proves that neither tap
  // refilled it.
  Tap(tag3);
  Tap(tag2);
  driver_.Frame();
  EXPECT_EQ(screen_->nowtagtype, 2);
  EXPECT_TRUE(first == Item(1));

  // A locked decoration (item 5 at level 10) is previewed but not chosen.
  Tap(Item(5));
  EXPECT_EQ(Store::GetInt("mydecorateskin"), 3);
  EXPECT_FALSE(SkinData::GetInstance().isrefresh);
  Tap(Item(4));
  EXPECT_EQ(Store::GetInt("mydecorateskin"), 4);
  // The flag rises only with the accepted choice; the preview of the locked item 5 left it false.
  EXPECT_TRUE(SkinData::GetInstance().isrefresh);
}

TEST_F(GetSkinTest, CloseButtonRestoresTheLevelView) {
  Open(4);
  SceneObject* close = nullptr;
  // The button is found by a part of its name among the shop's direct children; if several
  // matched, the last would be used.
  for (auto& c : shop_->children())
    if (c->name().find("Close") != std::string::npos) close = c.get();
  ASSERT_NE(close, nullptr);
  Tap(close);
  EXPECT_FALSE(shop_->activeSelf());
  EXPECT_FALSE(showitem_->activeSelf());
  EXPECT_TRUE(level_->activeSelf());
  EXPECT_TRUE(map_->activeSelf());
  EXPECT_FALSE(map2_->activeSelf());
  EXPECT_EQ(cameraObject_->localPosition(), Vec3(5, 20, -9));
  EXPECT_FLOAT_EQ(cameraObject_->camera()->orthographicSize, 7.5f);

  // The second round calls winclose directly, since the shop is already hidden and its button is
  // out of reach. map_ is switched off by hand first, so that the check shows map number 2 wakes
  // map2_ alone.
  GameData::GetInstance().SetNowmap(2);
  map_->setActive(false);
  screen_->winclose();
  EXPECT_TRUE(map2_->activeSelf());
  EXPECT_FALSE(map_->activeSelf());
}

TEST_F(GetSkinTest, TapsOnOtherElementsAreIgnored) {
  Open(4);
  driver_.Tap(Vec2{270, 60});  // the panel itself: not a number, no tag, no close
  driver_.Frames(2);
  // Confirms that the point really lies on the panel; a tap that hit nothing would pass the checks
  // below without testing anything.
  ASSERT_EQ(Ui::HitTest(Vec2{270, 60}), shop_);
  EXPECT_EQ(screen_->nowchoosenum, 1);
  EXPECT_TRUE(Shown(1, "checkbox"));
}

}  // namespace
