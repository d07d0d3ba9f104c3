#pragma once
// The sign-in engine's view of Windows: the client's top-level windows with the program each belongs to,
// bounded messages to them, the start of a program, the registry, the clock, waiting while the program's own
// events go on, and message boxes. The Windows build implements it over Win32 (SystemLoginPlatform); the host
// tests put a model of the client behind it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/MessageBox.h"

namespace platform {

// A window of any process; None when there is none. Only the platform looks inside.
enum class WindowHandle : std::uintptr_t { None = 0 };
using ProcessId = std::uint32_t;

struct TopWindow {
  WindowHandle window = WindowHandle::None;
  ProcessId process = 0;
  std::wstring image;  // full path of the owning process's executable; empty when it cannot be asked
};

// What became of a sent message. NoWindow: there is no such window (any more). Lost: it did not answer within
// the bound. AccessDenied:
// the system refused the message (a program of higher rights, or a window on its way out). Abandoned: the wait
// for the answer was given up on a stop or quit request; its answer is dropped.
enum class Delivery { Delivered, NoWindow, Lost, AccessDenied, Abandoned };
struct SendResult {
  Delivery delivery = Delivery::NoWindow;
  std::intptr_t value = 0;  // the window's answer, when delivered
  // The message itself went out to a client that had just answered: lost or abandoned, it may still take effect.
  // A message that did not go out never will.
  bool sent = false;
};

enum class RegistryRoot { LocalMachine };
struct RegistryData {
  std::uint32_t type = 0;           // REG_SZ 1, REG_BINARY 3, REG_DWORD 4, ...
  std::vector<std::uint8_t> bytes;  // as stored; ANSI for text
};

// A client may do its network connect inside the handler of a press and answer seconds later: a message is
// waited for this long while the client's process lives; only then does it count as lost.
inline constexpr double kSendBoundSeconds = 30.0;
// A send whose message had gone out is given up this long after a stop was first seen; a client that answers at all
// answers well within it.
inline constexpr double kStopGraceSeconds = 0.1;

// Whether a process may be the user's client (Standing below).
enum class ProcessStanding { User, Sandboxed, Unknown, Gone };

// An open handle on a process: while it is held, the process's id names that process and no other.
class HeldProcess {
 public:
  virtual ~HeldProcess() = default;
};

// A program that was started; owns what is needed to ask about its start-up.
class StartedProgram {
 public:
  virtual ~StartedProgram() = default;
  // True once the program has finished its start-up and waits for input, or when that cannot be asked
  // (a console program); does not wait.
  virtual bool InputIdle() = 0;
};

class LoginPlatform {
 public:
  // Top-level windows with this class and this title (an empty view matches any), topmost first.
  virtual std::vector<TopWindow> FindTopWindows(std::wstring_view className, std::wstring_view title) = 0;
  // Control `id` of `dialog`; None when it has none.
  virtual WindowHandle DialogItem(WindowHandle dialog, int id) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  // True when an owner of the window (its owner, or that one's owner) is minimized or hidden: Windows hides the
  // windows of a minimized owner until it is restored, and a client that goes to the notification area hides
  // its main window and its dialogs.
  virtual bool OwnerHidden(WindowHandle window) = 0;
  // Asks for the keyboard focus; refused for another program's window, as Windows does. Ignores None.
  virtual void RequestFocus(WindowHandle window) = 0;
  // The process a window belongs to; 0 when there is no such window (any more).
  virtual ProcessId WindowProcess(WindowHandle window) = 0;
  // Sends (ANSI) and waits for the answer up to the send bound, while the program's own events go on. The message
  // goes out only once the client has answered a harmless one, so that nothing is left queued in a client that
  // does not answer; one that never answers within the bound is lost without going out. Once `abandon` holds, a
  // send whose message has not gone out is abandoned at once (it never goes out), and one whose message went out
  // kStopGraceSeconds later; a quit request abandons it at once (and is posted again). A button-up, which clicks,
  // is withdrawn when the client does not take it at once (it turned busy right after answering its probe) and
  // goes out again once the client answers, unless it was given up meanwhile: it never clicks long after it was
  // given up. Pointers in wParam/lParam follow the message's own rules (EM_REPLACESEL text, WM_GETTEXT buffer), as
  // with SendMessageA; the platform sends copies, so an abandoned send never touches them later.
  virtual SendResult Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                          const std::function<bool()>& abandon) = 0;
  // True while a send that was given up is still with the client (it may yet take the message, within the send
  // bound): a send now would wait behind it.
  virtual bool LinkBusy() = 0;
  // True only when the process is known to run with higher rights than this program: its token cannot even be
  // opened for query, or its integrity level is higher.
  virtual bool RunsWithHigherRights(ProcessId process) = 0;
  // Where the process stands, whatever this program's own rights: Sandboxed below medium integrity (low,
  // untrusted; an AppContainer is low), User at medium or above, Unknown when its token cannot be read (another
  // user's process, a protected one), Gone when it has ended.
  virtual ProcessStanding Standing(ProcessId process) = 0;
  // Nothing when the process has ended.
  virtual std::unique_ptr<HeldProcess> HoldProcess(ProcessId process) = 0;
  // Seconds since the process started; nothing when that cannot be asked (it has ended, or is not ours to ask).
  virtual std::optional<double> ProcessAge(ProcessId process) = 0;

  // Starts the executable `file` with its window shown normally and activated; nothing when it cannot be started.
  virtual std::unique_ptr<StartedProgram> StartProgram(const std::wstring& file) = 0;

  // The value from the 32-bit view of the registry, else from the 64-bit view; read access only. Nothing when
  // neither has the key and value.
  virtual std::optional<RegistryData> QueryRegistryValue(RegistryRoot root, std::wstring_view subKey,
                                                         std::wstring_view valueName) = 0;

  // Monotonic seconds with a fraction.
  virtual double Now() = 0;
  // The program's window events go on being handled for `seconds`; false when a quit request was seen.
  virtual bool WaitProcessingEvents(double seconds) = 0;
  virtual void ShowMessage(std::wstring_view text, std::wstring_view title, MessageIcon icon, MessageScope scope) = 0;
  virtual std::wstring TextResource(unsigned id) = 0;

 protected:
  ~LoginPlatform() = default;
};

// The real one, over Win32 (Windows build only); lives as long as the process.
LoginPlatform& SystemLoginPlatform();
// The same with another bound on each send, so that a test shows a client hung for good in seconds; one for each
// bound, living as long as the process.
LoginPlatform& SystemLoginPlatformWithSendBound(double seconds);

}  // namespace platform
