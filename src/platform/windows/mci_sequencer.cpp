// The sequencer over winmm's mciSendStringW.
#include "platform/windows/mci_sequencer.h"

#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include "platform/windows/unicode.h"

namespace platform {
namespace {

// Whether the text survives the trip through the ANSI code page unchanged.
bool FitsAnsiCodePage(const std::wstring& text) {
  BOOL lost = FALSE;
  const int length = static_cast<int>(text.size());
  // Without WC_NO_BEST_FIT_CHARS a letter could turn into a lookalike without setting lost, and
  // the changed path would pass as intact.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lost);
  return lost == FALSE;
}

// Asks the file system, so the file must already exist; on any failure the path comes back
// unchanged.
std::wstring ShortPath(const std::wstring& path) {
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring shortened(needed, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortened.data(), needed);
  // The first call's size counts the closing null and the second's does not, so success gives a
  // length below needed.
  if (length == 0 || length >= needed) return path;
  shortened.resize(length);
  return shortened;
}

}  // namespace

std::wstring MciSequencer::MciCommand(std::string_view command) {
  std::wstring wide = Widen(command);
  constexpr std::wstring_view kOpen = L"open \"";
  const std::size_t close = wide.rfind(L'"');
  // A lone opening quote is found at index 5, below the prefix's 6, so the substr length below
  // cannot wrap around.
  if (!wide.starts_with(kOpen) || close < kOpen.size() || FitsAnsiCodePage(wide)) return wide;
  const std::wstring path = wide.substr(kOpen.size(), close - kOpen.size());
  // The tail from the closing quote on, with whatever follows the path, is kept as it was.
  return std::wstring(kOpen) + ShortPath(path) + wide.substr(close);
}

MciSequencer::~MciSequencer() {
  if (open_) mciSendStringW(L"close song", nullptr, 0, nullptr);
}

int MciSequencer::SendCommand(std::string_view command) {
  const MCIERROR answer = mciSendStringW(MciCommand(command).c_str(), nullptr, 0, nullptr);
  // A refused command leaves open_ alone, so the destructor closes only what MCI accepted.
  if (answer == 0) {
    if (command.starts_with("open ")) open_ = true;
    if (command == "close song") open_ = false;
  }
  return static_cast<int>(answer);
}

}  // namespace platform
