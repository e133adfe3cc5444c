// The keyboard for the main window's tool buttons: a shortcut for each (shown after the
// button's tool tip), and Enter or Space on a focused tool button presses it. Escape stays
// without effect, so that no key closes the window.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <vector>

class QAbstractButton;
class QWidget;

namespace tunewise::ui {

class ToolKeys : public QObject {
    Q_OBJECT
  public:
    explicit ToolKeys(QWidget* window);

    // `keys` presses `button` while the button is enabled. Install after any other key filter
    // of the button, so that this one sees Enter and Space first.
    void Bind(QAbstractButton* button, const QKeySequence& keys);

    // The tool tip the button shows: its own text and the shortcut.
    QString ShownToolTip(const QAbstractButton* button) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Binding {
        QAbstractButton* button;
        QKeySequence keys;
    };
    const Binding* Find(const QObject* button) const;

    QWidget* window_;
    std::vector<Binding> bindings_;
};

}  // namespace tunewise::ui
