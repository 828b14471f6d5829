#pragma once
// The "Preferences" page of the options sheet: the documents folder, the two fonts, the
// start-up and auto-check flags and the auto-save interval. It edits a working copy of
// the preferences taken when the page is built; nothing reaches the caller's record
// until the sheet's OK takes Commit()'s result.
//
// The folder picker and the font dialog are replaceable, so that tests can answer them
// without a modal window; by default they are Qt's own.

#include <functional>
#include <optional>

#include <QFont>
#include <QWidget>

#include "config/CPreferences.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class COptionsPage : public QWidget {
    Q_OBJECT
public:
    // The chosen folder, or an empty text when the user cancelled.
    using FolderPicker = std::function<QString(QWidget* parent, const QString& current)>;
    // The confirmed font, or nullopt when the user cancelled.
    using FontPicker = std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)>;

    // dpiY: the vertical dots per inch that turn font heights into points (> 0).
    COptionsPage(const CPreferences& prefs, int dpiY, QWidget* parent = nullptr);

    static QString Caption();     // "Preferences"
    static QString HeaderText();  // "Change your preferences here"

    void SetFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }
    void SetFontPicker(FontPicker picker) { fontPicker_ = std::move(picker); }

    // Reads the check boxes and the auto-save controls into the working copy (the folder
    // and the fonts are already there) and returns it.
    const CPreferences& Commit();
    const CPreferences& WorkingCopy() const { return working_; }

    QLineEdit* DocumentsEdit() const { return documentsEdit_; }
    QPushButton* BrowseButton() const { return browseButton_; }
    QLineEdit* OutlineFontEdit() const { return outlineFontEdit_; }
    QPushButton* OutlineFontButton() const { return outlineFontButton_; }
    QLineEdit* ListFontEdit() const { return listFontEdit_; }
    QPushButton* ListFontButton() const { return listFontButton_; }
    QCheckBox* CreateNewBox() const { return createNewBox_; }
    QCheckBox* AutoCheckBox() const { return autoCheckBox_; }
    QCheckBox* AutoSaveBox() const { return autoSaveBox_; }
    QComboBox* AutoSaveCombo() const { return autoSaveCombo_; }

private:
    enum class WhichFont { Outline, List };

    void Browse();
    void SelectFont(WhichFont which);
    void AutoSaveToggled(bool on);

    CPreferences working_;
    int dpiY_;
    FolderPicker folderPicker_;
    FontPicker fontPicker_;

    QLineEdit* documentsEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QLineEdit* outlineFontEdit_ = nullptr;
    QPushButton* outlineFontButton_ = nullptr;
    QLineEdit* listFontEdit_ = nullptr;
    QPushButton* listFontButton_ = nullptr;
    QCheckBox* createNewBox_ = nullptr;
    QCheckBox* autoCheckBox_ = nullptr;
    QCheckBox* autoSaveBox_ = nullptr;
    QComboBox* autoSaveCombo_ = nullptr;
};
