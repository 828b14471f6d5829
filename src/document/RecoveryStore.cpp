#include "document/RecoveryStore.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

namespace recovery {

namespace {

const QString kCopyExtension = QStringLiteral(".orv");
const QString kIndexExtension = QStringLiteral(".json");
const QString kUnreadable = QStringLiteral(".unreadable");
constexpr int kFormat = 1;

// Only names this store made are copies; anything else in the folder is somebody else's.
bool IsCopyId(const QString& id) {
    static const QRegularExpression kId(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"));
    return kId.match(id).hasMatch();
}

// Writes the whole of data to path through a temporary file that replaces path only once
// every byte is written and flushed; a short write (a full disk) cancels before the rename.
bool WriteWhole(const QString& path, const char* data, qint64 size, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0) {
            if (error) *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        data += written;
        size -= written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString RecoveryStore::StateFolder() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/orvelle/recovery"));
}

QString RecoveryStore::FolderForUser(const QString& userKey) {
    // A user key carries a device ID that came from the network: encoded, it can name no
    // folder but its own (no "/", no "..").
    const QString name = userKey.isEmpty()
                             ? QStringLiteral("default")
                             : QString::fromLatin1(QUrl::toPercentEncoding(userKey, " ", "."));
    return StateFolder() + QLatin1Char('/') + name;
}

QString RecoveryStore::NewId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

QString RecoveryStore::CopyPath(const QString& id) const { return folder_ + QLatin1Char('/') + id + kCopyExtension; }

QString RecoveryStore::IndexPath(const QString& id) const { return folder_ + QLatin1Char('/') + id + kIndexExtension; }

bool RecoveryStore::Write(const RecoveryCopy& info, const std::string& outline, QString* error) {
    if (!IsCopyId(info.id)) {
        if (error) *error = QStringLiteral("not a recovery copy name: %1").arg(info.id);
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(folder_);
        return false;
    }
    QJsonObject index;
    index.insert(QStringLiteral("format"), kFormat);
    index.insert(QStringLiteral("user"), info.userKey);
    index.insert(QStringLiteral("file"), info.originalPath);
    index.insert(QStringLiteral("title"), info.title);
    const QDateTime written = info.written.isValid() ? info.written : QDateTime::currentDateTimeUtc();
    index.insert(QStringLiteral("written"), written.toUTC().toString(Qt::ISODateWithMs));
    const QByteArray json = QJsonDocument(index).toJson(QJsonDocument::Indented);
    // The entry first: should the copy's write be cut off, the old copy stays with an
    // entry that names it; a new copy never appears without its entry.
    if (!WriteWhole(IndexPath(info.id), json.constData(), json.size(), error)) return false;
    return WriteWhole(CopyPath(info.id), outline.data(), qint64(outline.size()), error);
}

bool RecoveryStore::Remove(const QString& id) {
    if (!IsCopyId(id)) return false;
    // The copy before its entry: an entry left alone is dropped by List.
    QFile::remove(CopyPath(id));
    QFile::remove(IndexPath(id));
    return !QFileInfo::exists(CopyPath(id)) && !QFileInfo::exists(IndexPath(id));
}

QString RecoveryStore::SetAside(const QString& id) const {
    if (!IsCopyId(id)) return QString();
    auto moveAside = [this, &id](const QString& from, const QString& extension) {
        if (!QFileInfo::exists(from)) return QString();
        QString to = folder_ + QLatin1Char('/') + id + kUnreadable + extension;
        for (int n = 2; QFileInfo::exists(to); ++n)
            to = folder_ + QLatin1Char('/') + id + kUnreadable + QStringLiteral("-%1").arg(n) + extension;
        return QFile::rename(from, to) ? to : QString();
    };
    const QString copy = moveAside(CopyPath(id), kCopyExtension);
    const QString index = moveAside(IndexPath(id), kIndexExtension);
    return copy.isEmpty() ? index : copy;
}

std::vector<RecoveryCopy> RecoveryStore::List(QStringList* problems) const {
    std::vector<RecoveryCopy> copies;
    const QDir dir(folder_);
    if (!dir.exists()) return copies;
    // A write cut off by a crash leaves its temporary file behind; once nothing can still
    // be writing it, it is litter.
    static const QRegularExpression kLeftover(
        QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.(orv|json)\\.[A-Za-z0-9]{6}$"));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (kLeftover.match(f.fileName()).hasMatch() && f.lastModified().toUTC() < stale) QFile::remove(f.filePath());
    const QStringList names = dir.entryList({QStringLiteral("*") + kIndexExtension}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString id = name.left(name.size() - kIndexExtension.size());
        if (!IsCopyId(id)) continue;
        if (!QFileInfo::exists(CopyPath(id))) {
            QFile::remove(IndexPath(id));
            continue;
        }
        QFile file(IndexPath(id));
        QJsonParseError parseError{};
        QJsonObject index;
        if (file.open(QIODevice::ReadOnly)) {
            // An entry is a few hundred bytes; anything much larger is not one of ours.
            const QByteArray bytes = file.read(64 * 1024);
            const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
            if (doc.isObject()) index = doc.object();
        }
        const QDateTime written =
            QDateTime::fromString(index.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
        if (index.isEmpty() || index.value(QStringLiteral("format")).toInt() != kFormat || !written.isValid()) {
            const QString kept = SetAside(id);
            if (problems)
                *problems << QStringLiteral("The recovery copy %1 could not be read; it was set aside as %2.")
                                 .arg(QDir::toNativeSeparators(IndexPath(id)),
                                      QDir::toNativeSeparators(kept.isEmpty() ? CopyPath(id) : kept));
            continue;
        }
        RecoveryCopy c;
        c.id = id;
        c.userKey = index.value(QStringLiteral("user")).toString();
        c.originalPath = index.value(QStringLiteral("file")).toString();
        c.title = index.value(QStringLiteral("title")).toString();
        c.written = written.toUTC();
        c.copyPath = CopyPath(id);
        copies.push_back(std::move(c));
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.written < b.written; });
    return copies;
}

}  // namespace recovery
