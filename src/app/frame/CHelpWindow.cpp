/*
 * Shows the user guide, a Markdown file, in a text browser with a contents tree beside it and a
 * search field above. Load reads the file, then shrinks wide pictures and builds the contents from
 * the headings; each contents entry keeps its heading's position in the document, which
 * ShowSection uses to scroll there. Find highlights every match and moves the browser's text
 * cursor to the next one, so that cursor is the search's place between calls. Print opens a PDF
 * kept beside the executable through the desktop, and failures are reported through the prompter
 * given at construction.
 */
#include "app/frame/CHelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Prompter.h"

// Kept outside any namespace, as Q_INIT_RESOURCE requires; it registers the compiled-in guide so
// paths under ":/guide" resolve.
static void InitGuideResources() { Q_INIT_RESOURCE(guide); }

namespace {

// Screenshots are wider than a comfortable page; wider pictures are shown at this width.
constexpr int kPictureWidth = 640;
// The item data role under which a contents entry keeps the document position of its heading
// block.
constexpr int kBlockRole = Qt::UserRole;
const QColor kFoundBackground(0xff, 0xe5, 0x6b);

}  // namespace

QString CHelpWindow::BuiltInGuide() {
    // Registering the resources before handing out the path means the path opens even when this is
    // the first call.
    InitGuideResources();
    return QStringLiteral(":/guide/user-guide.md");
}

QString CHelpWindow::PrintableGuide() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Orvelle User Guide.pdf");
}

CHelpWindow::CHelpWindow(platform::Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), prompter_(prompter) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Orvelle User Guide"));
    resize(980, 700);

    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search the guide"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(QStringLiteral("Search the guide"));
    searchNote_ = new QLabel;
    auto* print = new QPushButton(QStringLiteral("&Print..."));
    print->setToolTip(QStringLiteral("Open the guide as a PDF, for printing"));
    contents_ = new QTreeWidget;
    contents_->setHeaderHidden(true);
    contents_->setAccessibleName(QStringLiteral("Contents"));
    browser_ = new QTextBrowser;
    browser_->setOpenExternalLinks(true);
    browser_->setAccessibleName(QStringLiteral("User guide"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(search_, 1);
    bar->addWidget(searchNote_);
    bar->addWidget(print);
    auto* split = new QSplitter;
    split->addWidget(contents_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 740});
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(split, 1);

    // Find leaves the cursor on the match it showed, so each Return searches on from there and
    // steps to the following match.
    connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typing narrows the search from the top; Return goes on to the next place.
        browser_->moveCursor(QTextCursor::Start);
        Find(text);
    });
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ShowSection(item); });
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ShowSection(item); });
    connect(print, &QPushButton::clicked, this, &CHelpWindow::PrintGuide);
}

// False for a file that cannot be read or holds only white space, and the guide already shown
// stays as it was.
bool CHelpWindow::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty()) return false;
    // Set before the Markdown is parsed so that picture paths relative to the guide's folder
    // resolve.
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setMarkdown(text);
    FitPictures();
    BuildContents();
    // Clearing fires textChanged, which puts the cursor at the start and calls Find with empty
    // text, dropping old highlights and the match note.
    search_->clear();
    if (!Title().isEmpty()) setWindowTitle(Title());
    return true;
}

// The text of the first heading of any level; empty when the guide has no heading.
QString CHelpWindow::Title() const {
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0) return b.text();
    return {};
}

void CHelpWindow::FitPictures() {
    QTextDocument* doc = browser_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid() || image.name().isEmpty()) continue;
            // A resource may come back as a QImage, a QPixmap or raw bytes, so each form is tried
            // in turn.
            const QVariant data = browser_->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage picture = data.value<QImage>();
            if (picture.isNull()) picture = data.value<QPixmap>().toImage();
            if (picture.isNull()) picture.loadFromData(data.toByteArray());
            if (picture.isNull() || picture.width() <= kPictureWidth) continue;
            image.setWidth(kPictureWidth);
            // The height keeps the aspect ratio: a 1280 by 800 picture is shown at 640 by 400.
            image.setHeight(qreal(picture.height()) * kPictureWidth / picture.width());
            // Only the fragment's format changes, not its text, so block positions used by the
            // contents stay valid.
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// Level 1 and 2 headings become top entries and deeper ones go under the latest level 2 heading; a
// deeper heading before any chapter is a top entry too. Blank headings are left out.
void CHelpWindow::BuildContents() {
    contents_->clear();
    QTreeWidgetItem* chapter = nullptr;
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level <= 0 || b.text().trimmed().isEmpty()) continue;
        QTreeWidgetItem* item = nullptr;
        // The guide's title and its chapters are the top entries; sections go under
        // their chapter.
        if (level >= 3 && chapter) item = new QTreeWidgetItem(chapter);
        else item = new QTreeWidgetItem(contents_);
        if (level == 2) chapter = item;
        item->setText(0, b.text());
        item->setData(0, kBlockRole, b.position());
    }
    contents_->expandAll();
}

void CHelpWindow::ShowSection(QTreeWidgetItem* entry) {
    if (!entry) return;
    QTextDocument* doc = browser_->document();
    const QTextBlock block = doc->findBlock(entry->data(0, kBlockRole).toInt());
    if (!block.isValid()) return;
    browser_->setTextCursor(QTextCursor(block));
    // Scrolling to the block's top puts the heading at the top of the view, where
    // ensureCursorVisible would only bring it into sight.
    const int top = int(doc->documentLayout()->blockBoundingRect(block).top());
    browser_->verticalScrollBar()->setValue(top);
}

// QTextDocument::find without flags ignores case. False for empty text or no match; the note
// beside the field then is empty or "Not found".
bool CHelpWindow::Find(const QString& text) {
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* doc = browser_->document();
    if (!text.isEmpty()) {
        QTextCharFormat found;
        found.setBackground(kFoundBackground);
        for (QTextCursor at = doc->find(text); !at.isNull(); at = doc->find(text, at)) marks.append({at, found});
    }
    browser_->setExtraSelections(marks);
    if (text.isEmpty()) {
        searchNote_->clear();
        return false;
    }
    if (marks.isEmpty()) {
        searchNote_->setText(QStringLiteral("Not found"));
        return false;
    }
    // Searches from the cursor and wraps to the first match at the end. With three matches and the
    // cursor on the second, the third is shown as "3 of 3", and the next Return wraps to "1 of 3".
    QTextCursor next = doc->find(text, browser_->textCursor());
    if (next.isNull()) next = doc->find(text);
    browser_->setTextCursor(next);
    browser_->ensureCursorVisible();
    int index = 0;
    while (index < marks.size() && marks[index].cursor.position() != next.position()) ++index;
    searchNote_->setText(QStringLiteral("%1 of %2").arg(index + 1).arg(marks.size()));
    return true;
}

// A missing PDF, or one the desktop cannot open, is reported with a warning that shows the path.
void CHelpWindow::PrintGuide() {
    const QString path = PrintableGuide();
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompter_.Ask(QStringLiteral("The printable user guide could not be opened:\n%1").arg(path),
                      platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}
