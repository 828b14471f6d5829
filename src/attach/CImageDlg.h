#pragma once
// The picture dialog: one item's picture in a painted box, "New" to choose a file,
// "Delete" to remove the item's picture, OK to store the chosen one as a PNG thumbnail in
// the user's picture folder. Nothing on disk changes before OK or "Delete".

#include <functional>

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/Prompter.h"

class QPushButton;

class CImageDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a picture file to open; an empty answer means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    // imagesFolder: the user's picture folder; pictureName: the item's picture file in it
    // (empty when it has none). A picture that cannot be decoded is said at once
    // ("Load image failed.") and the box stays empty. What is said goes to prompter, which
    // must outlive the dialog.
    CImageDlg(const QString& itemText, const QString& imagesFolder, const QString& pictureName,
              platform::Prompter& prompter, QWidget* parent = nullptr);

    // After the dialog: whether the item's picture changed and the name it now has (empty
    // when the picture was deleted; the name is kept even when the file could not be
    // written).
    bool IsChanged() const { return changed_; }
    const QString& CurrentName() const { return current_; }
    const QString& ReplacedName() const { return replaced_; }
    const QImage& Image() const { return image_; }

    // The file dialog "New" shows; tests answer in its place.
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // The native open-file dialog in the user's Pictures folder with the picture filter.
    static QString AskForPictureFile(QWidget* parent);

    // "New" with the file already chosen: loads it (or says "Load image failed." and
    // keeps everything as it was). False when nothing was loaded.
    bool ChooseFile(const QString& path);

    QPushButton* NewButton() const { return new_; }
    QPushButton* DeleteButton() const { return delete_; }

public slots:
    void OnNew();
    void OnDelete();
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Say(const QString& text);

    platform::Prompter& prompter_;
    QString imagesFolder_;
    QString original_;  // the item's picture when the dialog opened
    QString current_;
    QString replaced_;
    QImage image_;
    bool changed_ = false;
    bool replacedSet_ = false;  // only the first choice of a visit replaces a file on disk
    FileChooser chooser_;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    // The loaded picture scaled once for the screen it is painted on.
    QPixmap shown_;
    QSize shownFor_;
    qreal shownRatio_ = 0;
};
