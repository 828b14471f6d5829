#pragma once
// The user guide inside the program: its Markdown shown with its pictures, the contents
// (its headings) at the side, and a search box that finds a word and marks every place
// it occurs. The guide is built into the program; the PDF beside the program is for
// printing and opens from the window's Print button.

#include <QWidget>

#include "platform/Prompter.h"

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // The guide built into the program.
    static QString BuiltInGuide();
    // The printable guide: "Orvelle User Guide.pdf" in the program's folder.
    static QString PrintableGuide();

    // A printable guide that cannot be opened is told to prompter, which must outlive the
    // window.
    explicit CHelpWindow(platform::Prompter& prompter, QWidget* parent = nullptr);

    // Reads the guide at path (pictures are looked for beside it); false, with what was
    // shown before kept, when it cannot be read or is empty.
    bool Load(const QString& path);

    // Moves to the next place after the current one that holds text (from the top again
    // after the last) and marks every place; false when there is none.
    bool Find(const QString& text);
    // Shows the section of a contents entry at the top of the page.
    void ShowSection(QTreeWidgetItem* entry);

    QTextBrowser* Browser() const { return browser_; }
    QTreeWidget* Contents() const { return contents_; }
    QLineEdit* SearchBox() const { return search_; }
    // The page's first heading, the window's title.
    QString Title() const;

private:
    platform::Prompter& prompter_;
    void BuildContents();
    void FitPictures();
    void PrintGuide();

    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* searchNote_ = nullptr;
};
