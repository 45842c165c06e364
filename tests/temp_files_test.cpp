// The temporary directory and the file helpers, on real directories: candidate order, the private
// directory of each run, and files that are never followed through links nor written over when not ours.
#include "media/temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/media_helpers.h"

namespace {

using media_test::Bytes;
using media_test::ReadFile;
using media_test::WriteFile;
using testkit::ScopedEnv;
using testkit::ScratchDir;

namespace fs = std::filesystem;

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
    media::TempFiles files(store, scratch / "last");
    const std::string dir = files.FindTempDir();

    const std::string parent = c.expectedParent.empty() ? scratch / "last/" : c.expectedParent;
    ASSERT_TRUE(dir.starts_with(parent + "brimmock-")) << dir;
    ASSERT_TRUE(dir.ends_with("/")) << dir;
    EXPECT_EQ(dir.find('/', parent.size()), dir.size() - 1) << "one private directory right inside " << parent;
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_empty(dir)) << "the probe is gone";
  }
}

TEST_F(TempFilesFixture, NoWritableCandidateGivesTheEmptyText) {
  const ScopedEnv temp("TEMP", scratch / "plainfile"), tmp("TMP", scratch / "missing"), tmpdir("TMPDIR", "");
  media::TempFiles files(store, scratch / "missing-too");
  EXPECT_EQ(files.FindTempDir(), "");
}

TEST_F(TempFilesFixture, TwoCopiesOfTheGameWorkInDifferentDirectoriesAndLeaveNoneBehind) {
  const ScopedEnv temp("TEMP", scratch / "writable");
  std::string firstDir, secondDir;
  {
    media::TempFiles first(store), second(store);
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
  media::TempFiles files(store);
  const std::string writable = scratch / "writable/";
  EXPECT_EQ(files.CanWriteDir(writable), 1);
  EXPECT_TRUE(fs::is_empty(writable));
  EXPECT_EQ(files.CanWriteDir(scratch / "missing/"), 0);
  EXPECT_EQ(files.CanWriteDir(scratch / "plainfile/"), 0);

  // A link planted at the probe's name is not followed: its target keeps its content.
  fs::create_symlink(scratch / "plainfile", writable + "pathtmpq.tmp");
  EXPECT_EQ(files.CanWriteDir(writable), 0);
  EXPECT_EQ(ReadFile(scratch / "plainfile"), Bytes("not a directory"));
  EXPECT_TRUE(fs::is_symlink(writable + "pathtmpq.tmp"));
}

TEST_F(TempFilesFixture, FileExistsAnswersOneOnlyForAFileThatOpens) {
  media::TempFiles files(store);
  fs::create_symlink(scratch / "plainfile", scratch / "link");
  struct Case {
    std::string path;
    std::int16_t expected;
  } cases[] = {
      {scratch / "absent", 0}, {scratch / "writable", 0}, {scratch / "plainfile", 1}, {scratch / "link", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(files.FileExists(c.path), c.expected) << c.path;
}

TEST_F(TempFilesFixture, WriteResourceFileCopiesTheResourceAndKeepsALongerFileOfOursInPlace) {
  media::TempFiles files(store);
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
  media::TempFiles files(store);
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
  media::TempFiles files(store);
  files.WriteResourceFile(scratch / "missing/bmk_midi.tmp", 2);
  files.DeleteFile(scratch / "missing/bmk_midi.tmp");
  EXPECT_FALSE(fs::exists(scratch / "missing"));

  // An unknown resource gives an empty file, which the sequencer then refuses.
  files.WriteResourceFile(scratch / "writable/empty.tmp", 99);
  EXPECT_EQ(ReadFile(scratch / "writable/empty.tmp"), std::vector<std::uint8_t>{});
  files.DeleteFile(scratch / "writable/empty.tmp");
  EXPECT_FALSE(fs::exists(scratch / "writable/empty.tmp")) << "our own file is deleted";
}

}  // namespace
