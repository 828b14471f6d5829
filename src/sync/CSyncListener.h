#pragma once
// The listener: accepts handheld connections on an IPv4 TCP port (5000 unless told
// otherwise), learns who is calling on each of them at once, and runs the sessions of
// the handhelds that said who they are one at a time, in the order they did.
//
// Learning the caller is the only thing done for several connections together, each on a
// thread of its own with a short time-out: a connection that stays silent, trickles or
// sends something other than the protocol's identity exchange is dropped there, and never
// holds up a real handheld behind it. Everything a session does (and every report of a
// dropped connection) happens on the one session thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QString>

class CSyncTransport;

// Who called, as far as the identity exchange told.
struct HandheldIdentity {
    enum class Status {
        Proper,      // a device name and ID as the protocol has them
        NoDeviceID,  // a proper exchange with an empty (or blank) ID: refused with "EndConnection"
        Improper,    // not the protocol's words, control characters, or past its sizes
        Lost,        // closed, silent past the time-out, or too slow
    };
    Status status = Status::Lost;
    QString name;
    QString id;
};

class CSyncListener {
public:
    static constexpr std::uint16_t kDefaultPort = 5000;
    // How long the identity exchange may take in all, and each wait in it.
    static constexpr int kIdentifyMs = 8000;
    static constexpr int kIdentifyWaitMs = 4000;
    // Connections being identified at once. At the limit the one that has waited longest
    // gives its place to the next caller once it has had kIdentifyHeadStartMs (a handheld
    // says who it is in a few round trips), so a crowd of silent connections cannot keep
    // a handheld in the listen queue for long; younger ones keep theirs and further callers
    // wait in the listen queue.
    static constexpr int kMaxIdentifying = 64;
    static constexpr int kIdentifyHeadStartMs = 1000;

    // Runs on the session thread for every connection that ended its identity exchange
    // (identity.status says how). For a proper one the transport holds the connection.
    using Session = std::function<void(const HandheldIdentity& identity)>;

    // transport and session must outlive the listener.
    CSyncListener(CSyncTransport& transport, Session session);
    ~CSyncListener();
    CSyncListener(const CSyncListener&) = delete;
    CSyncListener& operator=(const CSyncListener&) = delete;

    // Binds to all interfaces on port (0: the system picks one, see Port()) and starts
    // the threads. false when binding or listening fails: no sync is possible then.
    bool Start(std::uint16_t port = kDefaultPort);
    // Sets the stop flag, cuts every connection so the calls blocked on them return, and
    // waits for the threads. Connections still waiting for their session are closed.
    void Stop();
    // Sets the stop flag only; the session thread ends after its current session.
    void RequestStop();

    bool IsRunning() const { return acceptThread_.joinable(); }
    std::uint16_t Port() const { return port_; }
    int SessionsServed() const { return served_; }

private:
    struct Caller {
        int fd = -1;  // -1 once the connection was dropped during the exchange
        std::string address;
        std::uint16_t port = 0;
        HandheldIdentity identity;
    };
    struct Identifying;

    void AcceptLoop();
    void SessionLoop();
    void Identify(Identifying* job);
    // Joins the identification threads that have ended.
    void ReapIdentifiers(bool all);
    // At the limit: cuts the longest-waiting exchange that has had its head start; false
    // when none has.
    bool MakeRoom();

    CSyncTransport& transport_;
    Session session_;
    std::thread acceptThread_;
    std::thread sessionThread_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> stopFlag_{0};
    std::atomic<int> served_{0};

    std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::deque<Caller> waiting_;                       // identified, in order
    std::list<std::unique_ptr<Identifying>> identifying_;
};
