/*
 * Replaces a file by preparing a sibling copy with the suffix ".tmp" and moving it over the
 * original. The copy gets its restricted access list while still empty, then the old contents,
 * then the caller's changes, and is flushed to disk before the move. If the copy cannot be
 * created, the caller writes straight to the original path instead.
 */
#include "platform/files.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "platform/handle_win32.h"
#include "platform/textfile.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The first GetTokenInformation call only asks for the size. The SID lies inside that buffer, so
// its bytes are copied out before the buffer goes; an empty result means failure.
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
// and the Administrators, none for anyone else. Failure leaves the file as the folder makes it.
void MakePrivate(HANDLE file) {
  std::vector<BYTE> sids[] = {CurrentUserSid(), WellKnownSid(WinLocalSystemSid),
                              WellKnownSid(WinBuiltinAdministratorsSid)};
  EXPLICIT_ACCESS_W entries[std::size(sids)] = {};
  for (size_t i = 0; i < std::size(sids); ++i) {
    // One missing SID abandons the whole list, since a partial one could shut out the user or the
    // system.
    if (sids[i].empty()) return;
    entries[i].grfAccessPermissions = FILE_ALL_ACCESS;
    entries[i].grfAccessMode = SET_ACCESS;
    entries[i].grfInheritance = NO_INHERITANCE;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].data());
  }
  PACL raw = nullptr;
  if (SetEntriesInAclW(static_cast<ULONG>(std::size(entries)), entries, nullptr, &raw) != ERROR_SUCCESS) return;
  // SetEntriesInAclW allocates the list with LocalAlloc, hence the LocalFree deleter.
  const std::unique_ptr<ACL, LocalFreer> acl(raw);
  SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                  nullptr, acl.get(), nullptr);
}

bool CopyContents(const std::wstring& from, HANDLE to) {
  const UniqueFile source(
      CreateFileW(from.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source) return false;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) return false;
    // A successful read of 0 bytes is the end of the file: 150,000 bytes arrive as 65,536, 65,536,
    // 18,928, then 0.
    if (got == 0) return true;
    DWORD put = 0;
    if (!WriteFile(to, chunk.data(), got, &put, nullptr) || put != got) return false;
  }
}

bool Flush(const std::wstring& path) {
  // FlushFileBuffers needs write access. Share mode 0 makes this open fail while another handle to
  // the file's data is open, so `write` must have closed its own.
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  return file && FlushFileBuffers(file.get());
}

}  // namespace

bool RewritePrivateFile(const std::wstring& path, const std::function<bool(const std::wstring& target)>& write) {
  const std::wstring working = path + L".tmp";
  // A leftover copy would make CREATE_NEW fail.
  DeleteFileW(working.c_str());
  // Asked before `write` runs, which may create the file itself.
  const bool existed = FileExists(path);
  UniqueFile copy(
      CreateFileW(working.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!copy) {
    const bool written = write(path);
    // Only a file created here is restricted; an existing one keeps its access list.
    if (written && !existed) {
      const UniqueFile created(CreateFileW(path.c_str(), WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
      if (created) MakePrivate(created.get());
    }
    return written;
  }
  // Private before a byte of the old passwords lands in it.
  MakePrivate(copy.get());
  // `write` finds the old contents in the copy, or an empty file when there were none.
  const bool copied = !existed || CopyContents(path, copy.get());
  // This handle shares nothing, so `write` could not open the copy before it closes.
  copy.reset();
  // Absolute paths: under Wine a relative one fails here.
  const bool saved = copied && write(working) && Flush(working) &&
                     MoveFileExW(working.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!saved) DeleteFileW(working.c_str());
  return saved;
}

}  // namespace platform
