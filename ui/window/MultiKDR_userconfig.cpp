#include "ui/window/MultiKDR_userconfig.h"

#include <QApplication>
#include <iostream>
#include <memory>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "model/ToolVersion.h"
#include "ui/widgets/Prompts.h"
#include "ui/window/DemoDevice.h"
#include "ui/window/MultiKDR_userconfigDlg.h"

namespace tunewise::ui {

int MultiKDR_userconfig::InitInstance(const WindowOptions& options) {
    // The desktop matches the window to its desktop entry (and so its icon) by the application's
    // id: as the desktop file's name, and on X11 as the window's class, which Qt takes from the
    // application's name. Message boxes carry their own caption.
    const QString id = QString::fromUtf8(settings::kApplicationId.data(),
                                         static_cast<qsizetype>(settings::kApplicationId.size()));
    QApplication::setApplicationName(id);
    QGuiApplication::setDesktopFileName(id);
    LinkOptions link = options.link;

    // The demo device outlives the window, and ends with the program.
    std::unique_ptr<DemoDevice> demo;
    if (options.demo) {
        demo = std::make_unique<DemoDevice>();
        std::string error;
        if (!demo->Start(QApplication::applicationFilePath(), link, error)) {
            std::cerr << "tunewise: --demo: " << error << "\n";
            return 1;
        }
    }

    ProductDataStruct record;
    CommTools comm(record, link);
    DialogPrompts prompts;
    MultiKDR_userconfigDlg window(comm, prompts, options.deviceCodePage);
    if (!options.noHistory)
        window.UseHistory(options.historyDirectory.empty()
                              ? HistoryStore::DefaultDirectory()
                              : std::filesystem::path(options.historyDirectory));
    if (demo)
        demo->AimWindow(window);
    // An ordinary window, not a modal dialog: the program ends when it closes.
    QObject::connect(&window, &QDialog::finished, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}

}  // namespace tunewise::ui
