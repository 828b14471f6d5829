#pragma once
// An outline printed into a PDF file and read back with poppler's tools: the page count,
// the text as laid out, and a page as a picture.

#include <string>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "editor/core/OutlineEditor.h"
#include "model/OutlineTestSupport.h"
#include "print/COutlinePrinter.h"
#include "support/TempHome.h"

namespace printtest {

inline bool HaveTools() {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPages(const QString& pdf) {
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString PdfText(const QString& pdf) {
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The non-empty lines of the text, trimmed.
inline QStringList PdfLines(const QString& pdf) {
    QStringList out;
    for (const QString& line : PdfText(pdf).split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (!line.trimmed().isEmpty()) out << line.trimmed().simplified();
    return out;
}

// Page n at dpi dots per inch (72: one pixel per PDF point).
inline QImage PdfPage(const QString& pdf, int n, int dpi, const QString& scratch) {
    const QString base = scratch + QStringLiteral("/page");
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                     QString::number(n), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// An outline from a listing (see modeltest::Load), a window core over it, and a printer.
struct Printed {
    explicit Printed(const std::vector<std::string>& lines, const QString& title = QStringLiteral("Groceries")) {
        modeltest::Load(outline, lines);
        outline.SetTitle(title);
        outline.SetIsNew(false);
    }
    ~Printed() { view.Close(); }

    COutlineNode* Find(const char* text) { return modeltest::Find(outline, text); }

    // Opens the window core (after the outline is set up) and prints every page.
    int Print(const PrintOptions& options, const PageRangeChoice& range = {}) {
        if (!view.IsReady()) view.OpenOutline(&outline);
        QString title;
        outline.GetTitle(title);
        const PrintSource source = PrintSource::FromView(view, title, home.path());
        return printer.PrintToPdf(source, options, pdf(), range);
    }
    QString pdf() const { return home.path() + QStringLiteral("/out.pdf"); }
    QString images() const { return home.path() + QStringLiteral("/Images"); }

    testsupport::TempHome home;
    COutlineMan outline;
    OutlineEditor view;
    COutlinePrinter printer;
};

}  // namespace printtest
