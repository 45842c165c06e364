// The spoken texts of messages and controls, and the narrator's pacing: which line waits and which cuts
// off what is left of the one before.
#include "shell/narrator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/combat.h"

namespace shell {
namespace {

constexpr std::array<const char*, 4> KindCues = {"", "Ring", "You", "Foe"};
constexpr std::int64_t CharactersPerSecond = 17;
constexpr std::int64_t PauseBetweenLinesMs = 300;

bool IsDecoration(char c) { return c == '-' || c == '=' || c == ' '; }

}  // namespace

bool SpeechRequested() {
  const char* env = std::getenv("BRIMMOCK_SPEAK");
  return env && std::string_view(env) == "1";
}

std::string SpokenMessage(const std::string& text, engine::MessageKind kind) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsDecoration(text[begin])) ++begin;
  while (end > begin && IsDecoration(text[end - 1])) --end;
  const std::int16_t k = engine::Number(kind);
  const std::string cue = k >= 1 && k <= 3 ? KindCues[static_cast<std::size_t>(k)] : "Note";
  return cue + ": " + text.substr(begin, end - begin);
}

bool IsChatter(const std::string& text, engine::MessageKind kind) {
  if (text == engine::YourTurnMessage || text == engine::MorvanesTurnMessage) return true;
  if (kind != engine::MessageKind::PlayerSide) return false;
  for (std::int16_t m = 1; m <= engine::MoveCount; ++m) {
    if (text == engine::RuleOf(static_cast<engine::Move>(m)).banner) return true;
  }
  return false;
}

std::string DescribeControl(const forms::Widget& widget) {
  std::string text;
  switch (widget.Kind()) {
    case forms::WidgetKind::CommandButton:
      text = static_cast<const forms::CommandButton&>(widget).Caption + ", button";
      break;
    case forms::WidgetKind::CheckBox: {
      const auto& box = static_cast<const forms::CheckBox&>(widget);
      text = box.Caption + ", check box, " + (box.Value != 0 ? "checked" : "not checked");
      break;
    }
    case forms::WidgetKind::Label:
      text = static_cast<const forms::Label&>(widget).Caption + ", link";
      break;
    default:
      text = widget.Name;
  }
  if (!widget.Enabled) text += ", unavailable";
  return text;
}

std::int64_t Narrator::EstimatedMs(const std::string& text) {
  return static_cast<std::int64_t>(text.size()) * 1000 / CharactersPerSecond + PauseBetweenLinesMs;
}

void Narrator::SwitchOn(bool on) {
  if (on == on_) return;
  if (on) {
    if (!speech_) speech_ = opener_ ? opener_() : nullptr;
    if (!speech_) speech_ = std::make_unique<platform::SilentSpeech>();
    on_ = true;
    Send("Speech on. Control S switches it off.", true, true);
  } else {
    Send("Speech off. Control S switches it on again.", true, true);
    on_ = false;
  }
  // The words that say how to switch are never cut off by what follows at once.
  switchWordsUntilMs_ = doneAtMs_;
}

void Narrator::Say(const std::string& text, Cut cut) {
  if (!on_) {
    if (transcript_) transcript_->Speak(text, false);
    return;
  }
  const std::int64_t now = clock_.NowMs();
  bool interrupt = false;
  if (cut == Cut::Everything) {
    interrupt = now >= switchWordsUntilMs_;
  } else {
    // Behind the game, with nothing but chatter left to say: the new line goes first.
    interrupt = doneAtMs_ > now && newsDoneAtMs_ <= now;
  }
  Send(text, interrupt, cut != Cut::Chatter);
}

bool Narrator::StillSaying(const std::string& text) const { return on_ && last_ == text && doneAtMs_ > clock_.NowMs(); }

void Narrator::Send(const std::string& text, bool interrupt, bool news) {
  const std::int64_t now = clock_.NowMs();
  const std::int64_t start = interrupt ? now : std::max(now, doneAtMs_);
  doneAtMs_ = start + EstimatedMs(text);
  if (news) newsDoneAtMs_ = doneAtMs_;
  last_ = text;
  if (transcript_) transcript_->Speak(text, interrupt);
  speech_->Speak(text, interrupt);
}

}  // namespace shell
