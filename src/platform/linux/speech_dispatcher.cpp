// Speech on Linux through speech-dispatcher, the service the desktop's screen readers speak through. The
// game talks its protocol from a thread of its own, and every wait on the daemon has a time limit: a
// daemon that stops answering costs silence and one line in the log, never a frozen window, and the next
// line after a failure connects again. The daemon's end-of-speech notices tell the game when a line is over.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/diagnostic_log.h"
#include "platform/speech.h"
#include "platform/speech_queue.h"

extern char** environ;

namespace platform {
namespace {

// The daemon answers a command within milliseconds; one that takes this long has stopped answering.
constexpr int CallLimitMs = 2000;
// The daemon's rate runs from -100 to 100; each step of the player's faster and slower keys moves it so far.
constexpr int RateStep = 10;
constexpr int RateLimit = 100;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

struct Address {
  bool local = true;
  std::string path;
  std::string host;
  std::string port = "6560";
  // At the user's default socket a daemon not yet running is started, as a screen reader would have it;
  // an address of the user's own choosing names a daemon that runs already.
  bool startIfMissing = false;
};

std::string DefaultSocketPath() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/speech-dispatcher/speechd.sock";
  }
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
    return std::string(cache) + "/speech-dispatcher/speechd.sock";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.cache/speech-dispatcher/speechd.sock";
}

// SPEECHD_ADDRESS as the daemon's own clients read it: "unix_socket:PATH", "inet_socket:HOST:PORT", or
// either method alone for its default place.
std::optional<Address> FindAddress() {
  Address address;
  const char* named = std::getenv("SPEECHD_ADDRESS");
  if (!named || !*named) {
    address.path = DefaultSocketPath();
    address.startIfMissing = true;
    return address;
  }
  const std::string_view text(named);
  const std::size_t colon = text.find(':');
  const std::string_view method = text.substr(0, colon);
  const std::string rest = colon == std::string_view::npos ? "" : std::string(text.substr(colon + 1));
  if (method == "unix_socket") {
    address.path = rest.empty() ? DefaultSocketPath() : rest;
    return address;
  }
  if (method == "inet_socket") {
    address.local = false;
    const std::size_t portColon = rest.rfind(':');
    address.host = rest.substr(0, portColon);
    if (portColon != std::string::npos) address.port = rest.substr(portColon + 1);
    if (address.host.empty()) address.host = "127.0.0.1";
    return address;
  }
  return std::nullopt;
}

// Connects a non-blocking socket within the time limit; -1 when it cannot.
int ConnectWithin(int family, const sockaddr* where, socklen_t size, std::string& why) {
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (connect(fd, where, size) == 0) return fd;
  if (errno == EINPROGRESS || errno == EAGAIN) {
    pollfd waiting{fd, POLLOUT, 0};
    int failure = 0;
    socklen_t length = sizeof(failure);
    if (poll(&waiting, 1, CallLimitMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 &&
        failure == 0) {
      return fd;
    }
    why = failure != 0 ? std::strerror(failure) : "no answer in time";
  } else {
    why = std::strerror(errno);
  }
  close(fd);
  return -1;
}

int ConnectTo(const Address& address, std::string& why) {
  if (address.local) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (address.path.size() >= sizeof(where.sun_path)) {
      why = "the socket's path is too long";
      return -1;
    }
    address.path.copy(where.sun_path, sizeof(where.sun_path) - 1);
    return ConnectWithin(AF_UNIX, reinterpret_cast<const sockaddr*>(&where), sizeof(where), why);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int failure = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found); failure != 0) {
    why = gai_strerror(failure);
    return -1;
  }
  int fd = -1;
  for (const addrinfo* each = found; each && fd < 0; each = each->ai_next) {
    fd = ConnectWithin(each->ai_family, each->ai_addr, each->ai_addrlen, why);
  }
  freeaddrinfo(found);
  return fd;
}

// Starts the user's daemon as its own clients do, and waits a little for it to be ready. The starter
// forks the daemon and ends once it takes clients.
void StartDaemon(const std::string& socketPath) {
  const char* const arguments[] = {
      "speech-dispatcher", "--spawn", "--communication-method", "unix_socket", "--socket-path",
      socketPath.c_str(),  nullptr};
  pid_t starter = 0;
  if (posix_spawnp(&starter, "speech-dispatcher", nullptr, nullptr, const_cast<char* const*>(arguments), environ) !=
      0) {
    return;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(5 * CallLimitMs);
  while (waitpid(starter, nullptr, WNOHANG) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The user's name as the daemon's client names carry it: letters, digits, '-' and '_' only.
std::string ClientUser() {
  const char* user = std::getenv("USER");
  std::string name = user ? user : "";
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](unsigned char c) { return !std::isalnum(c) && c != '-' && c != '_'; }),
             name.end());
  return name.empty() ? "user" : name;
}

// One conversation with the daemon over its text protocol. Replies are lines "NNN-..." and a last
// "NNN ..."; the daemon's notices (7xx) may arrive at any moment, between a command and its reply too.
class Conversation {
 public:
  // A notice that a message is over: said to the end (702) or cut off (703).
  std::function<void(std::uint64_t message)> MessageOver;

  explicit Conversation(int fd) : fd_(fd) {}
  ~Conversation() { close(fd_); }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  int Fd() const { return fd_; }

  // Sends a command and waits, within the time limit, for a reply of success (2xx); its lines in reply.
  bool Call(const std::string& command, std::vector<std::string>* reply = nullptr) {
    if (!Send(command + "\r\n")) return false;
    return Await(reply) && reply_.front() == '2';
  }

  // Gives the daemon a text to say; its message number in message.
  bool Say(const std::string& text, std::uint64_t& message) {
    if (!Call("SPEAK")) return false;
    // The text's lines, each ending CR LF, a line that starts with a dot doubling it, and a dot alone
    // to end it.
    std::string data;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
      if (!line.empty() && line[0] == '.') line.insert(0, ".");
      data += line + "\r\n";
      start = end + 1;
    }
    std::vector<std::string> reply;
    if (!Send(data + ".\r\n") || !Await(&reply) || reply_.front() != '2' || reply.empty()) return false;
    message = std::strtoull(reply.front().c_str(), nullptr, 10);
    return true;
  }

  // Reads what the daemon sent unasked (its notices) without waiting; false once it has hung up.
  bool TakeNotices() {
    char buffer[1024];
    for (;;) {
      const ssize_t got = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (got > 0) {
        received_.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got == 0) return false;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      break;
    }
    std::string line;
    while (NextLine(line)) {
      if (!TakeNoticeLine(line)) {
        // A reply that nobody waits for has no place here.
        return false;
      }
    }
    return true;
  }

 private:
  bool Send(const std::string& data) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(CallLimitMs);
    std::size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t wrote = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
        continue;
      }
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd waiting{fd_, POLLOUT, 0};
        if (poll(&waiting, 1, MsLeft(deadline)) == 1) continue;
      }
      return false;
    }
    return true;
  }

  // Waits for the last line of a reply, taking the notices that come before it; reply_ holds that line.
  bool Await(std::vector<std::string>* reply) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(CallLimitMs);
    if (reply) reply->clear();
    std::string line;
    for (;;) {
      while (NextLine(line)) {
        if (TakeNoticeLine(line)) continue;
        if (line.size() < 4) return false;
        if (line[3] == '-') {
          if (reply) reply->push_back(line.substr(4));
          continue;
        }
        reply_ = line;
        return true;
      }
      pollfd waiting{fd_, POLLIN, 0};
      const int left = MsLeft(deadline);
      if (left == 0 || poll(&waiting, 1, left) != 1) return false;
      char buffer[1024];
      const ssize_t got = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (got == 0) return false;
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return false;
      }
      received_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  bool NextLine(std::string& line) {
    const std::size_t end = received_.find("\r\n");
    if (end == std::string::npos) return false;
    line = received_.substr(0, end);
    received_.erase(0, end + 2);
    return true;
  }

  // Takes a line of a notice, answering whether it was one. A notice's first line carries its message's
  // number, its last line its kind.
  bool TakeNoticeLine(const std::string& line) {
    if (line.size() < 4 || line[0] != '7') return false;
    if (line[3] == '-') {
      if (!inNotice_) noticeMessage_ = std::strtoull(line.c_str() + 4, nullptr, 10);
      inNotice_ = true;
      return true;
    }
    const bool over = line.compare(0, 3, "702") == 0 || line.compare(0, 3, "703") == 0;
    if (inNotice_ && over && MessageOver) MessageOver(noticeMessage_);
    inNotice_ = false;
    return true;
  }

  int fd_;
  std::string received_;
  std::string reply_;
  bool inNotice_ = false;
  std::uint64_t noticeMessage_ = 0;
};

// The queue with its wake-up: a byte written to the pipe ends the speech thread's wait on the daemon.
class DispatcherQueue : public SpeechQueue {
 public:
  DispatcherQueue(int wakeRead, int wakeWrite) : WakeRead(wakeRead), wakeWrite_(wakeWrite) {}
  ~DispatcherQueue() override {
    close(WakeRead);
    close(wakeWrite_);
  }
  DispatcherQueue(const DispatcherQueue&) = delete;
  DispatcherQueue& operator=(const DispatcherQueue&) = delete;

  void Wake() override {
    const char byte = 1;
    // A full pipe already holds a wake-up.
    if (write(wakeWrite_, &byte, 1) < 0) return;
  }

  const int WakeRead;

 private:
  int wakeWrite_;
};

using Request = SpeechRequest;

// The speech thread: connects when a line is to be said, says the lines in order, and takes the daemon's
// notices between them.
class SpeechThread {
 public:
  SpeechThread(std::shared_ptr<DispatcherQueue> shared, Address address)
      : shared_(std::move(shared)), address_(std::move(address)) {}

  void Run() {
    for (std::optional<Request> next; shared_->Next(next); next.reset()) {
      if (next) {
        Handle(*next);
      } else {
        WaitForWork();
      }
    }
    talk_.reset();
    shared_->MarkDone();
  }

 private:
  void Handle(const Request& request) {
    switch (request.kind) {
      case Request::Kind::Rate:
        rate_ = request.rate;
        if (talk_ && !talk_->Call("SET SELF RATE " + std::to_string(rate_))) Fail("the rate");
        break;
      case Request::Kind::Stop:
        if (talk_ && !talk_->Call("CANCEL SELF")) Fail("a cut-off");
        FinishAllGiven();
        break;
      case Request::Kind::Say:
        Say(request);
        break;
    }
  }

  void Say(const Request& request) {
    if (!talk_ && !Connect()) {
      // The daemon is away: this line is lost, and so is every line that waited while it was tried, since
      // by now they are old news. The next line tries again.
      shared_->Finish(request.number);
      DropWaitingLines();
      return;
    }
    if (request.interrupt) {
      if (!talk_->Call("CANCEL SELF")) return Lost(request, "a cut-off");
      shared_->Finish(request.number - 1);
      messages_.clear();
    }
    std::uint64_t message = 0;
    if (!talk_->Say(request.text, message)) return Lost(request, "a text");
    given_ = request.number;
    messages_[message] = request.number;
  }

  void Lost(const Request& request, const char* what) {
    shared_->Finish(request.number);
    Fail(what);
  }

  bool Connect() {
    std::string why;
    int fd = ConnectTo(address_, why);
    if (fd < 0 && address_.startIfMissing && !startTried_) {
      startTried_ = true;
      StartDaemon(address_.path);
      fd = ConnectTo(address_, why);
    }
    if (fd < 0) {
      Report(std::string("speech-dispatcher did not answer (") + why + ")");
      return false;
    }
    talk_ = std::make_unique<Conversation>(fd);
    talk_->MessageOver = [this](std::uint64_t message) { MessageOver(message); };
    // Message priority, the one whose lines wait behind one another and are all said in order: a line of
    // text priority would cancel the one before it, and the game decides itself what cuts off what.
    const bool ready = talk_->Call("SET SELF CLIENT_NAME " + ClientUser() + ":brimmock:main") &&
                       talk_->Call("SET SELF PRIORITY MESSAGE") && talk_->Call("SET SELF NOTIFICATION END on") &&
                       talk_->Call("SET SELF NOTIFICATION CANCEL on") &&
                       (rate_ == 0 || talk_->Call("SET SELF RATE " + std::to_string(rate_)));
    if (!ready) {
      talk_.reset();
      Report("speech-dispatcher did not answer in time");
      return false;
    }
    if (reported_ || !connectedOnce_) Diagnose("speech: speaking through speech-dispatcher");
    connectedOnce_ = true;
    reported_ = false;
    return true;
  }

  void MessageOver(std::uint64_t message) {
    const auto found = messages_.find(message);
    if (found == messages_.end()) return;
    shared_->Finish(found->second);
    messages_.erase(messages_.begin(), std::next(found));
  }

  void Fail(const char* what) {
    talk_.reset();
    FinishAllGiven();
    Report(std::string("speech-dispatcher stopped answering (at ") + what + ")");
  }

  // One line in the log for each stretch of silence, not one a line.
  void Report(const std::string& what) {
    if (reported_) return;
    reported_ = true;
    Diagnose("speech: ", what, ", so the game is silent until it answers again");
  }

  void FinishAllGiven() {
    shared_->Finish(given_);
    messages_.clear();
  }

  void DropWaitingLines() {
    const std::lock_guard hold(shared_->Lock);
    for (auto each = shared_->Requests.begin(); each != shared_->Requests.end();) {
      if (each->kind == Request::Kind::Say) {
        shared_->Finish(each->number);
        each = shared_->Requests.erase(each);
      } else {
        ++each;
      }
    }
  }

  // Sleeps until the window thread asks for something, taking the daemon's notices meanwhile.
  void WaitForWork() {
    // Notices that came with the last reply are taken before the wait.
    if (talk_ && !talk_->TakeNotices()) return Fail("rest");
    pollfd waits[2] = {{shared_->WakeRead, POLLIN, 0}, {talk_ ? talk_->Fd() : -1, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) return;
    if (waits[0].revents & POLLIN) {
      char drained[64];
      while (read(shared_->WakeRead, drained, sizeof(drained)) > 0) {
      }
    }
    if (talk_ && (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) && !talk_->TakeNotices()) {
      // The daemon went away between lines.
      Fail("rest");
    }
  }

  std::shared_ptr<DispatcherQueue> shared_;
  Address address_;
  std::unique_ptr<Conversation> talk_;
  // The daemon's message numbers of the lines it still says, with each line's place among the texts.
  std::map<std::uint64_t, std::uint64_t> messages_;
  std::uint64_t given_ = 0;
  int rate_ = 0;
  bool startTried_ = false;
  bool connectedOnce_ = false;
  bool reported_ = false;
};

class SpeechDispatcher : public QueuedSpeech {
 public:
  SpeechDispatcher(const std::shared_ptr<DispatcherQueue>& shared, Address address)
      : QueuedSpeech(shared, [shared, address = std::move(address)] { SpeechThread(shared, address).Run(); }) {}

  void ChangeRate(int steps) override {
    rate_ = std::clamp(rate_ + steps * RateStep, -RateLimit, RateLimit);
    Ask({Request::Kind::Rate, {}, false, 0, rate_});
  }

 private:
  int rate_ = 0;
};

}  // namespace

std::unique_ptr<Speech> OpenSystemSpeech() {
  const std::optional<Address> address = FindAddress();
  if (!address) {
    Diagnose("speech: SPEECHD_ADDRESS names no method the game knows, so the game stays silent");
    return std::make_unique<SilentSpeech>();
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Diagnose("speech: no pipe for the speech thread, so the game stays silent");
    return std::make_unique<SilentSpeech>();
  }
  return std::make_unique<SpeechDispatcher>(std::make_shared<DispatcherQueue>(wake[0], wake[1]), *address);
}

}  // namespace platform
