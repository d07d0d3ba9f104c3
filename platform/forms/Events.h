#pragma once
// Processing the program's pending window events from code that runs between the forms' own loops.

namespace platform {

// Handles every pending window event of this thread. Returns false once a quit request was seen; the
// request is posted again so that the program's own loop ends too.
bool ProcessPendingEvents();
// Keeps handling window events until `seconds` have passed, so the program answers at once throughout.
// Returns false (early) when a quit request was seen, which is posted again.
bool WaitProcessingEvents(double seconds);

}  // namespace platform
