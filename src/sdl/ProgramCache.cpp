/*
 * Keeps linked shader programs as driver binaries, in memory and in one checksummed file. Load
 * decides whether the cache is on and reads the entries; Find turns an entry back into a program,
 * Add takes the binary of a freshly linked one, and Save writes everything out if something
 * changed. Load comes first, since the other calls do nothing while the cache is off. Trouble with
 * the file or a binary is logged or passed over, and never stops the caller.
 */
#include "sdl/ProgramCache.h"

#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Checksum.h"
#include "platform/FileRead.h"
#include "platform/Log.h"

namespace {

// The file: this line, the driver's identity, the number of entries, the
// entries (sources, binary format, binary) and a checksum of all before it.
constexpr char kMagic[] = "tintwar-programs 1\n";
constexpr size_t kMaxFileBytes = 16u << 20;

// Writes a four-byte length in the machine's own byte order, then the bytes, so text may hold zero
// bytes: "ab" takes six bytes.
void PutText(std::string& out, const std::string& s) {
  const uint32_t n = uint32_t(s.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += s;
}

// Reads back what PutText and Save wrote. at_ never passes the end, so the subtractions in the
// checks cannot wrap, and a false return means the data ran out. It keeps a reference, so the
// string has to outlive it.
class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  bool Take(uint32_t& v) {
    if (in_.size() - at_ < sizeof v) return false;
    std::memcpy(&v, in_.data() + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n = 0;
    if (!Take(n) || n > in_.size() - at_) return false;
    s.assign(in_, at_, n);
    at_ += n;
    return true;
  }
  bool done() const { return at_ == in_.size(); }

 private:
  const std::string& in_;
  size_t at_ = 0;
};

std::string Text(GLenum name) {
  const char* s = reinterpret_cast<const char*>(gl.GetString(name));
  return s ? s : "";
}

}  // namespace

std::string ProgramCache::Identity() const {
  return Text(GL_VENDOR) + "\n" + Text(GL_RENDERER) + "\n" + Text(GL_VERSION);
}

void ProgramCache::Load(const std::string& path) {
  on_ = false;
  changed_ = false;
  found_ = 0;
  entries_.clear();
  path_ = path;
  // (The browser's WebGL has no program binaries: Gl.cpp leaves them null.)
  if (path.empty() || !gl.ProgramBinary || !gl.GetProgramBinary) return;
  GLint formats = 0;
  gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) return;
  // On before the file is read: with a missing or damaged file, Add and Save still work and build
  // a new one.
  on_ = true;
  const FileRead::Result file = FileRead::Regular(path, kMaxFileBytes);
  if (!file.ok()) {
    if (file.status != FileRead::Status::Missing)
      Log::Info("renderer: shader cache " + path + " not read (" + file.Why() + ")");
    return;
  }
  const std::string& in = file.text;
  auto damaged = [&] {
    Log::Info("renderer: shader cache " + path + " is damaged; the shaders are compiled");
    entries_.clear();
    changed_ = true;
  };
  const size_t magic = sizeof kMagic - 1;
  uint32_t sum = 0;
  // The length check comes first, so that the subtractions below cannot go under zero.
  if (in.size() < magic + sizeof sum || in.compare(0, magic, kMagic) != 0) return damaged();
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  if (sum != BakedChecksum(in.data(), in.size() - sizeof sum)) return damaged();
  const std::string body = in.substr(magic, in.size() - magic - sizeof sum);
  Reader r(body);
  std::string identity;
  uint32_t count = 0;
  if (!r.Text(identity) || !r.Take(count)) return damaged();
  if (identity != Identity()) {
    changed_ = true;  // another driver's (an update): compiled, then kept anew
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    if (!r.Text(e.source) || !r.Take(e.format) || !r.Text(e.binary)) return damaged();
    entries_.push_back(std::move(e));
  }
  // Bytes left over after the counted entries mean damage too.
  if (!r.done()) return damaged();
}

ProgramCache::Entry* ProgramCache::Lookup(const std::string& source) {
  for (Entry& e : entries_)
    if (e.source == source) return &e;
  return nullptr;
}

GLuint ProgramCache::Find(const std::string& vertex, const std::string& fragment) {
  if (!on_) return 0;
  // The zero byte marks where one source ends, so "ab" with "c" and "a" with "bc" give different
  // keys.
  const std::string source = vertex + '\0' + fragment;
  Entry* e = Lookup(source);
  if (!e) return 0;
  GLuint p = gl.CreateProgram();
  gl.ProgramBinary(p, e->format, e->binary.data(), GLsizei(e->binary.size()));
  GLint ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Refused (a driver that changed without saying so): compiled instead.
    gl.DeleteProgram(p);
    // Empties the GL's error queue, so that the refusal is not taken for the error of a later
    // call.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // The index comes from the pointer's distance to the first entry; e must not be used after the
    // erase.
    entries_.erase(entries_.begin() + (e - entries_.data()));
    changed_ = true;
    return 0;
  }
  ++found_;
  return p;
}

void ProgramCache::Add(const std::string& vertex, const std::string& fragment, GLuint program) {
  if (!on_) return;
  GLint length = 0;
  gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  Entry e;
  e.source = vertex + '\0' + fragment;
  e.binary.resize(size_t(length));
  GLsizei written = 0;
  GLenum format = 0;
  gl.GetProgramBinary(program, length, &written, &format, e.binary.data());
  if (written <= 0) {
    while (gl.GetError() != GL_NO_ERROR) {
    }
    return;
  }
  // The driver may write less than the length it announced, so the unused tail is cut off before
  // it is stored.
  e.binary.resize(size_t(written));
  e.format = format;
  // An entry with the same sources is replaced, which keeps one entry for each key.
  if (Entry* old = Lookup(e.source))
    *old = std::move(e);
  else
    entries_.push_back(std::move(e));
  changed_ = true;
}

void ProgramCache::Save() {
  if (!on_ || !changed_) return;
  std::string out(kMagic, sizeof kMagic - 1);
  PutText(out, Identity());
  const uint32_t count = uint32_t(entries_.size());
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  for (const Entry& e : entries_) {
    PutText(out, e.source);
    out.append(reinterpret_cast<const char*>(&e.format), sizeof e.format);
    PutText(out, e.binary);
  }
  // Taken last, over everything from the first line on, as Load checks it over the same bytes.
  const uint32_t sum = BakedChecksum(out.data(), out.size());
  out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  AtomicFile f;
  if (!f.Open(path_) || !f.Write(out) || !f.Commit()) {
    Log::Info("renderer: shader cache not written: " + f.why());
    return;
  }
  // Cleared only after the commit, so a failed write is tried again at the next Save.
  changed_ = false;
}
