// Renaming a category that many outlines on disk carry: every one of them is rewritten
// and the library scanned again before the category box follows.
//   category_rename_bench --benchmark_filter=...

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "library/CRootList.h"
#include "library/ui/categories/CategoryChoices.h"

namespace {

QByteArray outline(int index, const char* category) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>Outline " +
                     QByteArray::number(index) + "</Title><Category>" + category +
                     "</Category><DocUID>00010AFF" + QByteArray::number(10000000 + index) +
                     "</DocUID><Modified>0</Modified></Header><OutlineItems>";
    for (int i = 0; i < 20; ++i) {
        xml += "<Item><Id>0</Id><Indent>" + QByteArray::number(i % 4) +
               "</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>" + QByteArray(40, 'x') +
               "</Text><Note></Note><Drawing></Drawing></Item>";
    }
    xml += "</OutlineItems></OrvelleDoc>\n";
    return xml;
}

// files outlines of "Work" and as many of "Home" beside them; each rename goes back and
// forth between "Work" and "Office" so every run rewrites the same files.
void BM_RenameCategoryOnDisk(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    for (int i = 0; i < 2 * files; ++i) {
        QFile f(dir.path() + QStringLiteral("/Outline %1.orv").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(outline(i, i % 2 ? "Home" : "Work"));
    }
    CCategoryList list;
    list.ResetToUnfiled();
    CCategoryItem* work = list.Add(GenerateUID(), QStringLiteral("Work"));
    list.Add(GenerateUID(), QStringLiteral("Home"));
    CRootList roots;
    roots.SetCategoryList(&list);
    roots.BuildRoots(dir.path());
    roots.ScanAll();
    categories::CategoryChoices choices(list);
    choices.Fill(true);
    choices.Choose(2);
    categories::CategoryEditor editor(list, &roots, &choices);

    bool toOffice = true;
    for (auto _ : state) {
        editor.RenameCategory(work, toOffice ? QStringLiteral("Office") : QStringLiteral("Work"));
        toOffice = !toOffice;
    }
    state.counters["outlines rewritten"] = files;
    state.counters["outlines in library"] = 2 * files;
}
BENCHMARK(BM_RenameCategoryOnDisk)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
