// Opening the picture dialog on an item whose picture is a 250 x 250 PNG (the largest a
// stored thumbnail gets), up to the dialog painted once: decoding, layout and the first
// paint with the picture scaled to the box. Target: 20 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "attach/CImageDlg.h"

namespace {

void BM_OpenImageDialogToPainted(benchmark::State& state) {
    QTemporaryDir dir;
    const QString images = dir.path() + "/Images";
    QDir().mkpath(images);
    // A photograph-like gradient, so the PNG is not trivially small to decode.
    QImage picture(250, 250, QImage::Format_RGB32);
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 250; ++x) picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    picture.save(images + "/photo.png", "png");
    platform::SilentPrompter nobody;
    for (auto _ : state) {
        CImageDlg dlg(QStringLiteral("Holiday"), images, QStringLiteral("photo.png"), nobody);
        const QPixmap painted = dlg.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
BENCHMARK(BM_OpenImageDialogToPainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
