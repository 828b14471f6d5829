// Peak memory while opening an outline, as a multiple of the file's size, for each way
// the reader can take through a file. Run from a Release build:
//   build-rel/bench/storage/storage_memory
// Each open runs in a child process of its own: the resident high-water mark is reset,
// the open runs, and the peak above the resident size before it is reported. Opening
// (the store's OpenReleased, and the outline's Open that the program uses) should stay
// within 3 times the file's size on every line; "whole document" is the store's
// Open(path, 1) for comparison, which keeps every item as an element.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "model/OutlineMan.h"
#include "storage/COutlineDatabase.h"

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

// The resident high-water mark starts again from the current resident size.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString MakeText(std::mt19937& rng, int minLen, int maxLen) {
    static const char16_t kWords[][10] = {u"alpha", u"beta", u"gamma", u"delta", u"mörk", u"ñandú",
                                          u"buy", u"milk", u"&", u"<tag>", u"plan", u"call"};
    const int len = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    QString s;
    while (s.size() < len) {
        if (!s.isEmpty()) s += (rng() % 9 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
        s += QString::fromUtf16(kWords[rng() % 12]);
    }
    return s;
}

// The storage benchmark's outline: 100,000 items, mostly short, some paragraphs.
QByteArray ManyItems() {
    COutlineDatabase db;
    db.SetTitle("Large");
    std::mt19937 rng(42);
    int indent = 0;
    for (int i = 0; i < 100000; ++i) {
        COutlineRecord* r = db.GetRecords()->AddNew();
        r->indent = static_cast<uint8_t>(indent);
        r->text = (i % 20 == 0) ? MakeText(rng, 200, 600) : MakeText(rng, 3, 40);
        if (i % 10 == 0) r->note = MakeText(rng, 20, 120);
        r->checked = i % 7 == 0;
        indent = std::clamp(indent + int(rng() % 3) - 1, 0, 9);
    }
    db.ReleaseItemElements();  // the records are what the document holds
    return db.GetXml().toUtf8();
}

// Four items of 5 MB each, in lines of 80 characters.
QByteArray HugeItems() {
    COutlineDatabase db;
    db.SetTitle("Huge");
    QString line = QString(80, QChar('x')) + "\r\n";
    QString text;
    text.reserve(5 * 1024 * 1024);
    while (text.size() < 5 * 1024 * 1024) text += line;
    for (int i = 0; i < 4; ++i) db.GetRecords()->AddNew()->text = text;
    db.ReleaseItemElements();
    return db.GetXml().toUtf8();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs open in a child and prints its peak above the resident size before it.
void Measure(const char* sample, const char* reader, const QString& path, const std::function<bool()>& open) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        malloc_trim(0);
        ResetPeak();
        const long before = StatusKb("VmRSS");
        const bool ok = open();
        const long peak = StatusKb("VmHWM");
        const double size = double(QFileInfo(path).size());
        std::printf("%-24s %-16s %8.1f MB  peak +%8.1f MB  %5.2fx%s\n", sample, reader, size / 1048576.0,
                    (peak - before) / 1024.0, (peak - before) * 1024.0 / size, ok ? "" : "  (refused)");
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) std::printf("%-24s %-16s crashed (signal %d)\n", sample, reader, WTERMSIG(status));
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const QByteArray many = ManyItems();
    // A comment holding an item end tag in every item: the quick cuts fail and the
    // reader cuts where the elements really end.
    QByteArray unusual = many;
    unusual.replace("</Item>", "<!-- </Item> --></Item>");
    QString manyText = QString::fromUtf8(many);
    manyText.replace(QString::fromUtf16(u"ñandú"), QStringLiteral("nandu"));
    manyText.replace(QString::fromUtf16(u"mörk"), QStringLiteral("m\u00F6rk"));
    QStringEncoder latin1(QStringConverter::Latin1);
    const QByteArray latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + QByteArray(latin1(manyText));
    QString deep = "<OrvelleDoc><Version>1.0</Version><Header><Title>Deep</Title></Header><OutlineItems>";
    for (int i = 0; i < 200000; ++i) deep += "<Item><Text>x</Text>";
    for (int i = 0; i < 200000; ++i) deep += "</Item>";
    deep += "</OutlineItems></OrvelleDoc>";

    const struct {
        const char* name;
        QByteArray bytes;
    } samples[] = {
        {"100,000 items", many},
        {"4 huge items", HugeItems()},
        {"unusual layout", unusual},
        {"Latin-1", latin},
        {"200,000 deep", deep.toUtf8()},
    };
    for (const auto& s : samples) {
        const QString path = dir.path() + "/sample.orv";
        if (!Write(path, s.bytes)) return 1;
        Measure(s.name, "OpenReleased", path, [&] {
            COutlineDatabase db;
            return db.OpenReleased(path) == 1;
        });
        Measure(s.name, "COutlineMan", path, [&] {
            COutlineMan outline;
            return outline.Open(path) == 1;
        });
        Measure(s.name, "whole document", path, [&] {
            COutlineDatabase db;
            return db.Open(path, 1) == 1;
        });
    }
    return 0;
}
