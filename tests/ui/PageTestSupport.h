// What the page tests share: a record of a supported model, widget lookups by object name,
// operator input through the keyboard and mouse, and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>

#include "model/ProductDataStruct.h"
#include "sim/SimDevice.h"

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tunewise::ui::pagetest {

// The simulated device's default configuration, of a supported model.
inline ProductDataStruct SupportedRecord() {
    ProductDataStruct record;
    record.SetProductInfo(sim::SimDevice::DefaultProductInfo());
    record.SetConfigImage(sim::SimDevice::DefaultImage());
    record.CheckModel();
    return record;
}

template <class T>
T* Find(const QWidget* page, const char* name) {
    T* widget = page->findChild<T*>(QLatin1String(name));
    if (widget == nullptr)
        ADD_FAILURE() << "no control named " << name;
    return widget;
}

inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the edit's whole text by typing, as the operator would.
inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

inline void ClearByKeys(QLineEdit* edit) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Picks a list entry with the arrow keys, as the operator would.
inline void Choose(QComboBox* list, int index) {
    list->setFocus();
    const int from = std::max(list->currentIndex(), 0);
    if (list->currentIndex() < 0)
        QTest::keyClick(list, Qt::Key_Down);  // from no selection to the first entry
    for (int i = from; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    for (int i = from; i > index; --i)
        QTest::keyClick(list, Qt::Key_Up);
}

// At twice the scale the picture's name ends in @2x.
inline void Screenshot(QWidget* widget, const QString& name) {
    const QString dir = QStringLiteral(TUNEWISE_SCREENSHOTS);
    QDir().mkpath(dir);
    const QString scale = widget->devicePixelRatioF() > 1.5 ? QStringLiteral("@2x") : QString();
    widget->grab().save(dir + QLatin1Char('/') + name + scale + QStringLiteral(".png"));
}

// Shows a page as a window of its own and waits until it is on screen.
inline void ShowPage(QWidget* page) {
    page->resize(page->minimumSize());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
}

}  // namespace tunewise::ui::pagetest
