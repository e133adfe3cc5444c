#include <QApplication>

#include "ui/window/MultiKDR_userconfig.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    return tunewise::ui::MultiKDR_userconfig().InitInstance(arguments);
}
