// The sequencer over winmm's mciSendStringW.
#include "platform/win_mci_sequencer.h"

#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include "platform/win_unicode.h"

namespace platform {

MciSequencer::~MciSequencer() {
  if (open_) mciSendStringW(L"close song", nullptr, 0, nullptr);
}

int MciSequencer::SendCommand(std::string_view command) {
  // The wide call, so a path with letters outside the ANSI code page reaches the file whole.
  const MCIERROR answer = mciSendStringW(Widen(command).c_str(), nullptr, 0, nullptr);
  if (answer == 0) {
    if (command.starts_with("open ")) open_ = true;
    if (command == "close song") open_ = false;
  }
  return static_cast<int>(answer);
}

}  // namespace platform
