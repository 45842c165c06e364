// The spoken texts of messages and controls, and the narrator's pacing: which line waits and which cuts
// off what is left of the one before.
#include "shell/narrator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "engine/combat.h"

namespace shell {
namespace {

constexpr std::array<const char*, 4> KindCues = {"", "Ring", "You", "Foe"};
constexpr std::int64_t SlowestCharactersPerSecond = 6;

bool IsDecoration(char c) { return c == '-' || c == '=' || c == ' '; }

}  // namespace

bool SpeechRequested() {
  const char* env = std::getenv("BRIMMOCK_SPEAK");
  return env && std::string_view(env) == "1";
}

// Only the two ends are trimmed, so the hyphen inside "Power-Punch" stays. With kind 1, "-=-
// Fight! -=-" becomes "Ring: Fight!". The second loop stops at begin, so a text made of nothing
// but decoration leaves just the cue.
std::string SpokenMessage(const std::string& text, engine::MessageKind kind) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsDecoration(text[begin])) ++begin;
  while (end > begin && IsDecoration(text[end - 1])) --end;
  const std::int16_t k = engine::Number(kind);
  const std::string cue = k >= 1 && k <= 3 ? KindCues[static_cast<std::size_t>(k)] : "Note";
  return cue + ": " + text.substr(begin, end - begin);
}

std::string ShortMessage(const std::string& text, engine::MessageKind kind) {
  const auto number = [&text] {
    const std::size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? std::string("0")
                                      : text.substr(digit, text.find_first_not_of("0123456789", digit) - digit);
  };
  const auto starts = [&text](std::string_view start) { return text.rfind(start, 0) == 0; };
  if (text == engine::YourTurnMessage) return "Your turn.";
  if (text == engine::MorvanesTurnMessage) return "Morvane's turn.";
  if (IsChatter(text, kind)) return "";
  if (starts("Morvane hits you for")) return number() + ".";
  if (starts("You hit Morvane for")) return "Hit " + number() + ".";
  if (starts("You Recovered")) return "Recovered " + number() + ".";
  if (starts("You received")) return "Bonus " + number() + ".";
  if (starts("You didn't receive")) return "No bonus.";
  if (starts("LEVEL")) return "Fight!";
  if (text == "Morvane Missed You Completely!") return "Missed.";
  if (text == "Morvane gets another turn!") return "Again.";
  if (text == "You Have DEFEATED Morvane!!!") return "You won!";
  if (text == "Morvane Has DEFEATED You!!!") return "You lost.";
  if (text == "You Must Wait a Turn to Recover Again.") return "Recover next turn.";
  // Morvane's attacks, "SLAP ATTACK": the words in small letters but the first.
  std::string said = SpokenMessage(text, kind);
  said.erase(0, said.find(": ") + 2);
  bool first = true;
  for (char& c : said) {
    if (!first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    first = false;
  }
  return said;
}

// The comparison is exact, so it needs the raw message, before SpokenMessage has trimmed it and
// added a cue. The turn messages count whatever their kind, the banners only on the player's side.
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
      text = box.Caption + ", check box, " + (box.Value ? "checked" : "not checked");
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

void Narrator::SwitchOn(bool on) {
  if (on == on_) return;
  // The switch's words cut off everything, the switch's words before them too.
  switchWords_ = 0;
  if (on) {
    if (!speech_) speech_ = opener_ ? opener_() : nullptr;
    if (!speech_) speech_ = std::make_unique<platform::SilentSpeech>();
    on_ = true;
    Send("Speech on. Control S switches it off.", Cut::Everything);
  } else {
    Send("Speech off. Control S switches it on again.", Cut::Everything);
    on_ = false;
  }
  // The words that say how to switch are never cut off by what follows at once.
  switchWords_ = given_;
}

bool Narrator::Say(const std::string& text, Cut cut) {
  if (!on_) {
    if (transcript_ && cut != Cut::Focus) transcript_->Speak(text, false);
    return true;
  }
  ForgetSaid();
  if (cut == Cut::Answer && std::any_of(unsaid_.begin(), unsaid_.end(), [](const Line& l) { return l.answer; })) {
    return false;
  }
  Send(text, cut);
  review_.push_back(text);
  if (review_.size() > ReviewLength) review_.pop_front();
  reviewAt_ = review_.size() - 1;
  return true;
}

bool Narrator::CutsOff(Cut cut) {
  ForgetSaid();
  if (cut == Cut::Everything || cut == Cut::Focus) return unsaid_.empty() || unsaid_.front().number > switchWords_;
  if (cut == Cut::Screen) {
    // Nothing left but what the new screen makes old: neither news nor the switch's words.
    return !unsaid_.empty() && std::none_of(unsaid_.begin(), unsaid_.end(),
                                            [this](const Line& l) { return l.news || l.number <= switchWords_; });
  }
  // Nothing but chatter left to say: the new line goes first.
  return !unsaid_.empty() && std::all_of(unsaid_.begin(), unsaid_.end(), [](const Line& l) { return l.chatter; });
}

bool Narrator::StillSaying(const std::string& text) {
  if (!on_) return false;
  ForgetSaid();
  return std::any_of(unsaid_.begin(), unsaid_.end(), [&](const Line& l) { return l.text == text; });
}

bool Narrator::HoldsTheFight() {
  if (!on_) return false;
  ForgetSaid();
  const std::int64_t now = clock_.NowMs();
  return std::any_of(unsaid_.begin(), unsaid_.end(), [&](const Line& l) { return l.holds && l.heldUntilMs > now; });
}

// The player's controls wait behind the line being said, as the answers to keys do: the line the
// player asks for again is heard after the news, never in its place.
void Narrator::RepeatLast() {
  if (!on_) return;
  reviewAt_ = review_.empty() ? 0 : review_.size() - 1;
  Send(review_.empty() ? "Nothing said yet." : review_.back(), Cut::AfterNews);
}

void Narrator::Review(int step) {
  if (!on_) return;
  if (review_.empty()) {
    Send("Nothing said yet.", Cut::AfterNews);
    return;
  }
  if (step < 0 ? reviewAt_ == 0 : reviewAt_ + 1 >= review_.size()) {
    Send((step < 0 ? "Oldest line. " : "Latest line. ") + review_[reviewAt_], Cut::AfterNews);
    return;
  }
  reviewAt_ = step < 0 ? reviewAt_ - 1 : reviewAt_ + 1;
  Send(review_[reviewAt_], Cut::AfterNews);
}

void Narrator::Silence() {
  if (!on_) return;
  speech_->Stop();
  unsaid_.clear();
  Send("Quiet.", Cut::Everything);
}

void Narrator::ChangeRate(int step) {
  if (!on_) return;
  speech_->ChangeRate(step);
  Send(step > 0 ? "Faster." : "Slower.", Cut::AfterNews);
}

void Narrator::Send(const std::string& text, Cut cut) {
  const bool interrupt = CutsOff(cut);
  const std::int64_t now = clock_.NowMs();
  if (interrupt) unsaid_.clear();
  // The slowest voice the player can choose says about 6 characters a second; a line takes no longer
  // than that, after the lines before it.
  const std::int64_t startsBy = unsaid_.empty() ? now : std::max(now, unsaid_.back().heldUntilMs);
  const std::int64_t slowestMs = static_cast<std::int64_t>(text.size()) * 1000 / SlowestCharactersPerSecond + 1000;
  ++given_;
  const bool holds = cut == Cut::Message || cut == Cut::Screen || cut == Cut::AfterNews || cut == Cut::Answer;
  unsaid_.push_back(
      {given_, text, holds, cut == Cut::Chatter, cut == Cut::Answer, cut == Cut::Message, startsBy + slowestMs});
  if (transcript_ && cut != Cut::Focus) transcript_->Speak(text, interrupt);
  speech_->Speak(text, interrupt);
}

void Narrator::ForgetSaid() {
  if (!speech_) return;
  const std::uint64_t finished = speech_->Finished();
  while (!unsaid_.empty() && unsaid_.front().number <= finished) unsaid_.pop_front();
}

}  // namespace shell
