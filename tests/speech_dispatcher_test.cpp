// The Linux voice against speech-dispatcher's protocol at a socket of the test's own, and against the real
// daemon started by the test: the texts arrive whole and in order, a cut-off cancels first, the daemon's
// notices tell when each is over, and a missing daemon or one that never answers leaves silence and one
// line in the diagnostic log, never a wait, until a daemon answers again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech.h"
#include "support/captured_log.h"
#include "support/speech_daemon.h"
#include "testkit/scratch_dir.h"

namespace {

// Answers clients the way speech-dispatcher does, one after the other, keeping the commands and the
// spoken texts, and telling the end of each text at once when asked to. A silent one takes every client
// and reads what it sends, but never answers, as a daemon that was stopped would.
class FakeDispatcher {
 public:
  explicit FakeDispatcher(const std::string& path, bool silent = false) : silent_(silent) {
    unlink(path.c_str());
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 4) != 0) {
      ADD_FAILURE() << "cannot listen at " << path;
    }
    server_ = std::thread([this] { Serve(); });
  }
  ~FakeDispatcher() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    {
      const std::lock_guard hold(lock_);
      if (client_ >= 0) shutdown(client_, SHUT_RDWR);
    }
    if (server_.joinable()) server_.join();
  }
  // Takes no more clients, and waits for the one it talks to to hang up.
  void Join() {
    shutdown(listener_, SHUT_RDWR);
    server_.join();
  }
  std::vector<std::string> Commands() {
    const std::lock_guard hold(lock_);
    return commands_;
  }
  std::vector<std::string> Texts() {
    const std::lock_guard hold(lock_);
    return texts_;
  }

 private:
  void Serve() {
    for (;;) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      {
        const std::lock_guard hold(lock_);
        client_ = client;
      }
      Talk(client);
      {
        const std::lock_guard hold(lock_);
        client_ = -1;
      }
      close(client);
    }
  }
  void Talk(int client) {
    std::string pending, line, data;
    bool inData = false, tellEnds = false;
    char buffer[512];
    for (;;) {
      const ssize_t got = read(client, buffer, sizeof(buffer));
      if (got <= 0) return;
      if (silent_) continue;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (inData) {
          if (line == ".") {
            inData = false;
            std::size_t number = 0;
            {
              const std::lock_guard hold(lock_);
              texts_.push_back(data);
              number = texts_.size();
            }
            data.clear();
            const std::string id = std::to_string(number);
            Reply(client, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
            if (tellEnds) Reply(client, "702-" + id + "\r\n702-1\r\n702 END\r\n");
          } else {
            data += (data.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
          }
          continue;
        }
        // The protocol ignores case.
        for (char& ch : line) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        {
          const std::lock_guard hold(lock_);
          commands_.push_back(line);
        }
        if (line == "SET SELF NOTIFICATION END ON") tellEnds = true;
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
  }
  static void Reply(int client, const std::string& text) {
    if (send(client, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
      ADD_FAILURE() << "reply lost";
    }
  }

  bool silent_;
  int listener_ = -1;
  std::mutex lock_;
  int client_ = -1;
  std::vector<std::string> commands_;
  std::vector<std::string> texts_;
  std::thread server_;
};

struct SpeechDispatcherTest : ::testing::Test {
  testkit::ScratchDir scratch;
  testing_support::CapturedLog log;
  void TearDown() override { unsetenv("SPEECHD_ADDRESS"); }
  void UseSocket(const std::string& path) { UseAddress("unix_socket:" + path); }
  static void UseAddress(const std::string& address) { setenv("SPEECHD_ADDRESS", address.c_str(), 1); }
};

TEST_F(SpeechDispatcherTest, TextsReachTheDaemonInOrderACutOffCancelsFirstAndTheEndsAreTold) {
  const std::string path = scratch.Path() + "/speechd.sock";
  FakeDispatcher daemon(path);
  UseSocket(path);
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    speech->Speak("You: KICK", false);
    speech->Speak("Foe: It's Morvane's Turn.", false);
    speech->Speak("Year 1997.", true);
    EXPECT_TRUE(testing_support::Eventually([&] { return speech->Finished() == 3; })) << "the daemon told each end";
    speech->ChangeRate(2);
    speech->Stop();
  }
  daemon.Join();
  EXPECT_EQ(daemon.Texts(), (std::vector<std::string>{"You: KICK", "Foe: It's Morvane's Turn.", "Year 1997."}));
  std::vector<std::string> cancels;
  int speaks = 0;
  bool rateSet = false;
  for (const std::string& c : daemon.Commands()) {
    if (c == "SPEAK") ++speaks;
    if (c.rfind("CANCEL", 0) == 0) cancels.push_back(std::to_string(speaks));
    rateSet = rateSet || c == "SET SELF RATE 20";
  }
  EXPECT_EQ(cancels, (std::vector<std::string>{"2", "3"})) << "before the third text, and at the stop";
  EXPECT_TRUE(rateSet) << "faster by two steps";
}

TEST_F(SpeechDispatcherTest, NoDaemonMeansSilenceAndOneLogLine) {
  UseSocket(scratch.Path() + "/nobody-listens.sock");
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    ASSERT_NE(speech, nullptr);
    speech->Speak("Ring: LEVEL 1: PREPARE TO FIGHT!", true);
    speech->Speak("You: It's Your Turn. Select Your Attack.", false);
    EXPECT_TRUE(testing_support::Eventually([&] { return speech->Finished() == 2; })) << "lost lines are over";
    speech->Stop();
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("silent until it answers"), std::string::npos) << log.lines[0];
}

TEST_F(SpeechDispatcherTest, ADaemonThatNeverAnswersCostsSilenceAndOneLineUntilOneAnswersAgain) {
  const std::string path = scratch.Path() + "/speechd.sock";
  UseSocket(path);
  // The daemon that answers again outlives the voice, so that the voice's end is no failure.
  std::optional<FakeDispatcher> back;
  {
    const std::unique_ptr<platform::Speech> speech = platform::OpenSystemSpeech();
    {
      const FakeDispatcher stopped(path, true);
      // Each call returns at once; if one waited on the daemon, the test would never get past it.
      for (int i = 0; i < 5; ++i) speech->Speak("Foe: Morvane hits you for 12 Damage!", false);
      EXPECT_TRUE(testing_support::Eventually([&] { return speech->Finished() == 5; }, std::chrono::seconds(20)))
          << "the lines given to a daemon that never answers are over within the time limit";
    }
    back.emplace(path);
    speech->Speak("Ring: You Have DEFEATED Morvane!!!", false);
    EXPECT_TRUE(testing_support::Eventually([&] { return back->Texts().size() == 1; }))
        << "the next line after the failure connects again";
    EXPECT_EQ(back->Texts(), (std::vector<std::string>{"Ring: You Have DEFEATED Morvane!!!"}));
  }
  std::string said;
  for (const std::string& line : log.lines) said += line + "\n";
  ASSERT_EQ(log.lines.size(), 2u) << "one line for the silence, one for the voice back:\n" << said;
  EXPECT_NE(log.lines[0].find("silent until it answers"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("speaking through speech-dispatcher"), std::string::npos) << log.lines[1];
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
    EXPECT_TRUE(testing_support::Eventually([&] { return speech->Finished() == texts.size() + 1; }))
        << "the daemon tells when each text is over";
  }
  std::vector<std::string> expected = texts;
  expected.push_back("Year 1997.");
  EXPECT_EQ(daemon.Spoken(), expected);
  EXPECT_FALSE(std::filesystem::exists(ran)) << "a text was run as a command";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("speaking through speech-dispatcher"), std::string::npos) << log.lines[0];
}

}  // namespace
