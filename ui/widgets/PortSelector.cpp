#include "ui/widgets/PortSelector.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace tunewise::ui {

namespace {

// The serial port code opens a name without a slash under /dev on Linux; on Windows a port's
// name (COM5) is what the operator knows it by.
QString ShownPort(const QString& name) {
#ifdef Q_OS_WIN
    return name;
#else
    if (name == QLatin1String("None") || name.contains(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
#endif
}

// The opened list shows each entry in the selector's one form.
class PortDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return ShownPort(value.toString());
    }
};

}  // namespace

PortSelector::PortSelector(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new PortDelegate(this));
    view()->setTextElideMode(Qt::ElideNone);
    connect(this, &QComboBox::currentIndexChanged, this, &PortSelector::UpdateToolTip);
}

QString PortSelector::shownText(int index) const {
    return index < 0 || index >= count() ? QString() : ShownPort(itemText(index));
}

QRect PortSelector::TextRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

QString PortSelector::closedText() const {
    return fontMetrics().elidedText(shownText(currentIndex()), Qt::ElideMiddle, TextRect().width());
}

void PortSelector::showPopup() {
    // The list is as wide as its longest entry, however narrow the closed box is.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(shownText(i)));
    const int frame =
        2 * view()->frameWidth() + 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    view()->setMinimumWidth(widest + frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
    QComboBox::showPopup();
}

void PortSelector::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = closedText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void PortSelector::UpdateToolTip() {
    setToolTip(shownText(currentIndex()));
}

}  // namespace tunewise::ui
