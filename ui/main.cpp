#include <QApplication>

#include "model/ToolVersion.h"
#include "ui/window/MultiKDR_userconfig.h"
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
    QApplication application(qtArgc, argv);
    // The desktop matches the window to its desktop entry (and so its icon) by this name.
    const std::string_view id = tunewise::settings::kApplicationId;
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
    return MultiKDR_userconfig().InitInstance(commandLine.options);
}
