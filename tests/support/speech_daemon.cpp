// The test's own speech-dispatcher: a private configuration whose only module hands each text to a
// command that appends it to a file, with the text kept inside single quotes so that it is never run.
#include "support/speech_daemon.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// Where distributions put the daemon's output modules.
std::string ModuleFolder() {
  for (const char* folder : {"/usr/lib/speech-dispatcher-modules", "/usr/libexec/speech-dispatcher-modules",
                             "/usr/lib64/speech-dispatcher-modules"}) {
    if (access((std::string(folder) + "/sd_generic").c_str(), X_OK) == 0) return folder;
  }
  return "";
}

// Whether something accepts connections at the socket.
bool Listening(const std::string& socketPath) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
  const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(probe);
  return connected;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string SpeechDaemon::Missing() {
  if (!OnPath("speech-dispatcher")) return "speech-dispatcher";
  if (ModuleFolder().empty()) return "speech-dispatcher's generic output module (sd_generic)";
  return "";
}

std::string SpeechDaemon::MissingVoice() {
  if (const std::string missing = Missing(); !missing.empty()) return missing;
  for (const char* tool : {"espeak-ng", "soxi"}) {
    if (!OnPath(tool)) return tool;
  }
  return "";
}

SpeechDaemon::SpeechDaemon(const std::string& folder, int wordsPerMinute) : folder_(folder) {
  // The folder's path goes into a shell command between single quotes, and the socket's into a
  // sockaddr_un; a path that fits neither is refused rather than quoted.
  const std::string socketPath = folder + "/run/speechd.sock";
  if (folder.find_first_of("'$\\\n") != std::string::npos || socketPath.size() >= sizeof(sockaddr_un{}.sun_path)) {
    return;
  }
  for (const char* sub : {"/conf/modules", "/run", "/log", "/home"}) std::filesystem::create_directories(folder + sub);
  chmod((folder + "/run").c_str(), 0700);

  // The daemon has each module open a sound output as it starts and drops a module that cannot, and
  // with no module left it stops. libao's null driver opens on every machine, so no sound card or sound
  // server is needed, nor ever touched.
  std::ofstream(folder + "/home/.libao") << "default_driver=null\n";
  std::ofstream(folder + "/conf/speechd.conf") << "LogLevel 3\n"
                                                  "AudioOutputMethod \"libao\"\n"
                                                  "AddModule \"file\" \"sd_generic\" \"file.conf\"\n"
                                                  "DefaultModule \"file\"\n"
                                                  "DefaultLanguage \"en\"\n";
  // The module runs the command through bash for each text, in place of $DATA, with every ' in the
  // text written '\''. Between single quotes nothing else means anything to the shell, so the text is
  // written as it came and never runs. The module splits a text after a delimiter followed by a space
  // and runs the command once for each piece; the only delimiter is the unit separator (0x1F), which no
  // text holds, so each text stays one line. Outside the languages listed with utf-8 the module recodes
  // to ISO-8859-1: the game's texts are ASCII.
  // With a voice, the text goes to espeak-ng on its standard input (so that a text starting with a dash is
  // no option), the sound to a file, and the module waits for as long as the sound lasts; a text cut off
  // ends the command before it is written as said. The daemon's rate (-100 to 100) is added to the
  // chosen words a minute, as $RATE.
  // The module puts the text in place of the first $DATA only, so the command keeps it in a variable.
  std::string command = "text='$DATA'; printf '%s\\\\n' \\\"$text\\\" >> '" + folder + "/spoken.txt'";
  if (wordsPerMinute > 0) {
    command += " && printf '%s' \\\"$text\\\" | espeak-ng --stdin -s $RATE -w '" + folder +
               "/line.wav' && sleep \\\"$(soxi -D '" + folder +
               "/line.wav')\\\" && printf '%s\\\\n' \\\"$text\\\" >> '" + folder + "/said.txt'";
  }
  std::ofstream(folder + "/conf/modules/file.conf") << "GenericExecuteSynth \"" << command << "\"\n"
                                                    << "GenericRateAdd " << std::max(wordsPerMinute, 1) << "\n"
                                                    << "GenericRateMultiply 1\n"
                                                       "GenericRateForceInteger 1\n"
                                                       "GenericDelimiters \"\x1f\"\n"
                                                       "GenericMaxChunkLength 100000\n"
                                                       "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                                                       "GenericLanguage \"c\" \"en\" \"utf-8\"\n"
                                                       "AddVoice \"en\" \"MALE1\" \"plain\"\n";

  const int reports = open((folder + "/log/daemon.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // In a single run (-s) the daemon stays this process, so the Child ends it; -t 0 keeps it while no
  // client is connected.
  daemon_ = Spawn({"speech-dispatcher", "-s", "-t", "0", "-C", folder + "/conf", "-m", ModuleFolder(), "-L",
                   folder + "/log", "-P", folder + "/run/speechd.pid", "-c", "unix_socket", "-S", socketPath},
                  {{"HOME", folder + "/home"},
                   {"XDG_RUNTIME_DIR", folder + "/run"},
                   {"XDG_CONFIG_HOME", folder + "/home/.config"},
                   {"XDG_CACHE_HOME", folder + "/home/.cache"},
                   {"TMPDIR", folder + "/run"}},
                  reports, STDERR_FILENO);
  if (reports >= 0) close(reports);
  if (daemon_.Pid() <= 0) return;
  if (Eventually([&] { return Listening(socketPath) || daemon_.WaitFor(std::chrono::seconds(0)).has_value(); },
                 std::chrono::seconds(15)) &&
      Listening(socketPath)) {
    address_ = "unix_socket:" + socketPath;
  }
}

std::vector<std::string> SpeechDaemon::Spoken() const {
  // A line still being written has no line end yet and waits for the next look.
  const std::string text = Contents(folder_ + "/spoken.txt");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> SpeechDaemon::SaidWhole() const {
  const std::string text = Contents(folder_ + "/said.txt");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

void SpeechDaemon::Pause() const {
  if (daemon_.Pid() > 0) kill(daemon_.Pid(), SIGSTOP);
}

void SpeechDaemon::Resume() const {
  if (daemon_.Pid() > 0) kill(daemon_.Pid(), SIGCONT);
}

std::string SpeechDaemon::Reports() const {
  return Contents(folder_ + "/log/daemon.txt") + Contents(folder_ + "/log/speech-dispatcher.log") +
         Contents(folder_ + "/log/file.log");
}

}  // namespace testing_support
