// What the main window guards before it lets something go: unsaved edits before it closes or
// runs a firmware update, a device that a save would cut off; and how it stands on the
// desktop (a normal window, named by the application's id).
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "model/FieldTable.h"
#include "model/ToolVersion.h"
#include "ui/window/MultiKDR_userconfig.h"

namespace tunewise::ui::test {
namespace {

const QString kEditsOnProductPage =
    QStringLiteral("Edits on Product Infomation have not been saved.\n");

class WindowGuardTest : public DeviceWindowFixture {
  protected:
    std::string DescriptionOnDevice() {
        ProductDataStruct held;
        held.SetConfigImage(device.Image());
        return held.GetDescription();
    }
    void Restart() {
        TearDown();
        prompts = ScriptedPrompts();
        device.StoreImage(sim::SimDevice::DefaultImage());
    }
};

TEST_F(WindowGuardTest, ClosingWithEditsAsksToSaveDiscardOrCancel) {
    struct Case {
        const char* name;
        EditsChoice choice;
        bool closes;
        std::string onDevice;
    };
    const Case cases[] = {
        {"cancel", EditsChoice::Cancel, false, "Simulated device"},
        {"discard", EditsChoice::Discard, true, "Simulated device"},
        {"save", EditsChoice::Save, true, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDevice();
        ConnectEthernet();
        ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
        EditDescription(QStringLiteral("kept"));
        prompts.choices = {c.choice};
        window->close();  // what Alt+F4 or the title bar's button asks of the window
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0],
                  kEditsOnProductPage + QStringLiteral("Save them to the device before closing?"));
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(DescriptionOnDevice(), c.onDevice);
        if (!c.closes) {
            EXPECT_EQ(ReadState(window.get()), kConnectedEthernet);
            EXPECT_EQ(Control<QLineEdit>("descriptionEdit")->text(), QStringLiteral("kept"));
        }
        Restart();
    }

    // Without edits, or without a device, the window closes at once.
    StartDevice();
    ConnectEthernet();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(WindowGuardTest, AFirmwareUpdateAsksAboutEditsFirst) {
    struct Case {
        const char* name;
        EditsChoice choice;
        bool updateRuns;
        std::string onDevice;
    };
    const Case cases[] = {
        {"cancel", EditsChoice::Cancel, false, "Simulated device"},
        {"discard", EditsChoice::Discard, true, "Simulated device"},
        // The save ends the connection, as every save does: the update waits for the next one.
        {"save", EditsChoice::Save, false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDevice();
        ChooseSerial();
        Click(Control("connectButton"));
        ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
        EditDescription(QStringLiteral("kept"));
        prompts.choices = {c.choice};
        bool updateRan = false;
        QTimer::singleShot(0, [&updateRan] {
            if (auto* firmup = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                updateRan = true;
                firmup->reject();
            }
        });
        Click(Control("firmupButton"));
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_TRUE(prompts.questions[0].startsWith(kEditsOnProductPage + "Save them"))
            << prompts.questions[0].toStdString();
        EXPECT_EQ(updateRan, c.updateRuns);
        EXPECT_EQ(DescriptionOnDevice(), c.onDevice);
        EXPECT_EQ(window->Connected(), c.choice == EditsChoice::Cancel);
        Restart();
    }
}

// A save that would leave the device unreachable asks first, saying what the device would do;
// No sends nothing and keeps the connection and the edits.
TEST_F(WindowGuardTest, ASaveThatWouldCutTheDeviceOffAsksFirst) {
    struct Case {
        const char* key;
        std::uint32_t value;  // an address as a number, high octet first
        bool serial;
        const char* says;  // in the question; nothing asked when empty
    };
    const Case cases[] = {
        {"ip", 0x00000000, false, "ip 0.0.0.0"},
        {"ip", 0xFFFFFFFF, false, "broadcast"},
        {"ip", 0xE0000001, false, "multicast"},
        {"submask", 0xFF00FF00, false, "not a subnet mask"},
        {"telnet", 0, false, "refuse every later Ethernet session"},
        {"telnet", 0, true, ""},  // the serial line does not need Telnet
        {"ip", 0x0A000005, false, ""},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value) +
                         (c.serial ? " serial" : " ethernet") + (yes ? " yes" : " no"));
            StartDevice();
            if (c.serial) {
                ChooseSerial();
                Click(Control("connectButton"));
            } else {
                ConnectEthernet();
            }
            ASSERT_TRUE(window->Connected());
            const auto ref = FieldTable::FindKey(c.key);
            ASSERT_TRUE(ref.has_value());
            ASSERT_TRUE(ref->Set(record, FieldValue(c.value)));
            const ConfigImage before = device.Image();
            prompts.answers = {yes};
            Click(Control("saveButton"));
            const bool asks = *c.says != '\0';
            ASSERT_EQ(prompts.questions.size(), asks ? 1u : 0u);
            if (asks) {
                EXPECT_TRUE(prompts.questions[0].contains(QString::fromLatin1(c.says)))
                    << prompts.questions[0].toStdString();
            }
            const bool saved = !asks || yes;
            EXPECT_EQ(device.Image() != before, saved);
            EXPECT_EQ(window->Connected(), !saved);
            Restart();
        }
    }
}

// The program's window is an ordinary top-level window, not a modal dialog, and the desktop
// finds its entry (and so its icon) by the application's id.
TEST_F(WindowGuardTest, TheProgramsWindowIsANormalWindowNamedByTheApplicationId) {
    WindowOptions options;
    options.link = LoopbackOptions();
    bool looked = false;
    QTimer::singleShot(0, [&looked] {
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("mainWindow") && top->isVisible())
                shown = top;
        ASSERT_NE(shown, nullptr);
        looked = true;
        EXPECT_EQ(shown->windowType(), Qt::Window);
        EXPECT_EQ(shown->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const QString id =
            QString::fromUtf8(settings::kApplicationId.data(),
                              static_cast<qsizetype>(settings::kApplicationId.size()));
        // X11 takes the window's class from the application's name.
        EXPECT_EQ(QApplication::applicationName(), id);
        EXPECT_EQ(QGuiApplication::desktopFileName(), id);
        shown->close();
    });
    QTimer guard;  // the window closes even when the look above failed
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("mainWindow"))
                top->close();
    });
    guard.start(2000);
    EXPECT_EQ(MultiKDR_userconfig().InitInstance(options), 0);
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace tunewise::ui::test
