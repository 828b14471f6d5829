// The time from choosing a look to the repainted main window: the real window with its
// ribbon, the files pane and three open outlines of 1,000 items each, offscreen at
// 1280 x 860. Each iteration switches to the next of the nine looks (the style sheet
// re-polishes every widget), lets the posted layout work run and paints the whole window.
// Run from a Release build:
//   QT_QPA_PLATFORM=offscreen build-looks/bench/app/looks_bench
// Target: at most 100 ms for every switch (the max_ms counter), light and dark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDir>

#include "config/CAppSettings.h"
#include "app/frame/AppLook.h"
#include "app/frame/CMainFrame.h"
#include "platform/MemorySettingsStore.h"

namespace {

// An outline of `items` items on three levels, as the program writes them.
QString makeOutline(const QString& name, int items) {
    const QString path = QDir::tempPath() + QStringLiteral("/orvelle-looks-bench-%1.orv").arg(name);
    std::ofstream f(path.toStdString(), std::ios::binary | std::ios::trunc);
    f << "<OrvelleDoc><Version>1.0</Version><Header><Title>" << name.toStdString()
      << "</Title><Category>Unfiled</Category><Numbering><Divider>1</Divider><Scheme>1</Scheme></Numbering>"
         "<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel>"
         "<SelectedIndex>0</SelectedIndex><DocUID>0001020304050607</DocUID><Modified>1</Modified></Header>"
         "<OutlineItems>";
    for (int id = 1; id <= items; ++id) {
        const int indent = id % 10 == 1 ? 0 : (id % 10 < 5 ? 1 : 2);
        f << "<Item><Id>" << id << "</Id><Indent>" << indent << "</Indent><Checked>" << (id % 7 == 0)
          << "</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>Item " << id
          << " of the outline, with words enough to wrap in a narrow window</Text><Note></Note><Drawing></Drawing></Item>";
    }
    f << "</OutlineItems></OrvelleDoc>";
    return path;
}

void SwitchLooks(benchmark::State& state, bool dark) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    looks::LookManager looks(settings);
    looks.SetDark(dark);
    looks.ApplyStored();
    CMainFrame frame(&settings);
    for (const char* name : {"One", "Two", "Three"}) {
        if (!frame.OpenFile(makeOutline(QString::fromLatin1(name), 1000))) {
            state.SkipWithError("an outline did not open");
            return;
        }
    }
    frame.resize(1280, 860);
    frame.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const int widgets = int(frame.findChildren<QWidget*>().size());

    int next = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        looks.SwitchTo(int(looks::LookTable()[size_t(next)].id));
        QApplication::processEvents();
        frame.repaint();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        next = (next + 1) % int(looks::LookTable().size());
    }
    state.counters["max_ms"] = worst;
    state.counters["widgets"] = widgets;
}

void BM_SwitchLook(benchmark::State& state) { SwitchLooks(state, false); }
void BM_SwitchLookDark(benchmark::State& state) { SwitchLooks(state, true); }

BENCHMARK(BM_SwitchLook)->Unit(benchmark::kMillisecond)->Iterations(45);
BENCHMARK(BM_SwitchLookDark)->Unit(benchmark::kMillisecond)->Iterations(45);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
