#include <gtest/gtest.h>

#include "dialogs/KeyFilter.h"
#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"

namespace platform {
unsigned HostBeepCount();
}

namespace {

struct KeyCase {
  const char* what;
  std::wstring_view allowed;
  std::int16_t code;
  bool kept;
};

std::int16_t Code(wchar_t c) { return AnsiKeyCode(c); }

TEST(FilterKeyAscii, KeepsOnlyTheAllowedSetBackspaceAndEnter) {
  const KeyCase cases[] = {
      {"lower-case letter", kAccountKeys, Code(L'a'), true},
      {"upper-case letter", kAccountKeys, Code(L'Z'), true},
      {"digit", kAccountKeys, Code(L'7'), true},
      {"hyphen", kAccountKeys, Code(L'-'), false},
      {"underscore", kAccountKeys, Code(L'_'), false},
      {"hash", kAccountKeys, Code(L'#'), false},
      {"blank", kAccountKeys, Code(L' '), false},
      {"full-width letter", kAccountKeys, Code(L'Ａ'), false},
      {"double-byte kanji from the input method", kAccountKeys, Code(L'東'), false},
      {"half-width katakana", kAccountKeys, Code(L'ｱ'), false},
      {"Ctrl+V", kAccountKeys, 22, false},
      {"Ctrl+C", kAccountKeys, 3, false},
      {"Esc", kAccountKeys, 27, false},
      {"NUL", kAccountKeys, 0, false},
      {"Backspace", kAccountKeys, 8, true},
      {"Enter", kAccountKeys, 13, true},
      {"digit in the seconds box", kDigitKeys, Code(L'5'), true},
      {"letter in the seconds box", kDigitKeys, Code(L'a'), false},
      {"Backspace in the seconds box", kDigitKeys, 8, true},
  };
  for (const auto& c : cases) {
    AppSettings.AllowedKeys = std::wstring(c.allowed);
    const unsigned beeps = platform::HostBeepCount();
    const std::int16_t result = FilterKeyAscii(c.code);
    EXPECT_EQ(result, c.kept ? c.code : 0) << c.what;
    // A refused key is heard, a kept one is not.
    EXPECT_EQ(platform::HostBeepCount() - beeps, c.kept ? 0u : 1u) << c.what;
  }
}

TEST(FilterKeyAscii, DoubleByteCodesAreNegativeAsTheClientSeesThem) {
  EXPECT_EQ(AnsiKeyCode(L'東'), static_cast<std::int16_t>(0x938C));
  EXPECT_LT(AnsiKeyCode(L'東'), 0);
  EXPECT_EQ(AnsiKeyCode(L'ｱ'), 0xB1);
}

// The handler's road: AllowedKeys is the box's set, the typed character is kept or becomes 0, and one the code
// page only approximates never passes, even when its stand-in would.
TEST(FilterTypedKey, SetsTheBoxsKeysAndKeepsOrDropsTheCharacter) {
  const struct {
    const char* what;
    wchar_t typed;
    std::wstring_view keys;
    bool kept;
  } cases[] = {
      {"letter in an ID box", L'q', kAccountKeys, true},
      {"sign in an ID box", L'-', kAccountKeys, false},
      {"Backspace", L'\b', kDigitKeys, true},
      {"letter in the seconds box", L'q', kDigitKeys, false},
      {"kanji allowed by a set that holds it", L'東', L"東", true},
      {"outside the code page, though its stand-in is allowed", L'\u0100', L"?A", false},
  };
  for (const auto& c : cases) {
    const unsigned beeps = platform::HostBeepCount();
    EXPECT_EQ(FilterTypedKey(c.typed, c.keys), c.kept ? c.typed : L'\0') << c.what;
    EXPECT_EQ(AppSettings.AllowedKeys, c.keys) << c.what;
    EXPECT_EQ(platform::HostBeepCount() - beeps, c.kept ? 0u : 1u) << c.what;
  }
}

TEST(FilterPastedText, KeepsOnlyAllowedCharacters) {
  bool dropped = true;
  EXPECT_EQ(FilterPastedText(L"abc123", kAccountKeys, dropped), L"abc123");
  EXPECT_FALSE(dropped);
  EXPECT_EQ(FilterPastedText(L"ab-c 1_2\r\n東3", kAccountKeys, dropped), L"abc123");
  EXPECT_TRUE(dropped);
  EXPECT_EQ(FilterPastedText(L"9x9", kDigitKeys, dropped), L"99");
  EXPECT_TRUE(dropped);
}

TEST(RoomLeft, CountsWhatTheBoxStillTakesWithTheSelectionReplaced) {
  const struct {
    int limit, length, selected;
    size_t room;
  } cases[] = {
      {50, 0, 0, 50},   {50, 49, 0, 1}, {50, 50, 0, 0}, {50, 50, 1, 1},
      {50, 50, 50, 50}, {50, 60, 0, 0},  // more than the limit already (set by the program): nothing more
      {50, 10, 99, 50},                  // a selection can never reach past the text
      {2, 1, 0, 1},     {2, 2, 0, 0},   {1, 0, 0, 1},   {1, 1, 0, 0},  // the least limit there is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoomLeft(c.limit, c.length, c.selected), c.room) << c.limit << " " << c.length << " " << c.selected;
  }
  EXPECT_EQ(RoomLeft(0, 5000, 0), std::wstring::npos) << "no limit";
}

// The password boxes' limit: every password they let through, whatever its characters, the settings keep whole.
TEST(RoomLeft, EveryPasswordTheBoxesTakeIsKeptWholeBySaves) {
  for (const wchar_t c : kAccountKeys) {
    EXPECT_TRUE(PasswordFitsSettings(std::wstring(kMaxPasswordLength, c))) << static_cast<char>(c);
  }
}

}  // namespace
