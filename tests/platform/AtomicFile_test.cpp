// Files written whole or not at all, and only where a regular file is or
// may be made: a device, a folder or a FIFO at the target is never replaced,
// and a failed write leaves neither a half file nor a temporary one behind.

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tintwar-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names in the folder other than the ones given (leftover temporaries).
  int Entries() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
    return n;
  }
  fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesARegularFileOrMakesANewOne) {
  const fs::path old = dir / "old.txt";
  std::ofstream(old) << "before";
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  for (const fs::path& target : {old, dir / "new.txt"}) {
    SCOPED_TRACE(target.string());
    AtomicFile f;
    ASSERT_TRUE(f.Open(target.string())) << f.why();
    ASSERT_TRUE(f.Write("after "));
    ASSERT_TRUE(f.Write(std::string(100000, 'x')));  // past the buffer
    EXPECT_EQ(Read(old).substr(0, 6), target == old ? "before" : "after ") << "nothing shows early";
    ASSERT_TRUE(f.Commit(true)) << f.why();
    EXPECT_EQ(Read(target), "after " + std::string(100000, 'x'));
    EXPECT_TRUE(f.why().empty());
  }
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "a replaced file keeps its permissions";
  EXPECT_EQ(Entries(), 2) << "no temporary file is left";
}

TEST_F(AtomicFileTest, RefusesTargetsThatAreNotRegularFiles) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  // A device of our own where we may make one (as root, a broken check would
  // rename over /dev/full itself); otherwise /dev/full, which this user
  // cannot replace.
  const fs::path ownDevice = dir / "full";
  const std::string device = ::mknod(ownDevice.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0
                                 ? ownDevice.string()
                                 : "/dev/full";
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  } cases[] = {
      {"a device", device, "a device"},
      {"a folder", (dir / "folder").string(), "a folder"},
      {"a folder named with a slash", (dir / "folder").string() + "/", "folder"},
      {"a FIFO", fifo.string(), "a FIFO"},
      {"in a folder that is not there", (dir / "none" / "f.png").string(), "none"},
      {"under a FIFO", (dir / "fifo" / "f.png").string(), "irectory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(AtomicFile::TargetProblem(c.path).find(c.says), std::string::npos)
        << AtomicFile::TargetProblem(c.path);
    AtomicFile f;
    EXPECT_FALSE(f.Open(c.path));
    EXPECT_NE(f.why().find(c.says), std::string::npos) << f.why();
    EXPECT_FALSE(f.Commit());
  }
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(Entries(), device == "/dev/full" ? 2 : 3) << "nothing was made beside them";
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheTargetAndLeavesNoTemporary) {
  const fs::path target = dir / "trace.jsonl";
  std::ofstream(target) << "old trace";
  // A child process whose files may not grow past 4 KiB: a full disk as far
  // as the writes can tell.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    AtomicFile f;
    if (!f.Open(target.string())) ::_exit(2);
    f.Write(std::string(200000, 'x'));
    const bool committed = f.Commit();
    const bool said = f.why().find("cannot write") != std::string::npos;
    ::_exit(!committed && said && f.temporaryPath().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit must fail and say why";
  EXPECT_EQ(Read(target), "old trace");
  EXPECT_EQ(Entries(), 1) << "the temporary file is gone";
}

TEST_F(AtomicFileTest, ANewFileIsAlwaysTheOwnersToReadAndWrite) {
  // Even under a umask that forbids everything (the browser build's C
  // library reports such a one): a store written so could not be read back.
  const mode_t before = ::umask(0777);
  AtomicFile f;
  const bool ok = f.Open((dir / "store.txt").string()) && f.Write("x") && f.Commit();
  ::umask(before);
  ASSERT_TRUE(ok) << f.why();
  const fs::perms p = fs::status(dir / "store.txt").permissions();
  EXPECT_NE(p & fs::perms::owner_read, fs::perms::none);
  EXPECT_NE(p & fs::perms::owner_write, fs::perms::none);
}

TEST_F(AtomicFileTest, AnAbandonedFileLeavesNothing) {
  {
    AtomicFile f;
    ASSERT_TRUE(f.Open((dir / "never.png").string()));
    EXPECT_TRUE(fs::exists(f.temporaryPath()));
    f.Write("half");
  }
  AtomicFile g;
  ASSERT_TRUE(g.Open((dir / "aborted.png").string()));
  g.Abort();
  EXPECT_EQ(Entries(), 0);
}

}  // namespace
