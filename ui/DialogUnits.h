// Dialog units: positions given in quarters of the dialog font's average character width
// (horizontally) and eighths of its height (vertically), turned into pixels with the font's
// own metrics, so that a larger font or scale gives a larger window and never a clipped one.
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace tunewise::ui {

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

    // Places `widget` at the rectangle; a control whose own size hint is larger grows to it
    // (to the right, and evenly up and down) instead of being clipped.
    void Place(QWidget* widget, int x, int y, int width, int height) const;

  private:
    double baseX_;
    double baseY_;
};

// The dialog font at the given point size (the toolkit's default family).
QFont DialogFont(int pointSize);

}  // namespace tunewise::ui
