#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstring>

namespace FileRead {
namespace {

Result Fail(Status status, int error = 0, size_t maxBytes = 0) {
  Result r;
  r.status = status;
  r.error = error;
  r.maxBytes = maxBytes;
  return r;
}

Result FromErrno(int error) {
  return Fail(error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Unreadable, error);
}

struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

/// Opens a regular file of at most maxBytes into `d`: Ok with its size, or
/// why not.
Result Open(const std::string& path, size_t maxBytes, Descriptor& d, size_t& size) {
  // The path first, so that a device or FIFO is never even opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Fail(Status::TooLarge, 0, maxBytes);

  // Then what was opened, which may have been swapped since.
  d.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (d.fd < 0) return FromErrno(errno);
  if (::fstat(d.fd, &st) != 0) return Fail(Status::Unreadable, errno);
  if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Fail(Status::TooLarge, 0, maxBytes);
  size = static_cast<size_t>(st.st_size);
  Result r;
  r.status = Status::Ok;
  r.maxBytes = maxBytes;
  return r;
}

}  // namespace

std::string Result::Why() const {
  switch (status) {
    case Status::Ok:
      return {};
    case Status::Missing:
      return "no such file";
    case Status::NotRegular:
      return "not a regular file";
    case Status::TooLarge:
      return "larger than " + std::to_string(maxBytes) + " bytes";
    case Status::Unreadable:
      return error ? std::strerror(error) : "cannot be read";
  }
  return {};
}

Result Regular(const std::string& path, size_t maxBytes) {
  Descriptor d;
  size_t size = 0;
  Result r = Open(path, maxBytes, d, size);
  if (!r.ok()) return r;
  r.text.reserve(size);
  // The file may still grow while it is read: the bound holds for what is read.
  char chunk[1 << 14];
  for (;;) {
    const ssize_t n = ::read(d.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Status::Unreadable, errno);
    }
    if (n == 0) break;
    if (r.text.size() + static_cast<size_t>(n) > maxBytes) return Fail(Status::TooLarge, 0, maxBytes);
    r.text.append(chunk, static_cast<size_t>(n));
  }
  r.status = Status::Ok;
  return r;
}

Mapped& Mapped::operator=(Mapped&& o) noexcept {
  std::swap(status, o.status);
  std::swap(error, o.error);
  std::swap(maxBytes, o.maxBytes);
  std::swap(mapped_, o.mapped_);
  std::swap(size_, o.size_);
  std::swap(read_, o.read_);
  return *this;
}

Mapped::~Mapped() {
#ifndef __EMSCRIPTEN__
  if (mapped_) ::munmap(mapped_, size_);
#endif
}

std::string Mapped::Why() const {
  Result r = Fail(status, error, maxBytes);
  return r.Why();
}

Mapped Map(const std::string& path, size_t maxBytes) {
  Mapped m;
  m.maxBytes = maxBytes;
#ifndef __EMSCRIPTEN__
  Descriptor d;
  size_t size = 0;
  const Result opened = Open(path, maxBytes, d, size);
  m.status = opened.status;
  m.error = opened.error;
  if (!opened.ok() || size == 0) return m;  // an empty file maps nothing: no bytes
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, d.fd, 0);
  if (p != MAP_FAILED) {
    m.mapped_ = p;
    m.size_ = size;
    return m;
  }
#endif
  // Where a file cannot be mapped, it is read.
  Result r = Regular(path, maxBytes);
  m.status = r.status;
  m.error = r.error;
  m.read_ = std::move(r.text);
  return m;
}

}  // namespace FileRead
