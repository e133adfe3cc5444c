// What assistive technology and the keyboard need from a window, done in one place for the main
// window and every dialog: each control that has no accessible name of its own takes it from the
// label before it on its row (the label becomes its buddy), the fields of an address control are
// named after the control, Tab follows the layout (top to bottom, left to right, a group box's
// controls together), and a password edit exposes neither its text nor its length.
#pragma once

#include <vector>

class QColor;
class QWidget;

namespace tunewise::ui {

// Names, buddies and tab order of `window` and everything in it (not of other windows). Call it
// once the controls are placed; it may run again after controls come or move.
void MakeAccessible(QWidget* window);

// The controls of `root` that take the focus by Tab, in the order of the layout: rows from top
// to bottom (a control whose middle lies within the first control of a row belongs to that row),
// left to right within a row; a group box counts as one control standing where it stands, its
// controls (those whose middle lies within it) in their own order inside it. Hidden and disabled
// controls are included, so that the chain holds when they come.
std::vector<QWidget*> LayoutOrder(QWidget* root);

// The contrast ratio of two colours as the web's accessibility guidelines define it: from 1
// (the same luminance) to 21 (black on white). Text wants 4.5, pictures and outlines 3.
double ContrastRatio(const QColor& a, const QColor& b);

// Makes Qt ask us first for the accessible interface of a password edit (idempotent).
void InstallAccessibleFactories();

}  // namespace tunewise::ui
