// The application object: names the program for its message boxes, starts the demo device when
// asked, creates the record and the link manager for the whole run and runs the main window;
// when the window closes, the program ends.
#pragma once

#include "ui/window/WindowOptions.h"

namespace tunewise::ui {

class MultiKDR_userconfig {
  public:
    // Runs the window with the options of the command line; returns the exit status.
    int InitInstance(const WindowOptions& options);
};

}  // namespace tunewise::ui
