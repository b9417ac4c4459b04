#pragma once

#include <QString>

namespace tintwell {

// Whether the program may open its windows: on a Unix desktop other than
// macOS, false when no window system is named at all (neither DISPLAY nor
// WAYLAND_DISPLAY, nor a platform such as offscreen chosen by
// QT_QPA_PLATFORM or -platform). Looked at before the application object is
// made, so that the answer costs no platform plugin; Qt would abort the
// program with advice to reinstall it.
bool windowSystemNamed(int argc, char* argv[]);

// The one line said when there is no display.
QString noDisplayMessage();

// Until the returned guard ends, a fatal message of Qt (a display that is
// named but cannot be opened) prints the one-line explanation and ends the
// program with status 1 instead of aborting it; Qt's other messages meanwhile
// are held back and passed on when the guard ends.
class DisplayOpenGuard {
public:
    DisplayOpenGuard();
    ~DisplayOpenGuard();
    DisplayOpenGuard(const DisplayOpenGuard&) = delete;
    DisplayOpenGuard& operator=(const DisplayOpenGuard&) = delete;
};

}  // namespace tintwell
