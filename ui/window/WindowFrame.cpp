#include "ui/window/WindowFrame.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string_view>

#include "app/OperatorTexts.h"
#include "ui/widgets/QtText.h"
#include "ui/window/StatusLine.h"

namespace tunewise::ui {

namespace {

// Of the height the window gains, the share of the device list (the rest goes to the tabs).
constexpr int kListShareOfHeight = 2;  // one half

}  // namespace

WindowFrame::WindowFrame(QWidget& window, Growing growing, QSize controlsSize)
    : QObject(&window), window_(window), growing_(growing), controlsSize_(controlsSize) {
    controls_ = new QWidget;
    controls_->setObjectName(QStringLiteral("windowControls"));
    // In their stacking order, so that the boxes stay behind the controls drawn over them.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect place = child->geometry();
        child->setParent(controls_);
        child->setGeometry(place);
    }
    controls_->setMinimumSize(controlsSize_);

    scroll_ = new QScrollArea(&window);
    scroll_->setObjectName(QStringLiteral("windowScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(controls_);
    status_ = new StatusLine(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(status_);

    listBox_ = growing_.listBox->geometry();
    list_ = growing_.list->geometry();
    tabControl_ = growing_.tabControl->geometry();

    hint_ = new QLabel(Text(texts::kConnectHint), growing_.tabControl);
    hint_->setObjectName(QStringLiteral("connectHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setEnabled(false);  // the look of a placeholder, not of a message
    const int top = growing_.tabControl->findChild<QTabBar*>()->geometry().bottom() + 1;
    hint_->setGeometry(10, top + 10, tabControl_.width() - 20, tabControl_.height() - top - 20);
    for (QWidget* child : growing_.tabControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        tabChildren_.emplace_back(child, child->geometry());
    ReachTheRightEdge();

    controls_->installEventFilter(this);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint);
    FitToScreen();
}

// The device list and the tab area reach as far right as the controls above them (the tool
// buttons move right when the Device Search box needs more room than its template gives).
void WindowFrame::ReachTheRightEdge() {
    int right = listBox_.right();
    for (QWidget* child : controls_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != growing_.listBox && child != growing_.list && child != growing_.tabControl)
            right = std::max(right, child->geometry().right());
    }
    const int wider = right - listBox_.right();
    if (wider == 0)
        return;
    listBox_.adjust(0, 0, wider, 0);
    list_.adjust(0, 0, wider, 0);
    tabControl_.adjust(0, 0, wider, 0);
    for (auto& [child, place] : tabChildren_)
        place.adjust(0, 0, wider, 0);
    Grow(QSize(0, 0));
}

void WindowFrame::ShowDevice(const QString& device) {
    status_->SetDevice(device);
    hint_->hide();
}

void WindowFrame::ShowNoDevice() {
    status_->SetDevice(Text(texts::kNotConnected));
    hint_->show();
}

// The window starts at the size that holds every control and never gets smaller; on a screen
// with less room (a high scale on a small screen) it starts at the screen's room and scrolls.
void WindowFrame::FitToScreen() {
    const QSize wanted(controlsSize_.width(),
                       controlsSize_.height() + status_->sizeHint().height());
    QSize room = wanted;
    if (const QScreen* screen = window_.screen()) {
        // The window manager's title bar and borders come on top of the window's own size.
        const int titleBar = window_.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        room = screen->availableGeometry().size() - QSize(2 * 4, titleBar + 2 * 4);
    }
    QSize size = wanted.boundedTo(room);
    // A scroll bar in one direction takes room in the other: given where there is some, the
    // controls do not scroll that way as well.
    const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (size.height() < wanted.height())
        size.setWidth(std::min(wanted.width() + bar, room.width()));
    if (size.width() < wanted.width())
        size.setHeight(std::min(size.height() + bar, room.height()));
    window_.setMinimumSize(size);
    window_.resize(size);
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_ && event->type() == QEvent::Resize)
        Grow((controls_->size() - controlsSize_).expandedTo(QSize(0, 0)));
    return QObject::eventFilter(watched, event);
}

void WindowFrame::Grow(QSize extra) {
    const int listGrows = extra.height() / kListShareOfHeight;
    const int tabsGrow = extra.height() - listGrows;
    growing_.listBox->setGeometry(listBox_.adjusted(0, 0, extra.width(), listGrows));
    growing_.list->setGeometry(list_.adjusted(0, 0, extra.width(), listGrows));
    growing_.tabControl->setGeometry(
        tabControl_.translated(0, listGrows).adjusted(0, 0, extra.width(), tabsGrow));
    for (const auto& [child, place] : tabChildren_) {
        // The tab bar keeps its height; the pane, the pages and the hint take the rest.
        const int taller = qobject_cast<QTabBar*>(child) != nullptr ? 0 : tabsGrow;
        child->setGeometry(place.adjusted(0, 0, extra.width(), taller));
    }
}

}  // namespace tunewise::ui
