#include "document/RecoveryWriter.h"

#include <cstdio>

#include <QDir>

namespace recovery {

RecoveryWriter::RecoveryWriter() { SetUser(QString()); }

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RecoveryWriter::SetUser(const QString& userKey) {
    userKey_ = userKey;
    folder_ = RecoveryStore::FolderForUser(userKey);
}

void RecoveryWriter::Write(const QString& folder, RecoveryCopy info, std::string outline) {
    {
        std::lock_guard lock(mutex_);
        // Only the newest version of a copy is worth writing.
        for (Job& j : jobs_) {
            if (!j.remove && j.folder == folder && j.info.id == info.id) {
                j.info = std::move(info);
                j.outline = std::move(outline);
                return;
            }
        }
        jobs_.push_back(Job{false, folder, std::move(info), std::move(outline)});
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void RecoveryWriter::Remove(const QString& folder, const QString& id) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(jobs_, [&](const Job& j) { return !j.remove && j.folder == folder && j.info.id == id; });
        Job job;
        job.remove = true;
        job.folder = folder;
        job.info.id = id;
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void RecoveryWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

int RecoveryWriter::WritesDone() const {
    std::lock_guard lock(mutex_);
    return writesDone_;
}

int RecoveryWriter::WritesFailed() const {
    std::lock_guard lock(mutex_);
    return writesFailed_;
}

void RecoveryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // What was asked before the end is still done: a removal left out would leave a
        // copy of changes the user has saved or given up.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        Do(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void RecoveryWriter::Do(Job& job) {
    RecoveryStore store(job.folder);
    if (job.remove) {
        store.Remove(job.info.id);
        return;
    }
    QString error;
    const bool ok = store.Write(job.info, job.outline, &error);
    {
        std::lock_guard lock(mutex_);
        if (ok) ++writesDone_;
        else ++writesFailed_;
    }
    // There is nobody to ask on this thread, and a box every few seconds would stop the
    // typing it protects; the outline itself is untouched, so a line on the console does.
    if (!ok)
        std::fprintf(stderr, "orvelle: the recovery copy of %s could not be written in %s: %s\n",
                     (job.info.originalPath.isEmpty() ? job.info.title : job.info.originalPath).toLocal8Bit().constData(),
                     QDir::toNativeSeparators(job.folder).toLocal8Bit().constData(), error.toLocal8Bit().constData());
}

}  // namespace recovery
