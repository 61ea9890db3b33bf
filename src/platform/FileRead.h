#pragma once
// Reading a whole file that the game did not write itself (a level file, the
// store) without trusting it: only a regular file is read, never a FIFO, a
// device or a folder; nothing blocks (a FIFO is opened without waiting for a
// writer and then refused); and the size is bounded, checked before reading
// and again while reading, so a huge or growing file costs no memory.

#include <cstddef>
#include <string>
#include <utility>

namespace FileRead {

enum class Status {
  Ok,          ///< text holds the whole file
  Missing,     ///< nothing at the path (or a folder on the way is missing)
  NotRegular,  ///< a folder, FIFO, device or socket
  TooLarge,    ///< more than the bytes allowed
  Unreadable,  ///< exists but cannot be opened or read (permissions, I/O error)
};

struct Result {
  Status status = Status::Missing;
  std::string text;
  /// errno of the failing call for Unreadable, else 0.
  int error = 0;
  /// The bytes allowed, for the message of TooLarge.
  size_t maxBytes = 0;

  bool ok() const { return status == Status::Ok; }
  /// What went wrong in a few words ("not a regular file", "larger than
  /// 1048576 bytes", "Permission denied"); empty for Ok.
  std::string Why() const;
};

/// Reads the file at path, of at most maxBytes bytes.
Result Regular(const std::string& path, size_t maxBytes);

/// A file's bytes mapped into memory instead of read: no copy, and no fresh
/// memory to fill (the baked content is megabytes that the start only reads
/// through once). The same checks as Regular; where memory cannot map a file
/// (the browser) the bytes are read. The file must not shrink while it is
/// mapped: only the game's own baked files, which are replaced whole, are
/// read this way.
class Mapped {
 public:
  Mapped() = default;
  Mapped(Mapped&& o) noexcept { *this = std::move(o); }
  Mapped& operator=(Mapped&& o) noexcept;
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  ~Mapped();

  Status status = Status::Missing;
  int error = 0;
  size_t maxBytes = 0;

  bool ok() const { return status == Status::Ok; }
  std::string Why() const;
  const char* data() const { return mapped_ ? static_cast<const char*>(mapped_) : read_.data(); }
  size_t size() const { return mapped_ ? size_ : read_.size(); }

 private:
  friend Mapped Map(const std::string& path, size_t maxBytes);
  void* mapped_ = nullptr;
  size_t size_ = 0;
  std::string read_;  // the bytes, where they were read rather than mapped
};

/// Maps the file at path, of at most maxBytes bytes.
Mapped Map(const std::string& path, size_t maxBytes);

}  // namespace FileRead
