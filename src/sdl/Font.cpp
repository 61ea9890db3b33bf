/*
 * Turns a TrueType font into a signed distance field atlas with a table of ASCII glyphs, and lays
 * out text as textured quads from it. Load bakes the atlas from a font file; SaveBaked writes the
 * result out and LoadBaked restores it without baking. Either way of loading fills the same table
 * and atlas and sets loaded_, which SaveBaked and Layout require. Glyph metrics are stored as
 * fractions of the bake size, so Measure and Layout only multiply by the wanted pixel height.
 */
#include "sdl/Font.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/Checksum.h"
#include "platform/DataFiles.h"
#include "platform/FileRead.h"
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

// In order of preference, since Load takes the first file it can read.
std::vector<std::string> Font::SystemFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
}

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
  // The font info keeps pointing into the file's bytes, so `file` must outlive the glyph loop.
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
    Log::Error("font: cannot read " + used + "; text is not drawn");
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, bakePx_);
  const int padding = 10;  // distance range around each glyph, baked pixels
  // The outline is stored as 128 and each baked pixel of distance changes the value by 12.8: 5
  // pixels inside gives 192, and 10 pixels outside reaches 0, just at the edge of the padding.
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
    // Glyphs are packed in rows, left to right; a new row starts below the tallest glyph of the
    // last one. The spare pixel between neighbours keeps filtered sampling from picking up the
    // next glyph.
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
    // The offsets run from the pen position on the baseline with y down, so a glyph's top is
    // usually negative. They include the padding, which makes the quad larger than the visible
    // shape.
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

namespace {

// The baked file: this line, then the sizes, the glyph table, the atlas and
// a checksum of everything before it (BakedChecksum).
constexpr char kBakedMagic[16] = "tintwar-sdf 2\n";

template <class T>
void Put(std::vector<char>& out, const T& v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Copies bytes instead of casting a pointer because values may be unaligned: a glyph record is 37
// bytes, so the second one starts at offset 69. On a short input neither `at` nor `v` changes.
template <class T>
bool Take(std::string_view in, size_t& at, T& v) {
  if (at + sizeof v > in.size()) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

}  // namespace

bool Font::SaveBaked(const std::string& path) const {
  if (!loaded_) return false;
  std::vector<char> out(kBakedMagic, kBakedMagic + sizeof kBakedMagic);
  Put(out, int32_t(atlasW_));
  Put(out, int32_t(atlasH_));
  Put(out, bakePx_);
  Put(out, distScale_);
  // Written field by field, nine floats and one byte, so no struct padding gets into the file.
  // LoadBaked must read the same order, and a change here needs a new magic line.
  for (const Glyph& g : glyphs_) {
    for (float f : {g.u0, g.v0, g.u1, g.v1, g.x0, g.y0, g.x1, g.y1, g.advance}) Put(out, f);
    Put(out, uint8_t(g.present));
  }
  out.insert(out.end(), atlas_.begin(), atlas_.end());
  Put(out, BakedChecksum(out.data(), out.size()));
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream, and so flushes it, before the rename puts the file in
    // place.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), std::streamsize(out.size()))) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool Font::LoadBaked(const std::string& path) {
  // Mapped: its half megabyte is read through once, into the atlas.
  const FileRead::Mapped file = FileRead::Map(path, DataFiles::kMaxFileBytes);
  if (!file.ok()) return false;  // not baked (a build without the font): Load bakes it
  const std::string_view in(file.data(), file.size());
  auto refuse = [&] {
    Log::Error("font: " + path + " is damaged; the font is baked again");
    return false;
  };
  size_t at = sizeof kBakedMagic;
  uint32_t sum = 0;
  // The size test comes first, so that neither the magic comparison nor the checksum read leaves
  // the mapped bytes.
  if (in.size() < at + sizeof sum || std::memcmp(in.data(), kBakedMagic, at) != 0) return refuse();
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  if (sum != BakedChecksum(in.data(), in.size() - sizeof sum)) return refuse();
  int32_t w = 0, h = 0;
  float px = 0, scale = 0;
  // Writing the tests as !(px > 0) also refuses NaN, which px <= 0 would let through.
  if (!Take(in, at, w) || !Take(in, at, h) || !Take(in, at, px) || !Take(in, at, scale) ||
      w <= 0 || h <= 0 || w > 4096 || h > 4096 || !(px > 0) || !(scale > 0))
    return refuse();
  // Read into locals first: members change only after the last check, so a refused file leaves the
  // font as it was.
  Glyph glyphs[128];
  for (Glyph& g : glyphs) {
    uint8_t present = 0;
    for (float* v : {&g.u0, &g.v0, &g.u1, &g.v1, &g.x0, &g.y0, &g.x1, &g.y1, &g.advance})
      if (!Take(in, at, *v)) return refuse();
    if (!Take(in, at, present)) return refuse();
    g.present = present != 0;
  }
  const size_t pixels = size_t(w) * size_t(h);
  // The length must match exactly. This also catches a table that ran into the checksum's bytes,
  // since Take only checks against the whole file.
  if (at + pixels + sizeof sum != in.size()) return refuse();
  atlasW_ = w;
  atlasH_ = h;
  bakePx_ = px;
  distScale_ = scale;
  std::copy(std::begin(glyphs), std::end(glyphs), std::begin(glyphs_));
  atlas_.assign(in.begin() + long(at), in.begin() + long(at + pixels));
  loaded_ = true;
  return true;
}

float Font::Measure(const std::string& text, float px) const {
  float w = 0;
  // Bytes from 128 up, such as those of a multi-byte UTF-8 character, add no width. Layout skips
  // the same bytes, which keeps its text centred.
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
    // A space has no atlas area and gives no quad, but still moves the pen below.
    if (g.u1 > g.u0) {
      Quad q;
      q.x0 = x + g.x0 * px;
      q.x1 = x + g.x1 * px;
      // Stored offsets have y down and the quad has y up, hence the subtraction: with y0 = -0.7
      // and px = 20 the top lies 14 above the baseline.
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
