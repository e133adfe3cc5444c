// The main window's frame around its controls: the controls sit in a scrolled area with the
// status line below it, the window resizes from the size that holds every control (never
// larger than the screen's available room: beyond that the area scrolls), and the device list
// and the tab control with its page grow with the window. Before anything is connected the
// empty tab control shows a hint of what to do.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <utility>
#include <vector>

class QLabel;
class QScrollArea;
class QWidget;

namespace tunewise::ui {

class StatusLine;

class WindowFrame : public QObject {
  public:
    // The controls that grow: the device list in its box, and the tab control.
    struct Growing {
        QWidget* listBox;
        QWidget* list;
        QWidget* tabControl;
    };

    // Moves every control of `window` into the frame; `controlsSize` holds them all.
    WindowFrame(QWidget& window, Growing growing, QSize controlsSize);

    StatusLine& Status() { return *status_; }
    // The widget that holds the controls (not the status line).
    QWidget& Controls() { return *controls_; }

    // The connected device in the status line (the hint goes), or none (the hint comes).
    void ShowDevice(const QString& device);
    void ShowNoDevice();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitToScreen();
    void ReachTheRightEdge();
    void Grow(QSize extra);

    QWidget& window_;
    Growing growing_;
    QSize controlsSize_;
    QScrollArea* scroll_ = nullptr;
    QWidget* controls_ = nullptr;
    StatusLine* status_ = nullptr;
    QLabel* hint_ = nullptr;
    // Where each growing control and each child of the tab control sits at the smallest size.
    std::vector<std::pair<QWidget*, QRect>> tabChildren_;
    QRect listBox_, list_, tabControl_;
};

}  // namespace tunewise::ui
