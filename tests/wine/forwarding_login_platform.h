// A login platform that hands every call to the real one, for tests and benchmarks that change or count one
// thing of it and leave the rest as the system does it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/client/LoginPlatform.h"

namespace standin_test {

class ForwardingLoginPlatform : public platform::LoginPlatform {
 public:
  std::vector<platform::TopWindow> FindTopWindows(std::wstring_view c, std::wstring_view t) override {
    return real_.FindTopWindows(c, t);
  }
  platform::WindowHandle DialogItem(platform::WindowHandle d, int id) override { return real_.DialogItem(d, id); }
  bool IsVisible(platform::WindowHandle w) override { return real_.IsVisible(w); }
  bool OwnerHidden(platform::WindowHandle w) override { return real_.OwnerHidden(w); }
  void RequestFocus(platform::WindowHandle w) override { real_.RequestFocus(w); }
  platform::ProcessId WindowProcess(platform::WindowHandle w) override { return real_.WindowProcess(w); }
  platform::SendResult Send(platform::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp,
                            const std::function<bool()>& abandon) override {
    return real_.Send(w, m, wp, lp, abandon);
  }
  bool LinkBusy() override { return real_.LinkBusy(); }
  bool RunsWithHigherRights(platform::ProcessId p) override { return real_.RunsWithHigherRights(p); }
  platform::ProcessStanding Standing(platform::ProcessId p) override { return real_.Standing(p); }
  std::unique_ptr<platform::HeldProcess> HoldProcess(platform::ProcessId p) override { return real_.HoldProcess(p); }
  std::optional<double> ProcessAge(platform::ProcessId p) override { return real_.ProcessAge(p); }
  std::unique_ptr<platform::StartedProgram> StartProgram(const std::wstring& file) override {
    return real_.StartProgram(file);
  }
  std::optional<platform::RegistryData> QueryRegistryValue(platform::RegistryRoot r, std::wstring_view k,
                                                           std::wstring_view v) override {
    return real_.QueryRegistryValue(r, k, v);
  }
  double Now() override { return real_.Now(); }
  bool WaitProcessingEvents(double seconds) override { return real_.WaitProcessingEvents(seconds); }
  void ShowMessage(std::wstring_view text, std::wstring_view title, platform::MessageIcon icon,
                   platform::MessageScope scope) override {
    real_.ShowMessage(text, title, icon, scope);
  }
  std::wstring TextResource(unsigned id) override { return real_.TextResource(id); }

 protected:
  ~ForwardingLoginPlatform() = default;

 private:
  platform::LoginPlatform& real_ = platform::SystemLoginPlatform();
};

}  // namespace standin_test
