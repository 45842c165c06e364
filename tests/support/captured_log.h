// The diagnostic log switched on and kept in a list for one test, then put back off and on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostic_log.h"

namespace testing_support {

// Holds every line the log says while it lives; a test fixture keeps one as a member.
class CapturedLog {
 public:
  CapturedLog() {
    platform::DiagnosticLog::Enable(true);
    platform::DiagnosticLog::RedirectTo([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~CapturedLog() {
    platform::DiagnosticLog::RedirectTo(nullptr);
    platform::DiagnosticLog::Enable(false);
  }
  // The sink points at this object, so it stays where it was made.
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<std::string> lines;
};

}  // namespace testing_support
