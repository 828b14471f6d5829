// Find in All Outlines over a library of 5,000 outlines holding 1,000,000 items in all
// (200 each, about 200 MB of files), made once per run in a temporary folder:
//   QT_QPA_PLATFORM=offscreen find_all_bench [--benchmark_filter=...]
// Each run is the whole path from the words to the last hit: listing the library's
// folders, reading and parsing every file, matching, and making the hits; the hits are
// handed to a sink that keeps them, as the pane's list does. The Pane cases go through
// the window's pane itself: from Enter in its words' box to the first row in its list,
// and to the end of the search with every row in the list. Counters:
//   first_hit_ms  from the start until the first hit is handed on (wall clock)
//   cpu_s         CPU time of the whole process (every worker thread) for the search
//   wall_ms       wall clock of the whole search
// The files are in the page cache (just written or read by the run before): a search
// right after the machine starts, with the files still on disk, waits for the disk too.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "library/LibrarySearch.h"
#include "library/ui/search/CFindAllPane.h"
#include "library/ui/search/FindAllModel.h"

namespace {

constexpr int kFiles = 5000;
constexpr int kItemsPerFile = 200;

const char* const kVocabulary[] = {
    "meeting", "budget", "garden", "review", "travel", "kitchen", "project", "report", "summer",  "invoice",
    "call",    "email",  "plan",   "notes",  "ideas",  "draft",   "school",  "family", "market", "weekend",
    "house",   "repair", "book",   "music",  "walk",   "doctor",  "order",   "paint",  "shelf",  "letter",
    "friday",  "monday", "lunch",  "coffee", "bread",  "apples",  "train",   "ticket", "visit",  "photos"};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The library: every item a line of six ordinary words, every tenth with a note. The word
// "zephyr" is in one item of every 250th outline (20 hits, the first in the first outline
// listed); "quartz" with "falcon" in one item of the last outline only.
struct Library {
    Library() {
        std::mt19937 random(7);
        const QString folder = dir.path();
        for (int f = 0; f < kFiles; ++f) {
            QByteArray xml;
            xml.reserve(48 * 1024);
            xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>Outline ";
            xml += QByteArray::number(f);
            xml += "</Title><Category>Unfiled</Category><CheckState>1</CheckState><HeadingLevel>1</HeadingLevel>"
                   "<SelectedIndex>1</SelectedIndex><DocUID>00010AFF10203040</DocUID><Modified>1</Modified>"
                   "</Header><OutlineItems>";
            for (int i = 0; i < kItemsPerFile; ++i) {
                xml += "<Item><Id>0</Id><Indent>";
                xml += QByteArray::number(i % 4);
                xml += "</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>";
                for (int w = 0; w < 6; ++w) {
                    if (w) xml += ' ';
                    xml += kVocabulary[random() % std::size(kVocabulary)];
                }
                if (f % 250 == 0 && i == 120) xml += " Zephyr";
                if (f == kFiles - 1 && i == 199) xml += " quartz falcon";
                xml += "</Text><Note>";
                if (i % 10 == 0) xml += "a note about the weekend market and the bread";
                xml += "</Note><Drawing></Drawing></Item>";
            }
            xml += "</OutlineItems></OrvelleDoc>\n";
            bytes += xml.size();
            QFile out(QDir(folder).filePath(QStringLiteral("Outline %1.orv").arg(f, 4, 10, QLatin1Char('0'))));
            if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) std::abort();
        }
    }
    QTemporaryDir dir;
    qint64 bytes = 0;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void Search(benchmark::State& state, const QString& words, int expected) {
    Library& library = TheLibrary();
    double firstHitMs = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        std::atomic<bool> first{false};
        std::atomic<int> hits{0};
        std::vector<librarysearch::Hit> kept;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        double firstAt = -1;
        const librarysearch::Summary summary = librarysearch::LibrarySearch::Run(
            librarysearch::ListLibraryFiles(library.dir.path(), false), librarysearch::Query::Parse(words), {},
            [&](std::vector<librarysearch::Hit>&& batch) {
                if (!first.exchange(true))
                    firstAt = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                hits += int(batch.size());
                for (auto& h : batch) kept.push_back(std::move(h));
            },
            {});
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        cpu += CpuSeconds() - cpuStart;
        wall += elapsed * 1000;
        firstHitMs += firstAt;
        if (summary.files != kFiles || hits != expected) state.SkipWithError("wrong number of files or hits");
    }
    const double n = double(state.iterations());
    state.counters["first_hit_ms"] = firstHitMs / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["wall_ms"] = wall / n;
    state.counters["library_MB"] = double(library.bytes) / 1e6;
}

// A word in 20 items spread over the library.
void BM_FindAll_OneWord(benchmark::State& state) { Search(state, QStringLiteral("zephyr"), 20); }
BENCHMARK(BM_FindAll_OneWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Two words, both in one item of the last outline: no hit until the whole library is read.
void BM_FindAll_TwoWordsLastOutline(benchmark::State& state) { Search(state, QStringLiteral("QUARTZ falcon"), 1); }
BENCHMARK(BM_FindAll_TwoWordsLastOutline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A word in the title of one outline ("Outline 1234"), found in its title alone.
void BM_FindAll_Title(benchmark::State& state) { Search(state, QStringLiteral("outline 1234"), 1); }
BENCHMARK(BM_FindAll_Title)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Through the pane: Enter in its words' box, then its list as a person sees it fill.
void PaneSearch(benchmark::State& state, const QString& words, int expected) {
    Library& library = TheLibrary();
    CFindAllPane pane;
    pane.SetLibrary(library.dir.path());
    pane.show();
    double firstHitMs = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        QEventLoop loop;
        pane.QueryBox()->setText(words);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        double firstAt = -1;
        const QMetaObject::Connection c = QObject::connect(&pane, &CFindAllPane::searchFinished, &loop, &QEventLoop::quit);
        const QMetaObject::Connection rows =
            QObject::connect(pane.Model(), &QAbstractItemModel::rowsInserted, [&] {
                if (firstAt < 0)
                    firstAt = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            });
        pane.SearchNow();
        loop.exec();
        QObject::disconnect(rows);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QObject::disconnect(c);
        state.SetIterationTime(elapsed);
        cpu += CpuSeconds() - cpuStart;
        wall += elapsed * 1000;
        firstHitMs += firstAt;
        if (pane.Model()->Count() != expected) state.SkipWithError("wrong number of hits");
        pane.QueryBox()->clear();
    }
    const double n = double(state.iterations());
    state.counters["first_hit_ms"] = firstHitMs / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["wall_ms"] = wall / n;
}

void BM_FindAll_Pane_OneWord(benchmark::State& state) { PaneSearch(state, QStringLiteral("zephyr"), 20); }
BENCHMARK(BM_FindAll_Pane_OneWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A common word: the list stops at its most rows.
void BM_FindAll_Pane_CommonWord(benchmark::State& state) {
    PaneSearch(state, QStringLiteral("garden"), CFindAllPane::kMaxHits);
}
BENCHMARK(BM_FindAll_Pane_CommonWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
