// Copy and paste of many items through the real clipboard in two real windows (offscreen,
// 1000 x 700), each over an outline of 100,000 items on three levels:
//   - Copy of 10,000 selected items (the block and its plain text onto the clipboard).
//     Target: at most 100 ms.
//   - Paste of them into the middle of the other outline, one undo step. Target: at most
//     100 ms.
//   - Undo of that paste. Target: at most 50 ms.
// Run from a Release (or RelWithDebInfo) build:
//   build/bench/editor/clipboard_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>

#include "BenchWindow.h"
#include "editor/COrvelleView.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

namespace {

constexpr int kItems = 100000;
constexpr int kCopied = 10000;

using Window = BenchWindow;

Window* MakeWindow(const QString& word) {
    return new Window(kItems, [word](int i, COutlineRecord& r) {
        r.indent = static_cast<uint8_t>(i % 3);
        r.text = QStringLiteral("%1 item %2 of the outline").arg(word).arg(i);
    });
}

Window& Source() {
    static Window* w = MakeWindow(QStringLiteral("source"));
    return *w;
}
Window& Target() {
    static Window* w = MakeWindow(QStringLiteral("target"));
    return *w;
}

void SelectCopied(Window& w) {
    w.view.Editor().Selection().SetSelection(ItemPos{0, 0, w.Item(40000)}, ItemPos{0, 0, w.Item(40000 + kCopied - 1)});
}

void BM_Copy10000Items(benchmark::State& state) {
    Window& w = Source();
    SelectCopied(w);
    for (auto _ : state) w.view.Execute(platform::CommandId::Copy);
    state.counters["plain_chars"] = double(QGuiApplication::clipboard()->text().size());
}
BENCHMARK(BM_Copy10000Items)->Unit(benchmark::kMillisecond);

void BM_Paste10000Items(benchmark::State& state) {
    SelectCopied(Source());
    Source().view.Execute(platform::CommandId::Copy);
    Window& w = Target();
    for (auto _ : state) {
        state.PauseTiming();
        w.CaretTo(50000);
        state.ResumeTiming();
        w.view.Execute(platform::CommandId::Paste);
        state.PauseTiming();
        w.view.Execute(platform::CommandId::Undo);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste10000Items)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoPasteOf10000Items(benchmark::State& state) {
    SelectCopied(Source());
    Source().view.Execute(platform::CommandId::Copy);
    Window& w = Target();
    for (auto _ : state) {
        state.PauseTiming();
        w.CaretTo(50000);
        w.view.Execute(platform::CommandId::Paste);
        state.ResumeTiming();
        w.view.Execute(platform::CommandId::Undo);
    }
}
BENCHMARK(BM_UndoPasteOf10000Items)->Unit(benchmark::kMillisecond)->Iterations(5);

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
