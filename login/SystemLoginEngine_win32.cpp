#include "login/clsLogin.h"

std::shared_ptr<clsLogin> NewLoginEngine() { return std::make_shared<clsLogin>(platform::SystemLoginPlatform()); }
