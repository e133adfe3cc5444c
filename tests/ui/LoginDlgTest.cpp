// The login dialog: the fixed account, the masked and limited password, and its keys.
#include <QLineEdit>
#include <QPushButton>

#include "WindowFixture.h"
#include "ui/dialogs/LoginDlg.h"

namespace tunewise::ui::test {
namespace {

class LoginDlgTest : public ::testing::Test {
  protected:
    // The dialog is shown and exposed before each test and the password edit is found once; a
    // fatal failure in SetUp keeps the test body from running.
    void SetUp() override {
        dialog = std::make_unique<LoginDlg>(prompts);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        password = Find<QLineEdit>(dialog.get(), "passwordEdit");
    }

    ScriptedPrompts prompts;
    std::unique_ptr<LoginDlg> dialog;
    QLineEdit* password = nullptr;
};

TEST_F(LoginDlgTest, AccountIsFixedAndPasswordMaskedAndLimited) {
    auto* account = Find<QLineEdit>(dialog.get(), "accountEdit");
    EXPECT_EQ(account->text(), QStringLiteral("admin"));
    EXPECT_FALSE(account->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->hasFocus());
    // Eleven characters are typed: the blank is refused and the rest stop at eight, so ten digits
    // give 12345678.
    QTest::keyClicks(password, QStringLiteral("12 34567890"));
    EXPECT_EQ(password->text(), QStringLiteral("12345678"));  // no blank, eight characters
    Screenshot(dialog.get(), QStringLiteral("login-dialog"));
}

TEST_F(LoginDlgTest, EnterWithoutPasswordAsksForOneAndStaysOpen) {
    // Return with an empty password shows one request and keeps the dialog open; clicking OK while
    // it is still empty adds a second.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(prompts.messages,
              std::vector<QString>{QStringLiteral("please enter the password for product.")});
    EXPECT_TRUE(dialog->isVisible());
    Click(Find(dialog.get(), "okButton"));
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoginDlgTest, EnterWithPasswordAccepts) {
    QTest::keyClicks(password, QStringLiteral("9417"));
    // Key_Enter is the keypad key, distinct from the Return key used above; it accepts as well.
    QTest::keyClick(password, Qt::Key_Enter);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->password, QStringLiteral("9417"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LoginDlgTest, SpaceDoesNothingCancelAndEscapeCancel) {
    QTest::keyClicks(password, QStringLiteral("pw"));
    auto* cancel = Find<QPushButton>(dialog.get(), "cancelButton");
    // Space goes first to the edit and then to the focused Cancel button; neither closes the
    // dialog.
    for (QWidget* target : {static_cast<QWidget*>(password), static_cast<QWidget*>(cancel)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space);
    }
    EXPECT_TRUE(dialog->isVisible());
    Click(cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel keeps the typed password in the dialog's field.
    EXPECT_EQ(dialog->password, QStringLiteral("pw"));

    // Escape, in the edit or on a button, cancels as well.
    for (QWidget* target : {static_cast<QWidget*>(password), static_cast<QWidget*>(cancel)}) {
        // The dialog is shown again each round because the previous Escape or Cancel hid it.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

}  // namespace
}  // namespace tunewise::ui::test
