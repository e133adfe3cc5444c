// What the window's tests share: prompts answered in advance, the window on a record and a
// link manager pointed at loopback, and helpers to find and drive its controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "ui/widgets/Ipv4AddressEdit.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/Prompts.h"
#include "ui/window/MultiKDR_userconfigDlg.h"

namespace tunewise::ui::test {

// Answers every question from a script and records every message.
class ScriptedPrompts : public Prompts {
  public:
    void ShowMessage(QWidget*, const QString& text) override {
        messages.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    void ShowSuccess(QWidget* owner, const QString& text) override {
        successes.push_back(text);
        ShowMessage(owner, text);
    }
    std::optional<std::string> AskPassword(QWidget*) override {
        ++passwordQuestions;
        if (passwords.empty())
            return std::string("9417");
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    QString OpenConfigFile(QWidget*) override { return openAnswer; }
    QString SaveConfigFile(QWidget*, const QString& proposed) override {
        proposedName = proposed;
        return saveAnswer;
    }

    // Answers the Yes/No questions in turn; Yes once the script has run out.
    bool AskYesNo(QWidget*, const QString& text) override {
        questions.push_back(text);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Answers the Save / Discard / Cancel questions in turn; Cancel once the script has run out.
    EditsChoice AskSaveDiscard(QWidget*, const QString& text) override {
        questions.push_back(text);
        if (choices.empty())
            return EditsChoice::Cancel;
        const EditsChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }

    std::vector<QString> messages;
    std::vector<QString> questions;
    std::deque<bool> answers;
    std::deque<EditsChoice> choices;
    std::vector<QString> successes;  // the messages shown as a success (also in messages)
    // Called while the message box would stand, e.g. to look at the window behind it.
    std::function<void(const QString&)> onMessage;
    std::deque<std::optional<std::string>> passwords;
    int passwordQuestions = 0;
    QString openAnswer;
    QString saveAnswer;
    QString proposedName;
};

// Options that keep every packet of the window's links on loopback.
inline LinkOptions LoopbackOptions(std::uint16_t discoveryPort = 45871,
                                   std::uint16_t tcpPort = 45872,
                                   std::vector<std::string> serialPorts = {}) {
    LinkOptions options;
    options.discoveryAddresses = {"127.255.255.255"};
    options.discoveryPort = discoveryPort;
    options.tcpPort = tcpPort;
    options.extraSerialPorts = std::move(serialPorts);
    return options;
}

template <typename T = QWidget>
T* Find(QWidget* root, const char* name) {
    T* widget = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
}

inline void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Saves a picture of `widget` for people to look at; at twice the scale its name ends in @2x.
inline void Screenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(TUNEWISE_SCREENSHOTS));
    const QString scale = widget->devicePixelRatioF() > 1.5 ? QStringLiteral("@2x") : QString();
    widget->grab().save(QStringLiteral(TUNEWISE_SCREENSHOTS "/%1%2.png").arg(name, scale));
}

class WindowFixture : public ::testing::Test {
  protected:
    void StartWindow(LinkOptions options = LoopbackOptions()) {
        comm = std::make_unique<CommTools>(record, std::move(options));
        window = std::make_unique<MultiKDR_userconfigDlg>(*comm, prompts);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        comm.reset();
    }

    template <typename T = QWidget>
    T* Control(const char* name) {
        return Find<T>(window.get(), name);
    }
    QTableWidget* List() { return Control<QTableWidget>("deviceList"); }
    QProgressBar* Progress() { return Control<QProgressBar>("progressBar"); }
    QTabBar* Tabs() { return Control<QTabBar>("tabBar"); }
    Ipv4AddressEdit* Address() { return Control<Ipv4AddressEdit>("deviceAddress"); }

    ProductDataStruct record;
    ScriptedPrompts prompts;
    std::unique_ptr<CommTools> comm;
    std::unique_ptr<MultiKDR_userconfigDlg> window;
};

}  // namespace tunewise::ui::test
