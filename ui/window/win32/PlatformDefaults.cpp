/*
 * Selects Qt's Windows platform plugin with the FreeType font engine, unless QT_QPA_PLATFORM
 * already holds a value.
 */
#include "ui/window/PlatformDefaults.h"

#include <QByteArray>
#include <QtGlobal>

namespace tunewise::ui {

void SetPlatformDefaults() {
    // An unset or empty variable both count as empty, so any non-empty user choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
}

}  // namespace tunewise::ui
