#define _CRT_RAND_S  // rand_s, the system's generator of secrets
#include "platform/Files.h"

#include <stdlib.h>
#include <wchar.h>

#include <aclapi.h>

#include <memory>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/PrivateSecurity_win32.h"
#include "platform/TextFile.h"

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

bool CopyContents(const std::wstring& from, HANDLE to) {
  const UniqueFile source(
      CreateFileW(from.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source) return false;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) return false;
    if (got == 0) return true;
    DWORD put = 0;
    if (!WriteFile(to, chunk.data(), got, &put, nullptr) || put != got) return false;
  }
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
    default:
      return FileResult::Failed;
  }
}

FileResult LastError() { return ResultOf(GetLastError()); }

class SystemOps final : public PrivateFileOps {
 public:
  bool Exists(const std::wstring& path) override { return FileExists(path); }

  void RemoveWorkingCopies(const std::wstring& path) override {
    // The fixed name of the versions before too.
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

  FileResult CreatePrivateCopy(const std::wstring& copy, const std::wstring* from) override {
    PrivateSecurity security;
    if (!security.Descriptor()) return FileResult::Failed;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, security.Descriptor(), FALSE};
    UniqueFile file(
        CreateFileW(copy.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastError();
    if (!from || CopyContents(*from, file.get())) return FileResult::Done;
    file.reset();
    DeleteFileW(copy.c_str());
    return FileResult::Failed;
  }

  FileResult Flush(const std::wstring& path) override {
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return LastError() == FileResult::Shared ? FileResult::Shared : FileResult::Failed;
    return FlushFileBuffers(file.get()) ? FileResult::Done : FileResult::Failed;
  }

  FileResult Replace(const std::wstring& copy, const std::wstring& path) override {
    // Absolute paths: under Wine a relative one fails here.
    if (MoveFileExW(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FileResult::Done;
    }
    return ReplaceFailure(path, GetLastError());
  }

  void Remove(const std::wstring& path) override { DeleteFileW(path.c_str()); }

  bool MakeOwnFilePrivate(const std::wstring& path) override {
    const PrivateSecurity security;
    const UniqueFile file(
        CreateFileW(path.c_str(), READ_CONTROL | WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || !OwnedByCurrentUser(file.get()) || !security.SetAccessList(file.get())) return false;
    // The owner may always change the access list, but a label only with WRITE_OWNER, which the private list gives.
    const UniqueFile relabel(CreateFileW(path.c_str(), WRITE_OWNER, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    return relabel && security.SetLabel(relabel.get());
  }
};

std::optional<std::string> ExactAnsi(const std::wstring& text) {
  // Without best fit, a character the code page lacks becomes its default character, which the way back shows.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string ansi(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), size, ansi.data(), needed, nullptr, nullptr);
  std::wstring back(text.size() + 1, L'\0');
  const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), needed, back.data(),
                                      static_cast<int>(back.size()));
  if (got != size || back.compare(0, text.size(), text) != 0) return std::nullopt;
  return ansi;
}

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

std::optional<std::string> ExactAnsiPath(const std::wstring& path) {
  if (std::optional<std::string> exact = ExactAnsi(path)) return exact;
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring shortPath(needed, L'\0');
  shortPath.resize(GetShortPathNameW(path.c_str(), shortPath.data(), needed));
  return ExactAnsi(shortPath);
}

}  // namespace platform
