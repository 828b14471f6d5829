// The real outline window (offscreen, 1000 x 700) on generated outlines of about 1,000,
// 100,000 and 1,000,000 items (the model benchmarks' shape: items on four levels, ten
// children each; the first item carries 10,010 descendants for the keypad-minus case).
// Each case times one user action from the key (or wheel) event to the repainted
// window; what puts the state back between iterations is not timed. Run from a Release
// build:
//   build-editor-rel/bench/editor/editor_bench
// Targets: every key case at most 4 ms CPU at 100,000 items, and at 1,000,000 at most
// twice its figure at 1,000; open to first paint within 3 times the model's own open;
// a resize at 100,000 items within 30 ms. Recovery copies: a keystroke costs the same
// with them on as off (BM_MainWindowType/.../recovery:1 against recovery:0); making a copy
// (BM_RecoveryCopy) holds the window up at most a fiftieth of the time between copies;
// BM_RecoveryWhileTyping counts the copies written over ten seconds of typing (at most
// one per delay, 2.5 s). Resident memory: run
//   editor_bench --benchmark_filter=BM_ResidentModel and ...=BM_ResidentWindow
// in separate processes and compare (at most 1.5 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/frame/CMainFrame.h"
#include "editor/COrvelleView.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"

namespace {

using NoHost = CNoDocumentHost;

// `top` top-level items, each with 10 children, 100 grandchildren and 1,000 great-
// grandchildren, as the model benchmarks make them (1,111 items each); in the larger
// outlines the first item instead has 10 children of 1,000 children each.
std::string MakeFile(int top) {
    const std::string path = QDir::tempPath().toStdString() + "/orvelle-editor-bench-" + std::to_string(top) + ".orv";
    if (std::ifstream(path).good()) return path;
    std::ofstream f(path, std::ios::binary);
    f << "<OrvelleDoc><Version>1.0</Version><Header><Title>Bench</Title><Category>Unfiled</Category>"
         "<Numbering><Divider>0</Divider><Scheme>0</Scheme></Numbering><Font><Name>Calibri</Name><Size>11</Size>"
         "</Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel><SelectedIndex>0</SelectedIndex>"
         "<DocUID>0001020304050607</DocUID><Modified>1</Modified></Header><OutlineItems>";
    int id = 0;
    auto item = [&](int indent) {
        ++id;
        f << "<Item><Id>" << id << "</Id><Indent>" << indent << "</Indent><Checked>" << (id % 7 == 0)
          << "</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>Item number " << id
          << " of the generated outline, some words to carry</Text><Note></Note><Drawing></Drawing></Item>";
    };
    int a = 0;
    if (top > 1) {
        item(0);
        for (int b = 0; b < 10; ++b) {
            item(1);
            for (int c = 0; c < 1000; ++c) item(2);
        }
        a = 1;
    }
    for (; a < top; ++a) {
        item(0);
        for (int b = 0; b < 10; ++b) {
            item(1);
            for (int c = 0; c < 10; ++c) {
                item(2);
                for (int d = 0; d < 10; ++d) item(3);
            }
        }
    }
    f << "</OutlineItems></OrvelleDoc>";
    return path;
}

const std::string& FileFor(int top) {
    static std::map<int, std::string> files;
    auto it = files.find(top);
    if (it == files.end()) it = files.emplace(top, MakeFile(top)).first;
    return it->second;
}

// One open window per size, kept for the whole run.
struct Window {
    explicit Window(int top) : doc(host) {
        doc.OpenDocument(QString::fromStdString(FileFor(top)));
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        view.OpenDocument(&doc);
        view.setFocus();
        QApplication::setActiveWindow(&view);
        view.Editor().Selection().SetFocus(true);
        Settle();
    }
    ~Window() { doc.RemoveView(&view.Editor()); }
    void Settle() {
        view.viewport()->repaint();
        while (view.Editor().Layout().WrapSomeMore(100000)) {
        }
    }
    NoHost host;
    COrvelleDoc doc;
    COrvelleView view;
};

std::map<int, std::unique_ptr<Window>>& Windows() {
    static std::map<int, std::unique_ptr<Window>> windows;
    return windows;
}

void ReleaseWindows() { Windows().clear(); }

Window& WindowFor(int top) {
    auto& windows = Windows();
    auto it = windows.find(top);
    if (it == windows.end()) {
        windows.clear();  // one at a time keeps the memory of the larger ones apart
        it = windows.emplace(top, std::make_unique<Window>(top)).first;
    }
    return *it->second;
}

void Key(COrvelleView& v, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&v, &press);
}

void Paint(COrvelleView& v) { v.viewport()->repaint(); }

// The caret on a leaf in the middle of the outline with leaf siblings on both sides.
void PlaceCaretMiddle(COrvelleView& v) {
    COutlineMan* o = v.Editor().Outline();
    const int64_t rows = v.Editor().Layout().TotalRows();
    ItemPos p = v.Editor().Layout().PosAtRow(rows / 2);
    COutlineNode* n = p.node;
    while (n && (n->firstChild || !n->previous || !n->next)) n = o->GetNextDisplayed(n);
    v.Editor().Selection().SetCaret(ItemPos{0, 0, n});
    v.Editor().Selection().SetAnchor(ItemPos{0, 0, n});
    v.Editor().Selection().CollapseSelection();
    v.Editor().Layout().EnsureVisible(v.Editor().Selection().Caret());
    Paint(v);
}

void UndoQuietly(COrvelleView& v) { v.Editor().Editing().Undo(); }

enum Case { Type, Enter, JoinBackspace, Tab, AltDown, KeypadMinus, PageDown, CtrlEnd, WheelNotch, UndoTyping, UndoEnter };

void BM_Key(benchmark::State& state) {
    const int top = static_cast<int>(state.range(0));
    const Case c = static_cast<Case>(state.range(1));
    Window& w = WindowFor(top);
    COrvelleView& v = w.view;
    if (c == UndoTyping || c == UndoEnter) {
        PlaceCaretMiddle(v);
        if (c == UndoTyping) Key(v, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        else Key(v, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (c == KeypadMinus || c == PageDown || c == CtrlEnd || c == WheelNotch) {
        Key(v, Qt::Key_Home, Qt::ControlModifier);
    } else {
        PlaceCaretMiddle(v);
    }
    Paint(v);
    for (auto _ : state) {
        switch (c) {
        case Type: Key(v, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); break;
        case Enter: Key(v, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
        case JoinBackspace: Key(v, Qt::Key_Backspace); break;
        case Tab: Key(v, Qt::Key_Tab); break;
        case AltDown: Key(v, Qt::Key_Down, Qt::AltModifier); break;
        case KeypadMinus: Key(v, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-")); break;
        case PageDown: Key(v, Qt::Key_PageDown); break;
        case CtrlEnd: Key(v, Qt::Key_End, Qt::ControlModifier); break;
        case WheelNotch: {
            QWheelEvent wheel(QPointF(500, 300), QPointF(500, 300), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.viewport(), &wheel);
            break;
        }
        case UndoTyping:
        case UndoEnter:
            Key(v, Qt::Key_Z, Qt::ControlModifier);
            break;
        }
        Paint(v);
        state.PauseTiming();
        switch (c) {
        case Type:
        case Enter:
        case JoinBackspace:
        case Tab:
        case AltDown:
            UndoQuietly(v);
            break;
        case KeypadMinus: Key(v, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+")); break;
        case PageDown:
        case CtrlEnd: Key(v, Qt::Key_Home, Qt::ControlModifier); break;
        case WheelNotch: {
            QWheelEvent wheel(QPointF(500, 300), QPointF(500, 300), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.viewport(), &wheel);
            break;
        }
        case UndoTyping:
        case UndoEnter:
            Key(v, Qt::Key_Y, Qt::ControlModifier);
            break;
        }
        Paint(v);
        state.ResumeTiming();
    }
    state.counters["items"] = double(v.Editor().Outline()->GetCount());
}

const char* const kCaseNames[] = {"type", "enter", "backspace_join", "tab", "alt_down", "keypad_minus_10k",
                                  "page_down", "ctrl_end", "wheel_notch", "undo_typing", "undo_enter"};

void RegisterKeys() {
    for (int c = Type; c <= UndoEnter; ++c)
        for (int top : {1, 90, 900})
            benchmark::RegisterBenchmark((std::string("BM_Key/") + kCaseNames[c]).c_str(), BM_Key)
                ->Args({top, c})
                ->ArgNames({"top", "case"})
                ->Iterations(top >= 900 ? 30 : 200)
                ->Unit(benchmark::kMillisecond);
}

// The recovery copies go to a state folder of the benchmark's own.
void UseOwnStateFolder() {
    static QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
}

// A typed character in the program's main window: the view's work, and the window's
// update of every command's state that follows each key; with recovery copies on (the
// program's setting) or off. The copy itself is written later, from a timer: see
// BM_RecoveryCopy and BM_RecoveryWhileTyping.
void BM_MainWindowType(benchmark::State& state) {
    ReleaseWindows();
    UseOwnStateFolder();
    CMainFrame frame;
    frame.KeepRecoveryCopies(state.range(1) != 0);
    frame.OpenFile(QString::fromStdString(FileFor(int(state.range(0)))));
    frame.show();
    QApplication::setActiveWindow(&frame);
    COrvelleView& v = *frame.ActiveView();
    v.setFocus();
    QCoreApplication::processEvents();
    while (v.Editor().Layout().WrapSomeMore(100000)) {
    }
    PlaceCaretMiddle(v);
    for (auto _ : state) {
        Key(v, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        Paint(v);
        state.PauseTiming();
        v.Editor().Editing().Undo();
        Paint(v);
        state.ResumeTiming();
    }
    frame.ActiveDocument()->SetModified(false);
}
BENCHMARK(BM_MainWindowType)
    ->ArgsProduct({{1, 90, 900}, {0, 1}})
    ->ArgNames({"top", "recovery"})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// A host that keeps recovery copies, for a document shown on its own.
class RecoveryHost : public CNoDocumentHost {
public:
    recovery::RecoveryWriter* Recovery() override { return &writer; }
    recovery::RecoveryWriter writer;
};

// Making one recovery copy of a changed outline: serialising it on the UI thread (the
// time the window is held up) and handing it to the writer. The writer's disk time (the
// write and its sync, on its own thread) is the counter disk_ms.
void BM_RecoveryCopy(benchmark::State& state) {
    ReleaseWindows();
    UseOwnStateFolder();
    RecoveryHost host;
    COrvelleDoc doc(host);
    doc.OpenDocument(QString::fromStdString(FileFor(int(state.range(0)))));
    double diskMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.SetModified(true);
        state.ResumeTiming();
        doc.WriteRecoveryCopy();
        state.PauseTiming();
        QElapsedTimer disk;
        disk.start();
        host.writer.WaitIdle();
        diskMs += double(disk.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["disk_ms"] = diskMs / double(state.iterations());
    state.counters["items"] = double(doc.GetOutline().GetCount());
    state.counters["copy_MB"] = double(QFileInfo(recovery::RecoveryStore(host.writer.Folder()).CopyPath(doc.RecoveryId())).size()) / 1e6;
    doc.SetModified(false);
    host.writer.WaitIdle();
}
BENCHMARK(BM_RecoveryCopy)->Arg(1)->Arg(90)->Arg(900)->Iterations(10)->Unit(benchmark::kMillisecond);

// Ten seconds of typing in the main window, a key every 50 ms with the event loop running
// between keys as it does for a person: the copies written (counter writes), the slowest
// key up to its repaint (worst_key_ms) and the longest the event loop was held up between
// keys (worst_stall_ms: where a copy made on the window's thread shows). Real time.
void BM_RecoveryWhileTyping(benchmark::State& state) {
    ReleaseWindows();
    UseOwnStateFolder();
    CMainFrame frame;
    frame.KeepRecoveryCopies(true);
    frame.OpenFile(QString::fromStdString(FileFor(int(state.range(0)))));
    frame.show();
    QApplication::setActiveWindow(&frame);
    COrvelleView& v = *frame.ActiveView();
    v.setFocus();
    QCoreApplication::processEvents();
    while (v.Editor().Layout().WrapSomeMore(100000)) {
    }
    PlaceCaretMiddle(v);
    recovery::RecoveryWriter& writer = *frame.RecoveryWriter();
    int keys = 0;
    double worstMs = 0;
    double worstStallMs = 0;
    for (auto _ : state) {
        const int before = writer.WritesDone();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            QElapsedTimer key;
            key.start();
            Key(v, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            Paint(v);
            QCoreApplication::processEvents();
            worstMs = std::max(worstMs, double(key.nsecsElapsed()) / 1e6);
            ++keys;
            QDeadlineTimer next(50);
            while (!next.hasExpired()) {
                QElapsedTimer stall;
                stall.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                worstStallMs = std::max(worstStallMs, double(stall.nsecsElapsed()) / 1e6);
            }
        }
        writer.WaitIdle();
        state.counters["writes"] = double(writer.WritesDone() - before);
    }
    state.counters["keys"] = double(keys);
    state.counters["worst_key_ms"] = worstMs;
    state.counters["worst_stall_ms"] = worstStallMs;
    frame.ActiveDocument()->SetModified(false);
    writer.WaitIdle();
}
BENCHMARK(BM_RecoveryWhileTyping)->Arg(1)->Arg(90)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the outline alone, and opening it into a window up to its first paint.
void BM_ModelOpen(benchmark::State& state) {
    const QString path = QString::fromStdString(FileFor(int(state.range(0))));
    for (auto _ : state) {
        COutlineMan o;
        benchmark::DoNotOptimize(o.Open(path));
        state.PauseTiming();
        o.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelOpen)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenToFirstPaint(benchmark::State& state) {
    const QString path = QString::fromStdString(FileFor(int(state.range(0))));
    NoHost host;
    for (auto _ : state) {
        auto doc = std::make_unique<COrvelleDoc>(host);
        auto view = std::make_unique<COrvelleView>();
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
        doc->OpenDocument(path);
        view->OpenDocument(doc.get());
        view->viewport()->repaint();
        state.PauseTiming();
        doc->RemoveView(&view->Editor());
        view.reset();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(5);

// A repaint alone, for scale.
void BM_Repaint(benchmark::State& state) {
    Window& w = WindowFor(int(state.range(0)));
    for (auto _ : state) Paint(w.view);
}
BENCHMARK(BM_Repaint)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// A repaint with the window scrolled to the end, for scale.
void BM_RepaintAtEnd(benchmark::State& state) {
    Window& w = WindowFor(int(state.range(0)));
    Key(w.view, Qt::Key_End, Qt::ControlModifier);
    for (auto _ : state) Paint(w.view);
    state.counters["rows_shown"] = double(w.view.Editor().Layout().TotalRows() - w.view.Editor().Layout().VerticalPos());
    Key(w.view, Qt::Key_Home, Qt::ControlModifier);
}
BENCHMARK(BM_RepaintAtEnd)->Arg(1)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Resize(benchmark::State& state) {
    Window& w = WindowFor(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        w.view.resize((++i % 2) ? 1040 : 1000, 700);
        w.view.viewport()->repaint();
    }
}
BENCHMARK(BM_Resize)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(50);

long ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// Each means something only as the only benchmark of its process.
void BM_ResidentModel(benchmark::State& state) {
    const QString path = QString::fromStdString(FileFor(90));
    for (auto _ : state) {
        const long before = ResidentKb();
        auto* o = new COutlineMan;
        o->Open(path);
        const long after = ResidentKb();
        state.counters["resident_MB"] = double(after) / 1024.0;
        state.counters["added_MB"] = double(after - before) / 1024.0;
        delete o;
    }
}
BENCHMARK(BM_ResidentModel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ResidentWindow(benchmark::State& state) {
    FileFor(90);
    for (auto _ : state) {
        const long before = ResidentKb();
        Window& w = WindowFor(90);
        const long after = ResidentKb();
        state.counters["resident_MB"] = double(after) / 1024.0;
        state.counters["added_MB"] = double(after - before) / 1024.0;
        benchmark::DoNotOptimize(&w);
    }
}
BENCHMARK(BM_ResidentWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    RegisterKeys();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows go before the application that their widgets need.
    ReleaseWindows();
    return 0;
}
