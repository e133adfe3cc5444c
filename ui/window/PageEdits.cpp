/*
 * Tracks unsaved edits per configuration tab by comparing byte ranges of the record's
 * configuration image with a copy taken at Baseline(). The constructor gives each page the byte
 * ranges of its fields. Edited() compares those ranges, and UpdateMarks() turns the result into
 * tab captions. The application-wide event filter queues UpdateMarks() after input, and both
 * questions refresh the marks before they ask.
 */
#include "ui/window/PageEdits.h"

#include <QApplication>
#include <QEvent>
#include <QTabBar>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "model/FieldTable.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"
#include "ui/window/PageTable.h"

namespace tunewise::ui {

namespace {

// Appended to a caption when its page differs from the baseline; each tab text is rebuilt from the
// caption, so the mark never doubles.
const QString kMark = QStringLiteral(" *");

// The index of the tab that shows `field`, or -1 for a field no page edits.
int PageOf(const ConfigField& field) {
    return PageIndexOf(field.page);
}

}  // namespace

PageEdits::PageEdits(const ProductDataStruct& record, QTabBar& tabs, QObject* parent)
    : QObject(parent), record_(record), tabs_(tabs) {
    for (const ConfigField& field : FieldTable::Fields()) {
        // A field with no page in the page table gets no ranges and never counts as an edit.
        const int page = PageOf(field);
        if (page < 0)
            continue;
        // One range per entry: a field with Count() 3 adds three ranges of field.size bytes, each
        // at its entry's offset plus field.offset.
        for (std::uint8_t index = 0; index < field.Count(); ++index)
            ranges_[static_cast<std::size_t>(page)].push_back(
                {field.EntryOffset(index) + field.offset, field.size});
    }
    // Every edit comes from a key or a click; the marks follow once it has been handled.
    qApp->installEventFilter(this);
}

void PageEdits::Baseline() {
    // A whole copy, so later changes to the record show as differences until the next Baseline().
    baseline_ = record_.GetConfigImage();
    UpdateMarks();
}

bool PageEdits::Edited(int page) const {
    if (page < 0 || page >= kPages)
        return false;
    const ConfigImage& now = record_.GetConfigImage();
    return std::any_of(ranges_[static_cast<std::size_t>(page)].begin(),
                       ranges_[static_cast<std::size_t>(page)].end(), [&](const ByteRange& range) {
                           // One differing byte in any range makes the page edited; a page without
                           // ranges is never edited.
                           return !std::equal(now.begin() + range.start,
                                              now.begin() + range.start + range.size,
                                              baseline_.begin() + range.start);
                       });
}

bool PageEdits::AnyEdited() const {
    for (int page = 0; page < kPages; ++page)
        if (Edited(page))
            return true;
    return false;
}

std::vector<std::string> PageEdits::EditedPages() const {
    std::vector<std::string> pages;
    // Without one tab per page (not connected), no page is named, even if the record differs.
    if (tabs_.count() != kPages)
        return pages;
    for (int page = 0; page < kPages; ++page)
        if (Edited(page))
            pages.push_back(Caption(page).toStdString());
    return pages;
}

QString PageEdits::Caption(int page) const {
    return QCoreApplication::translate("PageTable",
                                       kPageTable[static_cast<std::size_t>(page)].caption);
}

void PageEdits::UpdateMarks() {
    updatePending_ = false;
    // The tabs exist only while connected; then there is one per page.
    if (tabs_.count() != kPages)
        return;
    for (int page = 0; page < kPages; ++page) {
        QString text = Caption(page);
        if (Edited(page))
            text += kMark;
        if (tabs_.tabText(page) != text)
            tabs_.setTabText(page, text);
    }
}

bool PageEdits::MayDiscard(QWidget* owner, Prompts& prompts, std::string_view action) {
    // Refreshing first makes the pages named in the question match the marks on the tabs.
    UpdateMarks();
    const std::vector<std::string> pages = EditedPages();
    if (pages.empty())
        return true;
    return prompts.AskYesNo(owner, Text(texts::DiscardEditsQuestion(pages, action, Translated)));
}

EditsChoice PageEdits::AskSaveDiscard(QWidget* owner, Prompts& prompts, std::string_view action) {
    UpdateMarks();
    const std::vector<std::string> pages = EditedPages();
    if (pages.empty())
        return EditsChoice::Discard;
    return prompts.AskSaveDiscard(owner,
                                  Text(texts::DiscardEditsQuestion(pages, action, Translated)));
}

bool PageEdits::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut:
            // After the control has handled the input, and once for a burst of events.
            if (!updatePending_ && tabs_.count() == kPages) {
                updatePending_ = true;
                QMetaObject::invokeMethod(this, &PageEdits::UpdateMarks, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tunewise::ui
