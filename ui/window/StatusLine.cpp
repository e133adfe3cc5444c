#include "ui/window/StatusLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

StatusLine::StatusLine(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // the window's growth goes above
    device_ = new QLabel(this);
    device_->setObjectName(QStringLiteral("statusDevice"));
    device_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultLabel_ = new QLabel(this);
    resultLabel_->setObjectName(QStringLiteral("statusResult"));
    resultLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The result takes what the device leaves, down to nothing; its text is elided to fit.
    resultLabel_->setMinimumWidth(0);
    resultLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its room changes with the window and with the device's text: it elides again each time.
    resultLabel_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(device_);
    layout->addWidget(resultLabel_, 1);
    SetDevice(Text(texts::kNotConnected));
}

void StatusLine::SetDevice(const QString& device) {
    device_->setText(device);
    // The device's text takes its room now, not at the next pass of the event loop, so that
    // a picture of the window taken at once shows it whole.
    layout()->activate();
}

void StatusLine::ShowResult(std::string_view result, std::string_view detail) {
    const std::string time = clock_().toString(QStringLiteral("HH:mm:ss")).toStdString();
    result_ = QString::fromStdString(texts::ResultAt(result, time, Translated));
    detail_ = Text(detail);
    ShowElided();
}

void StatusLine::ShowNote(std::string_view note) {
    result_ = Text(note);
    detail_.clear();
    ShowElided();
}

QString StatusLine::Device() const {
    return device_->text();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == resultLabel_ && event->type() == QEvent::Resize)
        ShowElided();
    return QFrame::eventFilter(watched, event);
}

void StatusLine::ShowElided() {
    const int room = std::max(resultLabel_->width(), 0);
    const QFontMetrics metrics = resultLabel_->fontMetrics();
    QString shown = result_;
    // A path in a result that does not fit loses its folders first, so that the file's name
    // stays readable: "Exported to …/QV2704-000001.xml 14:02:11".
    const qsizetype firstSlash = shown.indexOf(QLatin1Char('/'));
    const qsizetype lastSlash = shown.lastIndexOf(QLatin1Char('/'));
    if (metrics.horizontalAdvance(shown) > room && firstSlash < lastSlash)
        shown.replace(firstSlash, lastSlash - firstSlash, QChar(0x2026));
    resultLabel_->setText(metrics.elidedText(shown, Qt::ElideMiddle, room));
    resultLabel_->setToolTip(detail_.isEmpty() ? result_ : detail_);
}

}  // namespace tunewise::ui
