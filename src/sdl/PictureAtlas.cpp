/*
 * Packs pictures into one GL texture in rows: a pen moves right, and a new row starts below the
 * tallest picture of the last. Find answers from a table of placed pictures, and otherwise loads
 * the picture and has Place upload it. When the height runs out, Place first tries Grow, then
 * Reset, which empties the table. Init has to run before Find, as it makes the texture that
 * uploads go to.
 */
#include "sdl/PictureAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Log.h"

// Leaves the new texture bound to GL_TEXTURE_2D; Grow relies on that, as its copy writes to the
// bound texture.
GLuint PictureAtlas::NewTexture(int rows) {
  GLuint t = 0;
  gl.GenTextures(1, &t);
  gl.BindTexture(GL_TEXTURE_2D, t);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

void PictureAtlas::Init() {
  height_ = kFirstHeight;
  tex_ = NewTexture(height_);
  Reset();
}

bool PictureAtlas::Grow(int rows) {
  // Doubling from 512 for 600 rows gives 1024, and kSize ends it.
  int grown = height_;
  while (grown < rows && grown < kSize) grown *= 2;
  const GLuint t = NewTexture(grown);
  // The old texture as a framebuffer to read its rows from, the bindings
  // of the frame being drawn given back afterwards.
  GLint readBefore = 0;
  gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
  GLuint from = 0;
  gl.GenFramebuffers(1, &from);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  const bool copied = gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (copied)
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, std::min(penY_ + rowH_, height_));
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBefore));
  gl.DeleteFramebuffers(1, &from);
  gl.DeleteTextures(1, copied ? &tex_ : &t);
  if (!copied) return false;
  tex_ = t;
  height_ = grown;
  return true;
}

bool PictureAtlas::Find(const std::string& path, Rect& out) {
  auto it = byPath_.find(path);
  const Picture* pic = nullptr;
  if (it == byPath_.end() || !it->second.valid) {
    if (missing_.count(path)) return false;
    // The size check guards Place, which reads width * height * 4 bytes without checking again.
    if (!Resources::Has(path) || !(pic = Resources::LoadPicture(path)) || pic->width <= 0 ||
        pic->height <= 0 || pic->rgba.size() < size_t(pic->width) * pic->height * 4) {
      missing_.insert(path);
      Log::Error("renderer: no picture \"" + path + "\"; drawn as a plain colour");
      return false;
    }
    Entry e;
    if (!Place(*pic, e.rect)) return false;
    e.source = pic;
    e.valid = true;
    // Stored only after Place has returned, because Place may call Reset, which clears this table.
    byPath_[path] = e;
    out = e.rect;
    return true;
  }
  out = it->second.rect;
  return true;
}

void PictureAtlas::Reset() {
  byPath_.clear();
  // The pen starts beside the 8 by 8 white block in the corner, so no picture covers the texels
  // White() points at.
  penX_ = 8;
  penY_ = 0;
  rowH_ = 8;
  std::vector<uint8_t> white(8 * 8 * 4, 255);
  gl.BindTexture(GL_TEXTURE_2D, tex_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
}

bool PictureAtlas::Place(const Picture& p, Rect& out) {
  const int pad = 2;
  const int w = p.width + 2 * pad, h = p.height + 2 * pad;
  if (w > kSize || h > kSize) {
    Log::Error("renderer: picture too large for the atlas");
    return false;
  }
  if (penX_ + w > kSize) {
    penX_ = 0;
    penY_ += rowH_;
    rowH_ = 0;
  }
  if (penY_ + h > height_ && (penY_ + h > kSize || !Grow(penY_ + h))) {
    // Full: start over; pictures still in use are packed again on demand.
    Reset();
    // The white block may leave too little room: with w = 1020, 8 + 1020 exceeds 1024, so the
    // picture goes to the row at y = 8.
    if (penX_ + w > kSize) {
      penX_ = 0;
      penY_ += rowH_;
      rowH_ = 0;
    }
    if (penY_ + h > height_) {
      Log::Error("renderer: picture too large for the atlas");
      return false;
    }
  }
  // Copy with the edge pixels repeated into the padding, so filtering at
  // the border never picks up a neighbour.
  std::vector<uint8_t> buf(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // For a picture 50 rows high, y = 0 and 1 read row 0, and y = 52 and 53 read row 49.
    const uint8_t* from = &p.rgba[size_t(std::clamp(y - pad, 0, p.height - 1)) * p.width * 4];
    uint8_t* to = &buf[size_t(y) * w * 4];
    for (int x = 0; x < pad; ++x) {
      std::memcpy(to + x * 4, from, 4);
      std::memcpy(to + (pad + p.width + x) * 4, from + (p.width - 1) * 4, 4);
    }
    std::memcpy(to + pad * 4, from, size_t(p.width) * 4);
  }
  gl.BindTexture(GL_TEXTURE_2D, tex_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
  // Rows from the top: v0 is the picture's top row.
  out.u0 = float(penX_ + pad) / kSize;
  // Divided by kSize, not by the current height, so rectangles already handed out stay right after
  // Grow.
  out.v0 = float(penY_ + pad) / kSize;
  out.u1 = float(penX_ + pad + p.width) / kSize;
  out.v1 = float(penY_ + pad + p.height) / kSize;
  penX_ += w;
  rowH_ = std::max(rowH_, h);
  return true;
}
