// Windows' own services under the game: MCI receiving the music commands, sndPlaySound taking the cues
// from memory, ShellExecute handing on the links and the document, and the UTF-16 paths between them.
#include <gtest/gtest.h>
#include <windows.h>

// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/resource_store.h"
#include "platform/windows/mci_sequencer.h"
#include "platform/windows/shell_opener.h"
#include "platform/windows/unicode.h"
#include "platform/windows/wav_player.h"
#include "windows/wide_scratch.h"

namespace {

namespace fs = std::filesystem;
using windows_test::WideScratch;
using windows_test::WriteBytes;

// Asks MCI directly what it knows of the alias "song": its answer and the text it returned.
std::pair<MCIERROR, std::wstring> SongMode() {
  wchar_t text[64] = L"";
  const MCIERROR answer = mciSendStringW(L"status song mode", text, 64, nullptr);
  return {answer, text};
}

TEST(MciSequencer, TheThreeCommandsReachMciForPathsWithBlanksAndLettersOfEveryScript) {
  const WideScratch plain(L"brimmock test"), wide;
  const platform::EmbeddedResourceStore resources;
  for (const auto& [scratch, name] : {std::pair{&plain, L"bmk_midi.tmp"}, {&wide, L"caf\u00e9 \u0416\u6f22.tmp"}}) {
    SCOPED_TRACE(scratch->Utf8(name));
    WriteBytes(scratch->Path() / name, resources.Read("CUSTOM", 7));
    platform::MciSequencer sequencer;
    ASSERT_EQ(sequencer.SendCommand("open \"" + scratch->Utf8(name) + "\" type sequencer alias song"), 0);
    EXPECT_EQ(SongMode().first, 0u) << "the alias is open";
    ASSERT_EQ(sequencer.SendCommand("play song"), 0);
    EXPECT_EQ(SongMode(), std::make_pair(MCIERROR{0}, std::wstring(L"playing")));
    ASSERT_EQ(sequencer.SendCommand("close song"), 0);
    EXPECT_NE(SongMode().first, 0u) << "the alias is gone";
    EXPECT_TRUE(fs::remove(scratch->Path() / name)) << "MCI let go of the file";
  }
}

TEST(MciSequencer, CommandsGoAsTheyStandUnlessAPathNeedsItsShortName) {
  const WideScratch scratch;
  WriteBytes(scratch.Path() / L"bmk_midi.tmp", {});
  const std::string open = "open \"" + scratch.Utf8(L"bmk_midi.tmp") + "\" type sequencer alias song";
  EXPECT_EQ(platform::MciSequencer::MciCommand("play song"), L"play song");
  EXPECT_EQ(platform::MciSequencer::MciCommand("open \"C:\\a b\\bmk_midi.tmp\" type sequencer alias song"),
            L"open \"C:\\a b\\bmk_midi.tmp\" type sequencer alias song");
  const std::wstring sent = platform::MciSequencer::MciCommand(open);
  EXPECT_TRUE(sent.starts_with(L"open \"") && sent.ends_with(L"\\bmk_midi.tmp\" type sequencer alias song")) << open;
  for (wchar_t c : sent) EXPECT_LT(c, 128) << "only ASCII reaches MCI";
}

TEST(MciSequencer, AMissingFileAnswersMcisErrorsAndNothingStaysOpen) {
  const WideScratch scratch;
  platform::MciSequencer sequencer;
  const int open = sequencer.SendCommand("open \"" + scratch.Utf8(L"absent.tmp") + "\" type sequencer alias song");
  EXPECT_EQ(open, MCIERR_FILE_NOT_FOUND);
  EXPECT_NE(sequencer.SendCommand("play song"), 0);
  EXPECT_NE(sequencer.SendCommand("close song"), 0);
  EXPECT_NE(SongMode().first, 0u);
}

TEST(MciSequencer, APieceLeftOpenIsClosedWithTheSequencer) {
  const WideScratch scratch;
  const platform::EmbeddedResourceStore resources;
  WriteBytes(scratch.Path() / L"bmk_midi.tmp", resources.Read("CUSTOM", 2));
  {
    platform::MciSequencer sequencer;
    ASSERT_EQ(sequencer.SendCommand("open \"" + scratch.Utf8(L"bmk_midi.tmp") + "\" type sequencer alias song"), 0);
    ASSERT_EQ(sequencer.SendCommand("play song"), 0);
  }
  EXPECT_NE(SongMode().first, 0u);
  EXPECT_TRUE(fs::remove(scratch.Path() / L"bmk_midi.tmp"));
}

TEST(SndWavPlayer, CuesPlayFromMemoryOneCuttingOffTheOther) {
  const platform::EmbeddedResourceStore resources;
  platform::SndWavPlayer player;
  EXPECT_TRUE(player.Start(resources.Read("CUSTOM", 12)));
  // A new cue while one plays cuts it off and starts.
  EXPECT_TRUE(player.Start(resources.Read("CUSTOM", 11)));
  EXPECT_TRUE(player.Start(resources.Read("CUSTOM", 11)));

  // An empty image stops the cue and plays nothing. (A damaged image is refused by the sound thread
  // after the call has returned, so its silence cannot be seen from here.)
  EXPECT_FALSE(player.Start({}));
}

// The addresses the stand-in browser and mail program were handed (with-wine sets them up).
class ShellLog {
 public:
  ShellLog() {
    const char* unixPath = std::getenv("BRIMMOCK_SHELL_LOG");
    if (unixPath != nullptr) path_ = std::string("Z:") + unixPath;
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  bool Available() const { return !path_.empty(); }
  // Waits for the shell's helper (a program of its own) to write down its lines.
  std::vector<std::string> WaitForLines(std::size_t count) const {
    std::vector<std::string> lines;
    for (int waited = 0; waited < 20000; waited += 50) {
      lines.clear();
      std::ifstream in(path_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return lines;
  }

 private:
  std::string path_;
};

TEST(WinShellOpener, AddressesAndTheDocumentReachTheShellsProgramsWhole) {
  const ShellLog log;
  if (!log.Available()) GTEST_SKIP() << "runs under scripts/windows/with-wine";
  const WideScratch scratch;
  WriteBytes(scratch.Path() / L"brimmock.txt", std::span<const std::uint8_t>());
  const std::string document = scratch.Utf8(L"brimmock.txt");

  platform::WinShellOpener shell;
  EXPECT_GT(shell.Open("http://brimmock.example/"), 32);
  ASSERT_EQ(log.WaitForLines(1).size(), 1u);
  EXPECT_GT(shell.Open("mailto:mail@brimmock.example"), 32);
  ASSERT_EQ(log.WaitForLines(2).size(), 2u);
  EXPECT_GT(shell.Open(document), 32);
  const std::vector<std::string> lines = log.WaitForLines(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "http://brimmock.example/");
  EXPECT_EQ(lines[1], "mailto:mail@brimmock.example");
  // Wine's launcher hands the document on as a file:// address of the same path.
  EXPECT_TRUE(lines[2].starts_with("file:///")) << lines[2];
  EXPECT_TRUE(
      lines[2].ends_with("/Temp/brimmock%20test%20%C3%A9%D0%96%E6%BC%A2%20" + scratch.Number() + "/brimmock.txt"))
      << lines[2];
}

TEST(ShellTarget, AddressesStayAndPathsBecomeWholeWidePaths) {
  const WideScratch scratch;
  const std::wstring here = fs::current_path().wstring();
  struct Case {
    std::string target;
    std::wstring expected;
  } cases[] = {
      {"http://brimmock.example/", L"http://brimmock.example/"},
      {"mailto:mail@brimmock.example", L"mailto:mail@brimmock.example"},
      {"C:\\users\\x\\brimmock.txt", L"C:\\users\\x\\brimmock.txt"},
      {scratch.Utf8(L"brimmock.txt"), (scratch.Path() / L"brimmock.txt").wstring()},
      {"brimmock.txt", here + (here.ends_with(L'\\') ? L"" : L"\\") + L"brimmock.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ShellTarget(c.target), c.expected) << c.target;
}

TEST(WideText, Utf8AndUtf16CarryEveryLetterBothWays) {
  const std::string utf8 = "C:\\Users\\J\xC3\xBCrgen \xE6\xBC\xA2\xF0\x9F\x8E\xB5\\brimmock.txt";
  const std::wstring utf16 = L"C:\\Users\\J\u00fcrgen \u6f22\U0001F3B5\\brimmock.txt";
  EXPECT_EQ(platform::Widen(utf8), utf16);
  EXPECT_EQ(platform::Narrow(utf16), utf8);
  EXPECT_EQ(platform::Widen(""), L"");
  EXPECT_EQ(platform::Widen("bad \xFF byte"), L"bad \uFFFD byte");
  EXPECT_EQ(platform::Narrow(std::wstring(L"lone \xD800 half")), std::nullopt);
}

}  // namespace
