/*
 * Builds the History dialog and fills it in stages. The constructor lays out the widgets, disables
 * the list, and starts a jthread that reads the device's versions. The reader posts its result
 * back as a queued call to ShowVersions, which runs on the dialog's thread and fills the list and
 * versions_ in the same order. Choosing a row makes ShowChosen load that version's file and apply
 * it to a copy of the record. It shows the differences from the pages and keeps the copy in
 * chosen_. LoadIntoPages writes chosen_ into the caller's record and accepts the dialog.
 */
#include "ui/dialogs/HistoryDlg.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <utility>

#include "app/OperatorTexts.h"
#include "model/ValueText.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

// The version's time in the operator's own time zone.
QString TimeText(std::chrono::system_clock::time_point time) {
    // Whole seconds only: 1.9 s after the epoch shows as 1 s. fromSecsSinceEpoch gives local time.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FieldsChanged(const std::optional<ChangeList>& changes) {
    // No change list means the version has nothing before it to compare with. An empty list means
    // it matches its predecessor.
    if (!changes)
        return HistoryDlg::tr("(first version)");
    if (changes->Empty())
        return HistoryDlg::tr("(no field changed)");
    QStringList keys;
    for (const FieldChange& change : changes->Changes())
        keys << Text(change.key);
    return keys.join(QStringLiteral(", "));
}

}  // namespace

HistoryDlg::HistoryDlg(HistoryStore& history, ProductDataStruct& record, DeviceText text,
                       QWidget* parent)
    : QDialog(parent), history_(history), record_(record), text_(std::move(text)) {
    setObjectName(QStringLiteral("historyDialog"));
    const QString mac = Text(MacText(record_.GetMac()));
    setWindowTitle(tr("History of %1").arg(mac));
    setFont(DialogFont(8));

    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("historyEmpty"));
    empty_->setWordWrap(true);
    empty_->hide();

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("historyVersions"));
    list_->setAccessibleName(tr("Versions"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels({tr("Time"), tr("Made by"), tr("Fields changed")});
    list_->header()->setStretchLastSection(true);

    auto* changesLabel = new QLabel(tr("&Changes on the pages:"), this);
    changes_ = new QPlainTextEdit(this);
    changes_->setObjectName(QStringLiteral("historyChanges"));
    changes_->setReadOnly(true);
    changes_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    changesLabel->setBuddy(changes_);

    load_ = new QPushButton(tr("&Load into pages"), this);
    load_->setObjectName(QStringLiteral("loadVersionButton"));
    load_->setEnabled(false);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    connect(load_, &QPushButton::clicked, this, &HistoryDlg::LoadIntoPages);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(load_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(empty_);
    layout->addWidget(list_, 3);
    layout->addWidget(changesLabel);
    layout->addWidget(changes_, 2);
    layout->addLayout(buttons);
    const QFontMetrics metrics(font());
    // At least 100 average 'x' widths wide and 30 lines high in the dialog font.
    setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 100, metrics.lineSpacing() * 30);
    MakeAccessible(this);

    empty_->setText(tr("Reading the history..."));
    empty_->show();
    // The list stays off until ShowVersions has something to show.
    list_->setEnabled(false);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &HistoryDlg::ShowChosen);
    // mac and text are copied into the thread, so it never reads record_ or text_ while the UI
    // thread may change them. The stop token is passed to DeviceVersions so a stop can cut the
    // reading short. jthread's destructor requests the stop and joins.
    reader_ = std::jthread([this, mac = record_.GetMac(), text = text_](std::stop_token stop) {
        // The result is held in a shared_ptr so the posted lambda carries only the pointer.
        auto versions = std::make_shared<HistoryResult<std::vector<DeviceVersion>>>(
            DeviceVersions(history_, mac, 0, text, stop));
        // After a stop, nothing is posted and the result is dropped.
        if (stop.stop_requested())
            return;
        // Posted to the dialog, which is there until this thread has ended.
        QMetaObject::invokeMethod(
            this, [this, versions] { ShowVersions(std::move(*versions)); }, Qt::QueuedConnection);
    });
}

void HistoryDlg::ShowVersions(HistoryResult<std::vector<DeviceVersion>> versions) {
    // Set on failure too: the label then gives the reason in place of the list.
    read_ = true;
    if (!versions.Ok()) {
        empty_->setText(Text(versions.Error().reason));
        return;
    }
    // Row i of the list is versions_[i], and ShowChosen relies on that order.
    versions_ = std::move(*versions);
    if (versions_.empty()) {
        empty_->setText(Text(texts::DeviceNotInHistory(MacText(record_.GetMac()), Translated)));
        return;
    }
    for (const DeviceVersion& entry : versions_) {
        auto* item =
            new QTreeWidgetItem(list_, {TimeText(entry.version.time), Text(entry.version.subject),
                                        FieldsChanged(entry.changes)});
        // The version's id is shown as the tooltip of the "Made by" column.
        item->setToolTip(1, Text(entry.version.id));
    }
    list_->resizeColumnToContents(0);
    list_->resizeColumnToContents(1);
    empty_->hide();
    list_->setEnabled(true);
    changes_->setPlaceholderText(tr("Choose a version to see what it changes on the pages."));
}

void HistoryDlg::ShowChosen() {
    // Cleared first, so an empty selection or a failed load leaves Load disabled with nothing
    // chosen.
    chosen_.reset();
    load_->setEnabled(false);
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // Selection is single, so the first selected item is the only one. Its top-level row indexes
    // versions_.
    const int row = selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.constFirst());
    // Covers no selection, and any row with no matching entry in versions_.
    if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) {
        changes_->clear();
        return;
    }
    const HistoryResult<HistoryLoaded> loaded =
        history_.Load(versions_[static_cast<std::size_t>(row)].version);
    if (!loaded.Ok()) {
        changes_->setPlainText(Text(loaded.Error().reason));
        return;
    }
    // As restore makes it: the pages' record with every byte of the version but the password.
    ProductDataStruct version = record_;
    ApplyVersion(loaded->content, version);
    const ChangeList changes = ChangeList::Between(record_, version, text_);
    changes_->setPlainText(changes.Empty() ? tr("The pages hold this version.")
                                           : Text(changes.Text()));
    // Load is offered only when the version differs from the pages.
    load_->setEnabled(!changes.Empty());
    chosen_ = std::move(version);
}

void HistoryDlg::LoadIntoPages() {
    // Without a chosen version the call does nothing and the dialog stays open.
    if (!chosen_)
        return;
    // record_ refers to the caller's record, so the version lands there before the dialog closes
    // as accepted.
    record_ = *chosen_;
    accept();
}

}  // namespace tunewise::ui
