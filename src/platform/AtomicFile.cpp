/*
 * Gathers bytes in memory, sends them to a uniquely named file beside the target and moves that
 * file into place by a rename. Open prepares the descriptor, name and mode, Write fills the buffer
 * that Flush empties, and Commit does the rest. The first failure stays in why_ and makes later
 * writes and the commit fail too. Abort clears away unfinished work, also for Open and the
 * destructor.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBufferBytes = 1 << 16;

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be passed to stat
// and open.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The mode a new file gets from open(..., 0666) under the process's umask,
// always readable and writable by its owner (the browser build's C library
// reports a umask that would leave the file unreadable).
mode_t NewFileMode() {
  // The umask can be read only by setting one, so 022 stands in until the next line puts the old
  // mask back.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // A mask of 027 gives 0640; a mask of 0777 still leaves 0600.
  return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

}  // namespace

AtomicFile::~AtomicFile() { Abort(); }

std::string AtomicFile::TemporaryPrefix(const std::string& path) { return path + ".tmp-"; }

std::string AtomicFile::TargetProblem(const std::string& path) {
  if (path.empty()) return "no file name";
  if (path.back() == '/') return path + " is a folder name";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return {};
    return path + " is " + KindOf(st.st_mode) + ", not a regular file";
  }
  if (errno == ENOENT) {
    // Nothing there yet: the folder must exist for a file to be made in it.
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0)
      return "cannot make " + path + ": " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "cannot make " + path + ": " + folder + " is not a folder";
    return {};
  }
  return path + ": " + std::strerror(errno);
}

// Keeps the first failure, since later ones tend to follow from it. An error of 0 adds no system
// reason.
bool AtomicFile::Fail(const std::string& what, int error) {
  if (why_.empty()) why_ = what + (error ? std::string(": ") + std::strerror(error) : "");
  return false;
}

bool AtomicFile::Open(const std::string& path) {
  Abort();
  why_.clear();
  path_ = path;
  if (std::string problem = TargetProblem(path); !problem.empty()) {
    why_ = problem;
    return false;
  }
  std::string pattern = TemporaryPrefix(path) + "XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable array ending in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail("cannot make a file beside " + path, errno);
  fd_ = fd;
  tmp_ = name.data();
  // An existing target keeps its permissions; a new one gets the usual ones
  // (mkstemp makes the file private).
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
  ::fchmod(fd_, mode);
  buffer_.clear();
  return true;
}

bool AtomicFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      // A signal came before anything was written: the same bytes are tried again.
      if (errno == EINTR) continue;
      buffer_.clear();
      return Fail("cannot write " + path_, errno);
    }
    // write may take fewer bytes than asked; the loop goes on from there.
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Fail("cannot write " + path_ + " (not open)", 0);
  if (!why_.empty()) return false;
  buffer_.append(bytes.data(), bytes.size());
  // True may mean just that the bytes are buffered: a disk error can surface as late as Commit.
  return buffer_.size() < kBufferBytes || Flush();
}

bool AtomicFile::Commit(bool durable) {
  if (fd_ < 0) return Fail("cannot write " + path_ + " (not open)", 0);
  bool ok = why_.empty() && Flush();
  if (ok && durable && ::fsync(fd_) != 0) ok = Fail("cannot write " + path_, errno);
  const int fd = fd_;
  // Cleared before the close, so that a later Abort cannot close the same descriptor number twice.
  fd_ = -1;
  if (::close(fd) != 0 && ok) ok = Fail("cannot write " + path_, errno);
  // What stands at the target may have changed since Open.
  if (ok) {
    std::string problem = TargetProblem(path_);
    if (!problem.empty()) ok = Fail(problem, 0);
  }
  if (ok && std::rename(tmp_.c_str(), path_.c_str()) != 0)
    ok = Fail("cannot replace " + path_, errno);
  if (!ok) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
    return false;
  }
  tmp_.clear();
  if (durable) {
    // The rename has already happened, so a folder that cannot be opened or synced does not turn
    // the result into a failure.
    const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

void AtomicFile::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tmp_.empty()) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
  }
  buffer_.clear();
}
