// Files in a folder reached through a handle held open: the host's file calls as the game's temporary
// files need them, behind an interface that names no one system's types.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kLockStagingSuffix = "~";

// Tells files apart: equal ids mean the same file, whatever name or path it was reached by.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileId&) const = default;
};

// What a name in a folder is, seen without following a link.
struct Entry {
  enum class Kind { Missing, RegularFile, Folder, Other };  // Other: a link, a pipe, a device, ...
  Kind kind = Kind::Missing;
  FileId id;
  bool ownedByUser = false;  // it belongs to the user this program runs as
};

// A file kept open by this program. While it is held its id cannot pass to another file, even after its
// name was removed and a new file took it; holding it keeps no one from reading, writing or removing it.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  virtual FileId Id() const = 0;
};

// What a write did: the file it opened, now held, if any, and whether every byte reached that file and
// it closed without an error; when not, the system's error number of the step that failed.
struct WriteOutcome {
  std::unique_ptr<HeldFile> file;
  bool whole = false;
  int error = 0;
};

// A lock on a file, held until this object goes away, also against other handles of the same program.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// A folder opened once; every call afterwards goes through the handle opened then, so renaming the folder
// or putting a link in its place cannot send any of them elsewhere. Names are plain file names, never
// paths ("", "." and ".." name nothing), and no call follows a link found at a name.
class Folder {
 public:
  virtual ~Folder() = default;

  virtual Entry Self() const = 0;
  virtual Entry Inspect(std::string_view name) const = 0;
  // Every name in the folder, in no particular order.
  virtual std::vector<std::string> Names() const = 0;
  // Whether the name opens for reading as something other than a folder.
  virtual bool OpensForReading(std::string_view name) const = 0;

  // Makes a new file that only the user may read and write, and writes the bytes into it. Nothing is
  // made when the name is taken by anything at all.
  virtual WriteOutcome CreateFile(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // Writes the bytes over the start of the regular file at the name, when it is the expected file; a
  // longer file keeps its tail.
  virtual WriteOutcome WriteOver(std::string_view name, FileId expected, std::span<const std::uint8_t> bytes) = 0;
  // Removes the name when it is still the expected regular file.
  virtual bool RemoveFile(std::string_view name, FileId expected) = 0;

  // Makes a new folder that only the user may enter and opens it; nullptr when that cannot be done.
  virtual std::unique_ptr<Folder> MakeFolder(std::string_view name) = 0;
  // Opens the folder at the name; nullptr when the name is anything else, a link to a folder included.
  virtual std::unique_ptr<Folder> OpenFolder(std::string_view name) const = 0;
  // Removes the name when it is still the expected folder and it is empty.
  virtual bool RemoveFolder(std::string_view name, FileId expected) = 0;

  // Makes a new empty file at the name and locks it; nullptr when the name is taken or it cannot be done.
  // The file is locked before it has the name; while it is being made it may stand for a moment at the
  // name followed by kLockStagingSuffix.
  virtual std::unique_ptr<FileLock> CreateLockedFile(std::string_view name) = 0;
  // Locks the regular file at the name; nullptr when it is missing or someone else holds its lock.
  virtual std::unique_ptr<FileLock> TakeLock(std::string_view name) = 0;
};

// While it lives, a crash of the program (a fatal signal) removes the files of the given names from a
// folder and then the folder from its parent, through handles of their own and with nothing but the calls
// that are safe in a signal handler. Made with CleanUpOnCrash; let it go before removing the folder.
class CrashCleanUp {
 public:
  virtual ~CrashCleanUp() = default;
};

// Arranges the crash's clean-up of the folder, which is at the name in its parent; nullptr where the host
// has no such crash, or when it cannot be arranged (then a crash leaves the folder for the next start).
std::unique_ptr<CrashCleanUp> CleanUpOnCrash(const Folder& parent, std::string_view name, const Folder& folder,
                                             std::span<const std::string_view> files);
// Does every clean-up arranged and still alive, at most once; for the fatal-signal handler alone.
void CleanUpAfterCrash();

// How the host writes paths: the separator it puts between folders, every character that separates them,
// and the folder the game tries last for its temporary files.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
inline constexpr std::string_view kFolderSeparators = "\\/";
inline constexpr std::string_view kLastResortFolder = "C:\\";
#else
inline constexpr char kFolderSeparator = '/';
inline constexpr std::string_view kFolderSeparators = "/";
inline constexpr std::string_view kLastResortFolder = "/tmp/";
#endif

// The error number of the host's file call that failed last on this thread (errno, or Windows' own
// GetLastError), and the host's own words for such a number ("Permission denied", "Access is denied.")
// for the diagnostic log; 0, an error no call gave, says so instead of "Success".
int LastFileError();
std::string FileErrorText(int error);

// The environment's temporary folders that are set, in the order the game tries them: TEMP and TMP, and
// on POSIX hosts TMPDIR after them.
std::vector<std::string> TempFolderCandidates();

// Opens a folder by the path the user gave, links on the way included ("" is the current folder);
// nullptr when there is no folder there.
std::unique_ptr<Folder> OpenFolder(const std::string& path);
// The file a path leads to when another program opens it, links followed; nullopt when there is none.
std::optional<FileId> IdOfPath(const std::string& path);

}  // namespace platform
