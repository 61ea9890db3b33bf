#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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
  // The path first, so that a device or FIFO is never even opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Fail(Status::TooLarge, 0, maxBytes);

  // Then what was opened, which may have been swapped since.
  Descriptor d;
  d.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (d.fd < 0) return FromErrno(errno);
  if (::fstat(d.fd, &st) != 0) return Fail(Status::Unreadable, errno);
  if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return Fail(Status::TooLarge, 0, maxBytes);

  Result r;
  r.maxBytes = maxBytes;
  r.text.reserve(static_cast<size_t>(st.st_size));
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

}  // namespace FileRead
