// Recording a run's inputs and ticks as they run, and giving them to a new run in the same places.
#include "shell/replay.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace shell {

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::string& path, std::string& error) {
  // Binary, so that every build writes the same bytes: lines end in "\n" on Windows too.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<ReplayRecorder>(new ReplayRecorder(path, file));
}

ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

void ReplayRecorder::Listen(forms::EventLoop& loop, Game& game) {
  loop_ = &loop;
  startMs_ = loop.NowMs();
  loop.SetDispatchListener([this](const forms::Dispatch& dispatch) { Dispatched(dispatch); });
  // A replay plays without a voice: each time this one held the fight is written down where it happened.
  game.HeldForTheVoice = [this] {
    Dispatched(forms::Dispatch{forms::DispatchKind::Held, "", loop_->NowMs(), loop_->Within()});
  };
}

void ReplayRecorder::Seeded(float seed) {
  if (seeded_) return;
  seeded_ = true;
  Write(ReplayHeaderLines(seed));
}

void ReplayRecorder::Dispatched(const forms::Dispatch& dispatch) {
  if (seeded_) Write(ReplayEventLine(dispatch, dispatch.AtMs - startMs_));
}

void ReplayRecorder::Write(const std::string& text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    // The game plays on; the replay ends at the last line that was written whole.
    std::fprintf(stderr, "brimmock: the replay %s could not be written on: %s\n", PrintableName(path_).c_str(),
                 std::strerror(errno));
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::optional<std::string> RecordingRequested(const std::optional<std::string>& option) {
  if (option) return option;
  const char* named = std::getenv("BRIMMOCK_RECORD");
  if (named && *named) return std::string(named);
  return std::nullopt;
}

ReplayPlayer::ReplayPlayer(std::string file, ReplayReader& reader, Game& game, forms::EventLoop& loop,
                           platform::VirtualClock* clock)
    : file_(std::move(file)), reader_(reader), game_(game), form_(game.Window), loop_(loop), clock_(clock) {
  startMs_ = loop_.NowMs();
  Peek();
  loop_.Follow(this);
  game_.ReplayedHold = [this] { return VoiceHeld(); };
}

ReplayPlayer::~ReplayPlayer() {
  game_.ReplayedHold = nullptr;
  loop_.Follow(nullptr);
}

bool ReplayPlayer::VoiceHeld() {
  // The recorder wrote the hold while the tick before it ran, before anything that tick went on to run.
  if (!next_ || next_->Kind != forms::DispatchKind::Held || next_->Within != loop_.Within()) return false;
  Peek();
  return true;
}

void ReplayPlayer::Peek() {
  next_ = reader_.Next();
  nextLine_ = reader_.Line();
  if (next_) return;
  if (const std::optional<ReplayError>& error = reader_.Error()) {
    Fail(DescribeReplayError(file_, *error));
  } else {
    finished_ = true;
  }
}

void ReplayPlayer::Fail(const std::string& line) {
  if (failure_ || stopped_) return;
  failure_ = line;
  finished_ = true;
  next_.reset();
  loop_.Quit();
}

void ReplayPlayer::RunNext() {
  const forms::Dispatch event = *next_;
  const std::size_t line = nextLine_;
  const auto mismatch = [&](const std::string& what) {
    Fail(
        DescribeReplayError(file_, {line, what + ": the replay does not match this game (it was recorded by Brimmock " +
                                              reader_.RecordedBy() + ", this is " + GameVersion() + ")"}));
  };
  if (form_.Closed || loop_.Quitting()) {
    mismatch("the game had already ended");
    return;
  }
  if (clock_) clock_->SetNowMs(std::max(clock_->NowMs(), startMs_ + event.AtMs));
  // The next line is read before this one runs: what runs may let events run, and they come from it.
  Peek();
  switch (event.Kind) {
    case forms::DispatchKind::Tick: {
      forms::Timer* timer = loop_.FindTimer(event.Name);
      if (!timer) {
        Fail(DescribeReplayError(file_, {line, "the game has no timer named " + event.Name}));
      } else if (!timer->Armed() || timer->Running()) {
        mismatch(event.Name + " ticks here, but it was not running");
      } else {
        loop_.FireTimer(*timer);
      }
      break;
    }
    case forms::DispatchKind::Click: {
      forms::Widget* widget = forms::FindWidget(form_, event.Name);
      if (!widget) {
        Fail(DescribeReplayError(file_, {line, "the game's window has no control named " + event.Name}));
      } else {
        forms::DeliverClick(*widget);
      }
      break;
    }
    case forms::DispatchKind::Close:
      forms::RunCloseRequest(form_, loop_);
      break;
    case forms::DispatchKind::End:
      forms::RunEndRequest(form_, loop_);
      break;
    case forms::DispatchKind::Held:
      mismatch("the voice held the fight here, but the fight did not wait here");
      break;
  }
}

void ReplayPlayer::RunWithin(std::uint32_t letting) {
  while (next_ && next_->Within == letting) RunNext();
}

bool ReplayPlayer::RunDue() {
  bool ran = false;
  while (next_) {
    if (next_->Within != 0) {
      Fail(DescribeReplayError(
          file_, {nextLine_, "this ran while the game let events run (time " + std::to_string(next_->Within) +
                                 " of the run), which this game did not do here: the replay does not match this "
                                 "game (it was recorded by Brimmock " +
                                 reader_.RecordedBy() + ", this is " + GameVersion() + ")"}));
      return ran;
    }
    if (!clock_ && startMs_ + next_->AtMs > loop_.NowMs()) return ran;
    RunNext();
    ran = true;
  }
  return ran;
}

void ReplayPlayer::RunToEnd() {
  while (next_) RunDue();
}

std::optional<std::int64_t> ReplayPlayer::NextDueMs() const {
  if (!next_) return std::nullopt;
  if (next_->Within != 0) return loop_.NowMs();
  return startMs_ + next_->AtMs;
}

void ReplayPlayer::Stop() {
  stopped_ = true;
  finished_ = true;
  next_.reset();
  loop_.Quit();
}

}  // namespace shell
