// Music: the sequencer's open, play and close commands, the music file and the 60-second restart.
#include "media/music.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/diagnostic_log.h"

namespace media {
namespace {

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

void Music::SelectMusic(engine::MusicTrack track) {
  ControlMusic("OFF");
  const std::string file = MusicFile();
  if (track == engine::MusicTrack::Silence) {
    if (files_.FileExists(file)) files_.DeleteFile(file);
    return;
  }
  if (!musicEnabled_()) return;
  if (files_.FileExists(file)) files_.DeleteFile(file);
  // Each piece is the built-in resource of its track's number.
  files_.WriteResourceFile(file, engine::Number(track));
  ControlMusic(file);
  ArmRestart();
}

void Music::ControlMusic(const std::string& text) {
  if (UpperCase(text) == "OFF") {
    if (MusicOpen && sequencer_.SendCommand("close song") == 0) MusicOpen = false;
    restartTimer_.SetEnabled(false);
    restartTimer_.SetInterval(0);
    return;
  }
  if (MusicOpen) ControlMusic("OFF");
  // Only a piece this run wrote whole is played. Anything else at that name (a stale or foreign file, or
  // what a failed write left) stays silent, as a file the sequencer cannot open does.
  if (!files_.WrittenWhole(text)) {
    platform::Diagnose("music: silent, ", text, " is not a file this run wrote whole");
    return;
  }
  // The answer to "open" decides nothing: when it failed, "play" fails too.
  const int opened = sequencer_.SendCommand("open \"" + text + "\" type sequencer alias song");
  const int played = sequencer_.SendCommand("play song");
  if (played == 0) {
    MusicOpen = true;
  } else {
    platform::Diagnose("music: silent, the sequencer answered ", opened, " to open and ", played, " to play");
  }
}

void Music::RestartMusic() {
  ControlMusic(MusicFile());
  ArmRestart();
}

void Music::ArmRestart() {
  restartTimer_.SetInterval(engine::MusicRestartMs);
  restartTimer_.SetEnabled(true);
}

}  // namespace media
