#include <gtest/gtest.h>

#include "dialogs/KeyFilter.h"
#include "settings/AppSettings.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsStore.h"
#include "tests/host/fake_login_platform.h"  // Utf8

namespace platform {
unsigned HostBeepCount();
}

namespace {

struct KeyCase {
  const char* what;
  std::wstring_view allowed;
  std::int16_t code;
  // True expects the same code back in silence; false expects 0 and one beep.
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
    // The filter reads its set from this global, so it must be stored before the call; otherwise
    // the previous case's set would decide.
    AppSettings.AllowedKeys = std::wstring(c.allowed);
    // The count runs on across cases and tests, so only the difference around the call means
    // anything.
    const unsigned beeps = platform::HostBeepCount();
    const std::int16_t result = FilterKeyAscii(c.code);
    // For NUL this holds either way, since a kept 0 is also 0; only the beep check below shows it
    // was refused.
    EXPECT_EQ(result, c.kept ? c.code : 0) << c.what;
    // A refused key is heard, a kept one is not.
    EXPECT_EQ(platform::HostBeepCount() - beeps, c.kept ? 0u : 1u) << c.what;
  }
}

TEST(FilterKeyAscii, DoubleByteCodesAreNegativeAsTheClientSeesThem) {
  // 0x938C is 37772, past the signed 16-bit maximum of 32767, so it becomes -27764; the single
  // byte 0xB1 stays positive at 177.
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
    // Checked for refused characters too: the set is stored whatever the verdict.
    EXPECT_EQ(AppSettings.AllowedKeys, c.keys) << c.what;
    EXPECT_EQ(platform::HostBeepCount() - beeps, c.kept ? 0u : 1u) << c.what;
  }
}

TEST(FilterPastedText, KeepsTheAllowedCharactersThatFitAndAccountsForTheRest) {
  constexpr size_t kNoLimit = std::wstring::npos;
  struct Case {
    std::wstring_view text, allowed;
    size_t room;
    std::wstring_view kept, dropped;
    size_t cut;
  };
  const Case cases[] = {
      {L"abc123", kAccountKeys, kNoLimit, L"abc123", L"", 0},
      {L"ab-cd_ef", kAccountKeys, kNoLimit, L"abcdef", L"-_", 0},
      {L"ab-c 1_2\r\n東3", kAccountKeys, kNoLimit, L"abc123", L"- _\r\n東", 0},
      {L"9x876", kDigitKeys, 2, L"98", L"x", 2},
      {L"12", kDigitKeys, 2, L"12", L"", 0},  // exactly the room
      {L"123", kDigitKeys, 2, L"12", L"", 1},
      {L"1-2345", kAccountKeys, 0, L"", L"-", 5},  // a full box
      {L"", kAccountKeys, 0, L"", L"", 0},
  };
  for (const Case& c : cases) {
    const PastedText paste = FilterPastedText(c.text, c.allowed, c.room);
    EXPECT_EQ(paste.kept, c.kept) << Utf8(c.text);
    EXPECT_EQ(paste.dropped, c.dropped) << Utf8(c.text);
    EXPECT_EQ(paste.cut, c.cut) << Utf8(c.text);
  }
}

// The note names what was left out, so that the user need not guess what changed; a password's characters are
// never shown, only counted by kind.
TEST(PasteNoteText, SaysWhatThePasteLostAndWhy) {
  struct Case {
    const char* what;
    PastedText paste;
    int limit;
    bool secret;
    std::wstring note;
  };
  const std::wstring nine = L"-_#$%&'()";  // one more than the note names
  // UTF-16 units as Windows holds them (a wchar_t of the host holds a whole character): pairs at the ends of the
  // surrogate ranges; high units alone before a letter, a unit above the low ones, another high one and at the
  // end; low units alone, one before another low one; the units around the ranges, one before a low one.
  const auto units = [](std::initializer_list<wchar_t> list) { return std::wstring(list); };
  const std::wstring pairs = units({0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xD800, 0xDC00});
  const std::wstring lone = units(
      {0xDBFF, L'!', 0xDC00, 0xDC00, 0xD7FF, 0xDC00, 0xD800, 0xE000, 0xDBFF, 0xDBFF, 0xD800});
  const auto named = [](std::wstring_view character) { return L"「" + std::wstring(character) + L"」"; };
  const Case cases[] = {
      {"nothing lost", {L"abc", L"", 0}, 0, false, L""},
      {"signs, each once",
       {L"abcdef", L"-_-", 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：「-」、「_」"},
      {"blanks and line ends by name",
       {L"", L" \u3000\r\n\t\x01東", 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：空白、全角空白、改行、タブ、制御文字、「東」"},
      {"a surrogate pair is one character",
       {L"", pairs, 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：" + named(pairs.substr(0, 2)) + L"、" +
           named(pairs.substr(2, 2))},
      {"a unit outside a pair is one of its own",
       {L"", lone, 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：" + named(lone.substr(0, 1)) + L"、「!」、" +
           named(lone.substr(2, 1)) + L"、" + named(lone.substr(4, 1)) + L"、" + named(lone.substr(6, 1)) + L"、" +
           named(lone.substr(7, 1))},
      {"the ends of the control codes and of the signs",
       {L"", L"\x1f\x7f ~!\x80", 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：制御文字、空白、「~」、「!」、「\x80」"},
      {"a secret's kinds at their ends",
       {L"", L"\x1f\x7f ~!\x80" + pairs, 0},
       0,
       true,
       L"ここには半角英数字だけが入ります。入れなかった文字：記号 2 文字、空白 1 文字、改行やタブ 2 文字、"
       L"全角文字など 4 文字"},
      {"eight named, then more",
       {L"", nine, 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：「-」、「_」、「#」、「$」、「%」、「&」、「'」、「(」 "
       L"など"},
      {"exactly eight",
       {L"", nine.substr(0, 8), 0},
       0,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：「-」、「_」、「#」、「$」、「%」、「&」、「'」、「(」"},
      {"a secret: kinds and counts only",
       {L"pw", L"!? \r\n東" + pairs.substr(0, 2), 0},
       50,
       true,
       L"ここには半角英数字だけが入ります。入れなかった文字：記号 2 文字、空白 1 文字、改行やタブ 2 文字、全角文字など "
       L"2 文字"},
      {"beyond the limit",
       {L"12", L"", 3},
       50,
       true,
       L"ここには 50 文字まで入ります。入りきらない 3 文字を入れませんでした。"},
      {"both",
       {L"9", L"-", 1},
       2,
       false,
       L"ここには半角英数字だけが入ります。入れなかった文字：「-」\r\nここには 2 文字まで入ります。入りきらない 1 "
       L"文字を入れませんでした。"},
  };
  for (const Case& c : cases) EXPECT_EQ(PasteNoteText(c.paste, L"半角英数字", c.limit, c.secret), c.note) << c.what;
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
  // Repeating one character to full length tests each at its worst, should the stored size depend
  // on the character.
  for (const wchar_t c : kAccountKeys) {
    EXPECT_TRUE(PasswordFitsSettings(std::wstring(kMaxPasswordLength, c))) << static_cast<char>(c);
  }
}

}  // namespace
