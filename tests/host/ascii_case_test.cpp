// Key words and file names compared as Windows compares them in these files: A to Z match their lower case, and
// nothing else changes.
#include <gtest/gtest.h>

#include "platform/text/AsciiCase.h"

namespace {

TEST(AsciiCase, FoldsOnlyTheLettersAToZ) {
  const std::pair<wchar_t, wchar_t> cases[] = {
      {L'A', L'a'}, {L'Z', L'z'}, {L'M', L'm'}, {L'@', L'@'}, {L'[', L'['},
      {L'a', L'a'}, {L'z', L'z'}, {L'`', L'`'}, {L'{', L'{'}, {L'Ａ', L'Ａ'},  // a full-width letter stays
  };
  for (const auto& [c, folded] : cases) EXPECT_EQ(ascii_case::Fold(c), folded) << static_cast<int>(c);
}

TEST(AsciiCase, ComparesFromTheFirstCharacterAndNeverPastTheText) {
  EXPECT_TRUE(ascii_case::StartsWith(L"HOST=1", L"Host"));
  EXPECT_FALSE(ascii_case::StartsWith(L"xost=1", L"Host"));
  EXPECT_FALSE(ascii_case::StartsWith(L"Ho", L"Host"));
  EXPECT_TRUE(ascii_case::Equal(L"MJ.EXE", L"mj.exe"));
  EXPECT_FALSE(ascii_case::Equal(L"mj.exe ", L"mj.exe"));
  EXPECT_EQ(ascii_case::Find(L"SETUP.EXE", L"setup.exe"), 0u);
  EXPECT_EQ(ascii_case::Find(L"C:\\mj\\Setup.exe", L"setup.exe"), 6u);
  EXPECT_EQ(ascii_case::Find(L"Setup", L"setup.exe"), std::wstring_view::npos);
}

}  // namespace
