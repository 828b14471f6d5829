#pragma once
// One program per desktop session and settings file: the first start holds a lock file
// and listens on a local socket; a later start finds the lock held, hands its command line
// to the first over the socket and ends. Both live in the user's runtime folder, named
// after the settings file, so programs run on different settings (as tests do) never
// meet.

#include <functional>

#include <QLockFile>
#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key: what makes two starts the same program (the settings file's path).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this start is the first: it holds the lock and listens from now on.
    bool Claim();
    // Hands arguments (absolute file paths, or nothing) to the first start and waits
    // for it to confirm; false when no first start answered within the time.
    bool HandOver(const QStringList& arguments, int timeoutMs = 5000);

signals:
    // A later start handed these over (possibly none): show the window, open them.
    void handedOver(const QStringList& arguments);

private:
    QString lockPath_;
    QString serverName_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
};
