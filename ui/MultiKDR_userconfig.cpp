/*
 * Starts the application. It parses the arguments, refusing a bad command line with status 2 or
 * printing usage for help with status 0. Otherwise it builds the record, the link on that record,
 * the prompts and the main window, then runs the window modally. Declaration order makes the
 * window go first and the record last when the function returns.
 */
#include "ui/MultiKDR_userconfig.h"

#include <QApplication>
#include <iostream>
#include <memory>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "ui/MultiKDR_userconfigDlg.h"
#include "ui/Prompts.h"
#include "ui/WindowOptions.h"

namespace tunewise::ui {

int MultiKDR_userconfig::InitInstance(const QStringList& arguments) {
    QApplication::setApplicationName(QString::fromLatin1(kMessageCaption));

    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    std::string error;
    std::optional<WindowOptions> options = ParseWindowOptions(args, error);
    if (!options) {
        // The error comes first, then the usage text, both on standard error.
        std::cerr << "tunewise: " << error << "\n" << WindowUsage();
        return 2;
    }
    if (options->help) {
        std::cout << WindowUsage();
        return 0;
    }

    ProductDataStruct record;
    // The link is built on the record and on the parsed link options, which include the discovery
    // addresses.
    CommTools comm(record, options->link);
    DialogPrompts prompts;
    MultiKDR_userconfigDlg window(comm, prompts, options->deviceCodePage);
    window.exec();
    return 0;
}

}  // namespace tunewise::ui
