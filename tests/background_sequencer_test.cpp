// The sequencer made ready on a thread: a fake slow synthesizer, held back by a gate, shows what the
// game's requests before the synthesizer is ready turn into once it is.
#include "platform/linux/background_sequencer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "support/media_helpers.h"

namespace {

using Seq = platform::BackgroundSequencer;
using namespace std::string_view_literals;
using Log = std::vector<std::string>;

// The path is quoted so that one with spaces stays a single argument. The tests use the same text
// as input and as the expected log entry, so a synthesizer must receive the open command
// unchanged.
std::string OpenCommand(const std::string& path) { return "open \"" + path + "\" type sequencer alias song"; }

// Holds the making of the sequencer until the test opens it.
class Gate {
 public:
  // The gate opens once and stays open, so a Wait that begins after Open returns at once. The flag
  // is set under the lock; otherwise a waiter could check it, miss the notification and sleep on.
  void Open() {
    {
      const std::lock_guard lock(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(lock_);
    // The predicate covers both a gate opened before the wait began and a spurious wake-up.
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
};

// The synthesizer's stand-in: writes every command it gets into a log that outlives it.
class FakeSynth : public platform::MidiSequencer {
 public:
  FakeSynth(std::shared_ptr<Log> log, int openAnswer) : log_(std::move(log)), openAnswer_(openAnswer) {}
  int SendCommand(std::string_view command) override {
    // The log has no lock of its own. The tests therefore read it only after WaitUntilReady has
    // returned or the sequencer has been destroyed.
    log_->emplace_back(command);
    // Everything but an open is answered with 0, so an error for a play or a close must come from
    // the BackgroundSequencer, not from here.
    return command.starts_with("open") ? openAnswer_ : 0;
  }

 private:
  std::shared_ptr<Log> log_;
  int openAnswer_;
};

// A fake synthesizer that is made only once the gate opens.
struct SlowSynth : ::testing::Test {
  // The lambda reads gate, log and openAnswer from the fixture when it runs, not when Start is
  // called. Set openAnswer before the gate opens, and replace gate or log only while no sequencer
  // is using them.
  std::unique_ptr<Seq> Start() {
    return std::make_unique<Seq>([this]() -> std::unique_ptr<platform::MidiSequencer> {
      gate->Wait();
      return std::make_unique<FakeSynth>(log, openAnswer);
    });
  }
  std::string Piece(const std::string& name) {
    const std::string path = scratch / name;
    // The sv suffix keeps the zero bytes inside the data; as a plain C string it would end at the
    // first one.
    media_test::WriteFile(path, media_test::Bytes("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0"sv));
    return path;
  }

  testkit::ScratchDir scratch;
  std::unique_ptr<Gate> gate = std::make_unique<Gate>();
  int openAnswer = 0;
  std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(SlowSynth, ThePieceLastSelectedBeforeReadyPlaysOnceReadyAndNothingBefore) {
  const std::string title = Piece("title.mid"), level = Piece("level.mid");
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> expected;
  } cases[] = {
      {"one piece played", {OpenCommand(title), "play song"}, {OpenCommand(title), "play song"}},
      {"a second selection replaces the first",
       {OpenCommand(title), "play song", "close song", OpenCommand(level), "play song"},
       {OpenCommand(level), "play song"}},
      {"opened, not played", {OpenCommand(title)}, {OpenCommand(title)}},
      {"switched off before ready", {OpenCommand(title), "play song", "close song"}, {}},
      {"nothing asked", {}, {}},
  };
  for (const Case& c : cases) {
    // A gate cannot be closed again, so each case needs a new one, and a new log keeps the
    // previous case's commands out of the comparison. Both must be in place before Start.
    gate = std::make_unique<Gate>();
    log = std::make_shared<Log>();
    std::unique_ptr<Seq> sequencer = Start();
    for (const std::string& command : c.before) EXPECT_EQ(sequencer->SendCommand(command), 0) << c.what;
    // This does not depend on timing: the making is stuck at the closed gate, so the sequencer
    // cannot be ready yet.
    EXPECT_FALSE(sequencer->Ready()) << c.what;
    gate->Open();
    sequencer->WaitUntilReady();
    // What was asked before is boiled down to its final state: in the second case five commands go
    // in, but only the open and play of the level piece come out.
    EXPECT_EQ(*log, c.expected) << c.what;
    // From now on the commands pass straight through.
    EXPECT_EQ(sequencer->SendCommand("PLAY SONG"), platform::kUnknownCommand);
    // The answer is left unchecked because some cases have no piece open here. The command must
    // reach the synthesizer even then.
    sequencer->SendCommand("close song");
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->back(), "close song") << c.what;
  }
}

TEST_F(SlowSynth, BeforeReadyTheAnswersFollowTheSequencersRules) {
  const std::string good = Piece("good.mid");
  media_test::WriteFile(scratch / "text.mid", media_test::Bytes("not a MIDI file at all"));
  // All rows run against this one sequencer, so their order matters: the second open of the good
  // piece is refused only because the first was accepted, and the last close fails because the one
  // before it succeeded.
  std::unique_ptr<Seq> sequencer = Start();
  struct Case {
    std::string command;
    int answer;
  } cases[] = {
      {"play song", platform::kNotOpen},
      {"close song", platform::kNotOpen},
      {"PLAY SONG", platform::kUnknownCommand},
      {OpenCommand(scratch / "absent.mid"), platform::kUnreadableFile},
      {OpenCommand(scratch / "text.mid"), platform::kNotMidiFile},
      {OpenCommand(good), 0},
      {OpenCommand(good), platform::kAlreadyOpen},
      {"play song", 0},
      {"play song", 0},
      {"close song", 0},
      {"close song", platform::kNotOpen},
  };
  for (const Case& c : cases) EXPECT_EQ(sequencer->SendCommand(c.command), c.answer) << c.command;
  gate->Open();
  sequencer->WaitUntilReady();
  // The accepted open and plays were cancelled by the close, and the refused commands left nothing
  // behind to replay.
  EXPECT_TRUE(log->empty());
}

TEST_F(SlowSynth, APieceThatWillNotOpenOnceReadyIsStillClosedAsTheGameExpects) {
  openAnswer = platform::kNoSoundFont;
  const std::string title = Piece("title.mid");
  std::unique_ptr<Seq> sequencer = Start();
  // The open is answered with 0 before the synthesizer has seen it, so its later failure can no
  // longer be reported through this answer.
  ASSERT_EQ(sequencer->SendCommand(OpenCommand(title)), 0);
  ASSERT_EQ(sequencer->SendCommand("play song"), 0);
  gate->Open();
  sequencer->WaitUntilReady();
  EXPECT_EQ(*log, Log{OpenCommand(title)}) << "no play after a failed open";
  // The game counts the piece open until it closes it; after that the sequencer's own answers come.
  EXPECT_EQ(sequencer->SendCommand(OpenCommand(title)), platform::kAlreadyOpen);
  EXPECT_EQ(sequencer->SendCommand("close song"), 0);
  EXPECT_EQ(sequencer->SendCommand(OpenCommand(title)), platform::kNoSoundFont);
  // Two opens and no close: the close of the piece that failed to open was answered without being
  // passed on, while the second open did reach the synthesizer.
  EXPECT_EQ(*log, (Log{OpenCommand(title), OpenCommand(title)}));
}

TEST_F(SlowSynth, EndingBeforeReadyWaitsForTheMakingAndPlaysNothing) {
  const std::string title = Piece("title.mid");
  std::unique_ptr<Seq> sequencer = Start();
  ASSERT_EQ(sequencer->SendCommand(OpenCommand(title)), 0);
  ASSERT_EQ(sequencer->SendCommand("play song"), 0);
  // The gate opens only after the ending has begun, so the ending must wait for the making.
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate->Open();
  });
  // Destroying the sequencer blocks this thread until the making is done, so the thread that opens
  // the gate must already be running.
  sequencer = nullptr;
  opener.join();
  EXPECT_TRUE(log->empty()) << "the piece waiting for the synthesizer was played while the game ended";
}

// The desktop makes its synthesizer only once the window is up: nothing is made before Begin, what the
// game asked meanwhile plays once it is made, a second Begin makes nothing more, and a sequencer never
// begun ends at once.
TEST_F(SlowSynth, MadeWhenAskedOnlyAfterBeginAndOnce) {
  const std::string title = Piece("title.mid");
  int made = 0;
  auto sequencer = std::make_unique<Seq>(
      [&]() -> std::unique_ptr<platform::MidiSequencer> {
        ++made;
        return std::make_unique<FakeSynth>(log, 0);
      },
      Seq::Start::WhenAsked);
  EXPECT_EQ(sequencer->SendCommand(OpenCommand(title)), 0);
  EXPECT_EQ(sequencer->SendCommand("play song"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(sequencer->Ready());
  EXPECT_EQ(made, 0) << "made before it was asked";
  sequencer->Begin();
  sequencer->Begin();
  sequencer->WaitUntilReady();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(*log, (Log{OpenCommand(title), "play song"}));

  sequencer = std::make_unique<Seq>([&] { return std::make_unique<FakeSynth>(log, ++made); }, Seq::Start::WhenAsked);
  EXPECT_EQ(sequencer->SendCommand(OpenCommand(title)), 0);
  sequencer = nullptr;
  EXPECT_EQ(made, 1) << "a sequencer never begun was made as it ended";
}

TEST(BackgroundSequencer, WithoutASequencerEveryOpenFailsAsWithoutASoundFont) {
  Seq sequencer([] { return std::unique_ptr<platform::MidiSequencer>(); });
  sequencer.WaitUntilReady();
  // The answer is about the missing sound font although the file is absent too, so the missing
  // sequencer is decisive before the file is. Unlike an open accepted before readiness, this one
  // does not count, and the play after it finds nothing open.
  EXPECT_EQ(sequencer.SendCommand(OpenCommand("/nonexistent.mid")), platform::kNoSoundFont);
  EXPECT_EQ(sequencer.SendCommand("play song"), platform::kNotOpen);
  EXPECT_EQ(sequencer.SendCommand("close song"), platform::kNotOpen);
}

}  // namespace
