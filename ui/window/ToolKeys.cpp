/*
 * Binds tool buttons to shortcuts. Bind records the pair, creates a QShortcut on the window and
 * filters the button's events. The filter uses the recorded pairs to extend the tooltip and to
 * turn Return, Enter or Space into a click.
 */
#include "ui/window/ToolKeys.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolTip>

namespace tunewise::ui {

ToolKeys::ToolKeys(QWidget* window) : QObject(window), window_(window) {}

void ToolKeys::Bind(QAbstractButton* button, const QKeySequence& keys) {
    bindings_.push_back({button, keys});
    auto* shortcut = new QShortcut(keys, window_);
    // The shortcut is active while the window is; a disabled button ignores it.
    connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    button->installEventFilter(this);
}

QString ToolKeys::ShownToolTip(const QAbstractButton* button) const {
    const Binding* binding = Find(button);
    if (binding == nullptr)
        return button->toolTip();
    // Two spaces, then the keys in the platform's notation: tooltip "Save" with Ctrl+S gives "Save
    // (Ctrl+S)".
    return QStringLiteral("%1  (%2)")
        .arg(button->toolTip(), binding->keys.toString(QKeySequence::NativeText));
}

const ToolKeys::Binding* ToolKeys::Find(const QObject* button) const {
    for (const Binding& binding : bindings_)
        if (binding.button == button)
            return &binding;
    return nullptr;
}

bool ToolKeys::eventFilter(QObject* watched, QEvent* event) {
    const Binding* binding = Find(watched);
    if (binding == nullptr)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!binding->button->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), ShownToolTip(binding->button), binding->button);
        // Always consumed, so a bound button with an empty tool tip shows none at all.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // Auto-repeat is ignored, so holding a key presses once; the key is consumed even
                // on a disabled button.
                if (!key->isAutoRepeat() && binding->button->isEnabled())
                    binding->button->click();
                return true;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tunewise::ui
