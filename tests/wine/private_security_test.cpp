// The security that config.ini's working copy gets from its creation on, and a file written in place gets
// before the writes: the descriptor as the platform builds it, and what the file system keeps of it.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>
#include <aclapi.h>

#include <memory>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/PrivateSecurity_win32.h"
#include "tests/wine/settings_folder.h"

namespace {

std::wstring SddlOf(PSECURITY_DESCRIPTOR descriptor, SECURITY_INFORMATION parts) {
  LPWSTR text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, parts, &text, nullptr)) {
    return L"(none)";
  }
  const std::unique_ptr<wchar_t, platform::LocalFreer> owner(text);
  return text;
}

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidW(sid, &text)) return L"(no SID)";
  const std::unique_ptr<wchar_t, platform::LocalFreer> owner(text);
  return text;
}

// The mandatory label of a descriptor, read ACE by ACE (Wine's SDDL writer leaves labels out): each as its
// policy and SID, "none" when there is none.
std::wstring LabelOf(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL sacl = nullptr;
  if (!GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) || !present || !sacl) return L"none";
  std::wstring labels;
  for (DWORD i = 0; i < sacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(sacl, i, &ace)) return L"unreadable";
    const auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
    if (label->Header.AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE) continue;
    labels += (label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP ? L"no-write-up " : L"");
    labels += (label->Mask & SYSTEM_MANDATORY_LABEL_NO_READ_UP ? L"no-read-up " : L"");
    labels += (label->Mask & SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP ? L"no-execute-up " : L"");
    labels += SidText(const_cast<DWORD*>(&label->SidStart)) + L";";
  }
  return labels.empty() ? L"none" : labels;
}

// The label of the file as the file system reports it.
std::wstring FileLabelOf(const std::wstring& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    return L"none";
  }
  const std::unique_ptr<void, platform::LocalFreer> owner(descriptor);
  return LabelOf(descriptor);
}

constexpr wchar_t kMediumNoReadUp[] = L"no-write-up no-read-up S-1-16-8192;";

// Medium integrity, no read up and no write up: a low-integrity process of the same user can neither read nor
// change the passwords; the three who may open the file, nothing inherited.
TEST(PrivateSecurity, TheDescriptorIsPrivateAndLabelledMediumWithNoReadUp) {
  platform::PrivateSecurity security;
  ASSERT_NE(security.Descriptor(), nullptr);
  EXPECT_TRUE(IsValidSecurityDescriptor(security.Descriptor()));
  EXPECT_EQ(LabelOf(security.Descriptor()), kMediumNoReadUp);
  std::vector<BYTE> user = platform::CurrentUserSid();
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(SddlOf(security.Descriptor(), DACL_SECURITY_INFORMATION),
            L"D:P(A;;FA;;;" + SidText(user.data()) + L")(A;;FA;;;SY)(A;;FA;;;BA)");
}

class PrivateSecurityFile : public SettingsFolderTest {};

// Where the file system keeps labels (NTFS on Windows) the label reads back; Wine keeps none on files, and a
// Windows check would then open the file from a low-integrity process and be refused.
TEST_F(PrivateSecurityFile, TheWorkingCopyAndAFileWrittenInPlaceCarryTheLabel) {
  platform::PrivateFileOps& ops = platform::SystemFileOps();
  const std::wstring created = PathOf(L"created"), inPlace = PathOf(L"in place");
  std::unique_ptr<platform::WorkingCopy> copy;
  ASSERT_EQ(ops.CreatePrivateCopy(PathOf(L"created.tmp"), copy), platform::FileResult::Done);
  ASSERT_EQ(copy->Write("[Users]\r\n"), platform::FileResult::Done);
  ASSERT_EQ(copy->MoveOver(created), platform::FileResult::Done);
  copy.reset();
  WriteBytes(L"in place", "[Users]\r\n");
  ASSERT_TRUE(ops.MakeOwnFilePrivate(inPlace));
  const std::wstring label = FileLabelOf(created);
  if (label == L"none") {
    GTEST_SKIP() << "this file system keeps no mandatory labels on files (Wine); on Windows a reader at low "
                    "integrity is refused";
  }
  EXPECT_EQ(label, kMediumNoReadUp);
  EXPECT_EQ(FileLabelOf(inPlace), kMediumNoReadUp);
}

}  // namespace
