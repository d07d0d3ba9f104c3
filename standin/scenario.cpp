#include "standin/scenario.h"

#include <charconv>
#include <optional>

#include "standin/log.h"

namespace standin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the next word off `rest`, and the one blank after it, so that a text after it keeps its own blanks.
std::string_view TakeWord(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  // Only one blank goes with the word: from "error  full" the word is "error" and rest keeps "
  // full". At the end of the line there is no blank to drop.
  rest.remove_prefix(end < rest.size() ? end + 1 : end);
  return word;
}

// The whole word must be a number that fits an unsigned: "12x" fails because from_chars stops at
// the x, "-1" because a sign is not accepted, 4294967296 because it is out of range. The word is
// taken off rest even when it fails.
std::optional<unsigned> TakeNumber(std::string_view& rest) {
  const std::string_view word = TakeWord(rest);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool OnlyBlanks(std::string_view rest) {
  for (const char c : rest) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// A written \n in a text is the line break the client's messages use.
std::wstring TakeText(std::string_view rest) {
  std::string text;
  for (size_t i = 0; i < rest.size(); ++i) {
    // There is no escape for the backslash itself: in \\n the first one is copied and the second
    // still forms a line break with the n. A lone backslash at the end of the text is kept.
    if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else {
      text += rest[i];
    }
  }
  return FromUtf8(text);
}

// Reads what follows "press". Kinds with a text take all that is left, so the text may be empty;
// the others refuse leftover words.
std::optional<Answer> ParsePress(std::string_view rest) {
  const std::string_view kind = TakeWord(rest);
  Answer answer;
  if (kind == "error" || kind == "msgbox") {
    answer.kind = kind == "error" ? AnswerKind::Error : AnswerKind::MsgBox;
    answer.text = TakeText(rest);
    return answer;
  }
  if (kind == "late-text") {
    const auto ms = TakeNumber(rest);
    if (!ms) return std::nullopt;
    answer.kind = AnswerKind::LateText;
    answer.ms = *ms;
    answer.text = TakeText(rest);
    return answer;
  }
  if (kind == "leave") {
    const auto ms = TakeNumber(rest);
    if (!ms || !OnlyBlanks(rest)) return std::nullopt;
    answer.kind = AnswerKind::Leave;
    answer.ms = *ms;
    return answer;
  }
  if (kind == "hang") {
    const auto seconds = TakeNumber(rest);
    // The limit of 3600 also keeps the product below in range: 3600 * 1000 is 3600000, while an
    // unchecked number could overflow a 32-bit unsigned.
    if (!seconds || *seconds > 3600 || !OnlyBlanks(rest)) return std::nullopt;
    answer.kind = AnswerKind::Hang;
    answer.ms = *seconds * 1000;
    return answer;
  }
  if (kind == "slow") {
    const auto seconds = TakeNumber(rest);
    if (!seconds || *seconds > 3600) return std::nullopt;
    // What follows the seconds is parsed as a press of its own, so "slow 10 success" yields a
    // Success answer with slowMs 10000. An inner answer that already carries a wait is refused,
    // since an Answer has room for only one.
    std::optional<Answer> slow = ParsePress(rest);
    if (!slow || slow->slowMs != 0) return std::nullopt;
    slow->slowMs = *seconds * 1000;
    return slow;
  }
  if (!OnlyBlanks(rest)) return std::nullopt;
  if (kind == "success")
    answer.kind = AnswerKind::Success;
  else if (kind == "pending")
    answer.kind = AnswerKind::Pending;
  else if (kind == "exit")
    answer.kind = AnswerKind::Exit;
  else if (kind == "close")
    answer.kind = AnswerKind::Close;
  else
    return std::nullopt;
  return answer;
}

// Stores startMs only once the whole line has been accepted; the mode is returned for ParseLine to
// store.
std::optional<StartMode> ParseStart(std::string_view rest, Scenario& scenario) {
  const std::string_view mode = TakeWord(rest);
  if (mode == "dialog" || mode == "signed-in") {
    if (!OnlyBlanks(rest)) return std::nullopt;
    return mode == "dialog" ? StartMode::Dialog : StartMode::SignedIn;
  }
  if (mode != "delayed" && mode != "busy") return std::nullopt;
  const auto ms = TakeNumber(rest);
  if (!ms || !OnlyBlanks(rest)) return std::nullopt;
  scenario.startMs = *ms;
  return mode == "delayed" ? StartMode::Delayed : StartMode::Busy;
}

bool ParseLine(std::string_view line, Scenario& scenario) {
  std::string_view rest = line;
  const std::string_view keyword = TakeWord(rest);
  if (keyword == "start") {
    const auto mode = ParseStart(rest, scenario);
    if (mode) scenario.start = *mode;
    return mode.has_value();
  }
  if (keyword == "show") {
    if (TakeWord(rest) != "error") return false;
    scenario.startErrors.push_back(TakeText(rest));
    return true;
  }
  if (keyword == "press") {
    const auto answer = ParsePress(rest);
    if (answer) scenario.presses.push_back(*answer);
    return answer.has_value();
  }
  if (keyword == "stall") {
    Stall stall;
    stall.message = std::string(TakeWord(rest));
    const auto id = TakeNumber(rest);
    const auto seconds = TakeNumber(rest);
    const auto nth = OnlyBlanks(rest) ? std::optional<unsigned>(1) : TakeNumber(rest);
    const bool known = stall.message == "keydown" || stall.message == "setsel" || stall.message == "replacesel" ||
                       stall.message == "probe";
    if (!known || !id || !seconds || *seconds > 3600 || !nth || *nth == 0 || !OnlyBlanks(rest)) return false;
    stall.id = static_cast<int>(*id);
    stall.ms = *seconds * 1000;
    stall.nth = *nth;
    scenario.stalls.push_back(stall);
    return true;
  }
  if (keyword == "minimize" || keyword == "restore" || keyword == "tray" || keyword == "rebuild" ||
      keyword == "linger") {
    const auto ms = TakeNumber(rest);
    if (!ms || !OnlyBlanks(rest)) return false;
    if (keyword == "linger") {
      scenario.lingerMs = *ms;
    } else {
      std::optional<unsigned>& field = keyword == "minimize"  ? scenario.minimizeMs
                                       : keyword == "restore" ? scenario.restoreMs
                                       : keyword == "tray"    ? scenario.trayMs
                                                              : scenario.rebuildMs;
      field = *ms;
    }
    return true;
  }
  if (keyword == "answer-delay" || keyword == "server") {
    const auto number = TakeNumber(rest);
    if (!number || !OnlyBlanks(rest)) return false;
    (keyword == "server" ? scenario.server : scenario.answerDelayMs) = *number;
    return true;
  }
  return false;
}

}  // namespace

// Never fails as a whole: empty input gives the defaults, and bad lines end up in rejected.
Scenario ParseScenario(std::string_view utf8) {
  Scenario scenario;
  // A UTF-8 byte order mark would otherwise stick to the first keyword and get that line rejected.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  while (!utf8.empty()) {
    const size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // The last line may lack its line feed; then the whole remainder is the line and the loop
    // ends.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    // A carriage return does not count as a blank, so left in place it would become part of the
    // last word, as in "success\r", or of a text.
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view content = line;
    while (!content.empty() && IsBlank(content.front())) content.remove_prefix(1);
    if (content.empty() || content.front() == '#') continue;
    if (!ParseLine(content, scenario)) scenario.rejected.emplace_back(line);
  }
  return scenario;
}

const char* AnswerName(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Error:
      return "error";
    case AnswerKind::MsgBox:
      return "msgbox";
    case AnswerKind::LateText:
      return "late-text";
    case AnswerKind::Success:
      return "success";
    case AnswerKind::Pending:
      return "pending";
    case AnswerKind::Hang:
      return "hang";
    case AnswerKind::Exit:
      return "exit";
    case AnswerKind::Close:
      return "close";
    case AnswerKind::Leave:
      return "leave";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "pending";
}

}  // namespace standin
