// The temporary directory and file helpers on the platform's folder handles, so that no link is followed,
// no file of another program or of another copy of the game is ever written over or deleted, and a
// directory swapped for a link while the game runs receives nothing.
#include "platform/temp_files.h"

#include <string_view>

#include "platform/dead_runs.h"
#include "platform/diagnostic_log.h"

namespace platform {
namespace {

std::string WithSeparator(std::string directory) {
  if (kFolderSeparators.find(directory.back()) == std::string_view::npos) {
    directory += kFolderSeparator;
  }
  return directory;
}

}  // namespace

TempFiles::~TempFiles() { RemovePrivateDirs(); }

std::string TempFiles::FindTempDir() {
  std::vector<std::string> candidates;
  for (const std::string& folder : TempFolderCandidates()) candidates.push_back(WithSeparator(folder));
  if (!lastResort_.empty()) candidates.push_back(WithSeparator(lastResort_));

  for (const std::string& candidate : candidates) {
    std::unique_ptr<Folder> parent = OpenFolder(candidate);
    if (parent == nullptr) {
      Diagnose("temporary folder: ", candidate, " cannot be opened as a folder (", FileErrorText(LastFileError()), ")");
      continue;
    }
    std::optional<RunFolder> made = MakeRunFolder(std::move(parent), candidate);
    if (!made) {
      Diagnose("temporary folder: no private folder can be made in ", candidate);
      continue;
    }
    RunFolder& dir = privateDirs_.emplace_back(std::move(*made));
    if (CanWriteDir(dir.path)) {
      SweepDeadRunFolders(*dir.parent, privateDirs_);
      Diagnose("temporary folder: ", dir.path);
      return dir.path;
    }
    Diagnose("temporary folder: a file cannot be written in ", dir.path);
    RemoveRunFolderIfDone(dir);
    privateDirs_.pop_back();
  }
  Diagnose("temporary folder: none of the candidates can be written; the files go to the current folder");
  return "";
}

bool TempFiles::CanWriteDir(const std::string& directory) {
  const Place place = Locate(directory + std::string(kProbeName));
  if (place.folder == nullptr) return false;
  constexpr std::string_view line = "testing\n";
  const WriteOutcome probe =
      place.folder->CreateFile(place.name, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  if (probe.file == nullptr) return false;
  const bool deleted = place.folder->RemoveFile(place.name, probe.file->Id());
  return probe.whole && deleted;
}

bool TempFiles::FileExists(const std::string& path) const {
  const Place place = Locate(path);
  return place.folder != nullptr && place.folder->OpensForReading(place.name);
}

void TempFiles::WriteResourceFile(const std::string& path, std::int16_t number) {
  const std::span<const std::uint8_t> bytes = resources_.Read("CUSTOM", number);
  const Place place = Locate(path);
  if (place.folder == nullptr) return;

  WriteOutcome outcome = place.folder->CreateFile(place.name, bytes);
  if (outcome.file == nullptr) {
    // The name is taken: write over it in place, never shortening it, but only when it is a regular
    // file that this run created.
    const Entry existing = place.folder->Inspect(place.name);
    if (existing.kind == Entry::Kind::Missing) {
      Diagnose("file: ", path, " cannot be created (", FileErrorText(outcome.error), ")");
      return;
    }
    if (existing.kind != Entry::Kind::RegularFile || !ownFiles_.contains(existing.id)) {
      Diagnose("file: ", path, " is in the way and not this run's own: left alone, not written");
      return;
    }
    outcome = place.folder->WriteOver(place.name, existing.id, bytes);
    if (outcome.file == nullptr) {
      Diagnose("file: ", path, " cannot be written over (", FileErrorText(outcome.error), ")");
      return;
    }
  }
  const FileId id = outcome.file->Id();
  ownFiles_[id] = {std::move(outcome.file), outcome.whole};
  if (!outcome.whole) {
    Diagnose("file: the write of ", path, " failed part way (", FileErrorText(outcome.error),
             "): the piece is removed");
  }
  // A piece of the resource is no use to anyone: the file goes, and counts as missing.
  if (!outcome.whole && place.folder->RemoveFile(place.name, id)) ownFiles_.erase(id);
}

bool TempFiles::WrittenWhole(const std::string& path) const {
  const Place place = Locate(path);
  if (place.folder == nullptr) return false;
  const Entry entry = place.folder->Inspect(place.name);
  if (entry.kind != Entry::Kind::RegularFile) return false;
  const auto own = ownFiles_.find(entry.id);
  // The other program opens the path, not our handle: it must lead to the same file.
  return own != ownFiles_.end() && own->second.whole && IdOfPath(path) == entry.id;
}

void TempFiles::DeleteFile(const std::string& path) {
  // With none of its files left, a run whose directory is gone never reaches for it by its path again.
  if (ownFiles_.empty()) return;
  const Place place = Locate(path);
  if (place.folder == nullptr) return;
  const Entry entry = place.folder->Inspect(place.name);
  if (entry.kind != Entry::Kind::RegularFile || !ownFiles_.contains(entry.id)) return;
  if (place.folder->RemoveFile(place.name, entry.id)) ownFiles_.erase(entry.id);
}

void TempFiles::RemovePrivateDirs() { std::erase_if(privateDirs_, RemoveRunFolderIfDone); }

TempFiles::Place TempFiles::Locate(const std::string& path) const {
  Place place;
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const RunFolder& dir : privateDirs_) {
    if (dir.path == directory) {
      place.folder = dir.folder.get();
      return place;
    }
  }
  place.opened = OpenFolder(directory);
  place.folder = place.opened.get();
  return place;
}

}  // namespace platform
