#define _CRT_RAND_S  // rand_s, the system's generator of secrets
#include "platform/files/Files.h"

#include <stdlib.h>
#include <wchar.h>

#include <aclapi.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/files/PrivateSecurity_win32.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool OwnedByCurrentUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const std::unique_ptr<void, LocalFreer> owned(descriptor);
  std::vector<BYTE> user = CurrentUserSid();
  return owner && !user.empty() && EqualSid(owner, user.data());
}

FileResult ResultOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileResult::Exists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileResult::Shared;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileResult::Refused;
    case ERROR_USER_MAPPED_FILE:
      return FileResult::Mapped;
    default:
      return FileResult::Failed;
  }
}

FileResult LastError() { return ResultOf(GetLastError()); }

// Errors after which a file may be readable a moment later: held by another program without read sharing, locked,
// about to be deleted or being scanned, or a cloud file whose download has not finished (the cloud files' codes of
// newer SDKs: provider not running, not in sync, network unavailable, in use, access denied, request timed out).
bool MayPassSoon(DWORD error) {
  constexpr DWORD kPassing[] = {ERROR_SHARING_VIOLATION,
                                ERROR_LOCK_VIOLATION,
                                ERROR_ACCESS_DENIED,
                                ERROR_DELETE_PENDING,
                                362,
                                377,
                                388,
                                391,
                                395,
                                426};
  return std::find(std::begin(kPassing), std::end(kPassing), error) != std::end(kPassing);
}

// The whole of `file` from its start, at most `maxBytes`: a failed read, or more than the size told (a file another
// program is writing), is Unreadable.
FileContents ReadToEnd(HANDLE file, std::uint64_t maxBytes) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) return {FileContents::State::Unreadable, {}};
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) return {FileContents::State::TooLong, {}};
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  char more = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size() ||
      !ReadFile(file, &more, 1, &got, nullptr) || got != 0) {
    return {FileContents::State::Unreadable, {}};
  }
  return {FileContents::State::Read, std::move(bytes)};
}

bool WriteWhole(HANDLE file, std::string_view content) {
  DWORD put = 0;
  return WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &put, nullptr) && put == content.size();
}

class HeldCopy final : public WorkingCopy {
 public:
  explicit HeldCopy(UniqueFile file) : file_(std::move(file)) {}
  ~HeldCopy() override {
    if (moved_) return;
    // Through the handle: only this copy can go, never a file someone put under its name.
    FILE_DISPOSITION_INFO remove = {TRUE};
    SetFileInformationByHandle(file_.get(), FileDispositionInfo, &remove, sizeof remove);
  }

  FileResult Write(std::string_view content) override {
    return WriteWhole(file_.get(), content) && FlushFileBuffers(file_.get()) ? FileResult::Done : LastError();
  }

  FileResult MoveOver(const std::wstring& path) override {
    // FILE_RENAME_INFO ends in the name, which runs on past the structure.
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + (path.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    wmemcpy(rename->FileName, path.c_str(), path.size() + 1);
    if (SetFileInformationByHandle(file_.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
      moved_ = true;
      return FileResult::Done;
    }
    return ReplaceFailure(path, GetLastError());
  }

 private:
  UniqueFile file_;
  bool moved_ = false;
};

class HeldInPlace final : public InPlaceFile {
 public:
  explicit HeldInPlace(UniqueFile file) : file_(std::move(file)) {}

  FileContents Read(std::uint64_t maxBytes) override { return ReadToEnd(file_.get(), maxBytes); }

  FileResult WriteFromStart(std::string_view content) override {
    LARGE_INTEGER start = {};
    return SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) && WriteWhole(file_.get(), content)
               ? FileResult::Done
               : LastError();
  }

  FileResult SetEnd(std::uint64_t size) override {
    LARGE_INTEGER end = {};
    end.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file_.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file_.get()) ? FileResult::Done
                                                                                                : LastError();
  }

  FileResult Flush() override { return FlushFileBuffers(file_.get()) ? FileResult::Done : LastError(); }

 private:
  UniqueFile file_;
};

// GetFinalPathNameByHandleW answers in the long form: "\\?\C:\..." or "\\?\UNC\server\...".
std::wstring WithoutLongPrefix(std::wstring path) {
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\", kLocal = L"\\\\?\\";
  if (path.starts_with(kUnc)) return L"\\\\" + path.substr(kUnc.size());
  if (path.starts_with(kLocal)) return path.substr(kLocal.size());
  return path;
}

class SystemOps final : public PrivateFileOps {
 public:
  std::wstring FinalPath(const std::wstring& path) override {
    // Opened without access, which no other program's sharing refuses. Wine shows a Unix symbolic link as a plain
    // file, not as a reparse point, so the file's own answer decides and not its attributes.
    const UniqueFile file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return path;
    const DWORD needed = GetFinalPathNameByHandleW(file.get(), nullptr, 0, VOLUME_NAME_DOS);
    if (needed == 0) return path;
    std::wstring resolved(needed, L'\0');
    const DWORD got = GetFinalPathNameByHandleW(file.get(), resolved.data(), needed, VOLUME_NAME_DOS);
    if (got == 0 || got >= needed) return path;
    resolved.resize(got);
    return WithoutLongPrefix(std::move(resolved));
  }

  FileContents Read(const std::wstring& path, std::uint64_t maxBytes) override { return ReadWholeFile(path, maxBytes); }

  void RemoveWorkingCopies(const std::wstring& path) override {
    // The fixed name of the versions before too. A copy that a save holds open refuses to go.
    DeleteFileW((path + L".tmp").c_str());
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  std::wstring NewWorkingCopyName(const std::wstring& path) override {
    // 64 bits from the system's generator of secrets.
    unsigned parts[2] = {};
    for (unsigned& part : parts) rand_s(&part);
    wchar_t digits[17] = {};
    swprintf(digits, std::size(digits), L"%08X%08X", parts[0], parts[1]);
    return path + L"." + digits + L".tmp";
  }

  FileResult CreatePrivateCopy(const std::wstring& copy, std::unique_ptr<WorkingCopy>& created) override {
    PrivateSecurity security;
    if (!security.Descriptor()) return FileResult::Failed;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, security.Descriptor(), FALSE};
    // No sharing at all until it is in place: nobody else can open, remove or replace it.
    UniqueFile file(
        CreateFileW(copy.c_str(), GENERIC_WRITE | DELETE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastError();
    created = std::make_unique<HeldCopy>(std::move(file));
    return FileResult::Done;
  }

  bool MakeOwnFilePrivate(const std::wstring& path) override {
    const PrivateSecurity security;
    const UniqueFile file(
        CreateFileW(path.c_str(), READ_CONTROL | WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || !OwnedByCurrentUser(file.get()) || !security.SetAccessList(file.get())) return false;
    // The owner may always change the access list, but a label only with WRITE_OWNER, which the private list gives.
    const UniqueFile relabel(CreateFileW(path.c_str(), WRITE_OWNER, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    return relabel && security.SetLabel(relabel.get());
  }

  FileResult OpenInPlace(const std::wstring& path, std::unique_ptr<InPlaceFile>& opened) override {
    // Shared as the program that holds it shares it, with reading and writing.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file) return LastError();
    opened = std::make_unique<HeldInPlace>(std::move(file));
    return FileResult::Done;
  }
};

}  // namespace

// Replacing a file that is open anywhere is refused as an access (the file system's rule), so whether the file is
// held by another program or may not be replaced shows only when it is opened as a replacement would open it.
FileResult ReplaceFailure(const std::wstring& path, unsigned long moveError) {
  const FileResult result = ResultOf(moveError);
  if (result != FileResult::Refused) return result;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileResult::Refused;
  const UniqueFile probe(CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
  return probe ? FileResult::Shared : LastError();
}

PrivateFileOps& SystemFileOps() {
  static SystemOps ops;
  return ops;
}

FileContents ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes) {
  for (int tries = 1;; ++tries) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A folder of that name holds no settings; saves into it fail on their own.
      return {};
    }
    const UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const DWORD error = file ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    if (file) {
      FileContents contents = ReadToEnd(file.get(), maxBytes);
      if (contents.state != FileContents::State::Unreadable) return contents;
    } else if (!MayPassSoon(error)) {
      return {FileContents::State::Unreadable, {}};
    }
    if (tries == kReadTries) return {FileContents::State::Unreadable, {}};
    Sleep(kReadRetryMs);
  }
}

}  // namespace platform
