/*
 * Adds the two fleet actions to a menu, each opening its dialog modally over `window` when
 * triggered. Both actions start disabled when no device address is set up, whatever `enabled`
 * says.
 */
#include "ui/fleet/FleetMenu.h"

#include <QCoreApplication>
#include <QMenu>

#include "ui/fleet/BackupDialog.h"
#include "ui/fleet/FleetFiles.h"

namespace tunewise::ui {

void AddFleetActions(QMenu& menu, QWidget* window, bool enabled, FleetSetup setup,
                     Prompts& prompts) {
    // With no addresses a dialog would have no device to work on, so both entries stay off.
    enabled = enabled && !setup.addresses.empty();
    QAction* apply =
        menu.addAction(QCoreApplication::translate("FleetMenu", "A&pply to selected..."), window,
                       [window, setup, &prompts] {
                           // A fresh set of real file dialogs for each trigger.
                           FleetFileDialogs files;
                           ApplyDialog dialog(setup, prompts, files, window);
                           dialog.exec();
                       });
    apply->setObjectName(QStringLiteral("applyToSelected"));
    apply->setEnabled(enabled);
    QAction* backup = menu.addAction(QCoreApplication::translate("FleetMenu", "&Backup selected"),
                                     window, [window, setup, &prompts] {
                                         BackupDialog dialog(setup, prompts, window);
                                         // The dialog is shown only when its start succeeds.
                                         if (dialog.Start())
                                             dialog.exec();
                                     });
    backup->setObjectName(QStringLiteral("backupSelected"));
    backup->setEnabled(enabled);
}

}  // namespace tunewise::ui
