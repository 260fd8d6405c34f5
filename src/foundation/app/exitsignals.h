#pragma once

// SIGINT and SIGTERM ask the application to close. The handler only marks the request (which is
// all a signal handler may safely do); the logic loop turns a marked request into one close.
// A signal that finds the previous request still unanswered (the loop no longer runs) ends the
// program as a fatal error does: the log written, exit code 255.
namespace ExitSignals {

void install();
void restoreDefaults();

// True once per request: the caller queues the close, then calls closeHandled when it has run.
bool takeRequest();
void closeHandled();

// Whether new requests are still accepted (false after exit or termination).
void setAccepting(bool accepting);

} // namespace ExitSignals
