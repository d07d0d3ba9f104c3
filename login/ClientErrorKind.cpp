#include "login/ClientErrorKind.h"

#include <string>

namespace {

constexpr bool RowsInOrderOfTheirKinds() {
  for (size_t i = 0; i < kClientErrors.size(); ++i) {
    if (kClientErrors[i].kind != static_cast<ClientErrorKind>(i)) return false;
    if (kClientErrors[i].beginning.size() != (i == 0 ? 0 : 5)) return false;
    if ((kClientErrors[i].action == ErrorAction::End) == kClientErrors[i].message.empty()) return false;
  }
  return true;
}
static_assert(RowsInOrderOfTheirKinds(),
              "each kind has its row at its value; only the first row, any other text, has no beginning; every "
              "beginning has five characters; a row that ends the run has a message");

}  // namespace

const ClientErrorRow& ClientErrorOf(ClientErrorKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < kClientErrors.size() ? kClientErrors[index] : kClientErrors.front();
}

ClientErrorKind ClassifyClientError(std::wstring_view text) {
  std::wstring head(text.substr(0, 5));
  head.resize(5, L' ');
  for (const ClientErrorRow& row : kClientErrors) {
    if (!row.beginning.empty() && head == row.beginning) return row.kind;
  }
  return kindOther;
}
