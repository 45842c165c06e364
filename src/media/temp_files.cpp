// The temporary directory and file helpers on the platform's folder handles, so that no link is followed,
// no file of another program or of another copy of the game is ever written over or deleted, and a
// directory swapped for a link while the game runs receives nothing.
#include "media/temp_files.h"

// The iterator forms of the algorithms: the browser's C++ library has no ranges forms of them.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

#include "platform/diagnostic_log.h"

namespace media {
namespace {

using platform::Entry;

constexpr std::string_view kProbeName = "pathtmpq.tmp";
// Held locked by a run for its whole life: a directory whose lock can be taken belongs to a run that died.
constexpr std::string_view kLockName = "brimmock.lck";
// Where the lock file may stand for a moment while it is made.
constexpr std::string_view kLockStagingName = "brimmock.lck~";
static_assert(kLockStagingName.substr(kLockName.size()) == platform::kLockStagingSuffix);
// Everything the game ever puts into its private directory.
constexpr std::array<std::string_view, 5> kOwnNames = {kProbeName, "bmk_midi.tmp", "brimmock.txt", kLockStagingName,
                                                       kLockName};
// The most directories of other runs one start looks into, so that a TEMP full of them costs a start
// little; they are taken in a random order, so the next starts go on where this one stopped.
constexpr std::size_t kMostStaleDirsLookedAt = 64;

constexpr std::string_view kDirPrefix = "brimmock-";
constexpr std::string_view kDirLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kDirSuffixLength = 6;
constexpr int kDirNameTries = 100;

std::string WithSeparator(std::string directory) {
  if (platform::kFolderSeparators.find(directory.back()) == std::string_view::npos) {
    directory += platform::kFolderSeparator;
  }
  return directory;
}

// The names the game gives its private directories: the prefix and six letters or digits.
bool IsPrivateDirName(std::string_view name) {
  if (!name.starts_with(kDirPrefix) || name.size() != kDirPrefix.size() + kDirSuffixLength) return false;
  const std::string_view suffix = name.substr(kDirPrefix.size());
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return kDirLetters.find(c) != std::string_view::npos; });
}

std::string NewPrivateDirName() {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> letter(0, kDirLetters.size() - 1);
  std::string name(kDirPrefix);
  for (std::size_t i = 0; i < kDirSuffixLength; ++i) name += kDirLetters[letter(device)];
  return name;
}

bool IsOwnName(std::string_view name) { return std::find(kOwnNames.begin(), kOwnNames.end(), name) != kOwnNames.end(); }

}  // namespace

TempFiles::~TempFiles() { RemovePrivateDirs(); }

std::string TempFiles::FindTempDir() {
  std::vector<std::string> candidates;
  for (const std::string& folder : platform::TempFolderCandidates()) candidates.push_back(WithSeparator(folder));
  if (!lastResort_.empty()) candidates.push_back(WithSeparator(lastResort_));

  for (const std::string& candidate : candidates) {
    std::unique_ptr<platform::Folder> parent = platform::OpenFolder(candidate);
    if (parent == nullptr) {
      platform::Diagnose("temporary folder: ", candidate, " cannot be opened as a folder (", std::strerror(errno), ")");
      continue;
    }
    if (!MakePrivateDir(std::move(parent), candidate)) {
      platform::Diagnose("temporary folder: no private folder can be made in ", candidate);
      continue;
    }
    PrivateDir& dir = privateDirs_.back();
    if (CanWriteDir(dir.path) != 0) {
      RemoveStaleDirs(*dir.parent);
      platform::Diagnose("temporary folder: ", dir.path);
      return dir.path;
    }
    platform::Diagnose("temporary folder: a file cannot be written in ", dir.path);
    RemoveIfDone(dir);
    privateDirs_.pop_back();
  }
  platform::Diagnose("temporary folder: none of the candidates can be written; the files go to the current folder");
  return "";
}

bool TempFiles::MakePrivateDir(std::unique_ptr<platform::Folder> parent, const std::string& parentPath) {
  for (int attempt = 0; attempt < kDirNameTries; ++attempt) {
    const std::string name = NewPrivateDirName();
    std::unique_ptr<platform::Folder> folder = parent->MakeFolder(name);
    if (folder == nullptr) {
      if (parent->Inspect(name).kind == Entry::Kind::Missing) return false;  // not taken: not writable
      continue;
    }
    std::unique_ptr<platform::FileLock> lock = folder->CreateLockedFile(kLockName);
    if (lock == nullptr) {
      parent->RemoveFolder(name, folder->Self().id);
      return false;
    }
    std::unique_ptr<platform::CrashCleanUp> onCrash = platform::CleanUpOnCrash(*parent, name, *folder, kOwnNames);
    privateDirs_.push_back({parentPath + name + platform::kFolderSeparator, name, std::move(parent), std::move(folder),
                            std::move(lock), std::move(onCrash)});
    return true;
  }
  return false;
}

std::int16_t TempFiles::CanWriteDir(const std::string& directory) {
  const Place place = Locate(directory + std::string(kProbeName));
  if (place.folder == nullptr) return 0;
  constexpr std::string_view line = "testing\n";
  const platform::WriteOutcome probe =
      place.folder->CreateFile(place.name, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  if (probe.file == nullptr) return 0;
  const bool deleted = place.folder->RemoveFile(place.name, probe.file->Id());
  return probe.whole && deleted ? 1 : 0;
}

std::int16_t TempFiles::FileExists(const std::string& path) const {
  const Place place = Locate(path);
  return place.folder != nullptr && place.folder->OpensForReading(place.name) ? 1 : 0;
}

void TempFiles::WriteResourceFile(const std::string& path, std::int16_t number) {
  const std::span<const std::uint8_t> bytes = resources_.Read("CUSTOM", number);
  const Place place = Locate(path);
  if (place.folder == nullptr) return;

  platform::WriteOutcome outcome = place.folder->CreateFile(place.name, bytes);
  if (outcome.file == nullptr) {
    // The name is taken: write over it in place, never shortening it, but only when it is a regular
    // file that this run created.
    const Entry existing = place.folder->Inspect(place.name);
    if (existing.kind == Entry::Kind::Missing) {
      platform::Diagnose("file: ", path, " cannot be created (", std::strerror(outcome.error), ")");
      return;
    }
    if (existing.kind != Entry::Kind::RegularFile || !ownFiles_.contains(existing.id)) {
      platform::Diagnose("file: ", path, " is in the way and not this run's own: left alone, not written");
      return;
    }
    outcome = place.folder->WriteOver(place.name, existing.id, bytes);
    if (outcome.file == nullptr) {
      platform::Diagnose("file: ", path, " cannot be written over (", std::strerror(outcome.error), ")");
      return;
    }
  }
  const platform::FileId id = outcome.file->Id();
  ownFiles_[id] = {std::move(outcome.file), outcome.whole};
  if (!outcome.whole) {
    platform::Diagnose("file: the write of ", path, " failed part way (", std::strerror(outcome.error),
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
  return own != ownFiles_.end() && own->second.whole && platform::IdOfPath(path) == entry.id;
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

void TempFiles::RemovePrivateDirs() { std::erase_if(privateDirs_, RemoveIfDone); }

bool TempFiles::RemoveIfDone(PrivateDir& dir) {
  const std::vector<std::string> names = dir.folder->Names();
  if (!std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == kLockName; })) return false;
  // The lock file goes while the lock is still held, so no other start ever finds it free.
  const Entry lockFile = dir.folder->Inspect(kLockName);
  if (lockFile.kind == Entry::Kind::RegularFile) dir.folder->RemoveFile(kLockName, lockFile.id);
  dir.onCrash.reset();
  dir.lock.reset();
  dir.parent->RemoveFolder(dir.name, dir.folder->Self().id);
  return true;
}

void TempFiles::RemoveStaleDirs(platform::Folder& parent) const {
  std::vector<std::string> names = parent.Names();
  std::erase_if(names, [&](const std::string& name) {
    return !IsPrivateDirName(name) || std::any_of(privateDirs_.begin(), privateDirs_.end(),
                                                  [&](const PrivateDir& dir) { return dir.name == name; });
  });
  std::shuffle(names.begin(), names.end(), std::mt19937(std::random_device{}()));
  if (names.size() > kMostStaleDirsLookedAt) names.resize(kMostStaleDirsLookedAt);
  for (const std::string& name : names) {
    const std::unique_ptr<platform::Folder> folder = parent.OpenFolder(name);
    if (folder == nullptr) continue;
    const Entry self = folder->Self();
    if (!self.ownedByUser) continue;

    // Only the game's own regular files, the lock file among them; anything else keeps the directory.
    std::vector<std::pair<std::string, Entry>> files;
    bool locked = false;
    bool foreign = false;
    for (const std::string& inside : folder->Names()) {
      const Entry entry = folder->Inspect(inside);
      foreign = !IsOwnName(inside) || entry.kind != Entry::Kind::RegularFile || !entry.ownedByUser;
      if (foreign) break;
      if (inside == kLockName) {
        locked = true;
      } else {
        files.emplace_back(inside, entry);
      }
    }
    if (foreign || !locked) continue;

    // A run still alive holds this lock; once it is taken here, nothing else will write in the directory.
    std::unique_ptr<platform::FileLock> lock = folder->TakeLock(kLockName);
    if (lock == nullptr) continue;
    for (const auto& [inside, entry] : files) folder->RemoveFile(inside, entry.id);
    folder->RemoveFile(kLockName, folder->Inspect(kLockName).id);
    lock.reset();
    parent.RemoveFolder(name, self.id);
  }
}

TempFiles::Place TempFiles::Locate(const std::string& path) const {
  Place place;
  const std::size_t slash = path.find_last_of(platform::kFolderSeparators);
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const PrivateDir& dir : privateDirs_) {
    if (dir.path == directory) {
      place.folder = dir.folder.get();
      return place;
    }
  }
  place.opened = platform::OpenFolder(directory);
  place.folder = place.opened.get();
  return place;
}

}  // namespace media
