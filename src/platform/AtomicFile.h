#pragma once
// A file written as a whole or not at all: the bytes go to a temporary file
// with a unique name in the target's folder, which is renamed over the
// target only once every byte is written and the file is closed. A failure
// at any step removes the temporary file and leaves the target as it was.
//
// Only a regular file is ever replaced: a target that is a folder, a device,
// a FIFO or a socket is refused before anything is made (and checked again
// just before the rename). Used for the store, screenshots and traces.

#include <cstddef>
#include <string>
#include <string_view>

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  /// An unfinished file is abandoned: its temporary file goes.
  ~AtomicFile();

  /// Checks the target and makes the temporary file beside it. False, with
  /// why(), when the target is not a regular file or the folder cannot take
  /// a new file.
  bool Open(const std::string& path);
  /// Appends bytes (buffered). False once anything failed; the failure is kept
  /// for Commit.
  bool Write(std::string_view bytes);
  /// Writes out, closes and renames over the target. durable: fsync the file
  /// before the rename and the folder after it, so a power cut keeps either
  /// the old or the new file. False, with why(), when any step failed; the
  /// temporary file is gone either way.
  bool Commit(bool durable = false);
  /// Drops the temporary file; the target stays as it was.
  void Abort();

  /// What failed, with the path and the system's reason; empty while all is well.
  const std::string& why() const { return why_; }
  bool isOpen() const { return fd_ >= 0; }
  /// Path of the temporary file while open (tests look for leftovers).
  const std::string& temporaryPath() const { return tmp_; }

  /// The temporary name pattern's prefix for a target: target + ".tmp-".
  static std::string TemporaryPrefix(const std::string& path);
  /// Why a path cannot be the target (not a regular file, and so on); empty
  /// when a regular file is or may be made there.
  static std::string TargetProblem(const std::string& path);

 private:
  bool Flush();
  bool Fail(const std::string& what, int error);

  int fd_ = -1;
  std::string path_;
  std::string tmp_;
  std::string buffer_;
  std::string why_;
};
