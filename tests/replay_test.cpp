// Replays: the file format and its refusals, a game recorded as it is played and played back the same,
// a replay that does not match the game refused at its line, the kept replays giving their kept
// transcripts from the real program, and a replay watched in a real window that only Escape stops.
#include "shell/replay.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "forms/form.h"
#include "platform/random.h"
#include "shell/replay_file.h"
#include "shell/replay_run.h"
#include "support/child_process.h"
#include "testkit/headless_game.h"
#include "testkit/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

const std::filesystem::path Corpus = std::filesystem::path(BRIMMOCK_TESTS_DIR) / "replays";

std::string Header(float seed = -45296.25f) { return shell::ReplayHeaderLines(seed); }

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::optional<shell::ReplayError> Check(const std::string& text) {
  std::istringstream in(text);
  return shell::CheckReplay(in);
}

TEST(ReplayFile, HostileFilesAreRefusedWithTheLineThatIsWrong) {
  const std::string header = Header();
  // Lines as long as a recording writes them, until there are more bytes than a reader takes (one that
  // takes few, so the test need not make 64 MiB).
  const std::string longLine = "999999999999 4294967295 click " + std::string(40, 'A') + "\n";
  std::string big = header;
  while (big.size() <= 4096) big += longLine;
  struct Case {
    const char* what;
    std::string text;
    std::size_t line;
    std::string message;  // the start of the message
  } cases[] = {
      {"empty", "", 1, "the file is empty"},
      {"not a replay", "GIF89a\n", 1, "not a Brimmock replay"},
      {"another format", "brimmock replay 2\ngame 9.0\nseed 1\n", 1,
       "a replay of format 2; this game (Brimmock " BRIMMOCK_VERSION ") plays replays of format 1"},
      {"a format too long to be a number", "brimmock replay 12345678901234567890\n", 1, "not a Brimmock replay"},
      {"no version", "brimmock replay 1\n", 2, "the replay ends before the version"},
      {"a version with blanks", "brimmock replay 1\ngame 1 0\nseed 1\n", 2, "expected the version"},
      {"no seed", "brimmock replay 1\ngame 1.0\n", 3, "the replay ends before the run's random seed"},
      {"a seed that is no number", "brimmock replay 1\ngame 1.0\nseed nan\n", 3, "expected the run's random seed"},
      {"a seed out of range", "brimmock replay 1\ngame 1.0\nseed 1e99\n", 3, "expected the run's random seed"},
      {"a seed with more", "brimmock replay 1\ngame 1.0\nseed 1.5x\n", 3, "expected the run's random seed"},
      {"cut off in a line", header + "100 0 tick Tim", 4, "the line is cut off"},
      {"an unknown event", header + "100 0 jump Timer1\n", 4, "expected \"TIME PLACE tick TIMER\""},
      {"a tick without its timer", header + "100 0 tick\n", 4, "expected"},
      {"a close with a name", header + "100 0 close Form1\n", 4, "expected"},
      {"a hold with a name", header + "100 0 held Timer2\n", 4, "expected"},
      {"two blanks", header + "100  0 close\n", 4, "expected"},
      {"a negative time", header + "-5 0 close\n", 4, "the time is not"},
      {"a time too long", header + "1234567890123 0 close\n", 4, "the time is not"},
      {"a place past 32 bits", header + "5 4294967296 close\n", 4, "the place is not"},
      {"a name of other characters", header + "5 0 click ../etc\n", 4, "the name is not"},
      {"a name too long", header + "5 0 click " + std::string(41, 'A') + "\n", 4, "the name is not"},
      {"time going back", header + "500 0 tick Timer1\n400 0 tick Timer1\n", 5, "the time goes back"},
      {"a control character", header + "5 0 tick Timer1\x1b[2J\n", 4, "the line holds a character"},
      {"a byte past ASCII",
       header + "5 0 click Command\xc3\xa9"
                "1\n",
       4, "the line holds a character"},
      {"a NUL", header + std::string("5 0 close\0\n", 11), 4, "the line holds a character"},
      {"a line too long", header + std::string(5000, '1') + "\n", 4, "the line is longer than 200 characters"},
      {"larger than any game", big, 4 + (4096 - header.size()) / longLine.size(), "the replay is larger than 4 KiB"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const std::optional<shell::ReplayError> error = shell::CheckReplay(in, 4096);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->line, c.line) << c.what;
    EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << c.what << ": " << error->message;
    EXPECT_EQ(error->message.find('\n'), std::string::npos) << c.what;
  }
  // The refusal is one line that names the file, whatever the file's name holds.
  EXPECT_EQ(shell::DescribeReplayError("bad\nname.replay", {7, "the time goes back from the line before"}),
            "brimmock: bad?name.replay:7: the time goes back from the line before");
}

TEST(ReplayFile, LinesAsWrittenReadBackExactly) {
  // Seeds from the whole day, just after midnight and at its end; Windows line ends are taken too.
  for (const float seed : {-0.0f, -1e-5f, -0.0078125f, -45296.2539f, -86399.9921875f, 3600.0f}) {
    std::string text = Header(seed);
    const forms::Dispatch events[] = {{forms::DispatchKind::Tick, "Timer1", 100, 0},
                                      {forms::DispatchKind::Click, "Action(4)", 2500, 3},
                                      {forms::DispatchKind::Close, "", 2500, 0},
                                      {forms::DispatchKind::Held, "", 2600, 3},
                                      {forms::DispatchKind::End, "", 999999999999, 4294967295u}};
    for (const forms::Dispatch& e : events) text += shell::ReplayEventLine(e, e.AtMs);
    for (const bool windowsLineEnds : {false, true}) {
      std::string file = text;
      if (windowsLineEnds) {
        for (std::size_t at = 0; (at = file.find('\n', at)) != std::string::npos; at += 2) file.insert(at, "\r");
      }
      std::istringstream in(file);
      shell::ReplayReader reader(in);
      ASSERT_TRUE(reader.ReadHeader()) << reader.Error()->message;
      EXPECT_EQ(reader.RecordedBy(), BRIMMOCK_VERSION);
      const float read = reader.Seed();
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(seed)) << seed;
      for (const forms::Dispatch& e : events) {
        const std::optional<forms::Dispatch> read = reader.Next();
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, e);
      }
      EXPECT_FALSE(reader.Next());
      EXPECT_FALSE(reader.Error());
    }
  }
}

// The inputs that the fuzzing run found worth keeping: each is read to its end or refused, never more.
TEST(ReplayFile, TheFuzzingCorpusIsReadOrRefused) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus / "fuzz")) {
    ++files;
    const std::optional<shell::ReplayError> error = Check(ReadAll(entry.path()));
    if (error) {
      EXPECT_EQ(error->message.find('\n'), std::string::npos) << entry.path();
    }
  }
  EXPECT_GT(files, 0);
}

// A game recorded headless as it is played, from a seed of its own.
struct RecordedGame {
  explicit RecordedGame(const std::string& file, float seed) : forced(watch, seed) {
    std::string reason;
    recorder = shell::ReplayRecorder::Open(file, reason);
    game.game.Transcript.MessageShown = [this](const std::string& line) { transcript += line + "\n"; };
    recorder->Listen(game.loop, game.game);
    game.loop.SetInputPump([this] {
      for (forms::Widget* w : landing) forms::PostClick(game.loop, *w);
      landing.clear();
    });
  }
  void Click(forms::Widget& widget) {
    forms::PostClick(game.loop, widget);
    game.loop.AdvanceBy(0);
  }

  platform::MersenneRandom numbers;
  std::unique_ptr<shell::ReplayRecorder> recorder;
  shell::SeedWatch watch{numbers, [this](float s) { recorder->Seeded(s); }};
  shell::ReplayedSeed forced;
  testkit::HeadlessGame game{&forced};
  std::vector<forms::Widget*> landing;
  std::string transcript;
};

struct Played {
  int status = 0;
  std::string out, err;
};

Played PlayAtOnce(const std::filesystem::path& file) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Played played;
  played.status = shell::PlayReplayAtOnce(file.string(), out, err);
  for (auto [stream, text] : {std::pair{out, &played.out}, std::pair{err, &played.err}}) {
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) text->push_back(static_cast<char>(c));
    std::fclose(stream);
  }
  return played;
}

TEST(Replays, AGameRecordedAsItIsPlayedPlaysBackTheSame) {
  testkit::PrivateTemp temp;
  testkit::ScratchDir dir;
  const std::string file = dir / "game.replay";
  RecordedGame r(file, -27182.8125f);
  shell::MainForm& f = r.game.form;
  r.game.StartProgram();
  // Each line is in the file as soon as its input has run: a crash now would leave it.
  const std::size_t before = ReadAll(file).size();
  // A second click lands while the first sets the game up, and the player moves at every turn.
  r.landing.push_back(&f.ContinueGame);
  r.Click(f.StartNewGame);
  EXPECT_NE(ReadAll(file).find(" click Command3\n", before), std::string::npos);
  for (int turn = 0; turn < 12; ++turn) {
    ASSERT_TRUE(r.game.WaitForPlayersTurn());
    r.game.loop.AdvanceBy(700);
    r.Click(f.Actions[static_cast<std::size_t>(turn % engine::MoveCount)]);
  }
  forms::PostCloseRequest(f, r.game.loop);
  r.game.loop.AdvanceBy(0);
  r.Click(f.ExitGame);
  ASSERT_TRUE(f.Closed);
  const std::string recorded = r.transcript + shell::FinalState(r.game.game) + "\n";

  const Played played = PlayAtOnce(file);
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(played.out, recorded);
}

// With speech on, the voice sets the fight's pace: a step waits until the news is said. The replay plays
// with no voice, and still waits at the very ticks the recorded voice held the fight.
TEST(Replays, AGameRecordedWithSpeechOnPlaysBackTheSameWithoutAVoice) {
  testkit::PrivateTemp temp;
  testkit::ScratchDir dir;
  const std::string file = dir / "spoken.replay";
  RecordedGame r(file, -31415.9258f);
  shell::MainForm& f = r.game.form;
  // At the pace of the desktop's default voice, slower than the fight's steps.
  r.game.game.UseSpeech([&r] { return std::make_unique<testkit::RecordingSpeech>(r.game.clock, 12); }, true);
  r.game.StartProgram();
  r.Click(f.StartNewGame);
  for (int turn = 0; turn < 10; ++turn) {
    ASSERT_TRUE(r.game.WaitForPlayersTurn());
    r.game.loop.AdvanceBy(300);
    r.Click(f.Actions[static_cast<std::size_t>(turn % 3)]);
  }
  r.game.loop.AdvanceBy(1500);
  r.Click(f.ExitGame);
  ASSERT_TRUE(f.Closed);
  const std::string recorded = r.transcript + shell::FinalState(r.game.game) + "\n";
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find(" 0 held\n"), std::string::npos) << "the voice never held a step";

  const Played played = PlayAtOnce(file);
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(played.out, recorded);
}

TEST(Replays, AReplayThatDoesNotMatchTheGameIsRefusedAtItsLine) {
  testkit::PrivateTemp temp;
  testkit::ScratchDir dir;
  const std::string mismatch = ": the replay does not match this game (it was recorded by Brimmock " BRIMMOCK_VERSION
                               ", this is " BRIMMOCK_VERSION ")";
  struct Case {
    const char* what;
    std::string events;
    std::string refusal;  // after "brimmock: FILE:"
  } cases[] = {
      {"the step timer before any fight", "100 0 tick Timer2\n",
       "4: Timer2 ticks here, but it was not running" + mismatch},
      {"a timer the game has not", "100 0 tick Timer9\n", "4: the game has no timer named Timer9"},
      {"a control the window has not", "100 0 tick Timer1\n200 0 click Command9\n",
       "5: the game's window has no control named Command9"},
      {"a click inside events let run that never were", "100 0 tick Timer1\n200 9 click Command1\n",
       "5: this ran while the game let events run (time 9 of the run), which this game did not do here" + mismatch},
      {"a click after the game ended", "100 0 tick Timer1\n200 0 close\n300 0 click Command1\n",
       "6: the game had already ended" + mismatch},
      {"the voice holding a fight that never waited", "100 0 tick Timer1\n100 0 held\n",
       "5: the voice held the fight here, but the fight did not wait here" + mismatch},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir / "crafted.replay";
    WriteAll(file, Header() + c.events);
    const Played played = PlayAtOnce(file);
    EXPECT_EQ(played.status, 2) << c.what;
    EXPECT_EQ(played.err, "brimmock: " + file.string() + ":" + c.refusal + "\n") << c.what;
  }
  // A file that is not there, or not a replay, is refused before anything plays.
  const Played missing = PlayAtOnce(dir / "missing.replay");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err.rfind("brimmock: " + (dir / "missing.replay") + ": cannot open it: ", 0), 0u) << missing.err;
}

// The kept replays, recorded by tools/replays, played by the real program: each gives the message lines
// and the final state of the game that was played, as kept beside it.
TEST(Replays, EachKeptReplayGivesItsKeptTranscript) {
  int replays = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus)) {
    if (entry.path().extension() != ".replay") continue;
    ++replays;
    std::filesystem::path kept = entry.path();
    kept.replace_extension(".transcript");
    testkit::ScratchDir temp;
    Pipe out;
    Child program = Spawn({BRIMMOCK_PROGRAM, "--replay", entry.path().string(), "--fast"},
                          {{"TEMP", temp.Path()}, {"TMP", temp.Path()}, {"TMPDIR", temp.Path()}}, out.fds[1]);
    out.CloseWrite();
    const std::string transcript = ReadFrom(out.fds[0], 60s, false);
    const std::optional<int> status = program.WaitFor(10s);
    ASSERT_TRUE(status) << entry.path();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << entry.path();
    EXPECT_EQ(transcript, ReadAll(kept)) << entry.path();
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << entry.path() << " left files behind";
  }
  EXPECT_GE(replays, 8);
}

}  // namespace
