// The Linux voice against speech-dispatcher's protocol at a socket of the test's own, and against the real
// daemon started by the test: the texts arrive whole and in order, a cut-off cancels first, and a missing
// daemon leaves silence and one line in the diagnostic log.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech.h"
#include "support/captured_log.h"
#include "support/speech_daemon.h"
#include "testkit/scratch_dir.h"

namespace {

// Answers one client the way speech-dispatcher does, keeping the commands and the spoken texts.
class FakeDispatcher {
 public:
  explicit FakeDispatcher(const std::string& path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 1) != 0) {
      ADD_FAILURE() << "cannot listen at " << path;
    }
    server_ = std::thread([this] { Serve(); });
  }
  ~FakeDispatcher() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (server_.joinable()) server_.join();
  }
  // Waits for the client to hang up.
  void Join() { server_.join(); }

  std::vector<std::string> commands;
  std::vector<std::string> texts;

 private:
  void Serve() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::string pending, line;
    bool inData = false;
    std::string data;
    char buffer[512];
    for (;;) {
      const ssize_t got = read(client, buffer, sizeof(buffer));
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (inData) {
          if (line == ".") {
            inData = false;
            texts.push_back(data);
            data.clear();
            Reply(client, "225-" + std::to_string(texts.size()) + "\r\n225 OK MESSAGE QUEUED\r\n");
          } else {
            data += (data.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
          }
          continue;
        }
        // The client writes some commands in lower case; the protocol ignores case.
        for (char& ch : line) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        commands.push_back(line);
        if (line == "SPEAK") {
          inData = true;
          Reply(client, "230 OK RECEIVING DATA\r\n");
        } else if (line == "QUIT") {
          Reply(client, "231 HAPPY HACKING\r\n");
        } else {
          Reply(client, "200 OK\r\n");
        }
      }
    }
    close(client);
  }
  static void Reply(int client, const std::string& text) {
    if (write(client, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "reply lost";
  }

  int listener_ = -1;
  std::thread server_;
};

struct SpeechDispatcherTest : ::testing::Test {
  testkit::ScratchDir scratch;
  testing_support::CapturedLog log;
  void TearDown() override { unsetenv("SPEECHD_ADDRESS"); }
  void UseSocket(const std::string& path) { UseAddress("unix_socket:" + path); }
  static void UseAddress(const std::string& address) { setenv("SPEECHD_ADDRESS", address.c_str(), 1); }
};

TEST_F(SpeechDispatcherTest, TextsReachTheDaemonInOrderAndACutOffCancelsFirst) {
  const std::string path = scratch.Path() + "/speechd.sock";
  FakeDispatcher daemon(path);
  UseSocket(path);
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    speech->Speak("You: KICK", false);
    speech->Speak("Foe: It's Morvane's Turn.", false);
    speech->Speak("Year 1997.", true);
    speech->Stop();
  }
  daemon.Join();
  EXPECT_EQ(daemon.texts, (std::vector<std::string>{"You: KICK", "Foe: It's Morvane's Turn.", "Year 1997."}));
  std::vector<std::string> cancels;
  int speaks = 0;
  for (const std::string& c : daemon.commands) {
    if (c == "SPEAK") ++speaks;
    if (c.rfind("CANCEL", 0) == 0) cancels.push_back(std::to_string(speaks));
  }
  EXPECT_EQ(cancels, (std::vector<std::string>{"2", "3"})) << "before the third text, and at the stop";
}

TEST_F(SpeechDispatcherTest, NoDaemonMeansSilenceAndOneLogLine) {
  UseSocket(scratch.Path() + "/nobody-listens.sock");
  const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
  ASSERT_NE(speech, nullptr);
  speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", true);
  speech->Stop();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("stays silent"), std::string::npos) << log.lines[0];
}

TEST_F(SpeechDispatcherTest, TheRealDaemonGivesItsModuleEveryTextWholeAndInOrder) {
  const std::string missing = testing_support::SpeechDaemon::Missing();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  const testing_support::SpeechDaemon daemon(scratch.Path());
  ASSERT_FALSE(daemon.Address().empty()) << "the daemon did not come up:\n" << daemon.Reports();
  UseAddress(daemon.Address());

  // The game's own lines, and lines that would do something if the module's shell ever read the text:
  // quotes of both kinds, expansions, command separators, redirections and the module's own $DATA.
  const std::string ran = scratch.Path() + "/ran";
  const std::vector<std::string> texts = {
      "Ring: LEVEL 1: PREPARE TO FIGHT!",
      "You: It's Your Turn. Select Your Attack.",
      "Foe: It's Morvane's Turn. Morvane Is Thinking.",
      "'; touch " + ran + "; echo '",
      "\"; touch " + ran + "; echo \" $(touch " + ran + ") `touch " + ran + "` $HOME $DATA $VOICE",
      "a | b & c ; d > " + ran + " < e \\ * ? [x] ~ # !! %s %%",
      "-=-=- KICK -=-=- ... trailing spaces  ",
  };
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    for (const std::string& text : texts) speech->Speak(text, false);
    EXPECT_TRUE(testing_support::Eventually([&] { return daemon.Spoken().size() >= texts.size(); }))
        << daemon.Reports();
    // A cut-off on the real daemon leaves the voice speaking what follows.
    speech->Speak("Year 1997.", true);
    EXPECT_TRUE(testing_support::Eventually([&] { return daemon.Spoken().size() > texts.size(); }));
  }
  std::vector<std::string> expected = texts;
  expected.push_back("Year 1997.");
  EXPECT_EQ(daemon.Spoken(), expected);
  EXPECT_FALSE(std::filesystem::exists(ran)) << "a text was run as a command";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("speaking through speech-dispatcher"), std::string::npos) << log.lines[0];
}

}  // namespace
