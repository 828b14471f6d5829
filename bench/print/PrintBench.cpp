// Printing a 10,000-item outline with a note on every item into a PDF file, notes on:
// pages per second (the whole print: pagination, painting, writing) and the peak memory
// of the process. A second size shows that memory follows the page list, not the pages.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include "editor/core/OutlineEditor.h"
#include "model/OutlineMan.h"
#include "print/COutlinePrinter.h"

namespace {

void Build(COutlineMan& o, int items) {
    o.InitNew(false);
    auto* records = o.GetDatabase()->GetRecords();
    for (int i = 0; i < items; ++i) {
        COutlineRecord* r = records->AddNew();
        // Three levels, like an outline of headings, points and details.
        r->indent = static_cast<uint8_t>(i % 3);
        r->checked = i % 7 == 0;
        r->text = QStringLiteral("Item %1: a line of an outline that is long enough to wrap now and then on paper, %2")
                      .arg(i)
                      .arg(i % 5 == 0 ? QStringLiteral("with a longer tail of words that surely takes a second line") : QString());
        r->note = QStringLiteral("Note of item %1, kept below it.").arg(i);
    }
    o.BuildTree();
    o.SetTitle(QStringLiteral("Benchmark outline"));
    o.SetIsNew(false);
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_PrintToPdf(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    COutlineMan outline;
    Build(outline, items);
    OutlineEditor view;
    view.OpenOutline(&outline);
    QTemporaryDir dir;
    COutlinePrinter printer;
    const PrintSource source = PrintSource::FromView(view, QStringLiteral("Benchmark outline"), dir.path());
    const PrintOptions options{true, true, false};
    int64_t pages = 0;
    int last = 0;
    for (auto _ : state) {
        last = printer.PrintToPdf(source, options, dir.path() + QStringLiteral("/bench.pdf"));
        if (last <= 0) {
            state.SkipWithError("nothing printed");
            break;
        }
        pages += last;
    }
    state.counters["pages"] = last;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = double(PeakKilobytes()) / 1024.0;
}
BENCHMARK(BM_PrintToPdf)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Pagination alone: the work done before the first page is painted.
void BM_Paginate(benchmark::State& state) {
    COutlineMan outline;
    Build(outline, static_cast<int>(state.range(0)));
    OutlineEditor view;
    view.OpenOutline(&outline);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const PrintSource source = PrintSource::FromView(view, QStringLiteral("Benchmark outline"), QString());
    int pages = 0;
    for (auto _ : state) {
        COutlinePrintJob job(source, PrintOptions{true, true, false}, CAppPrinterSettings{});
        job.Begin(&printer, QRect(0, 0, printer.width(), printer.height()));
        pages = job.Paginate();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Paginate)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
