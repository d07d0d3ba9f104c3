#include "platform/files/PrivateSecurity_win32.h"

#include <aclapi.h>

#include "platform/Handle_win32.h"

namespace platform {

namespace {

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

}  // namespace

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

PrivateSecurity::PrivateSecurity()
    : sids_{CurrentUserSid(), WellKnownSid(WinLocalSystemSid), WellKnownSid(WinBuiltinAdministratorsSid)} {
  EXPLICIT_ACCESS_W entries[kEntries] = {};
  for (size_t i = 0; i < kEntries; ++i) {
    if (sids_[i].empty()) return;
    entries[i].grfAccessPermissions = FILE_ALL_ACCESS;
    entries[i].grfAccessMode = SET_ACCESS;
    entries[i].grfInheritance = NO_INHERITANCE;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids_[i].data());
  }
  PACL raw = nullptr;
  if (SetEntriesInAclW(ULONG{kEntries}, entries, nullptr, &raw) != ERROR_SUCCESS) return;
  accessList_.reset(raw);

  std::vector<BYTE> medium = WellKnownSid(WinMediumLabelSid);
  constexpr DWORD kLabelAclBytes = sizeof(ACL) + sizeof(SYSTEM_MANDATORY_LABEL_ACE) + SECURITY_MAX_SID_SIZE;
  label_.resize((kLabelAclBytes + sizeof(DWORD) - 1) / sizeof(DWORD));
  const auto label = reinterpret_cast<PACL>(label_.data());
  ready_ = !medium.empty() && InitializeAcl(label, kLabelAclBytes, ACL_REVISION) &&
           AddMandatoryAce(label, ACL_REVISION, 0,
                           SYSTEM_MANDATORY_LABEL_NO_WRITE_UP | SYSTEM_MANDATORY_LABEL_NO_READ_UP, medium.data()) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, accessList_.get(), FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
           SetSecurityDescriptorSacl(&descriptor_, TRUE, label, FALSE);
}

bool PrivateSecurity::SetAccessList(HANDLE file) const {
  return ready_ &&
         SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                         nullptr, accessList_.get(), nullptr) == ERROR_SUCCESS;
}

bool PrivateSecurity::SetLabel(HANDLE file) const {
  return ready_ && SetSecurityInfo(file, SE_FILE_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                   reinterpret_cast<PACL>(const_cast<DWORD*>(label_.data()))) == ERROR_SUCCESS;
}

}  // namespace platform
