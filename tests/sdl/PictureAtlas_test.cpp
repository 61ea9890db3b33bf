// The interface's picture atlas: its texture starts at part height and grows
// when the pictures need more rows; every picture placed before keeps its
// place and its texels, and a full atlas still starts over. Runs on the GL of
// the offscreen video driver.

#include "sdl/PictureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "sdl/WindowInternal.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

// 200 x 200 pictures (204 with their padding): four fit the first row
// beside the white block, five every row after; the third row passes the
// first height.
constexpr int kSide = 200;

Rgba ColourOf(int i) {
  return {uint8_t(40 + 13 * i), uint8_t(250 - 17 * i), uint8_t(90 + 29 * i % 160), 255};
}

std::string PathOf(int i) { return "Texture/test/solid" + std::to_string(i); }

class PictureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    ASSERT_TRUE(window_.Create("tintwar test", 32, 32, false, false));
    Resources::Clear();
    for (int i = 0; i < 30; ++i) {
      Picture p;
      p.width = p.height = kSide;
      const Rgba c = ColourOf(i);
      for (int k = 0; k < kSide * kSide; ++k) p.rgba.insert(p.rgba.end(), c.begin(), c.end());
      Resources::AddPicture(PathOf(i), std::move(p));
    }
    atlas_.Init();
  }
  void TearDown() override { Resources::Clear(); }

  /// The atlas texel in the middle of `r`.
  Rgba Middle(const PictureAtlas::Rect& r) {
    return Texel(int((r.u0 + r.u1) * 0.5f * PictureAtlas::kSize),
                 int((r.v0 + r.v1) * 0.5f * PictureAtlas::kSize));
  }
  Rgba Texel(int x, int y) {
    GLuint fb = 0;
    gl.GenFramebuffers(1, &fb);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_.texture(),
                            0);
    Rgba px{};
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fb);
    return px;
  }

  GameWindow window_;
  PictureAtlas atlas_;
};

TEST_F(PictureAtlasTest, GrowingKeepsEveryPlacedPictureWhereItWas) {
  std::vector<PictureAtlas::Rect> rects;
  for (int i = 0; i < 9; ++i) {
    PictureAtlas::Rect r{};
    ASSERT_TRUE(atlas_.Find(PathOf(i), r)) << i;
    rects.push_back(r);
  }
  EXPECT_EQ(atlas_.height(), PictureAtlas::kFirstHeight);
  // The tenth starts the third row, below the first height.
  PictureAtlas::Rect r{};
  ASSERT_TRUE(atlas_.Find(PathOf(9), r));
  rects.push_back(r);
  EXPECT_EQ(atlas_.height(), PictureAtlas::kSize);
  EXPECT_FLOAT_EQ(atlas_.vScale(), 1.0f);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    PictureAtlas::Rect again{};
    ASSERT_TRUE(atlas_.Find(PathOf(i), again));
    EXPECT_EQ(again.u0, rects[i].u0);
    EXPECT_EQ(again.v0, rects[i].v0);
    EXPECT_EQ(again.v1, rects[i].v1);
    EXPECT_EQ(Middle(again), ColourOf(i));
  }
  EXPECT_EQ(Middle(atlas_.White()), (Rgba{255, 255, 255, 255}));
}

TEST_F(PictureAtlasTest, ThePaddingRepeatsThePicturesEdges) {
  // A 3 x 2 picture, every pixel its own colour: filtering at its border
  // must only ever meet its own edge pixels.
  Picture p;
  p.width = 3;
  p.height = 2;
  for (int i = 0; i < 6; ++i) {
    const Rgba c = ColourOf(i);
    p.rgba.insert(p.rgba.end(), c.begin(), c.end());
  }
  Resources::AddPicture("Texture/test/six", std::move(p));
  PictureAtlas::Rect r{};
  ASSERT_TRUE(atlas_.Find("Texture/test/six", r));
  const int x0 = int(r.u0 * PictureAtlas::kSize), y0 = int(r.v0 * PictureAtlas::kSize);
  // Two texels of padding on every side, each the nearest pixel's colour.
  for (int y = -2; y < 4; ++y)
    for (int x = -2; x < 5; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(Texel(x0 + x, y0 + y), ColourOf(std::clamp(y, 0, 1) * 3 + std::clamp(x, 0, 2)));
    }
}

TEST_F(PictureAtlasTest, AFullAtlasStartsOverAndPlacesThePictureAskedFor) {
  // Four pictures and four rows of five fill the full height; the next one
  // starts over.
  int placed = 0;
  for (; placed < 24; ++placed) {
    PictureAtlas::Rect r{};
    ASSERT_TRUE(atlas_.Find(PathOf(placed), r)) << placed;
  }
  PictureAtlas::Rect r{};
  ASSERT_TRUE(atlas_.Find(PathOf(placed), r));
  EXPECT_EQ(atlas_.height(), PictureAtlas::kSize);
  EXPECT_EQ(Middle(r), ColourOf(placed));
  // A picture placed before the start-over is placed again where it is asked
  // for, with its own texels.
  ASSERT_TRUE(atlas_.Find(PathOf(0), r));
  EXPECT_EQ(Middle(r), ColourOf(0));
  EXPECT_EQ(Middle(atlas_.White()), (Rgba{255, 255, 255, 255}));
}

}  // namespace
