// Placing the window's own controls (main window, login dialog, About box) in dialog units
// of their font, so that a larger font or scale gives a larger dialog, never a clipped one.
#pragma once

#include <QFont>

#include "ui/widgets/PageControls.h"

class QGroupBox;
class QWidget;

namespace tunewise::ui {

// The dialog font at the given point size (the toolkit's default family).
QFont DialogFont(int pointSize);

// Lengths in dialog units, in pixels.
int X(const DialogUnits& du, int units);
int Y(const DialogUnits& du, int units);

// Places `control` at the rectangle in dialog units; a control whose size hint is larger
// grows to it (a button or label also to the right, every control evenly up and down)
// instead of being clipped.
void PlaceFitting(const DialogUnits& du, QWidget* control, int x, int y, int width, int height);

// The size that holds every child of `dialog` with `margin` pixels to spare, and at least
// the template's size.
QSize FittingSize(const QWidget* dialog, QSize templateSize, int margin);

// One row of the Device Search box: a mode's radio button and its field.
struct SearchRow {
    QWidget* radio;
    QWidget* field;
};

// Arranges the Device Search box: its two rows below the title, the fields after the radio
// buttons, as wide as the wider needs and at least their natural height, the rows spaced evenly
// (the box grows downwards when they do not fit), each radio level with its field; `button`
// (Search) follows the fields and the box grows to the right to hold it.
void ArrangeSearchBox(QGroupBox* box, const SearchRow& first, const SearchRow& second,
                      QWidget* button);

}  // namespace tunewise::ui
