#pragma once
// The "Find in All Outlines" pane: a box for the words, "Include templates", a line that
// tells how the search goes, and the list of hits. Typing searches (a moment after the
// last key, or at once with Enter); a new search cancels the one before. The search runs
// on worker threads and the list fills as outlines are read, in the library's order.
// A click on a hit, or Enter on it, hands the hit to the window to show.

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "library/LibrarySearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class FindAllModel;

class CFindAllPane : public QWidget {
    Q_OBJECT
public:
    // The list shows at most this many hits; more words narrow the search.
    static constexpr int kMaxHits = 2000;

    explicit CFindAllPane(QWidget* parent = nullptr);
    // Cancels a search under way and waits for its workers.
    ~CFindAllPane() override;

    // The library searched from now on (empty: none); the hits of another go.
    void SetLibrary(const QString& dataFolder);
    const QString& DataFolder() const { return dataFolder_; }

    // Puts the keys in the words' box, its text selected.
    void FocusQuery();
    // Searches for the box's words now.
    void SearchNow();
    bool IsSearching() const;

    // Asked at the start of each search, on the UI thread: the outlines held by the
    // window with unsaved changes, to be searched as they are there.
    std::function<librarysearch::Snapshots()> snapshots;
    // A hit was chosen.
    std::function<void(const librarysearch::Hit& hit)> onOpen;

    QLineEdit* QueryBox() const { return query_; }
    QCheckBox* TemplatesBox() const { return templates_; }
    QLabel* StatusLine() const { return status_; }
    QListView* HitList() const { return list_; }
    FindAllModel* Model() const { return model_; }

signals:
    // A search ended (not one cancelled by the next).
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    void OpenRow(int row);
    void AddHits(int generation, std::vector<librarysearch::Hit> hits);
    void Finished(int generation, const librarysearch::Summary& summary);
    void DropFinishedSearches();

    QString dataFolder_;
    QLineEdit* query_ = nullptr;
    QCheckBox* templates_ = nullptr;
    QLabel* status_ = nullptr;
    QListView* list_ = nullptr;
    FindAllModel* model_ = nullptr;
    QTimer typing_;
    std::unique_ptr<librarysearch::LibrarySearch> search_;
    // Searches cancelled by a newer one, kept until their workers have stopped, so that
    // typing never waits for them.
    std::vector<std::unique_ptr<librarysearch::LibrarySearch>> ending_;
    int generation_ = 0;
    QString searched_;  // the words and the templates' choice of the last search begun
};
