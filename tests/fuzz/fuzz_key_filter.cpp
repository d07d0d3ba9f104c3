// The user information dialog's key filter and paste filter on any UTF-16 text, with the boxes' own key sets and
// with one taken from the input. A key the filter keeps is the typed one, from the box's set (or Backspace or
// Enter), and survives the code page unchanged; a paste keeps the allowed characters up to its room, accounts for
// every other one, and has a note exactly when it lost any.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogs/KeyFilter.h"
#include "platform/text/Text.h"
#include "settings/AppSettings.h"

namespace {

// Typing is one key at a time: the first keys of a text show all a longer one would.
constexpr size_t kTypedKeys = 24;

void CheckBox(std::wstring_view keys, std::wstring_view text, bool boxSet, size_t room) {
  for (const wchar_t typed : text.substr(0, kTypedKeys)) {
    const wchar_t kept = FilterTypedKey(typed, keys);
    if (AppSettings.AllowedKeys != keys) std::abort();
    const bool allowed = keys.find(typed) != std::wstring_view::npos;
    const bool editKey = typed == L'\b' || typed == L'\r';  // Backspace and Enter always pass
    if (kept != L'\0' &&
        (kept != typed || !(allowed || editKey) ||
         platform::FromAnsi(platform::ToAnsi(std::wstring_view(&typed, 1))) != std::wstring(1, typed))) {
      std::abort();
    }
    // The boxes' own keys are letters and digits, which every code page holds: none of them is ever refused.
    if (boxSet && allowed && kept != typed) std::abort();
  }
  const PastedText paste = FilterPastedText(text, keys, room);
  const auto inKeys = [&](wchar_t c) { return keys.find(c) != std::wstring_view::npos; };
  const auto accepted = static_cast<size_t>(std::count_if(text.begin(), text.end(), inKeys));
  if (!std::all_of(paste.kept.begin(), paste.kept.end(), inKeys)) std::abort();
  if (std::any_of(paste.dropped.begin(), paste.dropped.end(), inKeys)) std::abort();
  if (paste.kept.size() != std::min(accepted, room) || paste.kept.size() + paste.cut != accepted) std::abort();
  if (paste.dropped.size() != text.size() - accepted) std::abort();
  for (const bool secret : {false, true}) {
    const bool lost = !paste.dropped.empty() || paste.cut > 0;
    if (PasteNoteText(paste, L"半角英数字", 50, secret).empty() == lost) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says how many of the UTF-16 units that follow make the third box's keys.
  static std::wstring units;
  units.clear();
  for (size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
  const std::wstring_view all(units);
  const size_t split = std::min<size_t>(data[0] % 32, all.size());
  // Its top bits the room a paste finds: none to 18 characters, or no limit.
  const size_t room = (data[0] >> 5) == 7 ? std::wstring::npos : (data[0] >> 5) * 3u;
  CheckBox(kAccountKeys, all.substr(split), true, room);
  CheckBox(kDigitKeys, all.substr(split), true, room);
  CheckBox(all.substr(0, split), all.substr(split), false, room);
  return 0;
}
