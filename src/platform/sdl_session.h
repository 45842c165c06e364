// SDL's one owner in the program: made first in main, it starts SDL's events, video and audio, and ends
// SDL altogether when it goes, however main returns. What it could not start stays off: without a
// display the window cannot open, without a sound device the game plays silently.
#pragma once

namespace platform {

class SdlSession {
 public:
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool VideoStarted() const { return video_; }
  bool AudioStarted() const { return audio_; }

 private:
  bool video_ = false;
  bool audio_ = false;
};

}  // namespace platform
