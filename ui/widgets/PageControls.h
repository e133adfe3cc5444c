// Small helpers the configuration pages share: placing controls in dialog units, checking
// one button of a group (or none), and setting an edit's text so that its change handler
// runs even when the text is already shown.
#pragma once

#include <QRect>
#include <initializer_list>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QLineEdit;
class QWidget;

namespace tunewise {
struct ConfigField;
}

namespace tunewise::ui {

// Dialog units of a widget's font: a horizontal unit is a quarter of the average character
// width, a vertical unit an eighth of the character height.
class DialogUnits {
  public:
    explicit DialogUnits(const QWidget* page);
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;
    void Place(QWidget* control, int x, int y, int width, int height) const;

  private:
    double xUnit_ = 1.5;
    double yUnit_ = 1.625;
};

// A label placed in dialog units; it grows to the right when its text needs more room.
QLabel* AddLabel(QWidget* page, const DialogUnits& du, const QString& text, int x, int y, int width,
                 int height);

// A radio button named `name` placed in dialog units.
QRadioButton* AddRadio(QWidget* page, const DialogUnits& du, const char* name, const QString& text,
                       int x, int y, int width, int height);

// A radio button or label whose text needs more room than it was given grows to the right.
void GrowToText(QWidget* control);

// Each edit and drop-down list of `page` whose natural height is larger than its place grows
// to it, evenly up and down, so that its text is not clipped; a field that then reaches into
// the one below it pushes that row and everything below it down.
void GrowFieldsToHint(QWidget* page);

// Makes room when a text of `before` reaches into the column that starts at `column` pixels:
// every control and box of `page` from that column on moves right until each of `before` ends
// kBoxSpacing pixels short of the column. The controls of `stay` (those a box of `before`
// holds, which may reach into the column when the box grew for them) stay where they are.
void MakeRoomAfter(QWidget* page, std::initializer_list<const QWidget*> before, int column,
                   std::initializer_list<const QWidget*> stay = {});

// Moves each of `others` up or down so that its middle is level with `anchor`'s.
void LevelRow(const QWidget* anchor, std::initializer_list<QWidget*> others);

// Grows each group box of `page` to the right and downwards until the controls whose middles
// lie within it stand inside its frame with `margin` pixels to spare; a box that then reaches
// into a box to its right pushes that box and its controls further right. First, where a box's
// title needs more room than its controls leave, they and everything below move down.
void FitBoxes(QWidget* page, int margin);

// Space between a control and the frame of the box that holds it, in pixels.
constexpr int kBoxSpacing = 4;

// Checks the button of `group` whose id is `id` and unchecks the others; an id that no
// button has leaves all of them unchecked.
void CheckOnly(QButtonGroup* group, int id);

// A range label of the page's own wording, "%1" the field's minimum and "%2" its maximum:
// RangeText(tr("Range(ms) %1 - %2"), timeout) is "Range(ms) 100 - 3000".
QString RangeText(const QString& wording, const ConfigField& field);

// Sets the edit's text and makes sure its text-change handlers run, also when the edit
// already shows that text. A text longer than the edit's character limit is set whole.
void ShowText(QLineEdit* edit, const QString& text);

}  // namespace tunewise::ui
