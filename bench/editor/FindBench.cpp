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

#include "BenchWindow.h"
#include "editor/COrvelleView.h"
#include "editor/find/FindChoice.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

namespace {

constexpr int kItems = 100000;

using Window = BenchWindow;

Window& TheWindow() {
    // Lives until the process ends, after the benchmarks.
    static Window* w = new Window(kItems, [](int i, COutlineRecord& r) {
        r.indent = i % 10 == 0 ? 0 : 1;
        r.text = i == kItems - 1 ? QStringLiteral("the needle at the end")
                 : i % 2 == 0    ? QStringLiteral("item %1 with a cat in it").arg(i)
                                 : QStringLiteral("item %1 with a dog in it").arg(i);
    });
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
        w.CaretTo(0);
        state.ResumeTiming();
        {
            ReplaceChoice choice(w.view.Editor(), s, w.host.Prompter());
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
    w.view.Editor().Find().SetSearch(QStringLiteral("needle"), 0);
    for (auto _ : state) {
        state.PauseTiming();
        w.CaretTo(0);
        state.ResumeTiming();
        w.view.Execute(platform::CommandId::FindNext);
    }
    if (!w.view.Editor().Selection().HasSelection()) state.SkipWithError("the needle was not found");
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
