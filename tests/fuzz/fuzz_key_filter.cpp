// The user information dialog's key filter and paste filter on any UTF-16 text, with the boxes' own key sets and
// with one taken from the input. A key the filter keeps is the typed one, from the box's set (or Backspace or
// Enter), and survives the code page unchanged; a paste keeps exactly the allowed characters and says whether it
// dropped any.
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

void CheckBox(std::wstring_view keys, std::wstring_view text, bool boxSet) {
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
  bool dropped = true;
  const std::wstring pasted = FilterPastedText(text, keys, dropped);
  const auto inKeys = [&](wchar_t c) { return keys.find(c) != std::wstring_view::npos; };
  if (!std::all_of(pasted.begin(), pasted.end(), inKeys)) std::abort();
  if (pasted.size() != static_cast<size_t>(std::count_if(text.begin(), text.end(), inKeys))) std::abort();
  if (dropped != (pasted.size() != text.size())) std::abort();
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
  CheckBox(kAccountKeys, all.substr(split), true);
  CheckBox(kDigitKeys, all.substr(split), true);
  CheckBox(all.substr(0, split), all.substr(split), false);
  return 0;
}
