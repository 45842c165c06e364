// Starting, watching and always ending other programs (Xvfb, the real game, xdotool) from the smoke test
// and the real-window benchmarks.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_support {

using Clock = std::chrono::steady_clock;
using Environment = std::map<std::string, std::string>;

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The first of the programs that is not installed, or empty when all are.
inline std::string MissingProgram(const std::vector<std::string>& programs) {
  for (const std::string& program : programs) {
    if (!OnPath(program)) return program;
  }
  return "";
}

// A child process that is always ended and reaped, whatever its owner does.
class Child {
 public:
  Child() = default;
  explicit Child(pid_t pid, int endSignal) : pid_(pid), endSignal_(endSignal) {}
  Child(Child&& other) noexcept : pid_(std::exchange(other.pid_, -1)), endSignal_(other.endSignal_) {}
  Child& operator=(Child&& other) noexcept {
    if (this != &other) {
      End();
      pid_ = std::exchange(other.pid_, -1);
      endSignal_ = other.endSignal_;
    }
    return *this;
  }
  ~Child() { End(); }

  pid_t Pid() const { return pid_; }

  // The exit status once the process has ended within the time, else nothing.
  std::optional<int> WaitFor(Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return status;
      }
      if (done < 0 || Clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  // Asks the process to end with its end signal, and kills it when it has not ended within 5 s.
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, endSignal_);
    if (!WaitFor(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int endSignal_ = SIGTERM;
};

// Starts a program with some environment variables replaced; fd `outTo` of the child becomes `out`. A quiet
// child's error output goes nowhere.
inline Child Spawn(const std::vector<std::string>& argv, const Environment& env, int out = -1,
                   int outTo = STDOUT_FILENO, int endSignal = SIGTERM, bool quiet = false) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!env.contains(entry.substr(0, entry.find('=')))) envText.push_back(entry);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = argv;
  for (std::string& a : argText) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, outTo);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The signals that end a program start at their defaults, as from a player's terminal, however the
  // tests were started: a shell's background job ignores SIGINT and SIGQUIT, and its children inherit that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? Child() : Child(pid, endSignal);
}

// Reads what arrives on the descriptor until the end, a full line is wanted and came, or the time is up.
inline std::string ReadFrom(int fd, Clock::duration limit, bool oneLine) {
  std::string text;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) break;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (oneLine && text.find('\n') != std::string::npos) break;
  }
  return text;
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseWrite();
    if (fds[0] >= 0) close(fds[0]);
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

// Runs a command to its end (or kills it after the time) and gives its output.
inline std::string Output(const std::vector<std::string>& argv, const Environment& env,
                          Clock::duration limit = std::chrono::seconds(10), bool quiet = false) {
  Pipe out;
  Child child = Spawn(argv, env, out.fds[1], STDOUT_FILENO, SIGKILL, quiet);
  out.CloseWrite();
  if (child.Pid() <= 0) return "";
  std::string text = ReadFrom(out.fds[0], limit, false);
  child.WaitFor(std::chrono::seconds(2));
  return text;
}

// The processor time the process has used so far, user and system, in clock ticks, or of one of its
// threads when given (the process's first thread has the process's number); -1 when it is gone.
inline long CpuTicks(pid_t pid, pid_t thread = 0) {
  std::ifstream stat("/proc/" + std::to_string(pid) + (thread > 0 ? "/task/" + std::to_string(thread) : std::string()) +
                     "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = all.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  // Fields after the command name, which ends with the last ')': state is field 3, utime 14, stime 15.
  std::istringstream fields(all.substr(nameEnd + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
  if (f.size() < 13) return -1;
  return std::stol(f[11]) + std::stol(f[12]);
}

// The process's resident memory in kB; -1 when it is gone.
inline long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The client area's size as the window system reports it for the xwininfo selection (e.g. {"-id", "1234"}
// or {"-name", "title"}): "480x392", or empty while there is no such window or it is not shown.
inline std::string ClientSizeOf(const Environment& x, const std::vector<std::string>& selection) {
  std::vector<std::string> argv{"xwininfo"};
  argv.insert(argv.end(), selection.begin(), selection.end());
  // Asked for by name before the window exists, xwininfo complains; that is no news here.
  const std::string info = Output(argv, x, std::chrono::seconds(10), true);
  const auto field = [&](const std::string& name) {
    const std::size_t at = info.find(name);
    return at == std::string::npos ? std::string()
                                   : info.substr(at + name.size(), info.find('\n', at) - at - name.size());
  };
  if (info.find("IsViewable") == std::string::npos) return "";
  return field("Width: ") + "x" + field("Height: ");
}

inline std::string ClientSize(const Environment& x, const std::string& window) {
  return ClientSizeOf(x, {"-id", window});
}

// Polls until the condition holds or the time is up; answers whether it held.
inline bool Eventually(const std::function<bool()>& condition, Clock::duration limit = std::chrono::seconds(10),
                       Clock::duration every = std::chrono::milliseconds(50)) {
  for (auto deadline = Clock::now() + limit; Clock::now() < deadline; std::this_thread::sleep_for(every)) {
    if (condition()) return true;
  }
  return condition();
}

// A private X server; it picks a free display number itself and reports it once it accepts clients (its
// complaints about the numbers already taken are not shown). It
// never resets: by default an X server resets whenever its last client leaves, and refuses the clients
// that come meanwhile, which made a program started between two others fail now and then.
struct VirtualDisplay {
  Child server;
  std::string name;  // ":N", or empty when the server did not start
};

// The screen is "WIDTHxHEIGHTxDEPTH".
inline VirtualDisplay StartXvfb(Clock::duration limit = std::chrono::seconds(15),
                                const std::string& screen = "1024x768x24") {
  Pipe ready;
  if (ready.fds[0] < 0) return {};
  VirtualDisplay display{Spawn({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                               ready.fds[1], 3, SIGTERM, true),
                         ""};
  ready.CloseWrite();
  if (display.server.Pid() <= 0) return display;
  const std::string number = ReadFrom(ready.fds[0], limit, true);
  if (!number.empty()) display.name = ":" + number.substr(0, number.find('\n'));
  return display;
}

}  // namespace testing_support
