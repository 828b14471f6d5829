#pragma once
// Does the disk work of the recovery copies on a thread of its own, so that the window
// never waits for a file system (a copy is written and synced to disk every few seconds
// while an outline has unsaved changes). The documents serialise their outlines on the
// UI thread and hand the bytes over; this writer keeps the order of what it is asked: a
// removal is never overtaken by an earlier write of the same copy, and a write still
// waiting when a newer one of the same copy comes is replaced by it.
//
// One writer serves all documents of a window; it knows the current user and so the
// folder their copies go to. Destroying it finishes everything queued first.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <QString>

#include "document/RecoveryStore.h"

namespace recovery {

class RecoveryWriter {
public:
    // How long after the first change that is not in a copy yet the copy is written.
    static constexpr int kDefaultDelayMs = 2500;

    RecoveryWriter();
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Whose copies are written from now on: the folder follows the user.
    void SetUser(const QString& userKey);
    const QString& UserKey() const { return userKey_; }
    const QString& Folder() const { return folder_; }
    // Any folder (tests, benchmarks); the user stays as it is.
    void SetFolder(const QString& folder) { folder_ = folder; }

    int DelayMs() const { return delayMs_; }
    void SetDelayMs(int ms) { delayMs_ = ms > 0 ? ms : 1; }

    // Queues the copy info (in folder) with its outline bytes.
    void Write(const QString& folder, RecoveryCopy info, std::string outline);
    // Queues the removal of a copy.
    void Remove(const QString& folder, const QString& id);
    // Waits until everything queued so far is done.
    void WaitIdle();

    // Copies written, and writes that failed, since the writer was made.
    int WritesDone() const;
    int WritesFailed() const;

private:
    struct Job {
        bool remove = false;
        QString folder;
        RecoveryCopy info;
        std::string outline;
    };
    void Run();
    void Do(Job& job);

    QString userKey_;
    QString folder_;
    int delayMs_ = kDefaultDelayMs;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    int writesDone_ = 0;
    int writesFailed_ = 0;
    std::thread thread_;
};

}  // namespace recovery
