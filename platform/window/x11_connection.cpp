/*
 * Hands Xlib a process-wide I/O error handler that reports to standard error and exits; builds
 * without Xlib get an empty function.
 */
#include "platform/window/x11_connection.h"

#include <unistd.h>

#include "platform/window/window.h"

#if defined(TESS_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace tess::window {

#if defined(TESS_HAVE_X11)
namespace {

// Must not return: Xlib calls exit() once an I/O error handler comes back.
int OnDisplayConnectionLost(::Display*) {
    static const char message[] = "The connection to the display was lost; the game ends.\n";
    // Unbuffered, because _exit flushes no stdio streams; the minus 1 drops the terminating null.
    [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
    ::_exit(DisplayLostExitCode);
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost() {
    XSetIOErrorHandler(OnDisplayConnectionLost);
}
#else
void EndAtOnceWhenTheDisplayIsLost() {}
#endif

}  // namespace tess::window
