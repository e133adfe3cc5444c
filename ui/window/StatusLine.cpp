#include "ui/window/StatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "app/OperatorTexts.h"

namespace tunewise::ui {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(device_);
    layout->addWidget(resultLabel_, 1);
    SetDevice(Text(texts::kNotConnected));
}

void StatusLine::SetDevice(const QString& device) {
    device_->setText(device);
}

void StatusLine::ShowResult(std::string_view result) {
    const std::string time = clock_().toString(QStringLiteral("HH:mm:ss")).toStdString();
    result_ = Text(texts::ResultAt(result, time));
    ShowElided();
}

void StatusLine::ShowNote(std::string_view note) {
    result_ = Text(note);
    ShowElided();
}

QString StatusLine::Device() const {
    return device_->text();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    ShowElided();
}

void StatusLine::ShowElided() {
    const int room = std::max(resultLabel_->width(), 0);
    resultLabel_->setText(resultLabel_->fontMetrics().elidedText(result_, Qt::ElideMiddle, room));
    resultLabel_->setToolTip(result_);
}

}  // namespace tunewise::ui
