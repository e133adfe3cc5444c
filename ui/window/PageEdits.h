// The operator's edits on the four configuration pages that are not saved yet. A page holds
// edits when the record's bytes of the fields it shows differ from those last loaded or
// saved; the tab of such a page carries a trailing " *", Load and Disconnect ask before they
// throw the edits away, and closing the window or a firmware update offers to save them
// first. The record is what counts, never the text a control shows.
#pragma once

#include <QObject>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProductDataStruct.h"
#include "ui/widgets/Prompts.h"
#include "ui/window/PageTable.h"

class QTabBar;
class QWidget;

namespace tunewise::ui {

class PageEdits : public QObject {
    Q_OBJECT
  public:
    // The pages in the order of their tabs, as the page table lists them.
    static constexpr int kPages = kPageCount;

    PageEdits(const ProductDataStruct& record, QTabBar& tabs, QObject* parent = nullptr);

    // The record now holds what the device holds (connected, loaded): no page has edits.
    void Baseline();
    // The configuration as last loaded from or saved to the device.
    const ConfigImage& BaselineImage() const { return baseline_; }
    // Whether page `page` (a tab's index) holds edits.
    bool Edited(int page) const;
    bool AnyEdited() const;
    // The captions of the pages with edits (as the window named their tabs), without their
    // marks; none while the tabs are not there.
    std::vector<std::string> EditedPages() const;

    // Sets each tab's mark from the record. Runs by itself after the operator's input.
    void UpdateMarks();

    // True when no page holds edits, or the operator answered Yes to throwing them away
    // before `action` (a question of OperatorTexts).
    bool MayDiscard(QWidget* owner, Prompts& prompts, std::string_view action);
    // Discard when no page holds edits; else the operator's answer to saving them before
    // `action` (a question of OperatorTexts).
    EditsChoice AskSaveDiscard(QWidget* owner, Prompts& prompts, std::string_view action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ByteRange {
        std::size_t start = 0;
        std::size_t size = 0;
    };

    // The page's caption in the page table (its tab's text without the mark).
    QString Caption(int page) const;

    const ProductDataStruct& record_;
    QTabBar& tabs_;
    ConfigImage baseline_{};
    std::array<std::vector<ByteRange>, kPages> ranges_;
    bool updatePending_ = false;
};

}  // namespace tunewise::ui
