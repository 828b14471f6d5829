// Export and Import in the window: the file dialogs around the interchange layer, which
// does the reading, writing and saving.
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include "app/frame/CMainFrame.h"
#include "config/DataFolders.h"
#include "document/COrvelleDoc.h"
#include "interchange/ExchangeFormat.h"
#include "interchange/InterchangeTexts.h"
#include "library/FileNames.h"
#include "library/ui/pane/CFileViewControlBar.h"

namespace {

// The dialog reports back one of these exact strings as the chosen filter, and the format is
// picked by comparing against them, so they must match the filters passed to the dialog.
const QString kOpmlFilter = QStringLiteral("OPML (*.opml)");
const QString kMarkdownFilter = QStringLiteral("Markdown (*.md)");
const QString kTextFilter = QStringLiteral("Plain text (*.txt)");

}  // namespace

void CMainFrame::ExportWithDialog() {
    COrvelleView* view = ActiveView();
    COrvelleDoc* doc = ActiveDocument();
    // Export does nothing without an active view, an active document and an editor that is ready.
    if (!view || !doc || !view->Editor().IsReady()) return;
    // Suggested beside the outline (or in the documents folder), named after its title.
    const QString folder = doc->PathName().isEmpty() ? config::DocumentsFolder() : QFileInfo(doc->PathName()).absolutePath();
    const QString suggested = folder + QLatin1Char('/') + MakeFileTitle(doc->Title()) + QStringLiteral(".opml");
    QString filter = kOpmlFilter;
    // The filter starts as OPML; the dialog overwrites it with the filter the user chose.
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), suggested,
                                                kOpmlFilter + QStringLiteral(";;") + kMarkdownFilter +
                                                    QStringLiteral(";;") + kTextFilter,
                                                &filter);
    if (path.isEmpty()) return;
    // The name's extension says the format; without one the chosen filter does, and
    // gives its extension.
    std::optional<interchange::Format> format = interchange::FormatFromPath(path);
    // With no recognised extension the chosen filter decides: a name like "notes" with the
    // Markdown filter becomes a Markdown file with Markdown's extension added. Any other filter
    // means OPML.
    if (!format) {
        format = filter == kMarkdownFilter ? interchange::Format::Markdown
                 : filter == kTextFilter   ? interchange::Format::PlainText
                                           : interchange::Format::Opml;
        path += QLatin1Char('.') + interchange::ExtensionOf(*format);
        // The dialog asked about the name typed, not about this one.
        if (QFileInfo::exists(path) &&
            prompter_.Ask(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                          platform::PromptButtons::YesNo, platform::PromptIcon::Warning) != platform::PromptAnswer::Yes)
            return;
    }
    const QString data = host_.DataFolder();
    // Without a data folder the pictures folder is passed as an empty string.
    const QString pictures = data.isEmpty() ? QString() : config::JoinFolder(data, config::kImagesFolder);
    const QByteArray bytes =
        interchange::ExportBytes(doc->GetOutline(), *format, pictures, QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any earlier file as it was, and each of these is reported.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        prompter_.Ask(interchange::texts::kCannotWrite.arg(path), platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
}

void CMainFrame::ImportWithDialog() {
    const QString data = filesList_->DataFolder();
    // Import needs the library's data folder, so without one no dialog opens.
    if (data.isEmpty()) return;
    const QString source = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import"), QString(),
        QStringLiteral("Outlines (*.opml *.md *.markdown *.txt);;") + kOpmlFilter + QStringLiteral(";;") +
            kMarkdownFilter + QStringLiteral(";;") + kTextFilter);
    if (source.isEmpty()) return;
    const interchange::ImportOutcome outcome = interchange::ImportFile(
        source, QString(), data, config::JoinFolder(data, config::kImagesFolder), host_.OutlinePrefs());
    // On an error nothing is refreshed or opened.
    if (!outcome.error.isEmpty()) {
        prompter_.Ask(outcome.error, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return;
    }
    // The list pane is refreshed before the new file opens. Any notice is shown only after the
    // outline is open.
    RefreshListPane();
    Open(outcome.path);
    if (!outcome.notice.isEmpty())
        prompter_.Ask(outcome.notice, platform::PromptButtons::Ok, platform::PromptIcon::Information);
}
