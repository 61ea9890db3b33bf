#include "sdl/Font.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

bool Font::Load(const std::vector<std::string>& paths) {
  std::vector<unsigned char> file;
  std::string used;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!file.empty()) {
      used = p;
      break;
    }
  }
  if (file.empty()) {
    Log::Error("font: no font file found (install fonts-dejavu-core); text is not drawn");
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
    Log::Error("font: cannot read " + used + "; text is not drawn");
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, bakePx_);
  const int padding = 10;  // distance range around each glyph, baked pixels
  distScale_ = 128.0f / padding;
  atlas_.assign(size_t(atlasW_) * atlasH_, 0);
  int penX = 1, penY = 1, rowH = 0;
  for (int cp = 32; cp < 127; ++cp) {
    Glyph& g = glyphs_[cp];
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
    g.advance = adv * scale / bakePx_;
    g.present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&info, scale, cp, padding, 128, distScale_, &w, &h, &xoff, &yoff);
    if (!sdf) continue;  // a space: advance only
    if (penX + w + 1 > atlasW_) {
      penX = 1;
      penY += rowH + 1;
      rowH = 0;
    }
    if (penY + h + 1 > atlasH_) {
      stbtt_FreeSDF(sdf, nullptr);
      Log::Error("font: glyph atlas full");
      break;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) atlas_[size_t(penY + y) * atlasW_ + penX + x] = sdf[y * w + x];
    stbtt_FreeSDF(sdf, nullptr);
    g.u0 = float(penX) / atlasW_;
    g.v0 = float(penY) / atlasH_;
    g.u1 = float(penX + w) / atlasW_;
    g.v1 = float(penY + h) / atlasH_;
    g.x0 = xoff / bakePx_;
    g.y0 = yoff / bakePx_;
    g.x1 = (xoff + w) / bakePx_;
    g.y1 = (yoff + h) / bakePx_;
    penX += w + 1;
    if (h > rowH) rowH = h;
  }
  loaded_ = true;
  return true;
}

float Font::Measure(const std::string& text, float px) const {
  float w = 0;
  for (unsigned char c : text)
    if (c < 128 && glyphs_[c].present) w += glyphs_[c].advance;
  return w * px;
}

void Font::Layout(const std::string& text, float px, float cx, float cy,
                  const std::function<void(const Quad&)>& out) const {
  if (!loaded_) return;
  float x = cx - Measure(text, px) * 0.5f;
  // Centre the height of digits and capitals (about 0.63 line heights for
  // this typeface) on cy, so counts sit in the middle of their disc.
  const float baseline = cy - 0.32f * px;
  for (unsigned char c : text) {
    if (c >= 128 || !glyphs_[c].present) continue;
    const Glyph& g = glyphs_[c];
    if (g.u1 > g.u0) {
      Quad q;
      q.x0 = x + g.x0 * px;
      q.x1 = x + g.x1 * px;
      q.y1 = baseline - g.y0 * px;  // glyph top (y up)
      q.y0 = baseline - g.y1 * px;  // glyph bottom
      q.u0 = g.u0;
      q.u1 = g.u1;
      q.v0 = g.v1;  // bottom of the quad samples the glyph's bottom row
      q.v1 = g.v0;
      out(q);
    }
    x += g.advance * px;
  }
}
