/*
 * Shows one item's picture, lets the user choose another file or delete it, and on OK stores the
 * chosen image as a thumbnail in the images folder. OnNew gets a path from chooser_ and passes it
 * to ChooseFile, which replaces image_ and current_ and keeps in replaced_ the first name
 * replaced. accept then removes that file and writes the new one, while OnDelete removes the
 * original file at once and closes. paintEvent draws the box and a cached pixmap, shown_, which is
 * rebuilt only when its size or pixel ratio changes.
 */
#include "attach/CImageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "attach/AttachTexts.h"
#include "attach/PictureFiles.h"
#include "library/FileNames.h"
#include "platform/Prompter.h"

namespace {

// Every line break becomes one blank so the item text fits the title bar; CR LF is replaced first
// so the pair gives one blank, not two.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

CImageDlg::CImageDlg(const QString& itemText, const QString& imagesFolder, const QString& pictureName,
                     platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter), imagesFolder_(imagesFolder), original_(pictureName), current_(pictureName) {
    setObjectName(QStringLiteral("ImageDialog"));
    setWindowTitle(attachtexts::kImageFor + OneLine(itemText));
    setAccessibleName(attachtexts::kImageDialog);
    // SetFileChooser can replace this default; OnNew treats an empty chooser as a cancelled
    // choice.
    chooser_ = &CImageDlg::AskForPictureFile;

    new_ = new QPushButton(attachtexts::kNew, this);
    new_->setObjectName(QStringLiteral("1020"));
    new_->setAccessibleName(QStringLiteral("New"));
    delete_ = new QPushButton(attachtexts::kDeletePicture, this);
    delete_->setObjectName(QStringLiteral("1025"));
    delete_->setAccessibleName(QStringLiteral("Delete"));
    auto* ok = new QPushButton(attachtexts::kOk, this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(attachtexts::kCancel, this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(new_, &QPushButton::clicked, this, &CImageDlg::OnNew);
    connect(delete_, &QPushButton::clicked, this, &CImageDlg::OnDelete);
    connect(ok, &QPushButton::clicked, this, &CImageDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CImageDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);  // the picture box is painted above the buttons
    layout->addLayout(buttons);
    setFixedSize(380, 380);

    if (!pictureName.isEmpty()) {
        image_ = attach::LoadPicture(attach::PicturePath(imagesFolder_, pictureName));
        // On failure image_ stays null and the box is painted empty, while current_ keeps the
        // name.
        if (image_.isNull()) Say(attachtexts::kLoadFailed);
    }
}

void CImageDlg::Say(const QString& text) {
    prompter_.Ask(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

QString CImageDlg::AskForPictureFile(QWidget* parent) {
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    return QFileDialog::getOpenFileName(parent, QString(), start, attachtexts::kPictureFilter);
}

void CImageDlg::OnNew() {
    const QString path = chooser_ ? chooser_(this) : QString();
    if (!path.isEmpty()) ChooseFile(path);
}

bool CImageDlg::ChooseFile(const QString& path) {
    QImage image = attach::LoadPicture(path);
    if (image.isNull()) {
        Say(attachtexts::kLoadFailed);
        return false;
    }
    image_ = std::move(image);
    shown_ = QPixmap();
    // The first replaced name is the item's own file: the one OK deletes.
    if (!replacedSet_) {
        replaced_ = current_;
        replacedSet_ = true;
    }
    // Only the file name is kept, not its folder, because accept writes the picture into the
    // images folder.
    current_ = QFileInfo(path).fileName();
    changed_ = true;
    update();
    return true;
}

void CImageDlg::OnDelete() {
    // Unlike New, this removes the original file before any OK; a missing or non-plain name gives
    // an empty path and nothing is removed.
    const QString path = attach::PicturePath(imagesFolder_, original_);
    if (!path.isEmpty()) QFile::remove(path);
    current_.clear();
    changed_ = true;
    // The base accept is called directly, skipping this class's accept, so nothing is saved.
    QDialog::accept();
}

void CImageDlg::accept() {
    // A dialog closed with OK and no successful New has changed_ false and leaves the disk
    // untouched.
    if (!current_.isEmpty() && changed_) {
        bool saved = false;
        if (!imagesFolder_.isEmpty() && QDir().mkpath(imagesFolder_)) {
            // With no picture at first, replaced_ is empty, PicturePath gives an empty path and
            // nothing is removed.
            const QString former = attach::PicturePath(imagesFolder_, replaced_);
            if (!former.isEmpty()) QFile::remove(former);
            const QString target = MakeUniquePath(attach::PicturePath(imagesFolder_, current_));
            if (!target.isEmpty()) {
                // current_ takes the name of the path actually written, which may differ from the
                // chosen file's name.
                current_ = QFileInfo(target).fileName();
                saved = attach::SaveThumbnail(image_, target);
            }
        }
        // The failure is said, but the dialog still closes accepted.
        if (!saved) Say(attachtexts::kSaveFailed);
    }
    QDialog::accept();
}

void CImageDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = attach::PictureBox(size());
    p.fillRect(box, Qt::white);
    // A sunken edge: dark above and left, light below and right.
    p.setPen(QColor(100, 100, 100));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(QColor(200, 200, 200));
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    if (image_.isNull()) return;
    const QRect at = attach::PictureRect(image_.size(), box);
    // The painter's own scale: the screen's ratio, or that of an image rendered into.
    qreal ratio = p.deviceTransform().m11();
    if (ratio <= 0) ratio = devicePixelRatioF();
    // Example: a 1000 by 500 image in the 254 box is drawn 254 by 127; at ratio 2 it is scaled
    // once to 508 by 254 pixels and reused until the size or ratio changes.
    if (shown_.isNull() || shownFor_ != at.size() || shownRatio_ != ratio) {
        // Scaled once to the screen's own pixels, so a 2x screen shows it sharp.
        const QSize pixels = (QSizeF(at.size()) * ratio).toSize();
        QImage scaled = image_.size() == pixels ? image_
                                                : image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown_ = QPixmap::fromImage(std::move(scaled));
        // With that ratio set, drawPixmap places it at its logical size, 254 by 127 in the
        // example.
        shown_.setDevicePixelRatio(ratio);
        shownFor_ = at.size();
        shownRatio_ = ratio;
    }
    p.drawPixmap(at.topLeft(), shown_);
}
