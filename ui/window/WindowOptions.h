// The window's command line: where the links go (TCP port, discovery destinations and port),
// extra serial ports for the selector, the device code page, the session transcript and the demo
// switch; -h/--help and --version. Parsed with QCommandLineParser, and before the application
// object exists, so that help, version and usage errors need no display.
#pragma once

#include <QStringList>
#include <string>

#include "link/CommTools.h"

namespace tunewise::ui {

struct WindowOptions {
    LinkOptions link;            // --tcp-port, --discovery-address (repeatable), --discovery-port,
                                 // --serial-port (repeatable), --log
    std::string deviceCodePage;  // --device-codepage
    bool demo = false;           // --demo: also run the simulated device
    // --history DIR (empty: TUNEWISE_HISTORY, else the user's data folder); --no-history
    std::string historyDirectory;
    bool noHistory = false;
    std::string language;  // --lang CODE (a code AvailableLanguages lists); empty: the system's
};

// What a command line asks of the program.
struct WindowCommandLine {
    enum class Action {
        Run,         // open the window with `options`
        Help,        // print `text` (the usage) on standard output, exit 0
        Version,     // print `text` (the version line) on standard output, exit 0
        UsageError,  // print `text` (what is wrong, naming the option) on standard error, exit 2
    };
    Action action = Action::Run;
    WindowOptions options;
    std::string text;
};

// Parses the whole argument list, the program's name first. Help and version win over anything
// else on the line; otherwise any bad option, bad value or stray argument is a usage error that
// names it.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// Answers help, version or a usage error as `commandLine` says and returns the exit status.
int AnswerWithoutWindow(const WindowCommandLine& commandLine);

// The program's arguments as the parser takes them.
QStringList ArgumentList(int argc, char** argv);

}  // namespace tunewise::ui
