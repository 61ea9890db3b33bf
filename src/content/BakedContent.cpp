#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "content/Content.h"
#include "platform/Checksum.h"
#include "platform/DataFiles.h"
#include "platform/FileRead.h"
#include "platform/Log.h"

namespace {

// The file: this line, the stamp of the build that baked it, the number of
// entries, the entries (kind, path, sizes, data) and a checksum of all
// before it (BakedChecksum). The stamp is the compile time of this file, which the build
// compiles again whenever the pictures or the sounds change; a file from
// another build is left unread.
constexpr char kMagic[16] = "tintwar-bake 2\n";
const char* const kStamp = __DATE__ " " __TIME__;

enum : uint8_t { kPicture = 0, kSound = 1 };

class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    const char* p = reinterpret_cast<const char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  void Bytes(const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    out.insert(out.end(), c, c + n);
  }
  void Text(const std::string& s) {
    Put(uint32_t(s.size()));
    Bytes(s.data(), s.size());
  }
  std::vector<char> out;
};

class Reader {
 public:
  Reader(const char* p, size_t n) : p_(p), n_(n) {}
  template <class T>
  bool Take(T& v) {
    if (at_ + sizeof v > n_) return false;
    std::memcpy(&v, p_ + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  bool Bytes(void* to, size_t n) {
    const char* from = Skip(n);
    if (from) std::memcpy(to, from, n);
    return from != nullptr;
  }
  /// The next n bytes where they lie (null when fewer are left).
  const char* Skip(size_t n) {
    if (n > n_ - at_) return nullptr;
    at_ += n;
    return p_ + at_ - n;
  }
  bool Text(std::string& s) {
    uint32_t len = 0;
    if (!Take(len) || len > n_ - at_) return false;
    s.assign(p_ + at_, len);
    at_ += len;
    return true;
  }
  bool done() const { return at_ == n_; }

 private:
  const char* p_;
  size_t n_, at_ = 0;
};

}  // namespace

bool WriteBakedContent(const std::string& path) {
  DrawPictures();
  MakeSounds();
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.Text(kStamp);
  w.Put(uint32_t(PictureCache().size() + SoundCache().size()));
  for (const auto& [name, pic] : PictureCache()) {
    w.Put(kPicture);
    w.Text(name);
    w.Put(int32_t(pic->width));
    w.Put(int32_t(pic->height));
    w.Bytes(pic->rgba.data(), pic->rgba.size());
  }
  for (const auto& [name, clip] : SoundCache()) {
    w.Put(kSound);
    w.Text(name);
    w.Put(int32_t(clip.sampleRate));
    w.Put(uint32_t(clip.samples.size()));
    w.Bytes(clip.samples.data(), clip.samples.size() * sizeof(int16_t));
  }
  w.Put(BakedChecksum(w.out.data(), w.out.size()));
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(w.out.data(), std::streamsize(w.out.size()))) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool ReadBakedContent() {
  if (DataFiles::Folder().empty()) return false;
  const std::string path = DataFiles::Folder() + "/" + kBakedContentFile;
  // Mapped rather than read: its megabytes are only read through once, into
  // the pictures and clips.
  const FileRead::Mapped file = FileRead::Map(path, DataFiles::kMaxFileBytes);
  if (!file.ok()) return false;  // not baked: the content is made in code
  const std::string_view in(file.data(), file.size());
  auto refuse = [&] {
    Log::Error("content: " + path + " is damaged; pictures and sounds are made anew");
    return false;
  };
  uint32_t sum = 0;
  if (in.size() < sizeof kMagic + sizeof sum || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
    return refuse();
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  if (sum != BakedChecksum(in.data(), in.size() - sizeof sum)) return refuse();
  Reader r(in.data() + sizeof kMagic, in.size() - sizeof kMagic - sizeof sum);
  std::string stamp;
  if (!r.Text(stamp)) return refuse();
  if (stamp != kStamp) return false;  // baked by another build of the game
  uint32_t count = 0;
  if (!r.Take(count)) return refuse();
  std::vector<std::pair<std::string, std::shared_ptr<const Picture>>> pictures;
  std::vector<std::pair<std::string, SoundClip>> sounds;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t kind = 0;
    std::string name;
    if (!r.Take(kind) || !r.Text(name)) return refuse();
    if (kind == kPicture) {
      int32_t w = 0, h = 0;
      if (!r.Take(w) || !r.Take(h) || w <= 0 || h <= 0 || w > 4096 || h > 4096) return refuse();
      Picture p;
      p.width = w;
      p.height = h;
      const size_t n = size_t(w) * size_t(h) * 4;
      const char* pixels = r.Skip(n);
      if (!pixels) return refuse();
      p.rgba.assign(pixels, pixels + n);
      pictures.emplace_back(std::move(name), std::make_shared<const Picture>(std::move(p)));
    } else if (kind == kSound) {
      int32_t rate = 0;
      uint32_t n = 0;
      if (!r.Take(rate) || !r.Take(n) || rate <= 0 || n > (64u << 20)) return refuse();
      SoundClip c;
      c.sampleRate = rate;
      c.samples.resize(n);
      if (!r.Bytes(c.samples.data(), size_t(n) * sizeof(int16_t))) return refuse();
      sounds.emplace_back(std::move(name), std::move(c));
    } else {
      return refuse();
    }
  }
  if (!r.done()) return refuse();
  PictureCache() = std::move(pictures);
  SoundCache() = std::move(sounds);
  return true;
}
