// Folders on Windows: a directory handle held open and every name opened relative to it (NtCreateFile's
// root directory), never through a reparse point (a symbolic link or a junction), with wide (UTF-16)
// names throughout; files told apart by volume serial number and file index; byte-range locks.
#include <windows.h>

// winternl.h (NtCreateFile), aclapi.h and sddl.h need windows.h first.
#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>

// windows.h turns CreateFile into a macro for CreateFileW; the folder's own CreateFile keeps its name.
#undef CreateFile

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/private_folder.h"
#include "platform/windows/unicode.h"

namespace platform {
namespace {

// Closes a handle when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    Handle gone(std::exchange(handle_, std::exchange(other.handle_, nullptr)));
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != nullptr; }
  // Closes now and tells whether the close succeeded.
  bool Close() { return CloseHandle(std::exchange(handle_, nullptr)) != FALSE; }

 private:
  HANDLE handle_ = nullptr;
};

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;

// A plain name inside the folder: never a path, a stream ("name:stream"), the folder itself or its parent.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The user this program runs as.
const SID* CurrentUser() {
  static const std::unique_ptr<std::uint8_t[]> user = [] {
    std::unique_ptr<std::uint8_t[]> copy;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return copy;
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto buffer = std::make_unique<std::uint8_t[]>(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) return copy;
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid;
    const DWORD length = GetLengthSid(sid);
    copy = std::make_unique<std::uint8_t[]>(length);
    if (!CopySid(length, copy.get(), sid)) copy.reset();
    return copy;
  }();
  return reinterpret_cast<const SID*>(user.get());
}

// Permissions for the user alone, whatever the folder around allows; a folder's pass on to what is made
// in it.
class UserOnly {
 public:
  explicit UserOnly(bool folder) {
    LPWSTR user = nullptr;
    if (CurrentUser() == nullptr || !ConvertSidToStringSidW(const_cast<SID*>(CurrentUser()), &user)) return;
    const std::wstring sddl = std::wstring(folder ? L"D:P(A;OICI;FA;;;" : L"D:P(A;;FA;;;") + user + L")";
    LocalFree(user);
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
  }
  UserOnly(const UserOnly&) = delete;
  UserOnly& operator=(const UserOnly&) = delete;
  ~UserOnly() { LocalFree(descriptor_); }
  bool Valid() const { return descriptor_ != nullptr; }
  PSECURITY_DESCRIPTOR Get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Opens a name relative to the folder's handle, or creates it. No reparse point is ever followed: one at
// the name is opened itself, so the caller sees it and leaves it alone.
Handle OpenRelative(HANDLE folder, std::string_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options, PSECURITY_DESCRIPTOR security = nullptr) {
  if (!IsPlainName(name)) return {};
  std::wstring wide = Widen(name);
  if (wide.size() * sizeof(wchar_t) > 0xFFFF) return {};
  UNICODE_STRING unicodeName{static_cast<USHORT>(wide.size() * sizeof(wchar_t)),
                             static_cast<USHORT>(wide.size() * sizeof(wchar_t)), wide.data()};
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &unicodeName, OBJ_CASE_INSENSITIVE, folder, security);
  IO_STATUS_BLOCK status{};
  HANDLE opened = nullptr;
  const NTSTATUS result =
      NtCreateFile(&opened, access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                   disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  // The native call's status as the error Windows' own calls would have left, for the log's words.
  if (result < 0) SetLastError(RtlNtStatusToDosError(result));
  return result >= 0 ? Handle(opened) : Handle();
}

struct Facts {
  BY_HANDLE_FILE_INFORMATION info{};
  bool ownedByUser = false;
};

std::optional<Facts> FactsOf(HANDLE handle) {
  Facts facts;
  if (!GetFileInformationByHandle(handle, &facts.info)) return std::nullopt;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) == ERROR_SUCCESS) {
    facts.ownedByUser =
        owner != nullptr && CurrentUser() != nullptr && EqualSid(owner, const_cast<SID*>(CurrentUser()));
    LocalFree(descriptor);
  }
  return facts;
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

Entry EntryOf(const Facts& facts) {
  const DWORD attributes = facts.info.dwFileAttributes;
  Entry entry;
  entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Entry::Kind::Other
               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Entry::Kind::Folder
                                                                : Entry::Kind::RegularFile;
  entry.id = IdOf(facts.info);
  entry.ownedByUser = facts.ownedByUser;
  return entry;
}

Entry EntryOf(HANDLE handle) {
  const std::optional<Facts> facts = FactsOf(handle);
  return facts ? EntryOf(*facts) : Entry{};
}

// The id of a regular file (no folder, no reparse point) open at the handle.
std::optional<FileId> RegularFileId(HANDLE handle) {
  const Entry entry = EntryOf(handle);
  if (entry.kind != Entry::Kind::RegularFile) return std::nullopt;
  return entry.id;
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

// Marks the file or empty folder open at the handle for removal; it goes when its last handle closes.
bool MarkForRemoval(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// A handle that only reads the file's attributes: it keeps the file's id from passing to another file,
// and since it asks for no data access, no other program's sharing mode ever conflicts with it.
class WinHeldFile : public HeldFile {
 public:
  WinHeldFile(Handle handle, FileId id) : handle_(std::move(handle)), id_(id) {}
  FileId Id() const override { return id_; }

 private:
  Handle handle_;
  FileId id_;
};

class WinLock : public FileLock {
 public:
  explicit WinLock(Handle file) : file_(std::move(file)) {}
  ~WinLock() override {
    OVERLAPPED at{};
    UnlockFileEx(file_.Get(), 0, 1, 0, &at);
  }

 private:
  Handle file_;
};

bool LockWhole(HANDLE file) {
  OVERLAPPED at{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
}

class WinFolder : public Folder {
 public:
  explicit WinFolder(Handle handle) : handle_(std::move(handle)) {}

  Entry Self() const override { return EntryOf(handle_.Get()); }

  Entry Inspect(std::string_view name) const override {
    const Handle item = Open(name, FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, FILE_OPEN, 0);
    return item.Valid() ? EntryOf(item.Get()) : Entry{};
  }

  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    alignas(8) std::uint8_t buffer[16384];
    FILE_INFO_BY_HANDLE_CLASS request = FileFullDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(handle_.Get(), request, buffer, sizeof buffer)) {
      request = FileFullDirectoryInfo;
      for (std::size_t at = 0;;) {
        const auto* item = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer + at);
        const std::wstring_view name(item->FileName, item->FileNameLength / sizeof(wchar_t));
        // A name no UTF-8 text can stand for is not one of the game's.
        const std::optional<std::string> utf8 = Narrow(name);
        if (name != L"." && name != L".." && utf8) names.push_back(*utf8);
        if (item->NextEntryOffset == 0) break;
        at += item->NextEntryOffset;
      }
    }
    return names;
  }

  bool OpensForReading(std::string_view name) const override {
    // A reparse point does not count: the game never reads through one.
    const Handle file = Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, 0);
    if (!file.Valid()) return false;
    const Entry entry = EntryOf(file.Get());
    return entry.kind == Entry::Kind::RegularFile;
  }

  WriteOutcome CreateFile(std::string_view name, std::span<const std::uint8_t> bytes) override {
    // No one may delete or rename the file while it is being written.
    const UserOnly security(false);
    if (!security.Valid()) return {};
    Handle file = Open(name, GENERIC_WRITE, FILE_SHARE_READ, FILE_CREATE, FILE_NON_DIRECTORY_FILE, security.Get());
    if (!file.Valid()) return {nullptr, false, static_cast<int>(GetLastError())};
    const std::optional<FileId> id = RegularFileId(file.Get());
    if (!id) return {nullptr, false, static_cast<int>(GetLastError())};
    return WriteAndClose(name, std::move(file), *id, bytes);
  }

  WriteOutcome WriteOver(std::string_view name, FileId expected, std::span<const std::uint8_t> bytes) override {
    Handle file = Open(name, GENERIC_WRITE, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!file.Valid()) return {nullptr, false, static_cast<int>(GetLastError())};
    if (RegularFileId(file.Get()) != expected) return {};
    return WriteAndClose(name, std::move(file), expected, bytes);
  }

  bool RemoveFile(std::string_view name, FileId expected) override {
    const Handle file =
        Open(name, DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    return file.Valid() && RegularFileId(file.Get()) == expected && MarkForRemoval(file.Get());
  }

  std::unique_ptr<Folder> MakeFolder(std::string_view name) override {
    const UserOnly security(true);
    if (!security.Valid()) return nullptr;
    Handle folder = Open(name, kFolderAccess, kShareAll, FILE_CREATE, FILE_DIRECTORY_FILE, security.Get());
    if (!folder.Valid()) return nullptr;
    return std::make_unique<WinFolder>(std::move(folder));
  }

  std::unique_ptr<Folder> OpenFolder(std::string_view name) const override {
    Handle folder = Open(name, kFolderAccess, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!folder.Valid() || EntryOf(folder.Get()).kind != Entry::Kind::Folder) return nullptr;
    return std::make_unique<WinFolder>(std::move(folder));
  }

  bool RemoveFolder(std::string_view name, FileId expected) override {
    const Handle folder =
        Open(name, DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!folder.Valid()) return false;
    const Entry entry = EntryOf(folder.Get());
    // Windows refuses to mark a folder that is not empty.
    return entry.kind == Entry::Kind::Folder && entry.id == expected && MarkForRemoval(folder.Get());
  }

  std::unique_ptr<FileLock> CreateLockedFile(std::string_view name) override {
    const UserOnly security(false);
    if (!security.Valid()) return nullptr;
    Handle file =
        Open(name, GENERIC_READ | GENERIC_WRITE, kShareAll, FILE_CREATE, FILE_NON_DIRECTORY_FILE, security.Get());
    if (!file.Valid()) return nullptr;
    if (!RegularFileId(file.Get()) || !LockWhole(file.Get())) {
      MarkForRemoval(file.Get());
      return nullptr;
    }
    return std::make_unique<WinLock>(std::move(file));
  }

  std::unique_ptr<FileLock> TakeLock(std::string_view name) override {
    Handle file = Open(name, GENERIC_READ, kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!file.Valid() || !RegularFileId(file.Get()) || !LockWhole(file.Get())) return nullptr;
    return std::make_unique<WinLock>(std::move(file));
  }

 private:
  Handle Open(std::string_view name, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options,
              PSECURITY_DESCRIPTOR security = nullptr) const {
    return OpenRelative(handle_.Get(), name, access, share, disposition, options, security);
  }

  // Writes from the file's start and closes the handle written through; the file stays held by a second
  // handle, opened while the first still keeps the name from being removed or renamed. The outcome is
  // whole only when the write and the close both went through.
  // The error is Windows' own number for the first step that failed.
  WriteOutcome WriteAndClose(std::string_view name, Handle file, FileId id, std::span<const std::uint8_t> bytes) {
    const bool written = WriteAll(file.Get(), bytes);
    int error = written ? 0 : static_cast<int>(GetLastError());
    Handle kept = Open(name, FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!kept.Valid() && error == 0) error = static_cast<int>(GetLastError());
    if (kept.Valid() && RegularFileId(kept.Get()) != id) kept = Handle();
    const bool closed = file.Close();
    if (!closed && error == 0) error = static_cast<int>(GetLastError());
    if (!kept.Valid()) return {nullptr, false, error};
    return {std::make_unique<WinHeldFile>(std::move(kept), id), written && closed, error};
  }

  Handle handle_;
};

// Opens a path as Windows programs do, links and junctions on the way followed.
Handle OpenPath(const std::string& path, ACCESS_MASK access) {
  const std::wstring wide = path.empty() ? std::wstring(L".") : Widen(path);
  return Handle(
      CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

std::unique_ptr<Folder> OpenFolder(const std::string& path) {
  Handle folder = OpenPath(path, kFolderAccess);
  if (!folder.Valid()) return nullptr;
  const std::optional<Facts> facts = FactsOf(folder.Get());
  if (!facts) return nullptr;
  if ((facts->info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    SetLastError(ERROR_DIRECTORY);
    return nullptr;
  }
  return std::make_unique<WinFolder>(std::move(folder));
}

int LastFileError() { return static_cast<int>(GetLastError()); }

std::string FileErrorText(int error) {
  if (error == 0) return "no reason given";
  wchar_t* words = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text(words ? words : L"", length);
  LocalFree(words);
  // Windows ends its messages with a full stop and a line end; the log's line goes on after them.
  while (!text.empty() &&
         (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.')) {
    text.pop_back();
  }
  const std::optional<std::string> utf8 = Narrow(text);
  const std::string said = utf8 && !utf8->empty() ? *utf8 : "Windows gives no words for it";
  return said + ", error " + std::to_string(error);
}

std::vector<std::string> TempFolderCandidates() {
  std::vector<std::string> candidates;
  for (const wchar_t* variable : {L"TEMP", L"TMP"}) {
    const DWORD needed = GetEnvironmentVariableW(variable, nullptr, 0);
    if (needed <= 1) continue;
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(variable, value.data(), needed);
    if (length == 0 || length >= needed) continue;
    value.resize(length);
    // A value that UTF-8 cannot carry could not name the folder again later: it is skipped.
    if (std::optional<std::string> utf8 = Narrow(value)) candidates.push_back(std::move(*utf8));
  }
  return candidates;
}

std::optional<FileId> IdOfPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const Handle file = OpenPath(path, FILE_READ_ATTRIBUTES);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return IdOf(info);
}

// Windows ends a crashed program without running any of its code, so there is no crash to clean up after:
// the folder of a run that died is cleared away by the next start.
std::unique_ptr<CrashCleanUp> CleanUpOnCrash(const Folder&, std::string_view, const Folder&,
                                             std::span<const std::string_view>) {
  return nullptr;
}

void CleanUpAfterCrash() {}

}  // namespace platform
