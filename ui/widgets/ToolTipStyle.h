// The one look of the window's tool tips: white on black.
#pragma once

#include <QString>

namespace tunewise::ui {

inline QString ToolTipStyle() {
    return QStringLiteral(
        "QToolTip { color: #ffffff; background-color: #000000; border: 1px solid #000000; }");
}

}  // namespace tunewise::ui
