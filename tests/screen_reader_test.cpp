// The Linux desktop's question whether a screen reader runs: without a session bus nothing is asked and
// GIO's D-Bus client is never loaded; a session bus with no accessibility bus on it answers no.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/speech.h"
#include "support/child_process.h"
#include "testkit/scratch_dir.h"

namespace {

bool LoadedHere(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

TEST(ScreenReaderQuestion, NeedsASessionBusAndABusWithoutAccessibilityAnswersNo) {
  {
    const testkit::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_FALSE(platform::ScreenReaderRunning());
    EXPECT_FALSE(LoadedHere("libgio-2.0")) << "a start without a session bus loads no D-Bus client";
  }
  if (const std::string missing = testing_support::MissingProgram({"dbus-daemon"}); !missing.empty()) {
    GTEST_SKIP() << missing << " is not installed";
  }
  const testkit::ScratchDir scratch;
  const std::string socket = scratch / "bus";
  testing_support::Child bus = testing_support::Spawn(
      {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket}, {});
  ASSERT_GT(bus.Pid(), 0);
  ASSERT_TRUE(testing_support::Eventually([&] { return std::filesystem::exists(socket); }));
  const testkit::ScopedEnv ownBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
  EXPECT_FALSE(platform::ScreenReaderRunning());
  EXPECT_TRUE(LoadedHere("libgio-2.0")) << "the session bus was asked";
}

}  // namespace
