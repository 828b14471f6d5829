#pragma once
// The category box at the top of the outline files pane: a drop-down list over the
// entries of CategoryChoices, drawn by itself in the list font. It only shows the
// choices and hands the user's choice back to them.

#include <QComboBox>
#include <QFont>

#include "library/ui/categories/CategoryChoices.h"

class CComboCat : public QComboBox {
    Q_OBJECT
public:
    // choices must outlive the box, which takes its onEntriesChanged so that it follows
    // every fill, refill and reselect.
    explicit CComboCat(categories::CategoryChoices& choices, QWidget* parent = nullptr);

    // Shows the choices' entries and selection as they are now.
    void ShowChoices();
    // The font entries are drawn in (the list font of the preferences); the entries'
    // height follows it.
    void SetListFont(const QFont& font);
    const QFont& ListFont() const { return listFont_; }
    // Height plus descent of the list font.
    int EntryHeight() const;

    // The colours a selected entry's gradient runs between, top to bottom.
    static QColor GradientTop() { return QColor(89, 144, 211); }
    static QColor GradientBottom() { return QColor(27, 87, 173); }

signals:
    // The user settled on an entry; the filter and current category have changed.
    void categoryChosen(int index);
    // "Edit Categories ..." was chosen: the Edit Categories command is posted to the main
    // window (delivered after the box's popup has closed).
    void editCategoriesRequested();

private:
    void OnActivated(int index);

    categories::CategoryChoices& choices_;
    QFont listFont_;
};
