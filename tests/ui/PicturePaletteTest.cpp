// The picture buttons under light, dark and high-contrast palettes: the picture stands out from
// its ground, and the focus frame drawn over it stands out from the picture where it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/PictureButton.h"

namespace tunewise::ui::test {
namespace {

// Only the Active and Inactive groups are set; the Disabled group keeps the QPalette defaults.
// Window and Base share one colour, and the three text roles share another.
QPalette Palette(QColor window, QColor text, QColor button) {
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, window);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}

QImage Grab(QWidget* widget) {
    // RGB32 makes every pixel opaque, so pixel() values compare as colours and can serve as map
    // keys.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The contrast of a picture's figure against its ground: the ground is its most common colour,
// the figure the colour of at least 3 % of the pixels that differs most from the ground.
double FigureContrast(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The strict > keeps the first of equal counts, which is the lowest QRgb in map order.
    QRgb ground = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[ground])
            ground = colour;
    // Integer division: a 40 by 30 image has 1200 pixels, so 36 pixels of one colour are enough.
    const int enough = image.width() * image.height() * 3 / 100;
    // Starting at 1.0 makes a one-colour image score 1.0; the ground itself passes the count test
    // but only scores 1.0.
    double best = 1.0;
    for (const auto& [colour, count] : counts)
        if (count >= enough)
            best = std::max(best, ContrastRatio(QColor(colour), QColor(ground)));
    return best;
}

TEST(ContrastRatioTest, FollowsTheGuidelinesFormula) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    // The swapped pair expects the same 21, so the order of the arguments must not matter.
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 0.001);
}

TEST(PicturePaletteTest, PicturesAndTheirFocusFrameStandOutInEveryPalette) {
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {
        {"light", Palette(QColor(0xef, 0xef, 0xef), Qt::black, QColor(0xef, 0xef, 0xef))},
        {"dark",
         Palette(QColor(0x2b, 0x2b, 0x2b), QColor(0xf0, 0xf0, 0xf0), QColor(0x35, 0x35, 0x35))},
        {"high contrast", Palette(Qt::black, Qt::white, Qt::black)},
        {"high contrast yellow", Palette(Qt::black, Qt::yellow, Qt::black)},
    };
    // Each palette is tried with each of the six pictures, 24 cases, each in a fresh holder
    // window.
    const char* const pictures[] = {"search", "connect", "load", "save", "firmup", "info"};
    for (const auto& p : palettes) {
        for (const char* picture : pictures) {
            SCOPED_TRACE(std::string(p.name) + " " + picture);
            QWidget holder;
            holder.setPalette(p.palette);
            auto* layout = new QVBoxLayout(&holder);
            // A second button takes the focus elsewhere, so the first grab shows the picture
            // without its focus frame.
            auto* other = new PictureButton(QStringLiteral("Other"), &holder);
            auto* button = new PictureButton(QString::fromLatin1(picture), &holder);
            const QString normal = QStringLiteral("%1_normal").arg(QLatin1String(picture));
            button->SetPictures({normal, QStringLiteral("%1_pressed").arg(QLatin1String(picture)),
                                 normal,
                                 QStringLiteral("%1_disabled").arg(QLatin1String(picture))});
            layout->addWidget(other);
            layout->addWidget(button);
            holder.show();
            // The holder must be the active window for hasFocus below to hold, so the test waits
            // for activation.
            holder.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&holder));

            other->setFocus();
            const QImage plain = Grab(button);
            EXPECT_GE(FigureContrast(plain), 3.0);
            // The disabled picture must stand out as well; the button is enabled again before it
            // takes the focus.
            button->setEnabled(false);
            EXPECT_GE(FigureContrast(Grab(button)), 3.0) << "disabled";
            button->setEnabled(true);

            button->setFocus();
            ASSERT_TRUE(button->hasFocus());
            const QImage focused = Grab(button);
            // Equal sizes keep the pixel loop inside both images.
            ASSERT_EQ(focused.size(), plain.size());
            int changed = 0, clear = 0;
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    // Only pixels that differ between the two grabs count as the focus frame; each
                    // that changed by a ratio of at least 3 counts as clear.
                    if (plain.pixel(x, y) == focused.pixel(x, y))
                        continue;
                    ++changed;
                    if (ContrastRatio(QColor(plain.pixel(x, y)), QColor(focused.pixel(x, y))) >=
                        3.0)
                        ++clear;
                }
            }
            // Without a changed pixel the ratio check below would pass on 0 of 0; that check needs
            // three quarters of the changed pixels clear, such as 150 of 200.
            ASSERT_GT(changed, 0) << "no focus frame";
            // Where the frame crosses the figure some of it may blend in; along the ground it
            // may not.
            EXPECT_GE(clear * 4, changed * 3)
                << clear << " of " << changed << " pixels of the focus frame stand out";
        }
    }
}

}  // namespace
}  // namespace tunewise::ui::test
