// The temporary directory and the file helpers, on real directories: candidate order, the private
// directory of each run, and files that are never followed through links nor written over when not ours.
#include "platform/temp_files.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/media_helpers.h"

namespace {

// How long the next lock taken anywhere in this program waits before it is taken: the moment between
// making a lock file and locking it, widened so that another start can come in it.
std::atomic<int> nextLockDelayMs = 0;

}  // namespace

// Every flock of the program comes here first, then goes on to the C library's.
extern "C" int flock(int fd, int operation) noexcept {
  using Flock = int (*)(int, int);
  static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  if (const int delay = nextLockDelayMs.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  return real(fd, operation);
}

namespace {

using media_test::Bytes;
using media_test::ReadFile;
using media_test::WriteFile;
using testkit::ScopedEnv;
using testkit::ScratchDir;

namespace fs = std::filesystem;

// The names in a directory, sorted.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

// Runs the body in a child process and answers its exit code, or -1 when a signal ended it.
template <typename Body>
int InChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct TempFilesFixture : ::testing::Test {
  void SetUp() override {
    fs::create_directory(scratch / "writable");
    WriteFile(scratch / "plainfile", Bytes("not a directory"));
    store.resources[2] = Bytes("MThd-new-tune");
    store.resources[14] = Bytes("Instructions\r\n");
    store.resources[14].push_back(0);
  }

  ScratchDir scratch;
  media_test::MapResourceStore store;
};

TEST_F(TempFilesFixture, TheFirstWritableCandidateGetsAPrivateDirectoryOfThisRun) {
  const std::string writable = scratch / "writable";
  const std::string missing = scratch / "missing";
  const std::string plainFile = scratch / "plainfile";
  struct Case {
    const char* name;
    std::optional<std::string> temp, tmp, tmpdir;
    std::string expectedParent;  // "" for the last resort
  } cases[] = {
      {"TEMP first, separator appended", writable, missing, missing, writable + "/"},
      {"TEMP with its separator kept", writable + "/", missing, missing, writable + "/"},
      {"TEMP a file: TMP", plainFile, writable, missing, writable + "/"},
      {"TEMP empty, TMP missing: TMPDIR", "", missing, writable, writable + "/"},
      {"TEMP unset, TMP a file: TMPDIR", std::nullopt, plainFile, writable, writable + "/"},
      {"nothing set: the last resort", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir);
    fs::create_directory(scratch / "last");
    platform::TempFiles files(store, scratch / "last");
    const std::string dir = files.FindTempDir();

    const std::string parent = c.expectedParent.empty() ? scratch / "last/" : c.expectedParent;
    ASSERT_TRUE(dir.starts_with(parent + "brimmock-")) << dir;
    ASSERT_TRUE(dir.ends_with("/")) << dir;
    EXPECT_EQ(dir.find('/', parent.size()), dir.size() - 1) << "one private directory right inside " << parent;
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "pathtmpq.tmp"))) << "the probe is gone";
  }
}

TEST_F(TempFilesFixture, NoWritableCandidateGivesTheEmptyText) {
  const ScopedEnv temp("TEMP", scratch / "plainfile"), tmp("TMP", scratch / "missing"), tmpdir("TMPDIR", "");
  platform::TempFiles files(store, scratch / "missing-too");
  EXPECT_EQ(files.FindTempDir(), "");
}

TEST_F(TempFilesFixture, TwoCopiesOfTheGameWorkInDifferentDirectoriesAndLeaveNoneBehind) {
  const ScopedEnv temp("TEMP", scratch / "writable");
  std::string firstDir, secondDir;
  {
    platform::TempFiles first(store), second(store);
    first.TempDir = firstDir = first.FindTempDir();
    second.TempDir = secondDir = second.FindTempDir();
    ASSERT_NE(firstDir, "");
    EXPECT_NE(firstDir, secondDir);

    first.WriteResourceFile(firstDir + "bmk_midi.tmp", 2);
    // The second copy, handed the first's path, can neither overwrite nor delete that file.
    second.WriteResourceFile(firstDir + "bmk_midi.tmp", 14);
    second.DeleteFile(firstDir + "bmk_midi.tmp");
    EXPECT_EQ(ReadFile(firstDir + "bmk_midi.tmp"), store.resources[2]);

    first.RemovePrivateDirs();
    EXPECT_TRUE(fs::exists(firstDir)) << "a directory with the game's files stays";
    first.DeleteFile(firstDir + "bmk_midi.tmp");
  }
  EXPECT_FALSE(fs::exists(firstDir));
  EXPECT_FALSE(fs::exists(secondDir));
}

TEST_F(TempFilesFixture, CanWriteDirProbesWithoutTouchingWhatIsThere) {
  platform::TempFiles files(store);
  const std::string writable = scratch / "writable/";
  EXPECT_TRUE(files.CanWriteDir(writable));
  EXPECT_TRUE(fs::is_empty(writable));
  EXPECT_FALSE(files.CanWriteDir(scratch / "missing/"));
  EXPECT_FALSE(files.CanWriteDir(scratch / "plainfile/"));

  // A link planted at the probe's name is not followed: its target keeps its content.
  fs::create_symlink(scratch / "plainfile", writable + "pathtmpq.tmp");
  EXPECT_FALSE(files.CanWriteDir(writable));
  EXPECT_EQ(ReadFile(scratch / "plainfile"), Bytes("not a directory"));
  EXPECT_TRUE(fs::is_symlink(writable + "pathtmpq.tmp"));
}

TEST_F(TempFilesFixture, FileExistsAnswersTrueOnlyForAFileThatOpens) {
  platform::TempFiles files(store);
  fs::create_symlink(scratch / "plainfile", scratch / "link");
  struct Case {
    std::string path;
    bool expected;
  } cases[] = {
      {scratch / "absent", false},
      {scratch / "writable", false},
      {scratch / "plainfile", true},
      {scratch / "link", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files.FileExists(c.path), c.expected) << c.path;
}

TEST_F(TempFilesFixture, WriteResourceFileCopiesTheResourceAndKeepsALongerFileOfOursInPlace) {
  platform::TempFiles files(store);
  const std::string path = scratch / "writable/brimmock.txt";
  files.WriteResourceFile(path, 14);
  EXPECT_EQ(ReadFile(path), store.resources[14]) << "exactly the resource, its closing zero byte included";
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Longer than the next resource written over it: the tail stays.
  files.WriteResourceFile(path, 2);
  std::vector<std::uint8_t> expected = store.resources[2];
  expected.insert(expected.end(), store.resources[14].begin() + static_cast<std::ptrdiff_t>(expected.size()),
                  store.resources[14].end());
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(TempFilesFixture, NamesTakenBySomethingElseAreLeftAlone) {
  platform::TempFiles files(store);
  const std::string dir = scratch / "writable/";
  WriteFile(dir + "foreign.txt", Bytes("someone else's notes, longer than the tune"));
  fs::create_symlink(scratch / "plainfile", dir + "link.tmp");
  fs::create_directory(dir + "folder.tmp");
  ::mkfifo((dir + "pipe.tmp").c_str(), 0600);

  for (const char* name : {"foreign.txt", "link.tmp", "folder.tmp", "pipe.tmp"}) {
    SCOPED_TRACE(name);
    files.WriteResourceFile(dir + name, 2);
    files.DeleteFile(dir + name);
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir + name)));
  }
  EXPECT_EQ(ReadFile(dir + "foreign.txt"), Bytes("someone else's notes, longer than the tune"));
  EXPECT_EQ(ReadFile(scratch / "plainfile"), Bytes("not a directory")) << "the link's target is untouched";
  EXPECT_TRUE(fs::is_symlink(dir + "link.tmp"));
}

TEST_F(TempFilesFixture, FailuresToWriteOrDeleteAreSilent) {
  platform::TempFiles files(store);
  files.WriteResourceFile(scratch / "missing/bmk_midi.tmp", 2);
  files.DeleteFile(scratch / "missing/bmk_midi.tmp");
  EXPECT_FALSE(fs::exists(scratch / "missing"));

  // An unknown resource gives an empty file, which the sequencer then refuses.
  files.WriteResourceFile(scratch / "writable/empty.tmp", 99);
  EXPECT_EQ(ReadFile(scratch / "writable/empty.tmp"), std::vector<std::uint8_t>{});
  files.DeleteFile(scratch / "writable/empty.tmp");
  EXPECT_FALSE(fs::exists(scratch / "writable/empty.tmp")) << "our own file is deleted";
}

TEST_F(TempFilesFixture, AWriteCutShortLeavesNoPiece) {
  store.resources[3] = std::vector<std::uint8_t>(10000, 'x');
  const std::string dir = scratch / "writable/";
  const int code = InChild([&] {
    // A file-size limit stops the writes at 4096 bytes; the program ignores the signal that comes with it.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    platform::TempFiles files(store);
    files.WriteResourceFile(dir + "new.tmp", 3);
    files.WriteResourceFile(dir + "ours.tmp", 14);
    const bool smallOneWhole = files.WrittenWhole(dir + "ours.tmp");
    files.WriteResourceFile(dir + "ours.tmp", 3);  // over a file of this run's
    return (files.WrittenWhole(dir + "new.tmp") ? 1 : 0) | (smallOneWhole ? 0 : 2) |
           (files.WrittenWhole(dir + "ours.tmp") ? 4 : 0);
  });
  EXPECT_EQ(code, 0) << "1: a piece counts as whole, 2: a small file does not, 4: a file cut short counts as whole";
  EXPECT_EQ(Entries(dir), std::vector<std::string>{}) << "no piece is left";
}

TEST_F(TempFilesFixture, AStartClearsAwayTheFoldersOfRunsThatDiedAndNothingElse) {
  const std::string temp = scratch / "writable";
  const ScopedEnv tmp("TMP", std::nullopt), tmpdir("TMPDIR", std::nullopt);
  // A run that dies without clearing anything away (killed, or the power cut), made apart and then moved
  // to the place given, since every start clears away the dead runs that came before it.
  int runs = 0;
  const auto deadRun = [&](const std::string& place) {
    const std::string staging = scratch / ("staging" + std::to_string(++runs));
    fs::create_directory(staging);
    const ScopedEnv env("TEMP", staging);
    InChild([&] {
      platform::TempFiles files(store);
      files.TempDir = files.FindTempDir();
      files.WriteResourceFile(files.TempDir + "bmk_midi.tmp", 2);
      files.WriteResourceFile(files.TempDir + "brimmock.txt", 14);
      ::raise(SIGKILL);
      return 0;
    });
    EXPECT_EQ(Entries(staging).size(), 1u);
    fs::rename(staging + "/" + Entries(staging).front(), place);
    return place;
  };

  const ScopedEnv env("TEMP", temp);
  platform::TempFiles live(store);
  live.TempDir = live.FindTempDir();
  live.WriteResourceFile(live.TempDir + "bmk_midi.tmp", 2);

  const std::string dead = deadRun(temp + "/brimmock-Dead01");
  const std::string anotherDead = deadRun(temp + "/brimmock-Dead02");
  const std::string extraFile = deadRun(temp + "/brimmock-Extra1");
  WriteFile(extraFile + "/notes.txt", Bytes("mine"));
  const std::string linkInside = deadRun(temp + "/brimmock-Link01");
  fs::remove(linkInside + "/bmk_midi.tmp");
  fs::create_symlink(scratch / "plainfile", linkInside + "/bmk_midi.tmp");
  const std::string folderInside = deadRun(temp + "/brimmock-Fold01");
  fs::remove(folderInside + "/brimmock.txt");
  fs::create_directory(folderInside + "/brimmock.txt");
  const std::string otherName = deadRun(temp + "/brimmock-old-01");
  const std::string outside = deadRun(scratch / "outside");
  fs::create_symlink(outside, temp + "/brimmock-Linked");
  std::vector<std::string> untouched = {
      live.TempDir, extraFile, linkInside, folderInside, otherName, outside, temp + "/brimmock-Linked"};
  if (::geteuid() == 0) {
    const std::string someoneElses = deadRun(temp + "/brimmock-Other1");
    ASSERT_EQ(::chown(someoneElses.c_str(), 65534, 65534), 0);
    untouched.push_back(someoneElses);
  }
  std::vector<std::vector<std::string>> before;
  for (const std::string& dir : untouched) before.push_back(Entries(dir));

  platform::TempFiles next(store);
  next.TempDir = next.FindTempDir();
  ASSERT_NE(next.TempDir, "");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(anotherDead));
  for (std::size_t i = 0; i < untouched.size(); ++i) EXPECT_EQ(Entries(untouched[i]), before[i]) << untouched[i];
  EXPECT_TRUE(fs::is_symlink(temp + "/brimmock-Linked"));
  EXPECT_EQ(ReadFile(live.TempDir + "bmk_midi.tmp"), store.resources[2]) << "the live run's music is whole";
}

// Two starts at once: the second one's sweep, coming while the first is still locking its new lock file,
// must not take the first one's folder for a dead run's.
TEST_F(TempFilesFixture, AStartNeverClearsAwayTheFolderOfARunStillLockingIt) {
  const std::string temp = scratch / "writable";
  const ScopedEnv env("TEMP", temp), tmp("TMP", std::nullopt), tmpdir("TMPDIR", std::nullopt);
  // No last resort: a first run that lost its folder would find none.
  platform::TempFiles first(store, "");
  nextLockDelayMs = 1500;
  std::thread starting([&] { first.TempDir = first.FindTempDir(); });
  // As soon as the lock file is there.
  const bool lockFileSeen = testing_support::Eventually(
      [&] {
        for (const auto& entry : fs::directory_iterator(temp)) {
          if (fs::exists(entry.path() / "brimmock.lck")) return true;
        }
        return false;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(1));
  platform::TempFiles second(store, "");
  second.TempDir = second.FindTempDir();
  starting.join();
  nextLockDelayMs = 0;
  ASSERT_TRUE(lockFileSeen);
  ASSERT_NE(first.TempDir, "") << "the first run lost its folder";
  EXPECT_NE(first.TempDir, second.TempDir);
  EXPECT_EQ(Entries(first.TempDir), std::vector<std::string>{"brimmock.lck"});
  first.WriteResourceFile(first.TempDir + "bmk_midi.tmp", 2);
  EXPECT_TRUE(first.WrittenWhole(first.TempDir + "bmk_midi.tmp"));
}

// A TEMP full of dead runs' folders: a start clears away only a bounded number of them, so that it does
// not keep the window waiting, and the starts that follow go on until none is left.
TEST_F(TempFilesFixture, ManyDeadRunsAreClearedAwayAFewAtEachStart) {
  const std::string temp = scratch / "writable";
  const ScopedEnv env("TEMP", temp), tmp("TMP", std::nullopt), tmpdir("TMPDIR", std::nullopt);
  constexpr int kDead = 200;
  for (int i = 0; i < kDead; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "brimmock-Dd%04d", i);
    fs::create_directory(temp + "/" + name);
    WriteFile(temp + "/" + name + "/brimmock.lck", {});
    WriteFile(temp + "/" + name + "/bmk_midi.tmp", store.resources[2]);
  }
  std::vector<std::size_t> left;
  for (int start = 0; start < 20 && (left.empty() || left.back() > 0); ++start) {
    platform::TempFiles run(store, "");
    ASSERT_NE(run.FindTempDir(), "");
    left.push_back(Entries(temp).size() - 1);
  }
  ASSERT_FALSE(left.empty());
  EXPECT_GE(left.front(), kDead / 2u) << "the first start cleared away too many at once";
  EXPECT_LT(left.front(), static_cast<std::size_t>(kDead)) << "the first start cleared away none";
  EXPECT_EQ(left.back(), 0u) << "twenty starts left some";
}

}  // namespace
