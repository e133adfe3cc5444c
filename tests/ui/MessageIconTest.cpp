// The icon of each message box the program shows: a failure or a warning the warning icon, a
// success the information icon.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "ui/dialogs/FirmupPrompts.h"
#include "ui/widgets/Prompts.h"

namespace tunewise::ui::test {
namespace {

// Shows a box through `show` and reads its icon while it stands, then presses its OK.
QMessageBox::Icon IconOf(const std::function<void()>& show) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&icon] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    show();
    return icon;
}

TEST(MessageIconTest, FailuresWarnAndSuccessesInform) {
    DialogPrompts window;
    FirmupPrompts& firmware = FirmupPrompts::Modal();
    struct Case {
        const char* name;
        std::function<void()> show;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"window failure", [&] { window.ShowMessage(nullptr, QStringLiteral("Password Error")); },
         QMessageBox::Warning},
        {"window success",
         [&] { window.ShowSuccess(nullptr, QStringLiteral("Save Success\nDevice Rebooting...")); },
         QMessageBox::Information},
        {"firmware failure", [&] { firmware.ShowMessage(nullptr, QStringLiteral("Update Fail.")); },
         QMessageBox::Warning},
        {"firmware success",
         [&] { firmware.ShowSuccess(nullptr, QStringLiteral("Update Success.")); },
         QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconOf(c.show), c.icon);
    }
}

}  // namespace
}  // namespace tunewise::ui::test
