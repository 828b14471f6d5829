// Renders the program's scalable icons into the fixed-size PNGs that icon themes and
// older desktops look for.
//
//   render-icons OUTDIR SIZES CONTEXT:FILE.svg...
//
// SIZES is a comma-separated list such as 16,32,48. Each FILE.svg becomes
// OUTDIR/<n>x<n>/CONTEXT/<name>.png for every size n. Where a hand-drawn version for
// one size exists beside the scalable one (<folder of FILE>/<n>/<name>.svg), that size
// is rendered from it, because a drawing made for 16 pixels stays sharper than one
// scaled down to it.
//
// Exits with 1 and a message on the first file that cannot be read or written, so a
// broken icon stops the build instead of installing an empty picture.

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace {

// A build has no session, so Qt's note that it lacks a runtime folder is only noise.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int fail(const QString& message) {
    std::fprintf(stderr, "render-icons: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing into images needs no screen; the build runs without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return fail(QStringLiteral("usage: render-icons OUTDIR SIZES CONTEXT:FILE.svg..."));

    const QString outDir = args.at(1);
    QList<int> sizes;
    for (const QString& part : args.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n <= 0 || n > 1024) return fail(QStringLiteral("not a size: %1").arg(part));
        sizes << n;
    }
    if (sizes.isEmpty()) return fail(QStringLiteral("no sizes given"));

    for (int i = 3; i < args.size(); ++i) {
        const QString item = args.at(i);
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon <= 0) return fail(QStringLiteral("expected CONTEXT:FILE.svg, got %1").arg(item));
        const QString context = item.left(colon);
        const QFileInfo svg(item.mid(colon + 1));
        for (int n : sizes) {
            const QString small = svg.dir().filePath(QStringLiteral("%1/%2").arg(n).arg(svg.fileName()));
            const QString source = QFileInfo::exists(small) ? small : svg.filePath();
            QSvgRenderer renderer(source);
            if (!renderer.isValid()) return fail(QStringLiteral("cannot read %1").arg(source));

            QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                renderer.render(&painter, QRectF(0, 0, n, n));
            }
            const QString folder = QStringLiteral("%1/%2x%2/%3").arg(outDir).arg(n).arg(context);
            if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot make %1").arg(folder));
            const QString target = QStringLiteral("%1/%2.png").arg(folder, svg.completeBaseName());
            if (!image.save(target, "PNG")) return fail(QStringLiteral("cannot write %1").arg(target));
        }
    }
    return 0;
}
