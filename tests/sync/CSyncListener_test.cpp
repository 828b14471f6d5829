// The listener over real loopback TCP: callers identified concurrently, sessions one at a
// time, improper or silent callers dropped without a session, the peer table, restart on
// the same port, and a stop that never hangs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Sockets.h"
#include "sync/CSyncListener.h"
#include "sync/CSyncTransport.h"

namespace {

using Status = HandheldIdentity::Status;
using Clock = std::chrono::steady_clock;

// A caller that answers the identity exchange with the given texts, then, asked to "Say",
// sends word and returns the desktop's reply (or the word the desktop said instead).
struct Caller {
    QByteArray nameAck = "OK";
    QByteArray name = "Phone";
    QByteArray idAck = "OK";
    QByteArray id = "ID-1";
    QByteArray word = "hello";

    QByteArray Call(std::uint16_t port, std::vector<std::string>* heard = nullptr) const {
        const int fd = platform::ConnectTo("127.0.0.1", port);
        if (fd < 0) return "<no connection>";
        CSyncTransport client;
        client.SetTimeout(5000);
        client.AttachConnection(fd, "desk");
        const std::pair<QByteArray, QByteArray> answers[] = {{nameAck, name}, {idAck, id}};
        for (const auto& [ack, text] : answers) {
            const QByteArray asked = client.ReceiveReply(CSyncTransport::kReplyCapacity);
            if (heard) heard->push_back(asked.toStdString());
            if (asked != "SendDeviceName" && asked != "SendDeviceID") return asked;
            client.SendCommand(ack);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ack and text apart
            client.SendCommand(text);
        }
        // As a handheld does, it waits for the desktop's next word before it speaks again.
        const QByteArray next = client.ReceiveReply(CSyncTransport::kReplyCapacity);
        if (next != "Say") {
            if (next == "EndConnection") client.SendCommand("OK");
            return next;
        }
        client.SendCommand(word);
        return client.ReceiveReply(CSyncTransport::kReplyCapacity);
    }
};

// Records every session's identity and answers one word on the proper ones.
struct Recorder {
    explicit Recorder(CSyncTransport& t) : transport(t) {}
    CSyncTransport& transport;
    std::mutex mutex;
    std::vector<HandheldIdentity> seen;
    std::vector<int> sockets;
    void operator()(const HandheldIdentity& who) {
        if (who.status == Status::Proper) {
            transport.SendCommand("Say");
            const QByteArray word = transport.ReceiveReply(CSyncTransport::kReplyCapacity);
            transport.SendCommand("got " + word + " from " + who.id.toUtf8());
        }
        std::lock_guard lock(mutex);
        seen.push_back(who);
        sockets.push_back(transport.CurrentPeer() ? transport.CurrentPeer()->socket : -1);
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    bool WaitFor(std::size_t n, int ms = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Count() < n && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Count() >= n;
    }
};

TEST(CSyncListener, ServesIdentifiedHandheldsInTurnAndReusesThePeerEntry) {
    CSyncTransport transport;
    transport.SetTimeout(5000);
    Recorder session{transport};
    CSyncListener listener(transport, [&](const HandheldIdentity& who) { session(who); });
    ASSERT_TRUE(listener.Start(0));
    ASSERT_NE(listener.Port(), 0);

    Caller first;
    std::vector<std::string> heard;
    EXPECT_EQ(first.Call(listener.Port(), &heard), "got hello from ID-1");
    EXPECT_EQ(heard, (std::vector<std::string>{"SendDeviceName", "SendDeviceID"}));
    Caller second;
    second.id = "ID-2";
    second.word = "again";
    EXPECT_EQ(second.Call(listener.Port()), "got again from ID-2");
    listener.Stop();

    ASSERT_EQ(session.seen.size(), 2u);
    EXPECT_EQ(session.seen[0].name, "Phone");
    EXPECT_EQ(session.seen[1].id, "ID-2");
    ASSERT_EQ(transport.Peers().size(), 1u) << "both connections came from 127.0.0.1";
    EXPECT_EQ(transport.Peers()[0]->address, "127.0.0.1");
    EXPECT_FALSE(transport.HasConnection()) << "a finished session's socket is released";
}

// Callers whose identity exchange is not the protocol's reach no session; they are
// reported on the session thread and, where they spoke, told "EndConnection".
TEST(CSyncListener, ImproperIdentitiesAreDroppedBeforeAnySession) {
    struct Case {
        const char* label;
        Caller caller;
        Status status;
        bool toldToEnd;
    };
    auto with = [](auto change) {
        Caller c;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"BlankID", with([](Caller& c) { c.id = "   "; }), Status::NoDeviceID, true},
        {"AckIsNotOK", with([](Caller& c) { c.nameAck = "NO"; }), Status::Improper, true},
        {"ControlCharacterInName", with([](Caller& c) { c.name = "Pho\x01ne"; }), Status::Improper, true},
        {"NewlineInID", with([](Caller& c) { c.id = "ID\n1"; }), Status::Improper, true},
        {"NotUTF8", with([](Caller& c) { c.name = "Ph\xff\xfeone"; }), Status::Improper, true},
        {"NamePastItsBuffer", with([](Caller& c) { c.name = QByteArray(250, 'n'); }), Status::Improper, true},
        {"IDPastItsBuffer", with([](Caller& c) { c.id = QByteArray(120, 'i'); }), Status::Improper, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSyncTransport transport;
        transport.SetTimeout(2000);
        Recorder session{transport};
        CSyncListener listener(transport, [&](const HandheldIdentity& who) { session(who); });
        ASSERT_TRUE(listener.Start(0));
        const QByteArray reply = c.caller.Call(listener.Port());
        ASSERT_TRUE(session.WaitFor(1));
        listener.Stop();
        EXPECT_EQ(session.seen[0].status, c.status);
        if (c.toldToEnd) EXPECT_EQ(reply, "EndConnection");
    }
}

TEST(CSyncListener, AProperNameOfFullLengthIsAccepted) {
    CSyncTransport transport;
    transport.SetTimeout(2000);
    Recorder session{transport};
    CSyncListener listener(transport, [&](const HandheldIdentity& who) { session(who); });
    ASSERT_TRUE(listener.Start(0));
    Caller caller;
    caller.name = QByteArray(CSyncTransport::kDeviceNameCapacity - 1, 'n');
    caller.id = QByteArray(CSyncTransport::kDeviceIdCapacity - 1, 'i');
    EXPECT_EQ(caller.Call(listener.Port()).left(9), "got hello");
    listener.Stop();
    ASSERT_EQ(session.seen.size(), 1u);
    EXPECT_EQ(session.seen[0].name.size(), CSyncTransport::kDeviceNameCapacity - 1);
}

// Silent callers are identified side by side with everyone else: a real handheld that
// comes after five of them starts at once, not after their time-outs.
TEST(CSyncListener, SilentCallersDoNotHoldUpARealHandheld) {
    CSyncTransport transport;
    transport.SetTimeout(3000);
    Recorder session{transport};
    CSyncListener listener(transport, [&](const HandheldIdentity& who) { session(who); });
    ASSERT_TRUE(listener.Start(0));
    std::vector<int> silent;
    for (int i = 0; i < 5; ++i) silent.push_back(platform::ConnectTo("127.0.0.1", listener.Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const auto start = Clock::now();
    EXPECT_EQ(Caller().Call(listener.Port()), "got hello from ID-1");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));

    ASSERT_TRUE(session.WaitFor(6, 8000)) << "the silent ones are reported once their time-out ran out";
    int lost = 0;
    for (const HandheldIdentity& who : session.seen) lost += who.status == Status::Lost;
    EXPECT_EQ(lost, 5);
    for (int fd : silent) platform::CloseSocket(fd);
    listener.Stop();
}

TEST(CSyncListener, PortCanBeBoundAgainRightAfterAStop) {
    CSyncTransport transport;
    Recorder session{transport};
    CSyncListener first(transport, [&](const HandheldIdentity& who) { session(who); });
    ASSERT_TRUE(first.Start(0));
    const std::uint16_t port = first.Port();
    EXPECT_EQ(Caller().Call(port), "got hello from ID-1");  // leaves a connection in TIME_WAIT
    first.Stop();

    CSyncListener second(transport, [](const HandheldIdentity&) {});
    EXPECT_TRUE(second.Start(port));
}

TEST(CSyncListener, BindFailureIsReported) {
    CSyncTransport transport;
    CSyncListener first(transport, [](const HandheldIdentity&) {});
    ASSERT_TRUE(first.Start(0));
    CSyncListener second(transport, [](const HandheldIdentity&) {});
    EXPECT_FALSE(second.Start(first.Port()));
    EXPECT_FALSE(second.IsRunning());
}

// Neither a session blocked on a silent handheld nor callers in their identity exchange
// keep a stop waiting for their time-outs.
TEST(CSyncListener, StopCutsSessionsAndIdentificationsShort) {
    CSyncTransport transport;  // default time-out: a minute
    std::atomic<bool> sessionStarted{false};
    std::atomic<bool> sawFailure{false};
    CSyncListener listener(transport, [&](const HandheldIdentity&) {
        sessionStarted = true;
        transport.ReceiveReply(CSyncTransport::kReplyCapacity);
        sawFailure = transport.ConnectionFailed();
    });
    ASSERT_TRUE(listener.Start(0));
    // A caller that identifies itself and then goes silent, and one silent from the start.
    std::thread caller([&] { Caller().Call(listener.Port()); });
    const int silent = platform::ConnectTo("127.0.0.1", listener.Port());
    while (!sessionStarted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    listener.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(sawFailure);
    platform::CloseSocket(silent);
    caller.join();
}

TEST(CSyncListener, StopWhileIdleReturns) {
    CSyncTransport transport;
    CSyncListener listener(transport, [](const HandheldIdentity&) {});
    ASSERT_TRUE(listener.Start(0));
    listener.Stop();
    EXPECT_FALSE(listener.IsRunning());
    EXPECT_EQ(listener.SessionsServed(), 0);
}

}  // namespace
