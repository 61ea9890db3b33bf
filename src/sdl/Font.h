#pragma once
// The game's one typeface as a signed-distance glyph atlas (stb_truetype),
// so one small atlas draws crisp text at every size, with an outline, from
// the 12-pixel settings labels to the big "You Win" banner. ASCII only: every
// text of the game is plain ASCII.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Font {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad, in line heights, y down from the baseline
    float advance = 0;                     // in line heights
    bool present = false;
  };
  /// One glyph quad placed on screen, pixels with y up.
  struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };

  /// The files the game's typeface is read from, the first that exists.
  static std::vector<std::string> SystemFiles();

  /// Loads the first font file that exists in `paths` and bakes the atlas;
  /// false (with one log line) when none can be read. Baking takes tens of
  /// milliseconds, so the build bakes it once (src/tools/FontBake.cpp) and the
  /// game reads that with LoadBaked.
  bool Load(const std::vector<std::string>& paths);
  /// Reads an atlas written by SaveBaked; false (with one log line, the
  /// font left unloaded) when the file is missing, truncated or corrupt.
  bool LoadBaked(const std::string& path);
  /// Writes the baked atlas and glyph table to `path` (through a temporary
  /// file); false when it cannot.
  bool SaveBaked(const std::string& path) const;
  bool loaded() const { return loaded_; }

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }

  /// Width in pixels of a text drawn with a line height of `px` pixels.
  float Measure(const std::string& text, float px) const;
  /// Places the glyphs of `text` centred on (cx, cy) (pixels, y up) with a
  /// line height of `px` pixels.
  void Layout(const std::string& text, float px, float cx, float cy,
              const std::function<void(const Quad&)>& out) const;

  /// Distance-field units: the atlas value 0.5 is the glyph edge; one pixel of
  /// the baked size changes the value by `edgePerBakedPixel()`.
  float edgePerBakedPixel() const { return distScale_ / 255.0f; }
  float bakedLineHeight() const { return bakePx_; }

 private:
  bool loaded_ = false;
  int atlasW_ = 1024, atlasH_ = 512;
  std::vector<uint8_t> atlas_;
  Glyph glyphs_[128];
  float bakePx_ = 64.0f;
  float distScale_ = 12.8f;
};
