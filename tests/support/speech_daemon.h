// A real speech-dispatcher of the test's own, for the Linux voice and the real program: its configuration,
// socket, pid file, logs and home in a folder of the test, and one output module that needs no sound
// device and writes every text it is given as one line of a file. With a voice, the module also renders
// each text with espeak-ng at a real speaking rate and takes as long as the speech lasts, as if it played
// it, before it writes the text to a second file: the texts said to their end.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

class SpeechDaemon {
 public:
  // What this machine lacks to run the daemon (the program, or its generic output module), or "" when
  // nothing is missing.
  static std::string Missing();
  // The same for a daemon with a voice: espeak-ng and soxi besides.
  static std::string MissingVoice();

  // Writes the configuration into the folder (which must exist) and starts the daemon there, waiting up
  // to 15 s for it to take clients. It is ended when this object goes. With wordsPerMinute above 0, the
  // module speaks at that rate, which the client's own rate moves by one word a minute for each step.
  explicit SpeechDaemon(const std::string& folder, int wordsPerMinute = 0);
  // A daemon stopped by Pause is continued first, so that it takes the end signal and ends its modules
  // rather than leaving them running.
  ~SpeechDaemon() { Resume(); }
  SpeechDaemon(const SpeechDaemon&) = delete;
  SpeechDaemon& operator=(const SpeechDaemon&) = delete;

  // "unix_socket:PATH", the value for SPEECHD_ADDRESS; empty when the daemon did not come up.
  const std::string& Address() const { return address_; }
  // Every text the module has been given so far, one a line, in the order it was given them.
  std::vector<std::string> Spoken() const;
  // With a voice: every text said to its end, in order; a text cut off is not among them.
  std::vector<std::string> SaidWhole() const;
  // Stops and continues the daemon (SIGSTOP, SIGCONT), as a daemon that hangs would.
  void Pause() const;
  void Resume() const;
  // What the daemon and its module reported, for a failure message.
  std::string Reports() const;

 private:
  std::string folder_;
  std::string address_;
  Child daemon_;
};

}  // namespace testing_support
