#include "platform/Files.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "platform/Handle_win32.h"
#include "platform/TextFile.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

std::vector<BYTE> CurrentUserSid() {
  UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

// A protected access list, so nothing is inherited from the folder: full access for the current user, SYSTEM
// and the Administrators, none for anyone else. False (the file as the folder makes it) where the file system
// keeps no access lists, on some shares, or when the list may not be changed.
bool MakePrivate(HANDLE file) {
  std::vector<BYTE> sids[] = {CurrentUserSid(), WellKnownSid(WinLocalSystemSid),
                              WellKnownSid(WinBuiltinAdministratorsSid)};
  EXPLICIT_ACCESS_W entries[std::size(sids)] = {};
  for (size_t i = 0; i < std::size(sids); ++i) {
    if (sids[i].empty()) return false;
    entries[i].grfAccessPermissions = FILE_ALL_ACCESS;
    entries[i].grfAccessMode = SET_ACCESS;
    entries[i].grfInheritance = NO_INHERITANCE;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].data());
  }
  PACL raw = nullptr;
  if (SetEntriesInAclW(static_cast<ULONG>(std::size(entries)), entries, nullptr, &raw) != ERROR_SUCCESS) return false;
  const std::unique_ptr<ACL, LocalFreer> acl(raw);
  return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                         nullptr, nullptr, acl.get(), nullptr) == ERROR_SUCCESS;
}

bool MakePrivate(const std::wstring& path) {
  const UniqueFile file(CreateFileW(path.c_str(), WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
  return file && MakePrivate(file.get());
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

enum class Flushed { Yes, HeldByAnother, Failed };

Flushed Flush(const std::wstring& path) {
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return Flushed::HeldByAnother;
  return FlushFileBuffers(file.get()) ? Flushed::Yes : Flushed::Failed;
}

// Private first, where it can be: where no list can be set (no access lists, a share) the save still happens.
bool WriteInPlace(const std::wstring& path, bool existed, const std::function<bool(const std::wstring&)>& write) {
  if (existed) MakePrivate(path);
  const bool written = write(path);
  if (written && !existed) MakePrivate(path);
  return written;
}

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

bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write) {
  const std::wstring working = path + L".tmp";
  DeleteFileW(working.c_str());
  const bool existed = FileExists(path);
  UniqueFile copy(
      CreateFileW(working.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!copy) return WriteInPlace(path, existed, write);
  // Private before a byte of the old passwords lands in it. A private file is never replaced by one that others
  // may read: when only the file itself can be made private, it takes the writes.
  if (!MakePrivate(copy.get()) && existed && MakePrivate(path)) {
    copy.reset();
    DeleteFileW(working.c_str());
    return write(path);
  }
  const bool copied = !existed || CopyContents(path, copy.get());
  copy.reset();
  const Flushed flushed = copied && write(working) ? Flush(working) : Flushed::Failed;
  // Absolute paths: under Wine a relative one fails here.
  if (flushed == Flushed::Yes &&
      MoveFileExW(working.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(working.c_str());
  // A working copy that could not be written or flushed says the disk is in trouble: writes in place could tear
  // the file. One that is only held by another program, or cannot take the file's place, leaves the file to take
  // the writes itself.
  if (flushed == Flushed::Failed) return false;
  return WriteInPlace(path, existed, write);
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
