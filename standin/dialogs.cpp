#include "standin/dialogs.h"

#include "login/ClientInterface.h"
#include "platform/text/Text.h"

namespace standin {

namespace {

template <typename Dialog>
Dialog* DialogOf(HWND hwnd, UINT message, LPARAM lParam) {
  // WM_INITDIALOG carries the pointer given to Create in lParam. Messages sent before it yield
  // null, which the procs answer with FALSE.
  if (message == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  return reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
}

HWND Create(const DialogTemplate& dialog, HWND owner, DLGPROC proc, void* self) {
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialog.Get(), owner, proc,
                                    reinterpret_cast<LPARAM>(self));
}

}  // namespace

// seen_ holds one count per stall at the same index and takes its size from the member, since the
// parameter has been moved from. The members must be ready before the body calls Create, which
// already runs OnInitDialog.
ConnectDialog::ConnectDialog(HWND owner, unsigned server, std::vector<Stall> stalls, const Log& log,
                             std::function<void(int)> onPress)
    : server_(server), stalls_(std::move(stalls)), seen_(stalls_.size(), 0), log_(log), onPress_(std::move(onPress)) {
  DialogTemplate dialog(L"東風荘－接続", 176, 86);
  dialog.Add(1100, ControlClass::Static, L"サーバ", SS_LEFT, 7, 9, 42, 10);
  // The height of 80 covers the combo box with its list dropped down, not the closed field alone.
  dialog.Add(kServerList, ControlClass::ComboBox, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 52, 7, 116, 80);
  dialog.Add(1101, ControlClass::Static, L"ID", SS_LEFT, 7, 27, 42, 10);
  dialog.Add(kUserId, ControlClass::Edit, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 25, 116, 13);
  dialog.Add(1102, ControlClass::Static, L"パスワード", SS_LEFT, 7, 45, 42, 10);
  dialog.Add(kPassword, ControlClass::Edit, L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 43, 116,
             13);
  dialog.Add(kConnect, ControlClass::Button, L"接続", BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 64, 55, 15);
  dialog.Add(kGiveUp, ControlClass::Button, L"キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 113, 64, 55, 15);
  window_.Reset(Create(dialog, owner, &ConnectDialog::Proc, this));
}

INT_PTR CALLBACK ConnectDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ConnectDialog* self = DialogOf<ConnectDialog>(hwnd, message, lParam);
  if (!self) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      self->OnInitDialog(hwnd);
      return TRUE;
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // The dialog stays: only a sign-in takes it away.
      self->log_.Event("dialog WM_CLOSE");
      return TRUE;
    case WM_NCDESTROY:
      self->window_.Forget();
      return FALSE;
  }
  return FALSE;
}

// Runs while Create has not returned yet, so window_ is still empty and the handle has to come as
// a parameter.
void ConnectDialog::OnInitDialog(HWND hwnd) {
  const HWND list = GetDlgItem(hwnd, kServerList);
  for (const std::wstring_view name : client::kServers) {
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::ToAnsi(name).c_str()));
  }
  // Setting the selection this way sends no CBN_SELCHANGE, so the initial server is not logged as
  // a choice.
  SendMessageA(list, CB_SETCURSEL, server_, 0);
  // The taps go on after the list has been filled, so the set-up messages above do not pass
  // through them.
  for (const int id : {kServerList, kUserId, kPassword, kConnect, kGiveUp}) {
    taps_.push_back(std::make_unique<ControlTap>(GetDlgItem(hwnd, id), "", log_,
                                                 [this, id](UINT message) { StallAt(id, message); }));
  }
}

// Blocks the control's handler as the scenario says, logged as "stall <message> <id> <seconds>" and "stall over".
void ConnectDialog::StallAt(int id, UINT message) {
  const char* const name = message == WM_KEYDOWN      ? "keydown"
                           : message == EM_SETSEL     ? "setsel"
                           : message == EM_REPLACESEL ? "replacesel"
                           : message == WM_NULL       ? "probe"
                                                      : nullptr;
  if (!name) return;
  for (size_t i = 0; i < stalls_.size(); ++i) {
    const Stall& stall = stalls_[i];
    if (stall.id != id || stall.message != name || ++seen_[i] != stall.nth) continue;
    // A probe is answered first: the client then turns busy with something of its own before the next message.
    if (message == WM_NULL) ReplyMessage(0);
    log_.Event("stall", name, id, stall.ms / 1000);
    Sleep(stall.ms);
    log_.Event("stall over");
  }
}

// kConnect and kGiveUp have the values of IDOK and IDCANCEL, and BN_CLICKED is 0, so Enter and
// Escape handled by IsDialogMessageA can arrive here as clicks too.
void ConnectDialog::OnCommand(int id, int code) {
  if (id == kServerList && code == CBN_SELCHANGE) {
    log_.Event("server", static_cast<long long>(SendMessageA(GetDlgItem(Handle(), kServerList), CB_GETCURSEL, 0, 0)));
  } else if ((id == kConnect || id == kGiveUp) && code == BN_CLICKED) {
    log_.Event("click", id);
    onPress_(id);
  }
}

ErrorBox::ErrorBox(HWND owner, const std::string& ansiText, const Log& log, std::function<void()> onClosed)
    : log_(log), text_(ansiText), onClosed_(std::move(onClosed)) {
  DialogTemplate dialog(L"エラー", 230, 80);
  // Starts empty; WM_INITDIALOG fills it from text_, which therefore has to be set before Create.
  dialog.Add(static_cast<WORD>(kErrorText), ControlClass::Static, L"", SS_LEFT, 10, 10, 210, 40);
  dialog.Add(kErrorClose, ControlClass::Button, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 58, 55, 15);
  window_.Reset(Create(dialog, owner, &ErrorBox::Proc, this));
}

void ErrorBox::SetTextLater(unsigned ms, std::string ansiText) {
  text_ = std::move(ansiText);
  // The timer belongs to the box's window, so a box closed before it fires never gets the late
  // text.
  SetTimer(Handle(), 1, ms, nullptr);
}

INT_PTR CALLBACK ErrorBox::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ErrorBox* self = DialogOf<ErrorBox>(hwnd, message, lParam);
  if (!self) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(hwnd, kErrorText, self->text_.c_str());
      for (const int id : {kErrorText, kErrorClose}) {
        self->taps_.push_back(std::make_unique<ControlTap>(GetDlgItem(hwnd, id), "errorbox ", self->log_));
      }
      return TRUE;
    case WM_TIMER:
      KillTimer(hwnd, wParam);
      SetDlgItemTextA(hwnd, kErrorText, self->text_.c_str());
      return TRUE;
    case WM_COMMAND:
      // kErrorClose has the value of IDCANCEL, so Escape also ends up here as a click on the
      // button.
      if (LOWORD(wParam) == kErrorClose && HIWORD(wParam) == BN_CLICKED) {
        self->log_.Event("errorbox click", kErrorClose);
        self->Close("2");
      } else {
        self->log_.Event("errorbox command", LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      self->Close("WM_CLOSE");
      return TRUE;
    case WM_NCDESTROY:
      self->window_.Forget();
      return FALSE;
  }
  return FALSE;
}

void ErrorBox::Close(const char* how) {
  log_.Event("errorbox closed by", how);
  // The window goes before the callback, so Handle() is already empty when the owner looks for
  // closed boxes. The object itself must outlive this call, as onClosed_ is still read from it.
  window_.Reset();
  onClosed_();
}

}  // namespace standin
