#include "ui/window/MultiKDR_userconfig.h"

#include <QApplication>
#include <iostream>
#include <memory>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "ui/dialogs/Prompts.h"
#include "ui/window/DemoDevice.h"
#include "ui/window/MultiKDR_userconfigDlg.h"

namespace tunewise::ui {

int MultiKDR_userconfig::InitInstance(const WindowOptions& options) {
    QApplication::setApplicationName(MessageCaption());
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
    if (demo)
        demo->AimWindow(window);
    window.exec();
    return 0;
}

}  // namespace tunewise::ui
