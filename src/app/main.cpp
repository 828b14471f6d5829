/*
 * The program's entry point. A first argument starting with "--" either runs a windowless command
 * and returns its status, or prints the usage. Otherwise main creates the Qt application, passes
 * the remaining arguments as files to open, and runs the event loop. Two environment variables
 * attach test helpers to the window: one reports the first paint, the other keeps a file of
 * on-screen places. When the loop ends, the application object's Exit runs before main returns the
 * loop's status.
 */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListView>
#include <QSaveFile>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "DumpCommand.h"
#include "ExchangeCommands.h"
#include "FindCommand.h"
#include "PrintCommand.h"
#include "ServeCommand.h"
#include "SyncModeCommand.h"
#include "app/application/COrvelleApp.h"
#include "app/frame/CMainFrame.h"
#include "app/ribbon/RibbonBar.h"
#include "library/CFileInfo.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/list/FileListModel.h"
#include "library/ui/pane/CFileViewControlBar.h"
#include "library/ui/search/CFindAllPane.h"
#include "library/ui/search/FindAllModel.h"
#include "platform/QtSettingsStore.h"
#include "document/COrvelleDoc.h"
#include "orvelle/Version.h"

namespace {

// Times a whole start from outside: prints the wall clock (nanoseconds since the epoch) once
// the window's first paint is on screen, after the outlines open by then (one line with the
// path of each), and with "quit" closes the window as a user would.
class FirstPaintReporter : public QObject {
public:
    // The filter is installed on the whole application, so it sees the events of every object
    // until the window's first paint.
    FirstPaintReporter(CMainFrame* window, bool quit) : window_(window), quit_(quit) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        // Paints of other top-level windows, such as dialogs, are ignored because the widget's
        // window must be the frame.
        if (event->type() == QEvent::Paint && w && w->window() == window_) {
            // The filter is removed at the first matching paint, so there is only one report per
            // run.
            qApp->removeEventFilter(this);
            // Every widget of the window paints in the same pass: the pass is over when the
            // event loop comes round again.
            QTimer::singleShot(0, window_, [this] {
                // CLOCK_REALTIME is the wall clock, so the value can be compared with a time taken
                // outside the process.
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                for (const COrvelleDoc* doc : window_->Documents())
                    std::printf("open-outline %s\n", QFile::encodeName(doc->PathName()).constData());
                // The value is seconds times 10^9 plus nanoseconds: tv_sec 2 and tv_nsec 5 give
                // 2000000005.
                std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                // The flush gets the lines out to a pipe before the window may be closed below.
                std::fflush(stdout);
                // close() goes through the window's normal close handling, just as the close box
                // does.
                if (quit_) window_->close();
            });
        }
        // Returning false lets every event, the paint included, go on to its widget unchanged.
        return false;
    }

private:
    CMainFrame* window_;
    bool quit_;
};

// For tests that drive the window from outside as a person would: keeps a file listing
// where the ribbon's shown controls, its tabs, the caret, the shown cells of the files
// list ("cell<TAB>file name/column caption") and the shown hits of Find in All Outlines
// ("hit<TAB>file name:item number") are on the screen, one line each
// ("kind<TAB>name<TAB>x y width height", global pixels), rewritten as they move.
class ScreenPlaces : public QObject {
public:
    ScreenPlaces(CMainFrame* frame, QString path) : frame_(frame), path_(std::move(path)) {
        // The places are checked every 200 ms.
        timer_.setInterval(200);
        connect(&timer_, &QTimer::timeout, this, [this] { Write(); });
        timer_.start();
    }

private:
    static QString Line(const QString& kind, const QString& name, const QWidget* w, QRect r) {
        // r is in the widget's own coordinates; only its top-left corner is mapped, so a rect at
        // (10,5) in a widget whose origin is at global (100,200) is written as "110 205 w h".
        const QPoint at = w->mapToGlobal(r.topLeft());
        return QStringLiteral("%1\t%2\t%3 %4 %5 %6\n").arg(kind, name).arg(at.x()).arg(at.y()).arg(r.width()).arg(r.height());
    }
    void Write() {
        QString text;
        RibbonBar* ribbon = frame_->Ribbon();
        // While the window is hidden, or has no ribbon, nothing is written and the previous file
        // stays.
        if (!ribbon || !frame_->isVisible()) return;
        for (QToolButton* b : ribbon->findChildren<QToolButton*>())
            if (b->isVisible() && !b->accessibleName().isEmpty())
                text += Line(QStringLiteral("button"), b->accessibleName(), b, b->rect());
        QTabBar* tabs = ribbon->Tabs();
        for (int i = 0; i < tabs->count(); ++i)
            text += Line(QStringLiteral("tab"), tabs->tabText(i).remove(QLatin1Char('&')), tabs, tabs->tabRect(i));
        // The caret is listed only while the active view has focus and nothing is selected.
        if (COrvelleView* view = frame_->ActiveView(); view && view->hasFocus() && !view->Editor().Selection().HasSelection())
            text += Line(QStringLiteral("caret"), QStringLiteral("caret"), view->CaretWidget(), view->CaretWidget()->rect());
        if (CFileViewControlBar* pane = frame_->FilesList(); pane && pane->isVisible()) {
            CFileTreeListCtrl* list = pane->List();
            FileListModel* model = list->Model();
            const QRect shown = list->viewport()->rect();
            // Top-level rows are roots and their children are files; a child without file data is
            // skipped.
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex root = model->index(r, 0);
                for (int f = 0; f < model->rowCount(root); ++f) {
                    const CTreeData* file = model->FileAt(model->index(f, 0, root));
                    if (!file) continue;
                    const QString name = QFileInfo(file->GetPath()).fileName();
                    for (int c = 0; c < model->columnCount(root); ++c) {
                        // Each cell is clipped to the viewport, so a partly scrolled-out cell
                        // reports only its visible part, and a hidden one is skipped.
                        const QRect cell = list->visualRect(model->index(f, c, root)).intersected(shown);
                        if (cell.isEmpty()) continue;
                        const QString caption = model->headerData(c, Qt::Horizontal).toString();
                        text += Line(QStringLiteral("cell"), name + QLatin1Char('/') + caption, list->viewport(), cell);
                    }
                }
            }
        }
        if (CFindAllPane* find = frame_->FindAll(); find && find->isVisible()) {
            QListView* list = find->HitList();
            const QRect shown = list->viewport()->rect();
            for (int r = 0; r < find->Model()->Count(); ++r) {
                const QRect cell = list->visualRect(find->Model()->index(r, 0)).intersected(shown);
                if (cell.isEmpty()) continue;
                // The hit's name is its file name and its item number, for example "notes.orv:12".
                const librarysearch::Hit* hit = find->Model()->HitAt(r);
                text += Line(QStringLiteral("hit"), QStringLiteral("%1:%2").arg(QFileInfo(hit->path).fileName()).arg(hit->item),
                             list->viewport(), cell);
            }
        }
        // Nothing is written when the text has not changed. written_ changes only after a
        // successful commit, so a failed write is tried again on the next tick.
        if (text == written_) return;
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(text.toUtf8());
        if (file.commit()) written_ = text;
    }

    CMainFrame* frame_;
    QString path_;
    QString written_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    // Every argument after --dump is taken as a path, decoded with the local file-name encoding.
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
        QStringList paths;
        for (int i = 2; i < argc; ++i) paths << QFile::decodeName(argv[i]);
        return RunDumpCommand(paths);
    }
    // These modes get the raw argc and argv and read their own options.
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) return RunServeCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--sync-mode") == 0) return RunSyncModeCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--print") == 0) return RunPrintCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--find") == 0) return RunFindCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--export") == 0) return RunExportCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--import") == 0) return RunImportCommand(argc, argv);
    // Any other argument starting with "--", --help among them, prints the usage. A single-dash
    // argument falls through and is treated as a file.
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-') {
        // Any other option: the usage, naming every mode.
        std::fprintf(stderr,
                     "Orvelle %s\n"
                     "usage: orvelle [FILE...]               open outline documents and templates in a window\n"
                     "       orvelle --dump FILE...          print outline documents and templates as text\n"
                     "       orvelle --serve [--port N] [--accept-new-handhelds]\n"
                     "                                       serve handheld syncs without a window (known\n"
                     "                                       handhelds only, unless new ones are accepted)\n"
                     "       orvelle --sync-mode synchronize|desktop-overwrites|handheld-overwrites [--default]\n"
                     "                                       choose the mode of the next sync (and of later ones)\n"
                     "       orvelle --print FILE [--output OUT.pdf]\n"
                     "                                       print an outline on the default printer or into a PDF file\n"
                     "       orvelle --find WORDS... [--user NAME] [--templates]\n"
                     "                                       print the items of the library holding every word\n"
                     "       orvelle --export FILE --to opml|md|txt [--output OUT]\n"
                     "                                       write an outline as OPML, Markdown or text\n"
                     "       orvelle --import FILE.opml|FILE.md|FILE.txt [--output OUT.orv]\n"
                     "                                       make an outline of another program's file (into\n"
                     "                                       the library without --output)\n",
                     ORVELLE_VERSION_TEXT);
        // --help exits with 0; any unknown option exits with 2.
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    // Before this line no QApplication exists on any path. Its constructor also removes the
    // options Qt recognises from argc and argv.
    QApplication app(argc, argv);
    // These names are set before the settings store and the application object are built; the
    // application name is also the title of the message boxes.
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLE_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("com.varnholt.orvelle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelle.svg")));
    platform::QtSettingsStore store;
    COrvelleApp orvelle(store);
    QStringList files;
    // Every remaining argument is a file, since options have been handled above.
    for (int i = 1; i < argc; ++i) files << QFile::decodeName(argv[i]);
    // A non-negative status from Start ends the run at once; a negative one means carry on with
    // the window.
    if (const int status = orvelle.Start(files); status >= 0) return status;
    CMainFrame& frame = *orvelle.Frame();
    std::unique_ptr<FirstPaintReporter> reporter;
    // The value "quit" closes the window after the report; any other value only reports.
    if (qEnvironmentVariableIsSet("ORVELLE_REPORT_FIRST_PAINT"))
        reporter = std::make_unique<FirstPaintReporter>(&frame, qgetenv("ORVELLE_REPORT_FIRST_PAINT") == "quit");
    std::unique_ptr<ScreenPlaces> places;
    if (qEnvironmentVariableIsSet("ORVELLE_REPORT_PLACES"))
        places = std::make_unique<ScreenPlaces>(&frame, qEnvironmentVariable("ORVELLE_REPORT_PLACES"));
    // The two helpers, when present, live through the loop and Exit, and are destroyed before the
    // application object.
    const int status = app.exec();
    // Exit runs after the event loop has ended and before main returns the loop's status.
    orvelle.Exit();
    return status;
}
