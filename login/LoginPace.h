#pragma once
// The engine's fixed pace and the bounds of its waits, in seconds.
#include "platform/client/LoginPlatform.h"

namespace pace {

inline constexpr double kPassSeconds = 0.2;             // at the start of every pass
inline constexpr double kBeforeErrorReadSeconds = 0.2;  // between finding an error box and reading it
inline constexpr double kBeforeGiveUpSeconds = 0.2;     // between the focus request and the give-up press

inline constexpr double kPollSeconds = 0.05;  // how often a bounded wait looks again
// A started client finishing its start-up; a client that has run less than this without showing its connect
// dialog is still on its way to it, whoever started it.
inline constexpr double kClientReadySeconds = 20.0;
inline constexpr double kConnectDialogSeconds = 30.0;  // the client showing a connect dialog to fill
inline constexpr double kErrorTextSeconds = 3.0;       // an error box whose text keeps reading empty
inline constexpr double kLostSendSeconds = 3.0;        // a dialog that did not take a message going away
inline constexpr double kHiddenDialogSeconds = 5.0;    // a dialog hidden while its owners are shown going away
// The client link idle again after a send given up: its probes and its message are each bounded by the send bound.
inline constexpr double kLinkIdleSeconds = 2.0 * platform::kSendBoundSeconds + 1.0;

}  // namespace pace
