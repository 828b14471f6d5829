/*
 * Searches every outline of a library from its own pane: a query box, a templates switch, a status
 * line and a hit list. Each change of text restarts a single-shot timer; its timeout, Enter or the
 * templates switch reach Start, which cancels the running LibrarySearch, parks it in ending_ and
 * starts a new one under a fresh generation number. Worker callbacks post batches and the summary
 * back to the UI thread, where AddHits and Finished ignore every generation but the latest.
 * searched_ remembers the words and template choice of the last start, so Enter can tell a new
 * search from opening a hit.
 */
#include "library/ui/search/CFindAllPane.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QVBoxLayout>

#include "library/ui/search/FindAllModel.h"

using namespace librarysearch;

namespace {

// Each key restarts the timer, so keys less than 150 ms apart start no search until the typing
// pauses.
constexpr int kTypingPauseMs = 150;

// Counts in the user's locale, e.g. 2000 as "2,000" in an English locale.
QString Number(int n) { return QLocale().toString(n); }

}  // namespace

CFindAllPane::CFindAllPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findAllPane"));
    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("findAllWords"));
    query_->setAccessibleName(QStringLiteral("Words to find in all outlines"));
    query_->setPlaceholderText(QStringLiteral("Find in all outlines"));
    query_->setClearButtonEnabled(true);
    templates_ = new QCheckBox(QStringLiteral("Include &templates"), this);
    templates_->setObjectName(QStringLiteral("findAllTemplates"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("findAllStatus"));
    status_->setAccessibleName(QStringLiteral("Search status"));
    model_ = new FindAllModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("findAllHits"));
    list_->setAccessibleName(QStringLiteral("Hits"));
    list_->setModel(model_);
    list_->setItemDelegate(new FindAllDelegate(list_));
    // Uniform sizes hold because the delegate gives every row the same height.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* top = new QHBoxLayout;
    top->addWidget(query_, 1);
    top->addWidget(templates_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(status_);
    layout->addWidget(list_, 1);

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingPauseMs);
    connect(&typing_, &QTimer::timeout, this, &CFindAllPane::Start);
    connect(query_, &QLineEdit::textChanged, this, [this] { typing_.start(); });
    // Toggling templates changes the set of files, so it searches at once.
    connect(templates_, &QCheckBox::toggled, this, [this] { SearchNow(); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { OpenRow(i.row()); });
    // Both widgets' keys pass through eventFilter for Enter, Down and Page Down.
    query_->installEventFilter(this);
    list_->installEventFilter(this);
}

CFindAllPane::~CFindAllPane() {
    // Workers hand their batches to this object: they stop before it goes.
    if (search_) search_->Cancel();
    // Every search is cancelled before any is destroyed, so each destruction waits only for
    // workers already stopping.
    for (auto& s : ending_) s->Cancel();
    search_.reset();
    ending_.clear();
}

void CFindAllPane::SetLibrary(const QString& dataFolder) {
    // The same folder keeps its hits.
    if (dataFolder == dataFolder_) return;
    dataFolder_ = dataFolder;
    typing_.stop();
    if (search_) {
        search_->Cancel();
        ending_.push_back(std::move(search_));
    }
    // The new generation makes late batches and summaries of the parked search fall away.
    ++generation_;
    // Cleared so that Enter with the same words searches the new library instead of opening a hit.
    searched_.clear();
    model_->Clear();
    status_->clear();
}

void CFindAllPane::FocusQuery() {
    query_->setFocus(Qt::ShortcutFocusReason);
    query_->selectAll();
}

void CFindAllPane::SearchNow() {
    typing_.stop();
    Start();
}

bool CFindAllPane::IsSearching() const { return search_ && !search_->IsFinished(); }

void CFindAllPane::Start() {
    // A pending timeout would otherwise start the same search a second time.
    typing_.stop();
    // Searches that have ended are freed first, so ending_ does not grow with each keystroke.
    DropFinishedSearches();
    if (search_) {
        search_->Cancel();
        ending_.push_back(std::move(search_));
    }
    // Captured by both callbacks; any later Start or SetLibrary makes it stale.
    const int generation = ++generation_;
    model_->Clear();
    const Query query = Query::Parse(query_->text());
    // The words plus "\n1" or "\n0" for the templates box, e.g. "rose garden\n1"; eventFilter
    // builds the same string to compare.
    searched_ = query_->text() + (templates_->isChecked() ? QStringLiteral("\n1") : QStringLiteral("\n0"));
    // An empty query or no library ends at once with searchFinished; search_ stays null, so
    // IsSearching is false.
    if (query.IsEmpty() || dataFolder_.isEmpty()) {
        status_->setText(dataFolder_.isEmpty() ? QStringLiteral("No library to search") : QString());
        emit searchFinished();
        return;
    }
    status_->setText(QStringLiteral("Searching\u2026"));
    search_ = std::make_unique<LibrarySearch>();
    LibrarySearch::Options options;
    options.maxHits = kMaxHits;
    // Batches come on a worker thread; the list takes them on this one. A batch of an
    // older search arriving late is dropped by its generation.
    search_->Start(
        ListLibraryFiles(dataFolder_, templates_->isChecked()), query, snapshots ? snapshots() : Snapshots(),
        [this, generation](std::vector<Hit>&& batch) {
            // The batch moves into a shared_ptr, so the queued call carries it without copying the
            // hits.
            auto hits = std::make_shared<std::vector<Hit>>(std::move(batch));
            // QueuedConnection runs AddHits later on this object's thread, never on the worker.
            QMetaObject::invokeMethod(this, [this, generation, hits] { AddHits(generation, std::move(*hits)); },
                                      Qt::QueuedConnection);
        },
        [this, generation](const Summary& summary) {
            QMetaObject::invokeMethod(this, [this, generation, summary] { Finished(generation, summary); },
                                      Qt::QueuedConnection);
        },
        options);
}

void CFindAllPane::AddHits(int generation, std::vector<Hit> hits) {
    if (generation != generation_) return;
    const bool first = model_->Count() == 0;
    model_->Append(std::move(hits));
    // The first row becomes current only on the first non-empty batch, and only when the user has
    // not picked a row already.
    if (first && model_->Count() > 0 && !list_->currentIndex().isValid())
        list_->setCurrentIndex(model_->index(0, 0));
    status_->setText(QStringLiteral("Searching\u2026 %1 hits so far").arg(Number(model_->Count())));
}

void CFindAllPane::Finished(int generation, const Summary& summary) {
    // Ended searches are freed before the generation check, so even a stale summary trims ending_.
    DropFinishedSearches();
    if (generation != generation_) return;
    QString text;
    // With no hits the outlines read are counted: 120 files, 3 of them unreadable, give "No hits
    // in 117 outlines".
    if (summary.hits == 0) text = QStringLiteral("No hits in %1 outlines").arg(Number(summary.files - summary.unreadable));
    else if (summary.truncated)
        text = QStringLiteral("The first %1 hits are shown; more words narrow the search").arg(Number(summary.hits));
    else
        text = QStringLiteral("%1 %2 in %3 %4")
                   .arg(Number(summary.hits), summary.hits == 1 ? QStringLiteral("hit") : QStringLiteral("hits"),
                        Number(model_->OutlineCount()),
                        model_->OutlineCount() == 1 ? QStringLiteral("outline") : QStringLiteral("outlines"));
    // Unreadable files are added after any of the three texts, e.g. " (1 file could not be read)".
    if (summary.unreadable > 0)
        text += QStringLiteral(" (%1 %2 could not be read)")
                    .arg(Number(summary.unreadable), summary.unreadable == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    status_->setText(text);
    emit searchFinished();
}

void CFindAllPane::DropFinishedSearches() {
    for (auto it = ending_.begin(); it != ending_.end();) {
        if ((*it)->IsFinished()) it = ending_.erase(it);  // its workers have stopped: joined at once
        else ++it;
    }
}

void CFindAllPane::OpenRow(int row) {
    // HitAt gives null for a row outside the list, e.g. row 0 of an empty list from Enter, and
    // then nothing opens.
    const Hit* hit = model_->HitAt(row);
    if (hit && onOpen) {
        const Hit copy = *hit;  // the window may start another search while it shows the hit
        onOpen(copy);
    }
}

bool CFindAllPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return and the keypad's Enter count alike.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == query_) {
        if (enter) {
            // Enter searches when the words changed (or the search has not begun); on the
            // hits of these words it opens the chosen one.
            const QString now = query_->text() + (templates_->isChecked() ? QStringLiteral("\n1") : QStringLiteral("\n0"));
            // Typing "rose" and pressing Enter within 150 ms searches, since the timer is still
            // active; pressing it again on the same hits opens the current one, or row 0 when none
            // is current.
            if (typing_.isActive() || now != searched_) SearchNow();
            else OpenRow(list_->currentIndex().isValid() ? list_->currentIndex().row() : 0);
            return true;
        }
        // Down and Page Down move into the list only when there are hits; otherwise the box keeps
        // the key.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) && model_->Count() > 0) {
            list_->setFocus(Qt::OtherFocusReason);
            if (!list_->currentIndex().isValid()) list_->setCurrentIndex(model_->index(0, 0));
            return true;
        }
    } else if (watched == list_ && enter) {
        // Enter in the list is swallowed even when no row is current.
        if (list_->currentIndex().isValid()) OpenRow(list_->currentIndex().row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
