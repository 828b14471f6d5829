#pragma once
// `orvelle --serve` as a child process of a test: started with its output in files under
// a folder of the test's, its port read from what it prints, its session lines read back,
// stopped by a signal or killed outright.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace synctest {

class ServeProcess {
public:
    // program: the orvelle binary; folder: where its output files go.
    ServeProcess(std::string program, QString folder) : program_(std::move(program)), folder_(std::move(folder)) {}
    ~ServeProcess() { Kill(); }
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    // Starts `orvelle` with args; the port it serves, 0 when it did not come up (it may
    // then have exited: Status() tells).
    int Start(std::vector<std::string> args) {
        Kill();
        ++starts_;
        outPath_ = folder_ + QStringLiteral("/out%1.txt").arg(starts_);
        errPath_ = folder_ + QStringLiteral("/err%1.txt").arg(starts_);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), program_);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ <= 0) return 0;
        const QRegularExpression serving(QStringLiteral("serving syncs on port (\\d+)"));
        for (int i = 0; i < 1000; ++i) {
            const auto m = serving.match(Err());
            if (m.hasMatch()) return m.captured(1).toInt();
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    // Kills the program at once (SIGKILL), as a crash or a power cut would end it.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    // Sends the signal and waits up to five seconds; the exit status, or -1.
    int StopWith(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    // Waits for the n-th session line on standard output.
    QStringList Lines(int n) const {
        QStringList lines;
        for (int i = 0; i < 1000; ++i) {
            lines = QString::fromUtf8(ReadAll(outPath_)).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= n) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    QString Err() const { return QString::fromUtf8(ReadAll(errPath_)); }
    int Status() const { return status_; }
    pid_t Pid() const { return pid_; }

private:
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::string program_;
    QString folder_;
    QString outPath_, errPath_;
    pid_t pid_ = -1;
    int status_ = 0;
    int starts_ = 0;
};

}  // namespace synctest
