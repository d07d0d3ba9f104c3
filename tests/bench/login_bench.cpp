// How long sign-in runs take against the stand-in client compared with the pauses the engine's pace fixes, and
// how fast the program answers while a run goes on. Prints one line per figure; not a test (no pass or fail).
//   (a) Login to LoginComplete, client signs in as soon as connect is pressed
//   (b) the same with one retry (the client answers "満員で接続できません" once)
//   (c) round trips of SendMessageTimeout(WM_NULL) from another thread to a window of the engine's thread,
//       during the runs of (b), a run that waits on a pending attempt, and a run that starts the client
//   (d) while the client hangs in its handler for 5 s: the longest gap between two posted probe messages that the
//       engine's thread takes, and the time from a posted click on 中断 (a posted message whose handler calls
//       Interruption, as the abort button's does) to LoginAbort
//   (e) a client whose handler of the connect press takes 10 s and then signs in: the run against the pauses and
//       the 10 s, and the longest gap between posted probes while the send waits
//   (g) the program itself, mirunoa.exe, as the user meets it: a click on 接続 to the client's dialog gone, and
//       from there to the program's process ended (the next pass, the close: the save, the icon, the windows)
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "login/LoginPace.h"
#include "login/clsLogin.h"
#include "settings/AppSettings.h"
#include "tests/wine/forwarding_login_platform.h"
#include "tests/wine/login_wine_rig.h"
#include "settings/PasswordScrambler.h"
#include "platform/forms/Events.h"
#include "tests/wine/program_process.h"
#include "tests/wine/standin_process.h"
#include "tests/wine/uninstall_entry.h"
#include "tests/bench/bench_clock.h"

namespace {

using standin_test::StandinFolder;
using standin_test::StandinProcess;

// The real platform, adding up the pauses the engine asks for and the time the client takes to handle what is
// sent to it.
class PacedPlatform final : public standin_test::ForwardingLoginPlatform {
 public:
  double pausedMs = 0.0;
  double sendingMs = 0.0;

  platform::SendResult Send(platform::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp,
                            const std::function<bool()>& abandon) override {
    const double start = NowMs();
    const platform::SendResult result = ForwardingLoginPlatform::Send(w, m, wp, lp, abandon);
    sendingMs += NowMs() - start;
    return result;
  }
  bool WaitProcessingEvents(double seconds) override {
    pausedMs += seconds * 1000.0;
    return ForwardingLoginPlatform::WaitProcessingEvents(seconds);
  }
};

// Round trips of WM_NULL to `target` from another thread, kept only while the engine's run is on.
class AnswerProbe {
 public:
  explicit AnswerProbe(HWND target) : target_(target), thread_([this] { Probe(); }) {}
  ~AnswerProbe() {
    Finish();
    thread_.join();
  }
  AnswerProbe(const AnswerProbe&) = delete;
  AnswerProbe& operator=(const AnswerProbe&) = delete;

  // The round trips that began and ended between the two times.
  std::vector<double> Between(double fromMs, double toMs) {
    Finish();
    std::vector<double> kept;
    for (const auto& [start, length] : samples_) {
      if (start >= fromMs && start + length <= toMs) kept.push_back(length);
    }
    return kept;
  }

 private:
  void Probe() {
    while (!stop_) {
      const double start = NowMs();
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(target_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
      samples_.emplace_back(start, NowMs() - start);
      Sleep(2);
    }
    finished_ = true;
  }
  // A probe in flight is answered only while this thread handles messages.
  void Finish() {
    stop_ = true;
    while (!finished_) {
      platform::ProcessPendingEvents();
      Sleep(1);
    }
  }

  HWND target_;
  std::atomic<bool> stop_{false}, finished_{false};
  std::vector<std::pair<double, double>> samples_;
  std::thread thread_;
};

struct RunFigure {
  double elapsedMs = 0.0;
  double pausedMs = 0.0;
  double sendingMs = 0.0;
  std::vector<std::string> events;
};

// One run of a fresh engine; the answer times during it go to `answers` when given.
RunFigure TimedRun(PacedPlatform& platform, HWND window, std::vector<double>* answers, UINT stopAfterMs = 0) {
  const std::shared_ptr<clsLogin> engine = std::make_shared<clsLogin>(platform);
  login_test::RecordingOwner owner(*engine);
  engine->UserID(L"user01");
  engine->Password(L"secret");
  std::unique_ptr<login_test::ThreadTimer> stop;
  if (stopAfterMs) stop = std::make_unique<login_test::ThreadTimer>(stopAfterMs, [&] { engine->Interruption(); });
  std::unique_ptr<AnswerProbe> probe = answers ? std::make_unique<AnswerProbe>(window) : nullptr;
  Sleep(20);  // the probe is under way
  platform.pausedMs = 0.0;
  platform.sendingMs = 0.0;
  const double start = NowMs();
  engine->Login();
  const double end = NowMs();
  if (probe) {
    const std::vector<double> samples = probe->Between(start, end);
    answers->insert(answers->end(), samples.begin(), samples.end());
  }
  return {end - start, platform.pausedMs, platform.sendingMs, owner.events};
}

// Runs against a client that is already up with `scenario`.
std::vector<RunFigure> Runs(PacedPlatform& platform, HWND window, const char* scenario, int count,
                            std::vector<double>* answers) {
  std::vector<RunFigure> figures;
  for (int i = 0; i < count; ++i) {
    const auto client = StandinProcess::Start(scenario);
    if (!client || !client->ConnectDialog() || !client->WaitForIdle()) {
      std::printf("the stand-in client did not start\n");
      return figures;
    }
    figures.push_back(TimedRun(platform, window, answers));
  }
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Report(const char* name, const std::vector<RunFigure>& figures) {
  if (figures.empty()) return;
  std::vector<double> elapsed, over, sending;
  for (const RunFigure& figure : figures) {
    elapsed.push_back(figure.elapsedMs);
    over.push_back((figure.elapsedMs - figure.pausedMs) / figure.pausedMs * 100.0);
    sending.push_back(figure.sendingMs);
  }
  std::printf(
      "%s: %zu runs ending %s; fixed pauses %.0f ms; took median %.1f ms, max %.1f ms; "
      "over the pauses median %.1f%%, max %.1f%%; of that, the client handling messages median %.1f ms\n",
      name, figures.size(), figures.front().events.back().c_str(), figures.front().pausedMs, Median(elapsed),
      *std::max_element(elapsed.begin(), elapsed.end()), Median(over), *std::max_element(over.begin(), over.end()),
      Median(sending));
}

void ReportAnswers(const char* name, std::vector<double> answers) {
  if (answers.empty()) return;
  std::sort(answers.begin(), answers.end());
  const size_t p99 = std::min(answers.size() - 1, answers.size() * 99 / 100);
  std::printf("%s: %zu round trips, median %.2f ms, p99 %.2f ms, max %.2f ms\n", name, answers.size(),
              answers[answers.size() / 2], answers[p99], answers.back());
}

// What the window of the engine's thread does with the posted messages of (d).
constexpr UINT kProbe = WM_APP;
constexpr UINT kAbortClick = WM_APP + 1;
std::vector<double> probesTaken;
clsLogin* abortTarget = nullptr;

LRESULT CALLBACK BenchWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) probesTaken.push_back(NowMs());
  if (message == kAbortClick && abortTarget) abortTarget->Interruption();
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// (d), (e) and (f): a run against a client whose handler of the connect press takes its time, with probes posted
// every 5 ms and, when `clickAfterMs` is given, a posted click on 中断 that long into the run. `busyBefore`: the
// client is made to hang by a click of its own before the run, so that the run's first message waits unsent.
void SlowClient(PacedPlatform& platform, HWND window, const char* name, const char* scenario, double clickAfterMs,
                bool busyBefore = false) {
  const auto client = StandinProcess::Start(scenario);
  if (!client || !client->ConnectDialog() || !client->WaitForIdle()) {
    std::printf("the stand-in client did not start\n");
    return;
  }
  if (busyBefore) {
    const HWND connect = GetDlgItem(client->ConnectDialog(), 1);
    PostMessageW(connect, WM_LBUTTONDOWN, 0, 0);
    PostMessageW(connect, WM_LBUTTONUP, 0, 0);
    client->Folder().WaitForLog("answer hang");
  }
  const std::shared_ptr<clsLogin> engine = std::make_shared<clsLogin>(platform);
  login_test::RecordingOwner owner(*engine);
  engine->UserID(L"user01");
  engine->Password(L"secret");
  abortTarget = engine.get();
  platform.pausedMs = 0.0;
  probesTaken.clear();
  std::atomic<bool> posting{true};
  std::atomic<double> clickPostedMs{0.0};
  std::thread poster([&] {
    const double start = NowMs();
    bool clicked = false;
    while (posting) {
      PostMessageW(window, kProbe, 0, 0);
      // Well inside the hang, which begins with the press about 0.2 s into the run.
      if (clickAfterMs > 0 && !clicked && NowMs() - start >= clickAfterMs) {
        clickPostedMs = NowMs();
        PostMessageW(window, kAbortClick, 0, 0);
        clicked = true;
      }
      Sleep(5);
    }
  });
  const double start = NowMs();
  engine->Login();
  const double end = NowMs();
  posting = false;
  poster.join();
  abortTarget = nullptr;
  double longestGap = 0.0;
  for (size_t i = 1; i < probesTaken.size(); ++i) {
    longestGap = std::max(longestGap, probesTaken[i] - probesTaken[i - 1]);
  }
  std::printf("%s: run %.0f ms ending %s; fixed pauses %.0f ms; %zu probes taken, longest gap %.1f ms", name,
              end - start, owner.events.empty() ? "-" : owner.events.back().c_str(), platform.pausedMs,
              probesTaken.size(), longestGap);
  if (clickAfterMs > 0) std::printf("; posted 中断 to LoginAbort %.1f ms", end - clickPostedMs.load());
  std::printf("\n");
  // A run stopped inside the hang leaves the client hanging; it is let finish before it is ended.
  if (clickAfterMs > 0) client->Folder().WaitForLog("hang over", 10000);
}

// (g): `count` sign-ins of the program, each in a fresh folder beside a fresh client that signs in at once.
void ProgramSignIns(int count) {
  std::vector<double> toGone, toEnd, total;
  for (int i = 0; i < count; ++i) {
    const auto client = StandinProcess::Start("answer-delay 0\npress success\n");
    const HWND dialog = client ? client->ConnectDialog() : nullptr;
    program_test::ProgramFolder folder;
    folder.Write(L"config.ini", L"[LastConnect]\nHost=1\nUser=0\n[Users]\nID1=user01\nPassWord1=" +
                                    EncodePassword(L"secret").value() + L"\n");
    const auto program = program_test::ProgramProcess::Start(folder);
    const HWND main = program ? program->MainWindow() : nullptr;
    const HWND connect = main ? program_test::Control(main, L"Button", L"接続") : nullptr;
    if (!dialog || !client->WaitForIdle() || !connect) {
      std::printf("the program or the stand-in client did not start\n");
      return;
    }
    const double start = NowMs();
    program_test::Click(connect);
    while (IsWindow(dialog) && NowMs() - start < 5000) Sleep(1);
    const double gone = NowMs();
    if (program->WaitForExit() != 0) {
      std::printf("the program did not end after the sign-in\n");
      return;
    }
    const double end = NowMs();
    toGone.push_back(gone - start);
    toEnd.push_back(end - gone);
    total.push_back(end - start);
  }
  const double paused = 2 * pace::kPassSeconds * 1000;
  std::printf(
      "(g) the program, click on 接続 to its process ended: %d runs; fixed pauses %.0f ms; took median %.1f ms "
      "(%.3f x the pauses), max %.1f ms; click to the dialog gone median %.1f ms, from there to the end %.1f ms\n",
      count, paused, Median(total), Median(total) / paused, *std::max_element(total.begin(), total.end()),
      Median(toGone), Median(toEnd));
}

HWND MakeWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = BenchWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MirunoaBenchTarget";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                         nullptr);
}

}  // namespace

int main() {
  AppSettings.LastHost = 1;
  PacedPlatform platform;
  const HWND window = MakeWindow();
  std::vector<double> waiting, retrying, starting;
  std::printf("pace: pass %.0f ms, before reading an error box %.0f ms, before giving up %.0f ms\n",
              pace::kPassSeconds * 1000, pace::kBeforeErrorReadSeconds * 1000, pace::kBeforeGiveUpSeconds * 1000);

  Report("(a) sign-in at once", Runs(platform, window, "answer-delay 0\npress success\n", 10, nullptr));
  ProgramSignIns(10);
  Report("(b) one retry",
         Runs(platform, window, "answer-delay 0\npress error 満員で接続できません\npress success\n", 5, &retrying));
  {
    const auto client = StandinProcess::Start("press pending\n");
    if (client && client->ConnectDialog() && client->WaitForIdle()) TimedRun(platform, window, &waiting, 5000);
  }
  {
    const StandinFolder folder("start delayed 1000\npress success\n");
    const auto entry = standin_test::UninstallEntry::In32BitView(folder.Path() + L"\\Setup.exe");
    const RunFigure run = TimedRun(platform, window, &starting);
    std::printf("start from the uninstall entry: %.0f ms (%s)\n", run.elapsedMs, run.events.back().c_str());
  }
  SlowClient(platform, window, "(d) client hanging 5 s", "press hang 5\n", 3000.0);
  SlowClient(platform, window, "(e) client answering the press after 10 s", "answer-delay 0\npress slow 10 success\n",
             0.0);
  SlowClient(platform, window, "(f) client hanging 5 s before the run", "press hang 5\n", 1000.0, true);
  ReportAnswers("(c) answer time, engine waiting on a pending attempt", waiting);
  ReportAnswers("(c) answer time, runs with a retry", retrying);
  ReportAnswers("(c) answer time, run that starts the client", starting);
  DestroyWindow(window);
  return 0;
}
