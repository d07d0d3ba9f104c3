#pragma once
// What a sign-in run waits for, in the order a run that starts the client meets them: the started client's
// start-up, the client's connect dialog, the client's answer to a press of connect.
enum class LoginWait { ClientStart, ConnectDialog, Answer };
