// The game's temporary directory and its three file helpers: a write test for a directory, an
// existence test for a file, and the copying of a built-in resource into a file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_store.h"

namespace media {

// Files are made so that they never follow a symbolic link and never overwrite a file this run did not
// create: each run works in a private directory of its own inside the first writable candidate, so two
// copies of the game running at once never touch each other's files.
class TempFiles {
 public:
  // lastResort is the candidate tried after the environment's; tests point it elsewhere.
  explicit TempFiles(const platform::ResourceStore& resources, std::string lastResort = "/tmp/")
      : resources_(resources), lastResort_(std::move(lastResort)) {}
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;
  // Removes the private directories this object made, when they are empty.
  ~TempFiles();

  // The directory for the game's files, ending in "/": a private directory made for this run inside
  // the first of TEMP, TMP, TMPDIR and /tmp that can be written; "" when none can (then the files are
  // bare names in the current directory).
  std::string FindTempDir();
  // 1 when a probe file could be created, written, closed and deleted in the directory (which ends in
  // "/"), else 0. A probe name that is already taken, even by a link, answers 0 and is left alone.
  std::int16_t CanWriteDir(const std::string& directory);
  // 1 when the path names something other than a directory that can be opened for reading without
  // following a symbolic link, else 0.
  std::int16_t FileExists(const std::string& path) const;
  // Copies resource "CUSTOM" number into the file: a new file gets exactly the resource's bytes; a file
  // this run made earlier gets its first bytes replaced and keeps its length when it was longer. Any
  // other file at that name (someone else's, a link, a directory) is left alone. Failures are silent:
  // the file is then simply missing or stale.
  void WriteResourceFile(const std::string& path, std::int16_t number);
  // Deletes the named file when this run created it; anything else at that name is left alone.
  void DeleteFile(const std::string& path);
  // Removes the private directories made by FindTempDir when they are empty; the game calls this on its
  // way out, after deleting its files, and the destructor does it again.
  void RemovePrivateDirs();

  // Set once at start-up from FindTempDir; every temporary file path is TempDir followed by its name.
  std::string TempDir;

 private:
  using FileIdentity = std::pair<dev_t, ino_t>;

  const platform::ResourceStore& resources_;
  std::string lastResort_;
  std::vector<std::string> privateDirs_;
  // The regular files this run created and has not deleted.
  std::set<FileIdentity> ownFiles_;
};

}  // namespace media
