// The window's tests need one application object for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "ui/window/WindowLanguage.h"

int main(int argc, char** argv) {
    // A screen of the size given to the program (Qt's offscreen default, 800 x 600, is smaller
    // than a desktop's), at the scale given to it unless the run asks for another.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TUNEWISE_TEST_SCREEN);
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", TUNEWISE_TEST_SCALE);
#ifdef TUNEWISE_TEST_FONTS
    qputenv("QT_QPA_FONTDIR", TUNEWISE_TEST_FONTS);
#endif
    QApplication app(argc, argv);
    // The whole run in another language when asked (the layout tests under the
    // pseudo-translation): TUNEWISE_TEST_CATALOGUE names a compiled catalogue.
    if (const QString catalogue = qEnvironmentVariable("TUNEWISE_TEST_CATALOGUE");
        !catalogue.isEmpty() && !tunewise::ui::InstallCatalogue(app, catalogue)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(catalogue));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
