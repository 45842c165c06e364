// The temporary files on a Windows file system: TEMP, TMP, then the drive's root as candidates, a private
// folder per run, names with blanks and letters of several scripts, files of others left alone, links
// never written through, the music played from it by MCI, and stale folders of dead runs cleared away.
#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h makes DeleteFile a macro for DeleteFileW; the game's own DeleteFile keeps its name here.
#undef DeleteFile

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "forms/event_loop.h"
#include "media/music.h"
#include "platform/resource_store.h"
#include "platform/windows/mci_sequencer.h"
#include "support/captured_log.h"
#include "support/media_helpers.h"
#include "testkit/scratch_dir.h"
#include "testkit/virtual_time.h"
#include "windows/wide_scratch.h"

namespace {

namespace fs = std::filesystem;
using media_test::Bytes;
using testkit::ScopedEnv;
using windows_test::WideScratch;
using windows_test::WriteBytes;

// Every name below a folder, as wide paths relative to it.
std::vector<std::wstring> Listing(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).wstring());
  }
  // Directory iteration has no promised order, so the names are sorted; otherwise two listings of
  // an unchanged folder could compare unequal.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps "\r\n" as two bytes, where text mode on Windows would fold it to "\n" and
  // the exact comparisons would fail. A file that cannot be opened reads as an empty string, the
  // same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The ground for each test: two usable folders, a plain file standing where a folder is asked for,
// and two resources, 7 for the tune and 14 for the text. Nothing is ever made under "missing" or
// "missing too", so those names stand for absent folders.
struct WindowsTempFiles : ::testing::Test {
  WindowsTempFiles() {
    fs::create_directory(scratch.Path() / L"writable");
    fs::create_directory(scratch.Path() / L"last");
    WriteBytes(scratch.Path() / L"a file", Bytes("not a folder"));
    // The bytes begin like a MIDI file but hold no valid header or tracks after that, which the
    // music test relies on for its tune that cannot be opened.
    store.resources[7] = Bytes("MThd title tune");
    store.resources[14] = Bytes("Instructions\r\n");
  }

  WideScratch scratch;
  media_test::MapResourceStore store;
};

TEST_F(WindowsTempFiles, TempThenTmpThenTheLastResortGetAPrivateFolderOfThisRun) {
  const std::string writable = scratch.Utf8(L"writable");
  const std::string missing = scratch.Utf8(L"missing");
  const std::string aFile = scratch.Utf8(L"a file");
  const std::string last = scratch.Utf8(L"last") + "\\";
  struct Case {
    const char* name;
    std::optional<std::string> temp, tmp;
    // It ends in the separator that TEMP, TMP or the last resort is expected to have by then. For
    // TEMP given as "writable/" the folder must start with "writable/brimmock-", so a slash counts
    // as a separator and no backslash is added after it.
    std::string parent;  // where the private folder is made
  } cases[] = {
      {"TEMP, a backslash appended", writable, missing, writable + "\\"},
      {"TEMP with its backslash", writable + "\\", missing, writable + "\\"},
      {"TEMP with a slash", writable + "/", missing, writable + "/"},
      {"TEMP a file: TMP", aFile, writable, writable + "\\"},
      {"TEMP missing, TMP unset: the last resort", missing, std::nullopt, last},
      {"neither set: the last resort", std::nullopt, std::nullopt, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv temp("TEMP", c.temp), tmp("TMP", c.tmp);
    // The variables are set before the object is made and hold until the end of the pass, so each
    // row sees its own pair.
    platform::TempFiles files(store, last);
    const std::string dir = files.FindTempDir();
    ASSERT_TRUE(dir.starts_with(c.parent + "brimmock-")) << dir;
    // The closing backslash is part of the answer: callers append a file name straight to it, as
    // the other tests here do.
    ASSERT_TRUE(dir.ends_with("\\")) << dir;
    EXPECT_TRUE(fs::is_directory(platform::Widen(dir)));
    files.RemovePrivateDirs();
    EXPECT_FALSE(fs::exists(platform::Widen(dir))) << "the private folder outlived the run";
  }
  // All three candidates fail in different ways: an absent folder, a plain file and an absent last
  // resort. The answer is then an empty string, not a path that would fail later.
  const ScopedEnv temp("TEMP", missing), tmp("TMP", aFile);
  platform::TempFiles nowhere(store, scratch.Utf8(L"missing too"));
  EXPECT_EQ(nowhere.FindTempDir(), "");
}

// A candidate that cannot be used is logged with Windows' own words and number for the failure, never
// with the C library's text for an errno that Windows' calls do not set ("Success", "No error").
TEST_F(WindowsTempFiles, TheLogGivesWindowsOwnReasonForACandidateItCannotUse) {
  const testing_support::CapturedLog log;
  const ScopedEnv temp("TEMP", scratch.Utf8(L"missing")), tmp("TMP", scratch.Utf8(L"a file"));
  platform::TempFiles files(store, scratch.Utf8(L"missing too"));
  EXPECT_EQ(files.FindTempDir(), "");
  std::vector<std::string> refusals;
  for (const std::string& line : log.lines) {
    if (line.find("cannot be opened as a folder") != std::string::npos) refusals.push_back(line);
  }
  // Asserted, not just expected, because the checks below index three entries. They come in the
  // order of the search: TEMP, TMP, the last resort.
  ASSERT_EQ(refusals.size(), 3u);
  for (const std::string& line : refusals) {
    EXPECT_EQ(line.find("Success"), std::string::npos) << line;
    EXPECT_EQ(line.find("No error"), std::string::npos) << line;
    EXPECT_EQ(line.find("no reason given"), std::string::npos) << line;
  }
  // ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for the missing folders; for the file, which the game
  // names with a backslash after it, ERROR_INVALID_NAME or ERROR_DIRECTORY.
  const auto says = [](const std::string& line, const char* number) { return line.find(number) != std::string::npos; };
  // The comma and the closing bracket belong to the pattern, so the number is matched whole: ",
  // error 2)" does not match a line ending in ", error 267)".
  EXPECT_TRUE(says(refusals[0], ", error 2)") || says(refusals[0], ", error 3)")) << refusals[0];
  EXPECT_TRUE(says(refusals[1], ", error 123)") || says(refusals[1], ", error 267)")) << refusals[1];
  EXPECT_TRUE(says(refusals[2], ", error 2)") || says(refusals[2], ", error 3)")) << refusals[2];
}

TEST_F(WindowsTempFiles, TheGamesFilesComeAndGoInAFolderWithBlanksAndLettersOfSeveralScripts) {
  const ScopedEnv temp("TEMP", scratch.Utf8(L"writable")), tmp("TMP", std::nullopt);
  // Taken before the game's object exists and compared after it is gone, so any folder, lock or
  // probe file left behind shows up as an extra name.
  const std::vector<std::wstring> before = Listing(scratch.Path());
  {
    platform::TempFiles files(store);
    // Finding the folder does not store it in the object for the caller; the result is assigned
    // here before any path is built from it.
    files.TempDir = files.FindTempDir();
    const std::string document = files.TempDir + "brimmock.txt";
    files.WriteResourceFile(document, 14);
    EXPECT_TRUE(files.FileExists(document));
    EXPECT_TRUE(files.WrittenWhole(document));
    EXPECT_EQ(ReadAll(platform::Widen(document)), "Instructions\r\n");
    // Written over in place, never shortened.
    store.resources[14] = Bytes("Short");
    files.WriteResourceFile(document, 14);
    // The five bytes of "Short" replace "Instr" and the other nine, "uctions\r\n", stay, so the
    // file keeps its 14 bytes.
    EXPECT_EQ(ReadAll(platform::Widen(document)), "Shortuctions\r\n");
    files.DeleteFile(document);
    EXPECT_FALSE(files.FileExists(document));
    EXPECT_FALSE(files.FileExists(files.TempDir)) << "a folder is no file";
    files.RemovePrivateDirs();
  }
  EXPECT_EQ(Listing(scratch.Path()), before);
}

TEST_F(WindowsTempFiles, FilesOfOthersAreNeitherWrittenOverNorDeleted) {
  platform::TempFiles files(store);
  const fs::path theirs = scratch.Path() / L"brimmock.txt";
  WriteBytes(theirs, Bytes("someone else's"));
  // In the test above the same write succeeds on a file the object made itself. Here the file was
  // there first, so the write and the deletion must both leave it as it is.
  files.WriteResourceFile(scratch.Utf8(L"brimmock.txt"), 14);
  files.DeleteFile(scratch.Utf8(L"brimmock.txt"));
  EXPECT_EQ(ReadAll(theirs), "someone else's");
  EXPECT_FALSE(files.WrittenWhole(scratch.Utf8(L"brimmock.txt")));

  // A probe name already taken answers "not writable" and stays as it was.
  WriteBytes(scratch.Path() / L"pathtmpq.tmp", Bytes("in the way"));
  // Joining an empty name to the scratch path leaves a separator at its end, which gives the probe
  // the form of folder name it expects.
  EXPECT_FALSE(files.CanWriteDir(scratch.Utf8(L"")));
  EXPECT_EQ(ReadAll(scratch.Path() / L"pathtmpq.tmp"), "in the way");
  EXPECT_TRUE(files.CanWriteDir(scratch.Utf8(L"writable") + "\\"));
  // A successful probe has to remove its own file again.
  EXPECT_TRUE(fs::is_empty(scratch.Path() / L"writable"));
}

TEST_F(WindowsTempFiles, ALinkAtAFilesNameIsNeverWrittenThrough) {
  const fs::path victim = scratch.Path() / L"victim.txt";
  const fs::path linkPath = scratch.Path() / L"brimmock.txt";
  WriteBytes(victim, Bytes("keep me"));
  CreateSymbolicLinkW(linkPath.c_str(), victim.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  // The attributes are those of the link itself, not of its target, so the reparse bit tells
  // whether a link was really made, whatever the call above returned.
  const DWORD attributes = GetFileAttributesW(linkPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "no symbolic link could be made here (Wine 8 makes none)";
  }
  platform::TempFiles files(store);
  const std::string link = scratch.Utf8(L"brimmock.txt");
  files.WriteResourceFile(link, 14);
  EXPECT_FALSE(files.FileExists(link));
  EXPECT_FALSE(files.WrittenWhole(link));
  files.DeleteFile(link);
  EXPECT_EQ(ReadAll(victim), "keep me");
  // The deletion must spare the link as well as the file it points to.
  EXPECT_TRUE(fs::is_symlink(linkPath));
}

TEST_F(WindowsTempFiles, TheFolderOfARunThatDiedIsClearedAwayAndALiveOnesIsKept) {
  const ScopedEnv temp("TEMP", scratch.Utf8(L"writable")), tmp("TMP", std::nullopt);
  platform::TempFiles alive(store);
  const std::string aliveDir = alive.FindTempDir();
  alive.WriteResourceFile(aliveDir + "bmk_midi.tmp", 7);

  const fs::path dead = scratch.Path() / L"writable" / L"brimmock-Dead01";
  fs::create_directory(dead);
  WriteBytes(dead / L"brimmock.lck", {});
  WriteBytes(dead / L"bmk_midi.tmp", Bytes("MThd stale"));
  // This folder has a lock file just like the dead one; the single strange file, notes.txt, is
  // what must keep it from being cleared.
  const fs::path foreign = scratch.Path() / L"writable" / L"brimmock-Other1";
  fs::create_directory(foreign);
  WriteBytes(foreign / L"brimmock.lck", {});
  WriteBytes(foreign / L"notes.txt", Bytes("not the game's"));

  platform::TempFiles next(store);
  // The first object is still in scope here, so its folder belongs to a live run while this search
  // looks through the same parent.
  const std::string nextDir = next.FindTempDir();
  EXPECT_FALSE(fs::exists(dead)) << "the dead run's folder stayed";
  EXPECT_TRUE(fs::exists(foreign / L"notes.txt")) << "a folder holding others' files was touched";
  EXPECT_TRUE(fs::exists(platform::Widen(aliveDir) + L"bmk_midi.tmp")) << "the live run lost its music";
  EXPECT_NE(nextDir, aliveDir);
}

TEST_F(WindowsTempFiles, TheMusicPlaysThroughMciFromThePrivateFolderOrRetries) {
  const ScopedEnv temp("TEMP", scratch.Utf8(L"writable")), tmp("TMP", std::nullopt);
  const platform::EmbeddedResourceStore resources;
  testkit::VirtualClock clock;
  testkit::VirtualLoop loop{clock};
  forms::Timer restart{"Timer3"};
  loop.AddTimer(restart);
  // One sequencer serves both passes, so the second also starts from whatever state the first left
  // it in.
  platform::MciSequencer sequencer;
  struct Case {
    const char* name;
    const platform::ResourceStore* store;
    bool musicOpen;  // playing, or retrying
  } cases[] = {{"the real title tune", &resources, true}, {"a tune that is no MIDI file", &store, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TempFiles files(*c.store);
    files.TempDir = files.FindTempDir();
    media::Music music(
        restart, [] { return true; }, sequencer, files);
    music.SelectMusic(engine::MusicTrack::Title);
    EXPECT_EQ(music.MusicOpen, c.musicOpen);
    // The timer runs in both cases: after 60000 ms it starts a playing tune over, or tries again
    // one that could not be opened.
    EXPECT_TRUE(restart.Enabled());
    EXPECT_EQ(restart.Interval(), 60000);
    // Silence comes before the file check because Windows normally refuses to delete a file that a
    // player still holds open.
    music.SelectMusic(engine::MusicTrack::Silence);
    EXPECT_FALSE(music.MusicOpen);
    EXPECT_FALSE(files.FileExists(files.TempDir + "bmk_midi.tmp")) << "MCI let go of the music file";
    files.RemovePrivateDirs();
    EXPECT_TRUE(fs::is_empty(scratch.Path() / L"writable"));
  }
}

}  // namespace
