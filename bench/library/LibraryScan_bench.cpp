// Building and scanning the library, and refreshing one file in a large one.
//   library_scan_bench --benchmark_filter=...
// Data folders are generated once per run in a temporary folder.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "library/CRootList.h"
#include "storage/CCategoryDatabase.h"

namespace {

// Writes folders of outline files once per process, 5,000 small outlines and 50 of about 1 MB, and
// times building and scanning a CRootList over them, plus refreshing one file among the 5,000
// already scanned. ManySmall and FewLarge keep each Folder in a function-local static, so its
// files are written on first use. BuildAndScan repeats the whole setup in every iteration: it
// resets the category list to Unfiled, hands it to the roots, then runs BuildRoots and ScanAll,
// and reports an error when the Outlines root's count is not the number of files.
QByteArray outline(int index, int items, int textSize) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>Outline " +
                     QByteArray::number(index) + "</Title><Category>Category " + QByteArray::number(index % 7) +
                     "</Category><Numbering><Divider></Divider></Numbering><Font><Name>Calibri</Name><Size>11</Size>"
                     "<Bold>0</Bold><Italic>0</Italic><Underline>0</Underline><Strikeout>0</Strikeout><Color><Red>0</Red>"
                     "<Green>0</Green><Blue>0</Blue></Color><Trait></Trait></Font><CheckState>1</CheckState>"
                     "<HeadingLevel>1</HeadingLevel><SelectedIndex>1</SelectedIndex><DocUID>00010AFF" +
                     QByteArray::number(10000000 + index) + "</DocUID><Modified>1</Modified></Header><OutlineItems>";
    // One text block is shared by every item: 4,000 items with 120-byte text plus their markup
    // make a file of about 1 MB.
    const QByteArray text(textSize, 'x');
    for (int i = 0; i < items; ++i) {
        // Indent cycles 0, 1, 2, 3, so the items lie on four levels.
        xml += "<Item><Id>0</Id><Indent>" + QByteArray::number(i % 4) +
               "</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>" + text +
               "</Text><Note></Note><Drawing></Drawing></Item>";
    }
    xml += "</OutlineItems></OrvelleDoc>\n";
    return xml;
}

struct Folder {
    Folder(int files, int items, int textSize) {
        for (int i = 0; i < files; ++i) {
            QFile f(dir.path() + QStringLiteral("/Outline %1.orv").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(outline(i, items, textSize));
        }
    }
    QTemporaryDir dir;
};

Folder& ManySmall() {
    static Folder folder(5000, 20, 40);
    return folder;
}

Folder& FewLarge() {
    static Folder folder(50, 4000, 120);  // about 1 MB each
    return folder;
}

void BuildAndScan(benchmark::State& state, Folder& folder, int expected) {
    for (auto _ : state) {
        // The lists are made inside the loop, so each iteration scans from empty, and their
        // teardown at the end of the iteration is timed as well.
        CCategoryList categories;
        categories.ResetToUnfiled();
        CRootList roots;
        roots.SetCategoryList(&categories);
        roots.BuildRoots(folder.dir.path());
        roots.ScanAll();
        if (roots.FindRoot(RootKind::Outlines)->GetCount() != expected) state.SkipWithError("wrong count");
    }
}

void BM_BuildRootsAndScan_5000Outlines(benchmark::State& state) {
    BuildAndScan(state, ManySmall(), 5000);
}
BENCHMARK(BM_BuildRootsAndScan_5000Outlines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildRootsAndScan_50OutlinesOf1MB(benchmark::State& state) {
    // Calling FewLarge() here writes the folder before the timed loop starts; file_bytes reports
    // the size of the first file.
    QFile f(FewLarge().dir.path() + "/Outline 0.orv");
    state.counters["file_bytes"] = static_cast<double>(f.size());
    BuildAndScan(state, FewLarge(), 50);
}
BENCHMARK(BM_BuildRootsAndScan_50OutlinesOf1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateFile_In5000(benchmark::State& state) {
    CCategoryList categories;
    categories.ResetToUnfiled();
    CRootList roots;
    roots.SetCategoryList(&categories);
    roots.BuildRoots(ManySmall().dir.path());
    roots.ScanAll();
    // The roots are built and scanned before the loop, so only UpdateFile is timed, on the same
    // file in every iteration.
    const QString path = ManySmall().dir.path() + "/Outline 2500.orv";
    for (auto _ : state) {
        roots.UpdateFile(path);
    }
    // Reports an error unless the Outlines root still counts 5,000 files after the repeated
    // updates.
    if (roots.FindRoot(RootKind::Outlines)->GetCount() != 5000) state.SkipWithError("wrong count");
}
BENCHMARK(BM_UpdateFile_In5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
