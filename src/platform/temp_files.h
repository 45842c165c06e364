// The game's temporary directory and the registry of the files this run made there, with its three file
// helpers: a write test for a directory, an existence test for a file, and the copying of a built-in
// resource into a file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/private_folder.h"
#include "platform/resource_store.h"
#include "platform/run_folder.h"

namespace platform {

// Files are made so that they never follow a symbolic link and never overwrite a file this run did not
// create: each run works in a private directory of its own inside the first writable candidate, so two
// copies of the game running at once never touch each other's files. Each run holds a lock in its
// directory for as long as it lives, so that the next start can tell the directories of runs that died
// from those of runs still playing, and clear the former away.
class TempFiles {
 public:
  // lastResort is the candidate tried after the environment's; tests point it elsewhere.
  explicit TempFiles(const ResourceStore& resources, std::string lastResort = std::string(kLastResortFolder))
      : resources_(resources), lastResort_(std::move(lastResort)) {}
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;
  // Removes the private directories this object made, when nothing of the game's is left in them.
  ~TempFiles();

  // The directory for the game's files, ending in "/": a private directory made for this run inside
  // the first of TEMP, TMP, TMPDIR and /tmp that can be written; "" when none can (then the files are
  // bare names in the current directory). Directories left there by runs that died are removed, up to a
  // bounded number each time. A crash of the program removes the directory and the game's files in it.
  std::string FindTempDir();
  // Whether a probe file could be created, written, closed and deleted in the directory (which ends in
  // "/"). A probe name that is already taken, even by a link, answers false and is left alone.
  bool CanWriteDir(const std::string& directory);
  // Whether the path names something other than a directory that can be opened for reading without
  // following a symbolic link.
  bool FileExists(const std::string& path) const;
  // Copies resource "CUSTOM" number into the file: a new file gets exactly the resource's bytes; a file
  // this run made earlier gets its first bytes replaced and keeps its length when it was longer. Any
  // other file at that name (someone else's, a link, a directory) is left alone. A write that stops part
  // way (a full disk, a size limit) leaves no piece behind. Failures are silent: the file is then simply
  // missing, or someone else's.
  void WriteResourceFile(const std::string& path, std::int16_t number);
  // Whether the path, as another program opens it, leads to a file this run wrote whole: only such a
  // file is handed to the sequencer or the desktop, never a stale, foreign or broken one in its place.
  bool WrittenWhole(const std::string& path) const;
  // Deletes the named file when this run created it; anything else at that name is left alone.
  void DeleteFile(const std::string& path);
  // Removes the private directories made by FindTempDir when they hold nothing of the game's any more;
  // the game calls this on its way out, after deleting its files, and the destructor does it again.
  void RemovePrivateDirs();

  // Set once at start-up from FindTempDir; every temporary file path is TempDir followed by its name.
  std::string TempDir;

 private:
  // The directory holding a path's file, and the file's name in it. A path inside a private directory
  // goes through that directory's handle; any other is opened afresh for the one call.
  struct Place {
    std::unique_ptr<Folder> opened;
    Folder* folder = nullptr;
    std::string name;
  };

  Place Locate(const std::string& path) const;

  const ResourceStore& resources_;
  std::string lastResort_;
  std::vector<RunFolder> privateDirs_;
  // A regular file this run created and has not deleted, held open so that no other file can take its id.
  struct OwnFile {
    std::unique_ptr<HeldFile> held;
    bool whole = false;  // its last write went through to the end
  };
  std::map<FileId, OwnFile> ownFiles_;
};

}  // namespace platform
