/*
 * Runs eng::Files and eng::PosixFileSystem against the real disk: plain and atomic writes, bounded
 * reads, path joining, renames, the persistent data folder and lock files. Each FilesTest has a
 * TempDir of its own, so a test can list the whole folder and notice a stray temporary file.
 * Failures are checked through ErrorOf, which turns a thrown PlatformError into its text, so a
 * test can ask for both the path and the system's reason. The persistent data folder is shared
 * state and has a fixture that sets it back.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "engine/platform/PlatformError.h"
#include "engine/platform/PosixFileSystem.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using eng::Files;
using eng::PlatformError;

namespace {

// Gives bare names, without descending into subfolders. A set is used because directory_iterator
// promises no order, so two listings can be compared directly.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The message of the PlatformError thrown by f, or "<no error>".
template <class F>
std::string ErrorOf(F&& f) {
  // Just PlatformError is caught. Another exception type passes through and fails the test, so a
  // wrong type cannot pass for a good message.
  try {
    f();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "<no error>";
}

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir;
};

}  // namespace

TEST_F(FilesTest, WriteThenReadGivesTheWholeTextAndAShorterWriteCutsTheRest) {
  const std::string path = dir / "privateData";
  Files::WriteText(path, "a much longer first text\nwith two lines");
  EXPECT_EQ(Files::ReadText(path), "a much longer first text\nwith two lines");
  // These two Korean syllables take 6 bytes in UTF-8 against the 39 bytes written before. Without
  // truncation the tail of the first text would follow them.
  Files::WriteText(path, "짧은");
  EXPECT_EQ(Files::ReadText(path), "짧은");
  Files::WriteText(path, "");
  EXPECT_EQ(Files::ReadText(path), "");
}

TEST_F(FilesTest, ReadingWhatIsNotAFileThrowsNamingThePath) {
  // A folder can be opened for reading on POSIX, though not read, so it is tried beside the path
  // that does not exist.
  for (const std::string& path : {dir / "missing", dir.Path()}) {
    SCOPED_TRACE(path);
    const std::string msg = ErrorOf([&] { Files::ReadText(path); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
  }
}

TEST_F(FilesTest, WriteToAMissingFolderThrowsWithTheReason) {
  const std::string path = dir / "no-such-folder/file";
  const std::string msg = ErrorOf([&] { Files::WriteText(path, "x"); });
  EXPECT_NE(msg.find(path), std::string::npos) << msg;
  EXPECT_NE(msg.find("No such file or directory"), std::string::npos) << msg;
}

TEST_F(FilesTest, AtomicWriteCreatesOrReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::string path = dir / "save.json";
  Files::WriteTextAtomic(path, "first, a long text of several words");
  EXPECT_EQ(Files::ReadText(path), "first, a long text of several words");
  Files::WriteTextAtomic(path, "{}");
  EXPECT_EQ(Files::ReadText(path), "{}");
  // The exact listing shows that no helper file stays behind after either the first write or the
  // replacing one.
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"save.json"});
}

TEST_F(FilesTest, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
  const std::string path = dir / "secret";
  Files::WriteText(path, "old");
  // An atomic write puts a new file in the place of the old one, and a new file has its own mode.
  // 0600 is narrower than the usual default, so a lost mode would show.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  Files::WriteTextAtomic(path, "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask 0777 drops the file-type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, FailedAtomicWriteThrowsAndLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    std::string target;
    std::string reason;
  };
  // The folder in the way has a file inside, so the test can also see that its content survives
  // the failed write.
  fs::create_directories(dir / "folder-in-the-way");
  Files::WriteText(dir / "folder-in-the-way/inside", "kept");
  Files::WriteText(dir / "other", "kept too");
  const Case cases[] = {
      {"missing folder", dir / "missing/save", "No such file or directory"},
      {"target is a folder", dir / "folder-in-the-way", "Is a directory"},
  };
  // Taken before the first case and compared after each one, so a leftover from any failed write
  // is seen.
  const auto before = Listing(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string msg = ErrorOf([&] { Files::WriteTextAtomic(c.target, "new text"); });
    EXPECT_NE(msg.find(c.target), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    EXPECT_EQ(Listing(dir.Path()), before);
    EXPECT_EQ(Files::ReadText(dir / "folder-in-the-way/inside"), "kept");
    EXPECT_EQ(Files::ReadText(dir / "other"), "kept too");
  }
}

// A file-size limit makes the write itself fail half-way, as a full disk would;
// it holds for root too, unlike permission bits. The limit is set in a child so the
// test process keeps its own.
TEST_F(FilesTest, AtomicWriteThatRunsOutOfRoomKeepsTheOldFile) {
  const std::string path = dir / "privateData";
  Files::WriteText(path, "old content");
  const std::string big(64 * 1024, 'n');

  // The child leaves through _exit on each path. A normal return would run the fixture's cleanup
  // in the child and remove the folder that the parent still has to check.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // turn the signal into an EFBIG error
    // The text is 65536 bytes and the limit 4096, so the write gets part of the way before it
    // fails. That is the moment when a write straight into the target would already have destroyed
    // the old content.
    rlimit lim{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
    // A gtest failure recorded in the child would not reach the parent, so the result goes back as
    // an exit code: 0 for the expected error, other numbers for each way to miss it.
    const std::string msg = ErrorOf([&] { Files::WriteTextAtomic(path, big); });
    if (msg == "<no error>") _exit(11);
    if (msg.find("File too large") == std::string::npos || msg.find(path) == std::string::npos) _exit(12);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only when the child ended by itself; a child killed by a signal
  // stops the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: no error, 12: wrong message";
  EXPECT_EQ(Files::ReadText(path), "old content");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"privateData"});
}

TEST(FilesPath, PathCombineJoinsWithOneSlash) {
  struct Case {
    const char *a, *b, *joined;
  };
  // Besides the slash, the cases fix the edges: an absolute second part replaces the first, and an
  // empty part on either side adds no slash.
  for (const Case& c : {Case{"/data", "privateData", "/data/privateData"}, Case{"/data/", "privateData", "/data/privateData"},
                        Case{"", "privateData", "privateData"}, Case{"/data", "/abs/file", "/abs/file"},
                        Case{"/data", "", "/data"}, Case{"rel", "sub/f", "rel/sub/f"}}) {
    EXPECT_EQ(Files::PathCombine(c.a, c.b), c.joined) << c.a << " + " << c.b;
  }
}

TEST_F(FilesTest, ExistsRemoveAndRename) {
  const std::string a = dir / "a", b = dir / "b";
  EXPECT_FALSE(Files::Exists(a));
  // Removing what is not there answers false and does not throw, unlike the rename of a missing
  // file at the end of this test.
  EXPECT_FALSE(Files::Remove(a));
  Files::WriteText(a, "moved");
  EXPECT_TRUE(Files::Exists(a));
  Files::Rename(a, b);
  EXPECT_FALSE(Files::Exists(a));
  EXPECT_EQ(Files::ReadText(b), "moved");
  EXPECT_TRUE(Files::Remove(b));
  EXPECT_FALSE(Files::Exists(b));
  // By now neither name exists: a was moved to b, and b was removed.
  const std::string msg = ErrorOf([&] { Files::Rename(a, b); });
  EXPECT_NE(msg.find(a), std::string::npos) << msg;
}

class PersistentDataPathTest : public FilesTest {
 protected:
  // The path is shared by the whole process. It is set back here, before the fixture's folder is
  // deleted, so a later test does not inherit a path that is gone.
  void TearDown() override { Files::SetPersistentDataPath(""); }
};

TEST_F(PersistentDataPathTest, SetCreatesTheFolderAndDropsTheTrailingSlash) {
  Files::SetPersistentDataPath(dir / "nested/data/");
  EXPECT_EQ(Files::PersistentDataPath(), dir / "nested/data");
  EXPECT_TRUE(fs::is_directory(dir / "nested/data"));
}

TEST_F(PersistentDataPathTest, AFolderThatCannotBeMadeThrowsAndKeepsThePreviousOne) {
  Files::SetPersistentDataPath(dir / "good");
  // A regular file stands where the new path needs a folder, so making "file/sub" fails for root
  // as well.
  Files::WriteText(dir / "file", "");
  const std::string msg = ErrorOf([&] { Files::SetPersistentDataPath(dir / "file/sub"); });
  EXPECT_NE(msg.find(dir / "file/sub"), std::string::npos) << msg;
  EXPECT_EQ(Files::PersistentDataPath(), dir / "good");
}

TEST_F(PersistentDataPathTest, DefaultIsSdlsPreferenceFolderWithoutTrailingSlash) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the setenv below may invalidate the pointer that getenv gave.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
  Files::SetPersistentDataPath("");
  const std::string path = Files::PersistentDataPath();
  // Restored before the checks, so the variable is right again whatever they find. Unset and empty
  // are different states, hence the two branches.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with".
  EXPECT_EQ(path.rfind(dir.Path() + "/", 0), 0u) << path;
  EXPECT_NE(path.back(), '/');
  EXPECT_NE(path.find("Tessora"), std::string::npos) << path;
  EXPECT_TRUE(fs::is_directory(path));
}

// A data file is only a regular file, never waited on when it is not, and read up to the
// size given.
TEST_F(FilesTest, DataFileReadTakesOnlyARegularFileUpToItsLimit) {
  const std::string fifo = dir / "fifo";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A read
  // that did not guard against this would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_NE(ErrorOf([&] { Files::ReadDataFile(fifo, 1024); }).find(fifo + ": not a regular file"), std::string::npos);
  // /dev/zero never reaches an end, so it must be turned away for its kind.
  EXPECT_NE(ErrorOf([&] { Files::ReadDataFile("/dev/zero", 1024); }).find("not a regular file"), std::string::npos);
  const std::string path = dir / "text";
  Files::WriteText(path, std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
  EXPECT_EQ(Files::ReadDataFile(path, 100).size(), 100u);
  EXPECT_NE(ErrorOf([&] { Files::ReadDataFile(path, 99); }).find(path + ": longer than 99 bytes"), std::string::npos);
}

// One holder at a time, across descriptors (as across processes); the lock goes with
// the file system that took it.
TEST_F(FilesTest, LockFileIsHeldByOneFileSystemAtATime) {
  const std::string lock = dir / "lock";
  std::string why;
  // Held by pointer so that reset() can end it in mid-test and release the lock, while the second
  // one lives on.
  auto first = std::make_unique<eng::PosixFileSystem>();
  eng::PosixFileSystem second;
  EXPECT_EQ(first->LockFile(lock, why), eng::FileSystem::Lock::Taken);
  EXPECT_EQ(second.LockFile(lock, why), eng::FileSystem::Lock::Held);
  first.reset();
  EXPECT_EQ(second.LockFile(lock, why), eng::FileSystem::Lock::Taken);
  EXPECT_EQ(second.LockFile(dir / "no-such-folder/lock", why), eng::FileSystem::Lock::Failed);
  EXPECT_NE(why.find(dir / "no-such-folder/lock"), std::string::npos) << why;
}

// The lock is a regular file of the folder itself: a link is not followed (a dangling
// one would make a file where it points) and a FIFO is not taken; either is named.
TEST_F(FilesTest, LockFileTakesOnlyARegularFileNeverThroughALink) {
  const std::string lock = dir / "lock";
  const std::string target = dir / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  const Case cases[] = {
      {"dangling link", [&] { fs::create_symlink(target, lock); }, "a link, not a regular file"},
      {"link to a file", [&] {
         Files::WriteText(target, "");
         fs::create_symlink(target, lock);
       }, "a link, not a regular file"},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // fs::remove deletes a link itself, not what it points to, and does not mind a missing path.
    // Both names are cleared so each case starts from nothing.
    fs::remove(lock);
    fs::remove(target);
    c.make();
    // fs::exists follows links. It is false for the dangling link and the FIFO case, and true
    // where the target was written first; LockFile must not change that.
    const bool targetWasThere = fs::exists(target);
    eng::PosixFileSystem files;
    std::string why;
    EXPECT_EQ(files.LockFile(lock, why), eng::FileSystem::Lock::Failed);
    EXPECT_EQ(why, "cannot write " + lock + ": " + c.says);
    EXPECT_EQ(fs::exists(target), targetWasThere) << "nothing is made where a link points";
  }
}
