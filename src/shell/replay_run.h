// A replay played from the command line: checked whole first, then run at once on virtual time with no
// window, no sound and no links, printing each message line and the state the game ended in.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell_opener.h"
#include "shell/game.h"
#include "shell/replay.h"

namespace shell {

// Hands nothing to the desktop: a replay clicks the links and "Instructions/Story" as the player did,
// but a file from elsewhere never gets to open web pages or documents.
class ReplayShellOpener : public platform::ShellOpener {
 public:
  int Open(std::string_view) override { return 0; }
};

// Reads a replay file and checks every line of it: its bytes, or nothing, with the one line of the
// refusal in `refusal`, when it cannot be played. Read once, it plays from a pipe too.
std::optional<std::string> ReadReplayFile(const std::string& path, std::string& refusal);

// "Final state: screen victory, year 2000, score 4310, your life 150, Morvane's life -3".
std::string FinalState(const Game& game);

// Plays the replay at once. Each message line and then the final state go to `out`, a refusal as one line
// to `err`. Answers the exit status: 0 when the replay ran to its end or stopped, 2 when it was refused.
int PlayReplayAtOnce(const std::string& path, std::FILE* out, std::FILE* err);

}  // namespace shell
