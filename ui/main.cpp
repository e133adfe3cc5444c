#include <QApplication>

#include "ui/window/MultiKDR_userconfig.h"
#include "ui/window/PlatformDefaults.h"
#include "ui/window/WindowLanguage.h"
#include "ui/window/WindowOptions.h"

int main(int argc, char** argv) {
    using namespace tunewise::ui;
    // Help, version and usage errors are answered before the application object exists, so that
    // they need no display.
    const WindowCommandLine commandLine = ParseWindowCommandLine(ArgumentList(argc, argv));
    if (commandLine.action != WindowCommandLine::Action::Run)
        return AnswerWithoutWindow(commandLine);
    // Every argument is the window's and has been read: Qt gets only the program's name.
    int qtArgc = 1;
    SetPlatformDefaults();
    QApplication application(qtArgc, argv);
    InstallLanguage(application, QString::fromStdString(commandLine.options.language));
    return MultiKDR_userconfig().InitInstance(commandLine.options);
}
