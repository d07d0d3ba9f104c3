#pragma once
// The security of a file that holds secrets (Windows only).
#include <windows.h>

#include <memory>
#include <vector>

namespace platform {

// Frees what the security functions hand over.
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The SID of the user this process runs as; empty when the token cannot be read.
std::vector<BYTE> CurrentUserSid();

// Open to the current user, SYSTEM and the Administrators alone, with full access, and protected so that nothing
// is inherited from the folder; labelled medium integrity with no read up and no write up. The system's default
// label forbids a process of lower integrity only to write, so without it a low-integrity process of the same
// user (a sandboxed browser or document viewer, the same kind the engine refuses to type into) would read the
// file.
class PrivateSecurity {
 public:
  PrivateSecurity();
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  // Null when a part could not be built. For a new file (CreateFileW); owner and group are left to the system.
  SECURITY_DESCRIPTOR* Descriptor() { return ready_ ? &descriptor_ : nullptr; }
  // Sets the access list through `file` (opened with WRITE_DAC). False where the file system keeps no access lists,
  // on some shares, or when the list may not be changed.
  bool SetAccessList(HANDLE file) const;
  // Sets the label through `file` (opened with WRITE_OWNER, which a label needs).
  bool SetLabel(HANDLE file) const;

 private:
  static constexpr size_t kEntries = 3;
  std::vector<BYTE> sids_[kEntries];
  std::unique_ptr<ACL, LocalFreer> accessList_;
  std::vector<DWORD> label_;  // an ACL, DWORD-aligned
  SECURITY_DESCRIPTOR descriptor_ = {};
  bool ready_ = false;
};

}  // namespace platform
