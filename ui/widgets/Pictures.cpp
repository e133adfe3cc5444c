/*
 * Turns picture names into resource paths in the build's format, SVG or PNG, and draws or loads
 * them. Every entry point calls LoadPictures first, so the resources are registered once before
 * any lookup.
 */
#include "ui/widgets/Pictures.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#ifdef TUNEWISE_PICTURES_SVG
#include <QSvgRenderer>
#endif

// The pictures live in the window's static library; the linker keeps them only when asked.
static void InitPictures() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this global function.
    Q_INIT_RESOURCE(pictures);
}

namespace tunewise::ui {

namespace {

QString PicturePath(const QString& name) {
#ifdef TUNEWISE_PICTURES_SVG
    return QStringLiteral(":/pictures/%1.svg").arg(name);
#else
    // QIcon takes name@2x.png beside it for screens that need it.
    return QStringLiteral(":/pictures/%1.png").arg(name);
#endif
}

}  // namespace

void LoadPictures() {
    // A function-local static is initialised once, so the resources are registered on the first
    // call only.
    static const bool loaded = [] {
        InitPictures();
        return true;
    }();
    (void)loaded;
}

bool HasPicture(const QString& name) {
    LoadPictures();
    // A name counts as a picture only when its file exists in the build's format.
    return QFile::exists(PicturePath(name));
}

void DrawPicture(QPainter& painter, const QString& name, const QRectF& target) {
    LoadPictures();
#ifdef TUNEWISE_PICTURES_SVG
    QSvgRenderer renderer(PicturePath(name));
    // An SVG that fails to load draws nothing.
    if (renderer.isValid())
        renderer.render(&painter, target);
#else
    if (!HasPicture(name))
        return;
    // The device's pixel ratio lets QIcon pick the 2x PNG on screens that need it.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = QIcon(PicturePath(name)).pixmap(target.size().toSize(), ratio);
    // Save and restore keep the render hint from staying on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
#endif
}

QIcon ApplicationIcon() {
    LoadPictures();
    return QIcon(PicturePath(QStringLiteral("icon")));
}

}  // namespace tunewise::ui
