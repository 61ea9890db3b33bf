#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Resources.h"
#include "sdl/Gl.h"

/// The interface's pictures packed into one texture, so that the whole
/// interface is one draw. Pictures are placed the first time they are asked
/// for; a full atlas starts over and packs again what is still in use.
///
/// The atlas is kSize texels wide and up to kSize high, and its rectangles
/// are given in those units over kSize. Its texture starts lower
/// (kFirstHeight: the pictures of any one screen fit) and doubles in height,
/// its rows kept, when a picture needs more: a software GL fills every new
/// texture with zeros, some 2 ms of the start for the full height. The
/// shader scales v by vScale() to sample it.
class PictureAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr int kFirstHeight = 512;
  struct Rect {
    float u0, v0, u1, v1;
  };

  void Init();
  GLuint texture() const { return tex_; }
  /// The texture's height in texels.
  int height() const { return height_; }
  /// From a rectangle's v to the texture's (kSize over the height: a power
  /// of two, so the texels sampled stay exactly the same).
  float vScale() const { return float(kSize) / float(height_); }

  /// The white texel block used by plain coloured quads.
  Rect White() const {
    const float c = 2.0f / kSize;
    return {c, c, c, c};
  }

  /// Where the picture at `path` lies in the atlas; false when there is no
  /// such picture (logged once per path).
  bool Find(const std::string& path, Rect& out);

 private:
  struct Entry {
    const Picture* source = nullptr;
    Rect rect{};
    bool valid = false;
  };

  void Reset();
  bool Place(const Picture& p, Rect& out);
  /// A texture of twice the height (or more, up to kSize) for at least
  /// `rows` rows, with the rows so far copied over; false (the texture as it
  /// was) when the GL cannot copy them.
  bool Grow(int rows);
  /// A texture of the atlas's width and `rows` rows, its storage made.
  static GLuint NewTexture(int rows);

  GLuint tex_ = 0;
  int height_ = kFirstHeight;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  std::unordered_map<std::string, Entry> byPath_;
  std::unordered_set<std::string> missing_;
};
