#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Resources.h"
#include "sdl/Gl.h"

/// The interface's pictures packed into one texture, so that the whole
/// interface is one draw. Pictures are placed the first time they are asked
/// for; a full atlas starts over and packs again what is still in use.
class PictureAtlas {
 public:
  static constexpr int kSize = 1024;
  struct Rect {
    float u0, v0, u1, v1;
  };

  void Init();
  GLuint texture() const { return tex_; }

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

  GLuint tex_ = 0;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  std::unordered_map<std::string, Entry> byPath_;
  std::unordered_set<std::string> missing_;
};
