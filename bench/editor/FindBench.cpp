// Find and replace over a large outline in the real window (offscreen, 1000 x 700):
// 100,000 items on two levels, every other one carrying the word "cat".
//   - Replace All of "cat" by "bird" (50,000 replacements) through the Replace dialog's
//     own path, including closing the dialog's undo step. Target: at most 1 s.
//   - Find Next from the first item to the only "needle", in the last item. Target: at
//     most 50 ms.
// Undoing the replacements and putting the caret back are not timed. Run from a Release
// (or RelWithDebInfo) build:
//   build-find/bench/editor/find_bench
#include <benchmark/benchmark.h>

#include <QApplication>

#include "editor/COrvelleView.h"
#include "editor/find/FindChoice.h"
#include "storage/document/COrvelleDoc.h"
#include "storage/document/DocumentHost.h"

namespace {

class NoHost : public CDocumentHost {
public:
    CCategoryList* Categories() override { return nullptr; }
    const OutlinePreferences* OutlinePrefs() override { return nullptr; }
    CRootList* Roots() override { return nullptr; }
    QString DataFolder() override { return QString(); }
    bool IsSaveAllRunning() override { return false; }
    bool IsAutoSaveRunning() override { return false; }
    bool IsSyncRunning() override { return false; }
    void RefreshFileList(const QString&) override {}
    void RefreshCategoryUI() override {}
    void ReopenInPlace(COrvelleDoc*, const QString&) override {}
    void AddToRecentFiles(const QString&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

constexpr int kItems = 100000;

struct Window {
    Window() : doc(host) {
        COutlineMan& o = doc.GetOutline();
        o.InitNew(false);
        auto* records = o.GetDatabase()->GetRecords();
        for (int i = 0; i < kItems; ++i) {
            COutlineRecord* r = records->AddNew();
            r->indent = i % 10 == 0 ? 0 : 1;
            r->text = i == kItems - 1 ? QStringLiteral("the needle at the end")
                      : i % 2 == 0    ? QStringLiteral("item %1 with a cat in it").arg(i)
                                      : QStringLiteral("item %1 with a dog in it").arg(i);
        }
        o.BuildTree();
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        view.OpenDocument(&doc);
        view.setFocus();
        view.SetFocus(true);
        view.viewport()->repaint();
        while (view.WrapSomeMore(100000)) {
        }
    }
    ~Window() { doc.removeView(&view); }
    void CaretToTop() {
        view.SetCaret(ItemPos{0, 0, doc.GetOutline().GetFirstChild(nullptr)});
        view.CollapseSelection();
    }
    NoHost host;
    COrvelleDoc doc;
    COrvelleView view;
};

Window& TheWindow() {
    static Window* w = new Window;  // lives until the process ends, after the benchmarks
    return *w;
}

void BM_ReplaceAll50000(benchmark::State& state) {
    Window& w = TheWindow();
    FindSettings s;
    s.findWhat = QStringLiteral("cat");
    s.replaceWith = QStringLiteral("bird");
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.CaretToTop();
        state.ResumeTiming();
        {
            ReplaceChoice choice(w.view, s);
            replaced = choice.ReplaceAll();
            choice.Close();
        }
        state.PauseTiming();
        w.view.Execute(platform::CommandId::Undo);
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
}
BENCHMARK(BM_ReplaceAll50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindNextToTheLastItem(benchmark::State& state) {
    Window& w = TheWindow();
    w.view.SetSearch(QStringLiteral("needle"), 0);
    for (auto _ : state) {
        state.PauseTiming();
        w.CaretToTop();
        state.ResumeTiming();
        w.view.Execute(platform::CommandId::FindNext);
    }
    if (!w.view.HasSelection()) state.SkipWithError("the needle was not found");
}
BENCHMARK(BM_FindNextToTheLastItem)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
