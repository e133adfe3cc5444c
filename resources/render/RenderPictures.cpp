// tunewise_render_pictures OUT_DIR SVG...
// Writes, for each SVG, OUT_DIR/<name>.png at the drawing's own size and <name>@2x.png at
// twice it; for the one named icon.svg also OUT_DIR/icon.ico (16 to 256 px); and
// OUT_DIR/pictures.qrc, which lists the PNGs under the same resource prefix as the SVGs.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

// Draws the whole drawing scaled to fill `size`, over a transparent fill, so the PNG keeps the
// SVG's empty areas clear.
QImage Render(QSvgRenderer& renderer, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves any earlier PNG in place.
bool WritePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

// Encodes to memory, for embedding in the .ico.
QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An .ico holding one PNG-compressed image per size.
bool WriteIco(QSvgRenderer& renderer, const QString& path) {
    constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 256};
    QByteArray header;
    QByteArray images;
    const auto put16 = [](QByteArray& to, quint16 v) {
        const quint16 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&le), 2);
    };
    const auto put32 = [](QByteArray& to, quint32 v) {
        const quint32 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&le), 4);
    };
    // Header: a reserved zero, type 1, then the entry count (6); each entry after it takes 16
    // bytes.
    put16(header, 0);
    put16(header, 1);  // an icon
    put16(header, kSizes.size());
    // Image data starts after the 6-byte header and six 16-byte entries: 6 + 16 * 6 = 102.
    const quint32 firstImage = 6 + 16 * kSizes.size();
    for (const int size : kSizes) {
        const QByteArray png = PngBytes(Render(renderer, QSize(size, size)));
        // Width and height get one byte each, so 256 is stored as 0.
        header.append(char(size == 256 ? 0 : size));
        header.append(char(size == 256 ? 0 : size));
        header.append(char(0));  // no palette
        header.append(char(0));
        put16(header, 1);   // planes
        put16(header, 32);  // bits per pixel
        put32(header, png.size());
        // Each image's offset is 102 plus the bytes of the PNGs before it; the 24 px entry lands
        // at 102 plus the 16 px PNG's size.
        put32(header, firstImage + images.size());
        images.append(png);
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + images) >= 0 && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application exists, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tunewise_render_pictures OUT_DIR SVG...\n");
        return 2;
    }
    const QString out = args[1];
    QString qrc;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (const QString& svg : args.mid(2)) {
        QSvgRenderer renderer(svg);
        // completeBaseName drops only the last suffix, so a.b.svg gives a.b.png.
        const QString name = QFileInfo(svg).completeBaseName();
        if (!renderer.isValid()) {
            std::fprintf(stderr, "tunewise_render_pictures: %s is not a drawing\n",
                         qPrintable(svg));
            return 1;
        }
        const QSize size = renderer.defaultSize();
        for (const auto& [suffix, scale] : {std::pair{QString(), 1}, {QStringLiteral("@2x"), 2}}) {
            const QString file = name + suffix + QStringLiteral(".png");
            if (!WritePng(Render(renderer, size * scale), out + "/" + file)) {
                std::fprintf(stderr, "tunewise_render_pictures: cannot write %s\n",
                             qPrintable(file));
                return 1;
            }
            // Listed by name alone, relative to OUT_DIR, so pictures.qrc must sit beside the PNGs
            // it names.
            list << "  <file>" << file << "</file>\n";
        }
        // The icon is made only for a drawing whose base name is exactly icon; the first failure
        // exits with 1, and files already written stay.
        if (name == QLatin1String("icon") && !WriteIco(renderer, out + "/icon.ico")) {
            std::fprintf(stderr, "tunewise_render_pictures: cannot write icon.ico\n");
            return 1;
        }
    }
    list << "</qresource>\n</RCC>\n";
    // Moves the stream's buffered text into qrc before it is encoded and written.
    list.flush();
    QSaveFile file(out + "/pictures.qrc");
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "tunewise_render_pictures: cannot write pictures.qrc\n");
        return 1;
    }
    return 0;
}
