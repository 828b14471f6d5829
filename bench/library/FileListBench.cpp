// The outline files list over a library of 5,000 outlines and 50 templates: rebuilding
// the rows, choosing a category, sorting by a header, and painting one screen of the list.
//   library_file_list_bench --benchmark_filter=...
// The data folder is generated once per run in a temporary folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "library/CRootList.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/list/FileListModel.h"
#include "storage/CCategoryDatabase.h"

namespace {

// Writes a library of 5,000 outline files and 50 template files into a temporary folder once per
// process, scans it into a CRootList, and times the outline files list drawn over that scan. Each
// benchmark makes its own List, whose model reads the shared roots and whose view is shown at 400
// x 700 and sorted by the first column before timing starts. The cases time rebuilding the rows,
// switching the filter between one category and "All", alternating the sort column, and rendering
// one screen into an offscreen image, at the top and after scrolling to the end.
constexpr int kOutlines = 5000;
constexpr int kTemplates = 50;

// The title number is (index * 7919) % 100000, so title order differs from file order: index 1
// gives "Outline 7919", index 2 gives "Outline 15838". The category is index % 7, so "Category 3"
// holds indices 3, 10, 17 and so on.
QByteArray header(int index, const char* kind) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>" +
           QByteArray(kind) + " " + QByteArray::number((index * 7919) % 100000) + "</Title><Category>Category " +
           QByteArray::number(index % 7) + "</Category><DocUID>00010AFF" + QByteArray::number(10000000 + index) +
           "</DocUID><Modified>0</Modified></Header><OutlineItems><Item><Id>0</Id><Indent>0</Indent><Checked>0</Checked>"
           "<Expanded>1</Expanded><Deleted>0</Deleted><Text>x</Text><Note></Note><Drawing></Drawing></Item>"
           "</OutlineItems></OrvelleDoc>\n";
}

// The constructor writes every file, then resets the category list, hands it to the roots, and
// only then builds and scans the roots over the written folder.
struct Library {
    Library() {
        for (int i = 0; i < kOutlines; ++i) write(QStringLiteral("Outline %1.orv").arg(i), header(i, "Outline"));
        for (int i = 0; i < kTemplates; ++i) write(QStringLiteral("Template %1.ort").arg(i), header(i, "Template"));
        categories.ResetToUnfiled();
        roots.SetCategoryList(&categories);
        roots.BuildRoots(dir.path());
        roots.ScanAll();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QTemporaryDir dir;
    CCategoryList categories;
    CRootList roots;
};

// A function-local static, so the folder is written and scanned on first use and shared by every
// benchmark in the run.
Library& library() {
    static Library lib;
    return lib;
}

struct List {
    // The model is declared before the view, so it is built first and &model is valid when the
    // view takes it.
    List() : model(&library().roots), view(&model) {
        view.resize(400, 700);
        view.show();
        model.SortByColumn(0);
    }
    FileListModel model;
    CFileTreeListCtrl view;
};

void BM_RefreshList(benchmark::State& state) {
    List list;
    for (auto _ : state) list.view.RefreshList();
    // Counts the rows under the model's first top-level row, as left by the last refresh.
    state.counters["rows"] = list.model.rowCount(list.model.index(0, 0));
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond);

void BM_ChooseCategory(benchmark::State& state) {
    List list;
    bool all = false;
    for (auto _ : state) {
        // Alternating the filter makes every iteration change the shown rows.
        list.model.ChooseFilter(all ? QStringLiteral("All") : QStringLiteral("Category 3"));
        all = !all;
    }
}
BENCHMARK(BM_ChooseCategory)->Unit(benchmark::kMillisecond);

void BM_SortByHeader(benchmark::State& state) {
    List list;
    int column = 0;
    for (auto _ : state) {
        list.model.SortByColumn(column);  // alternately title and category, each reversing its own direction
        column = 1 - column;
    }
}
BENCHMARK(BM_SortByHeader)->Unit(benchmark::kMillisecond);

void BM_PaintOneScreen(benchmark::State& state) {
    List list;
    list.view.RefreshList();
    // The image matches the view's size, and a new painter is made in every iteration.
    QImage image(list.view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        list.view.render(&painter);
    }
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

void BM_PaintAfterScrollingToTheEnd(benchmark::State& state) {
    List list;
    list.view.RefreshList();
    QImage image(list.view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The scroll is timed along with the render; scrolling back to the top makes every
        // iteration start from the same place.
        list.view.scrollToBottom();
        QPainter painter(&image);
        list.view.render(&painter);
        list.view.scrollToTop();
    }
}
BENCHMARK(BM_PaintAfterScrollingToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An offscreen platform is set only when none is given, so a chosen platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stops with 1 when an argument is not a benchmark option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
