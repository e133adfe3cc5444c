// The window's pictures (button states, the About box's logo, the application icon), each
// named by its drawing in resources/pictures/ without the extension ("search_normal").
// Where the toolkit has its SVG module they are drawn from the SVGs themselves; elsewhere
// (the Windows build) from PNGs that the build renders from the same SVGs at 1x and 2x, so
// that they stay sharp at 200 %.
#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace tunewise::ui {

// Makes the pictures available; picture users call it before use.
void LoadPictures();
// Draws the picture into `target`, scaled to it. Nothing for a name that has no picture.
void DrawPicture(QPainter& painter, const QString& name, const QRectF& target);
bool HasPicture(const QString& name);
QIcon ApplicationIcon();

}  // namespace tunewise::ui
