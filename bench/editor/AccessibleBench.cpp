// The outline window read by a screen reader, over 1,000,000 items (offscreen, 1000 x 700):
// - BM_AccessibleKey: Down and Up from the key event to the repainted window, with nobody
//   listening (listening:0, the program's path: one QAccessible::isActive() per key) and
//   with the window telling a listener what changed (listening:1: the tree's Notify after
//   each key, its events read as the platform bridge reads them). What the bridge then
//   sends over D-Bus is left out. Target: listening:0 costs what the key cost before the
//   window was readable (compare BM_Key/page_down etc. of editor_bench), listening:1 adds
//   at most a tenth of a millisecond whatever the outline's size (BM_AccessibleNotify times
//   the telling alone).
// - BM_AccessibleChild: a child at a random place, its index asked back and its name read,
//   as a reader does for each row it shows: O(log n).
// - BM_AccessibleReadAll: every child's name read once, which a reader asks only when it
//   walks the whole tree.
//   build/bench/editor/accessible_bench
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <random>

#include "BenchWindow.h"
#include "editor/OutlineAccessible.h"

namespace {

constexpr int kItems = 1000000;

std::unique_ptr<BenchWindow> w;

BenchWindow& Window() {
    if (!w) {
        w = std::make_unique<BenchWindow>(kItems, [](int i, COutlineRecord& r) {
            r.indent = static_cast<uint8_t>(i % 4);
            r.checked = i % 7 == 0;
            r.text = QStringLiteral("Item %1 of the outline, with some words to read").arg(i);
        });
    }
    return *w;
}

OutlineAccessible* Tree(BenchWindow& w) {
    return dynamic_cast<OutlineAccessible*>(QAccessible::queryAccessibleInterface(&w.view));
}

// What the platform bridge reads of each event: the source's name and, for the caret, its
// offset.
void ReadLikeTheBridge(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface) return;
    benchmark::DoNotOptimize(iface->text(QAccessible::Name));
    if (QAccessibleTextInterface* text = iface->textInterface()) benchmark::DoNotOptimize(text->cursorPosition());
}

void SendKey(COrvelleView& v, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&v, &press);
    v.viewport()->repaint();
}

void BM_AccessibleKey(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    BenchWindow& w = Window();
    OutlineAccessible* tree = Tree(w);
    tree->SetTeller(&ReadLikeTheBridge);
    w.CaretTo(kItems / 2);
    w.view.Editor().Layout().EnsureVisible(w.view.Editor().Selection().Caret());
    bool down = true;
    for (auto _ : state) {
        SendKey(w.view, down ? Qt::Key_Down : Qt::Key_Up);
        if (listening) tree->Notify(false);
        down = !down;
    }
    state.counters["children"] = tree->childCount();
}
BENCHMARK(BM_AccessibleKey)->Arg(0)->Arg(1)->ArgName("listening")->Iterations(400)->Unit(benchmark::kMillisecond);

// The telling alone, after a key that moved the caret to the next item.
void BM_AccessibleNotify(benchmark::State& state) {
    BenchWindow& w = Window();
    OutlineAccessible* tree = Tree(w);
    tree->SetTeller(&ReadLikeTheBridge);
    w.CaretTo(kItems / 2);
    w.view.Editor().Layout().EnsureVisible(w.view.Editor().Selection().Caret());
    bool down = true;
    for (auto _ : state) {
        state.PauseTiming();
        SendKey(w.view, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
        state.ResumeTiming();
        tree->Notify(false);
    }
}
BENCHMARK(BM_AccessibleNotify)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_AccessibleChild(benchmark::State& state) {
    BenchWindow& w = Window();
    OutlineAccessible* tree = Tree(w);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, tree->childCount() - 1);
    for (auto _ : state) {
        QAccessibleInterface* item = tree->child(place(random));
        benchmark::DoNotOptimize(tree->indexOfChild(item));
        benchmark::DoNotOptimize(item->text(QAccessible::Name));
        benchmark::DoNotOptimize(item->state());
    }
}
BENCHMARK(BM_AccessibleChild)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_AccessibleReadAll(benchmark::State& state) {
    BenchWindow& w = Window();
    OutlineAccessible* tree = Tree(w);
    for (auto _ : state) {
        const int n = tree->childCount();
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(tree->child(i)->text(QAccessible::Name));
    }
    state.counters["children"] = tree->childCount();
}
BENCHMARK(BM_AccessibleReadAll)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application that its widgets need.
    w.reset();
    return 0;
}
