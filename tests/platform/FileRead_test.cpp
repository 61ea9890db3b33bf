// Reading files the game did not write: only regular files, never blocking,
// never more than the bound, whatever stands at the path; read or mapped.

#include "platform/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at once out of each other's folder; the removal
    // below clears what an earlier run with the same id left.
    dir = fs::temp_directory_path() / ("tintwar-fileread-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // remove_all deletes symbolic links without following them, so the links to /dev/zero and to
  // itself go and their targets are not touched.
  void TearDown() override { fs::remove_all(dir); }
  std::string Put(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before a caller reads the returned path.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(FileReadTest, WhatStandsAtThePathDecides) {
  const std::string ten = Put("ten", "0123456789");
  const std::string eleven = Put("eleven", "0123456789x");
  const std::string empty = Put("empty", "");
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = (dir / "loop").string();
  // The link names itself, so resolving it can never end: something stands at the path, yet it
  // cannot be opened, which is told apart from Missing.
  fs::create_symlink(loop, loop);
  const std::string toZero = (dir / "zero").string();
  fs::create_symlink("/dev/zero", toZero);
  // A huge file costs nothing: it is refused by its size before it is read.
  const std::string huge = (dir / "huge").string();
  { std::ofstream(huge) << "x"; }
  // Growing the file leaves a hole and takes no disk blocks to speak of. 2ull << 30 is
  // 2,147,483,648, one more than a 32-bit int holds, hence the unsigned long long.
  fs::resize_file(huge, 2ull << 30);

  struct Case {
    const char* name;
    std::string path;
    FileRead::Status status;
    // Empty for refused files and for the empty file alike, so only the status tells those apart.
    const char* text;
  } cases[] = {
      {"at the bound", ten, FileRead::Status::Ok, "0123456789"},
      {"one byte over", eleven, FileRead::Status::TooLarge, ""},
      {"empty file", empty, FileRead::Status::Ok, ""},
      {"nothing there", (dir / "none").string(), FileRead::Status::Missing, ""},
      {"under a file, not a folder", ten + "/x", FileRead::Status::Missing, ""},
      {"a folder", dir.string(), FileRead::Status::NotRegular, ""},
      {"a FIFO without a writer (must not block)", fifo, FileRead::Status::NotRegular, ""},
      {"a link to a device", toZero, FileRead::Status::NotRegular, ""},
      {"a device", "/dev/null", FileRead::Status::NotRegular, ""},
      {"a link loop", loop, FileRead::Status::Unreadable, ""},
      {"a sparse 2 GiB file", huge, FileRead::Status::TooLarge, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound is inclusive: with 10, the ten bytes of "ten" pass and the eleven of "eleven" are
    // TooLarge, with no cut-off text handed back.
    const FileRead::Result r = FileRead::Regular(c.path, 10);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.Why().empty(), c.status == FileRead::Status::Ok) << r.Why();
    // Mapping must agree with reading on status, bytes and message, so callers can switch between
    // the two.
    const FileRead::Mapped m = FileRead::Map(c.path, 10);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(std::string(m.data(), m.size()), c.text);
    EXPECT_EQ(m.Why(), r.Why());
  }
  EXPECT_NE(FileRead::Regular(eleven, 10).Why().find("10 bytes"), std::string::npos);
  // A mapping moved on keeps its bytes; the one left behind holds none.
  FileRead::Mapped first = FileRead::Map(ten, 10);
  FileRead::Mapped second = std::move(first);
  EXPECT_EQ(std::string(second.data(), second.size()), "0123456789");
  EXPECT_EQ(first.size(), 0u);
}

TEST_F(FileReadTest, AFileWithoutPermissionIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string locked = Put("locked", "secret");
  // The file can still be removed in TearDown, since deleting needs write permission on the
  // folder, not on the file.
  fs::permissions(locked, fs::perms::none);
  EXPECT_EQ(FileRead::Regular(locked, 100).status, FileRead::Status::Unreadable);
}

}  // namespace
