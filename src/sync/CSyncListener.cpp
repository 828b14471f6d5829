#include "sync/CSyncListener.h"

#include <chrono>

#include "platform/Sockets.h"
#include "sync/CSyncTransport.h"

namespace {
// How often a quiet accept wait looks at the stop flag.
constexpr int kAcceptPollMs = 200;
}

// One connection in its identity exchange, with a transport of its own.
struct CSyncListener::Identifying {
    CSyncTransport transport;
    std::string address;
    std::uint16_t port = 0;
    std::thread thread;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool ended = false;  // under mutex_
    bool cut = false;    // under mutex_: given up to make room
};

CSyncListener::CSyncListener(CSyncTransport& transport, Session session)
    : transport_(transport), session_(std::move(session)) {}

CSyncListener::~CSyncListener() { Stop(); }

bool CSyncListener::Start(std::uint16_t port) {
    if (acceptThread_.joinable()) return true;
    listenFd_ = platform::OpenListeningSocket(port);
    if (listenFd_ < 0) return false;
    port_ = platform::ListeningPort(listenFd_);
    stopFlag_ = 0;
    sessionThread_ = std::thread([this] { SessionLoop(); });
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void CSyncListener::RequestStop() {
    stopFlag_ = 1;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void CSyncListener::Stop() {
    RequestStop();
    // Wakes the accept wait at once rather than at its next look at the stop flag.
    if (listenFd_ >= 0) platform::ShutdownSocket(listenFd_);
    transport_.Interrupt();
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        for (auto& job : identifying_) job->transport.Interrupt();
    }
    ReapIdentifiers(true);
    if (sessionThread_.joinable()) sessionThread_.join();
    std::lock_guard lock(mutex_);
    for (Caller& caller : waiting_) platform::CloseSocket(caller.fd);
    waiting_.clear();
    if (listenFd_ >= 0) {
        platform::CloseSocket(listenFd_);
        listenFd_ = -1;
    }
}

void CSyncListener::AcceptLoop() {
    while (stopFlag_ != 1) {
        ReapIdentifiers(false);
        {
            // At the limit, further callers stay in the listen queue until a slot frees.
            std::unique_lock lock(mutex_);
            if (static_cast<int>(identifying_.size()) >= kMaxIdentifying) {
                // The cut exchange ends at once and is reaped on the next turn.
                if (!MakeRoom()) changed_.wait_for(lock, std::chrono::milliseconds(kAcceptPollMs / 4));
                else changed_.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
        }
        platform::SocketWait wait;
        platform::AcceptedPeer peer = platform::AcceptConnection(listenFd_, kAcceptPollMs, &wait);
        if (peer.fd < 0) {
            // A failing accept (out of descriptors, say) must not spin the processor.
            if (wait == platform::SocketWait::Failed && stopFlag_ != 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (stopFlag_ == 1) {
            platform::CloseSocket(peer.fd);
            break;
        }
        auto job = std::make_unique<Identifying>();
        Identifying* raw = job.get();
        raw->address = peer.address;
        raw->port = peer.port;
        raw->transport.SetTracer(transport_.GetTracer());
        raw->transport.SetTimeout(std::min(transport_.Timeout(), kIdentifyWaitMs));
        CSyncTransport::Pace pace = transport_.GetPace();
        pace.ceilingBaseMs = std::min(pace.ceilingBaseMs, kIdentifyMs);
        raw->transport.SetPace(pace);
        raw->transport.AttachConnection(peer.fd, peer.address, peer.port);
        std::lock_guard lock(mutex_);
        identifying_.push_back(std::move(job));
        raw->thread = std::thread([this, raw] { Identify(raw); });
    }
}

void CSyncListener::Identify(Identifying* job) {
    CSyncTransport& t = job->transport;
    Caller caller;
    caller.address = job->address;
    caller.port = job->port;
    QString name, id;
    switch (t.ReadDeviceIdentity(name, id)) {
    case CSyncTransport::Identity::Proper:
        caller.identity.name = name;
        caller.identity.id = id;
        caller.identity.status = id.isEmpty() ? HandheldIdentity::Status::NoDeviceID : HandheldIdentity::Status::Proper;
        break;
    case CSyncTransport::Identity::Improper: caller.identity.status = HandheldIdentity::Status::Improper; break;
    case CSyncTransport::Identity::Lost: caller.identity.status = HandheldIdentity::Status::Lost; break;
    }
    if (caller.identity.status == HandheldIdentity::Status::Proper) {
        caller.fd = t.DetachConnection();
    } else {
        if (caller.identity.status != HandheldIdentity::Status::Lost) {
            // Without an identity there is no user to sync with: say so and hang up.
            t.SendCommand("EndConnection");
            t.ReceiveReply(CSyncTransport::kAckCapacity);
        }
        t.CloseConnection();
    }
    std::lock_guard lock(mutex_);
    if (stopFlag_ == 1) platform::CloseSocket(caller.fd);
    else waiting_.push_back(std::move(caller));
    job->ended = true;
    changed_.notify_all();
}

bool CSyncListener::MakeRoom() {
    const auto now = std::chrono::steady_clock::now();
    Identifying* oldest = nullptr;
    for (auto& job : identifying_) {
        if (job->ended || job->cut) continue;
        if (!oldest || job->started < oldest->started) oldest = job.get();
    }
    if (!oldest || now - oldest->started < std::chrono::milliseconds(kIdentifyHeadStartMs)) {
        // Cut ones still ending count as room on the way.
        for (auto& job : identifying_)
            if (job->cut && !job->ended) return true;
        return false;
    }
    oldest->cut = true;
    oldest->transport.Interrupt();
    return true;
}

void CSyncListener::ReapIdentifiers(bool all) {
    std::list<std::unique_ptr<Identifying>> ended;
    {
        std::unique_lock lock(mutex_);
        for (auto it = identifying_.begin(); it != identifying_.end();) {
            if ((*it)->ended || all) {
                ended.push_back(std::move(*it));
                it = identifying_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& job : ended) job->thread.join();
}

void CSyncListener::SessionLoop() {
    for (;;) {
        Caller caller;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopFlag_ == 1 || !waiting_.empty(); });
            if (stopFlag_ == 1) return;
            caller = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (caller.fd >= 0) transport_.AttachConnection(caller.fd, caller.address, caller.port);
        if (session_) session_(caller.identity);
        ++served_;
        // The protocol leaves the desktop's end open after two of the modes; release it
        // here so no descriptor outlives its session.
        if (caller.fd >= 0) transport_.ReleaseConnection();
    }
}
