#pragma once
// The GL driver's own compiled form of the renderer's shader programs, kept
// in a file beside the store. The first compile of a start is the GL
// driver's slowest shader work (on llvmpipe its GLSL compiler sets itself
// up: 5 to 7 ms of the main thread before the first frame); a program given
// back as the driver's binary skips the compiler altogether. An entry is
// used only by the very driver that wrote it (its vendor, renderer and
// version strings) for the very same shader sources; a damaged or foreign
// file, or a binary the driver refuses, only means a compile as without the
// file, and the file is written anew.

#include <cstdint>
#include <string>
#include <vector>

#include "sdl/Gl.h"

class ProgramCache {
 public:
  /// Reads `path` for the current context's driver; no path, or a GL
  /// without program binaries (WebGL), keeps the cache off.
  void Load(const std::string& path);
  /// The linked program for the two shader sources (with the context's
  /// prefix already in front), 0 when the cache is off or has none for them
  /// or the driver refused it.
  GLuint Find(const std::string& vertex, const std::string& fragment);
  /// Keeps the binary of a program linked from these sources.
  void Add(const std::string& vertex, const std::string& fragment, GLuint program);
  /// Writes the file when a program was added since it was read.
  void Save();

  bool on() const { return on_; }
  int found() const { return found_; }  // programs given back by Find

 private:
  struct Entry {
    std::string source;  // the vertex source, a zero byte, the fragment source
    uint32_t format = 0;
    std::string binary;
  };
  std::string Identity() const;
  Entry* Lookup(const std::string& source);

  bool on_ = false, changed_ = false;
  int found_ = 0;
  std::string path_;
  std::vector<Entry> entries_;
};
