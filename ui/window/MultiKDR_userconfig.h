// The application object: names the program for its message boxes, reads the command line,
// creates the record and the link manager for the whole run and runs the main window; when
// the window closes, the program ends.
#pragma once

#include <QStringList>

namespace tunewise::ui {

class MultiKDR_userconfig {
  public:
    // Runs the program with the arguments after its name; returns the exit status.
    int InitInstance(const QStringList& arguments);
};

}  // namespace tunewise::ui
