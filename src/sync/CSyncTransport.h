#pragma once
// The desktop's end of the handheld link: unframed command words and replies, whole
// files in acknowledged chunks of at most 4096 bytes, and the peer table. The same
// primitives serve the handheld simulator, which attaches its connected socket.
//
// Failure model: a receive that fails, finds the connection closed or waits longer than
// the time-out marks the connection failed; from then on every operation returns at
// once with its failure value (no busy loop on empty replies, no 60 s wait per call).
// Sessions test ConnectionFailed() at their loop points.
//
// A peer cannot hold the link for ever by going slowly: a connection that moves fewer than
// a floor of bytes over a window, or outlives a ceiling that grows with the bytes both
// sides announced, fails as a silent one does. Sends time out like receives, so a peer
// that stops reading cannot block the desktop either.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// One remote address that has connected. Entries are found by exact address text and
// record the socket of the most recent connection from that address.
struct CSyncPeer {
    int socket = -1;
    std::string address;
    std::uint16_t port = 0;  // network byte order, as accepted
    std::string name;        // always empty
    int state = 0;
};

// A file opened to be sent: open before it is offered, so the offer ("FileSend") is only
// made for a file that can then be sent whole, and the size sent is the size read.
class CSendableFile {
public:
    // Opens path when it is a regular file under 2 GiB that we may read.
    explicit CSendableFile(const QString& path);
    ~CSendableFile();
    CSendableFile(const CSendableFile&) = delete;
    CSendableFile& operator=(const CSendableFile&) = delete;
    bool IsOpen() const { return fd_ >= 0; }
    long long Size() const { return size_; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    long long size_ = 0;
};

class CSyncTransport {
public:
    // Capacities of the reply buffers; a read takes at most capacity - 1 bytes.
    static constexpr int kAckCapacity = 3;
    static constexpr int kSizeCapacity = 50;
    static constexpr int kDeviceIdCapacity = 100;
    static constexpr int kDeviceNameCapacity = 200;
    static constexpr int kReplyCapacity = 201;
    static constexpr int kNameCapacity = 512;
    static constexpr int kChunkSize = 4096;
    // How much of a file SendFile reads, and ReceiveFile gathers before writing, at a time
    // (a multiple of kChunkSize).
    static constexpr long kReadBlockSize = 1L << 20;
    static constexpr int kDefaultTimeoutMs = 60000;
    // Room a received file must leave free on its disk, so the restore, the settings and
    // the rest of the system still have some.
    static constexpr long long kFreeSpaceMargin = 16LL << 20;

    // The pace a connection must keep. Words of the protocol are small and the handheld
    // may think for a while between them, so the floor is low and its window long; the
    // ceiling is generous for any real library on the slowest network.
    struct Pace {
        int windowMs = 120000;            // the floor is judged over windows of this length
        long long floorBytes = 1920;      // bytes moved in each window, both ways together
        int ceilingBaseMs = 300000;       // what any session may take
        long long ceilingBytesPerSecond = 256 * 1024;  // plus the announced bytes at this rate
    };
    // Why a connection failed.
    enum class Failure {
        None,
        Lost,       // closed, reset, an error, or silent past the time-out
        TooSlow,    // below the floor over a whole window
        TooLong,    // past the ceiling
        NoSpace,    // an announced file would not fit on the disk
        Malformed,  // a size text the protocol does not allow
    };

    CSyncTransport() = default;
    ~CSyncTransport();
    CSyncTransport(const CSyncTransport&) = delete;
    CSyncTransport& operator=(const CSyncTransport&) = delete;

    // How long one receive may wait for the peer before the connection counts as failed.
    void SetTimeout(int milliseconds);
    int Timeout() const { return timeoutMs_; }

    // Makes fd (owned from now on) the current connection and records it in the peer
    // table under address. A connection still open is released first.
    void AttachConnection(int fd, const std::string& address = {}, std::uint16_t port = 0);
    bool HasConnection() const;
    bool ConnectionFailed() const { return failed_; }
    Failure FailureReason() const { return failure_; }
    // Gives the current connection's descriptor to the caller (who closes it from now on)
    // and forgets it, keeping no peer entry; -1 when there is none.
    int DetachConnection();

    // Applies to the connection attached next (and to the current one's clock from now).
    void SetPace(const Pace& pace) { pace_ = pace; }
    const Pace& GetPace() const { return pace_; }

    // true when a received file with a usable name could not be stored since the
    // connection was attached (the disk was full, the folder unwritable): the session
    // must not go on as if it had arrived.
    bool StoreFailed() const { return storeFailed_; }

    // Sends the text's bytes without terminator in one send; returns the count sent or
    // -1 (also when the connection has already failed).
    int SendCommand(const char* text);
    int SendCommand(const QByteArray& text);
    // One receive of at most capacity - 1 bytes into buffer, zero-terminated. Returns
    // the count; 0 with an empty text on failure, end of stream or time-out.
    int ReceiveReply(char* buffer, int capacity);
    QByteArray ReceiveReply(int capacity);

    // Sends a file: its size as decimal text, then its bytes in acknowledged chunks.
    // false when the file cannot be read (nothing sent), is 2 GiB or larger (nothing
    // sent), or the link fails on the way.
    bool SendFile(const QString& path);
    // The same for a file already open; each one is sent once.
    bool SendFile(CSendableFile& file);
    // Receives one file announced as name into folder. The name is cleaned of path and
    // shell characters; a name that cleans to nothing, "." or ".." is received and
    // dropped. Returns true when the file was stored (its path in *storedPath). A size
    // text that is not a non-negative 32-bit decimal number, or data that stop before
    // the size is reached, fail the connection; a partial file is removed. A file that
    // would not leave kFreeSpaceMargin free on folder's disk is refused before any of it
    // travels: the connection fails (Failure::NoSpace). A file that cannot be created or
    // written is drained so the link stays in step, false comes back and StoreFailed()
    // tells the session.
    bool ReceiveFile(const QString& folder, const QString& name, QString* storedPath = nullptr);
    // Receives one file as ReceiveFile does and keeps none of it; true when all of it
    // arrived.
    bool DiscardFile();
    // Asks for the handheld's device name and ID (UTF-8; white space only reads as ""),
    // checked: the handheld must acknowledge each request with "OK" and answer with UTF-8
    // text without control characters that fits the protocol's buffers.
    enum class Identity { Proper, Improper, Lost };
    Identity ReadDeviceIdentity(QString& name, QString& id);

    // Ends the current connection: shuts it down, closes it, and drops its peer entry.
    void CloseConnection();
    // Closes the current connection's socket but keeps its peer entry (the listener's
    // release of a finished session whose desktop end the protocol leaves open).
    void ReleaseConnection();
    // Callable from any thread: shuts the current connection down so a call blocked on
    // it returns at once and the session fails.
    void Interrupt();

    const std::vector<std::unique_ptr<CSyncPeer>>& Peers() const { return peers_; }
    const CSyncPeer* CurrentPeer() const { return currentPeer_; }

    // Removes the characters \ / : * " < > | ; returns "" for names that would not
    // name a file inside the folder ("", ".", "..").
    static QString CleanReceivedName(const QString& name);

    // Sees every message (sent = true for sends) as it passes; file chunks included.
    // For transcripts and the simulator's hang-up; runs on the transport's thread. The
    // listener hands its session transport's tracer to the transports that identify
    // callers, so it may then run on several threads at once.
    using Tracer = std::function<void(bool sent, const char* data, long size)>;
    void SetTracer(Tracer tracer) { tracer_ = std::move(tracer); }
    const Tracer& GetTracer() const { return tracer_; }

private:
    long Receive(char* buffer, long size);
    long Send(const char* data, long size);
    bool ReceiveAck();
    // Reads the size text and acknowledges it; a bad size fails the connection.
    bool ReceiveFileSize(long long* size);
    // Takes size bytes in acknowledged chunks, writing them to out while *writeOk holds
    // (out -1 with *writeOk false drains them). True when all of them arrived.
    bool ReceiveFileData(long long size, int out, bool* writeOk);
    void DropSocket(bool removePeer);
    // Marks the connection failed for reason (the first reason stays) and cuts it.
    void Fail(Failure reason);
    // Counts bytes moved and fails the connection when it falls below the floor or
    // passes the ceiling; false when it has failed.
    bool KeepPace(long moved);
    void Announced(long long bytes);

    mutable std::mutex socketMutex_;  // guards socket_ against Interrupt from another thread
    int socket_ = -1;
    CSyncPeer* currentPeer_ = nullptr;
    std::vector<std::unique_ptr<CSyncPeer>> peers_;
    std::atomic<bool> failed_{false};
    std::atomic<Failure> failure_{Failure::None};
    bool storeFailed_ = false;
    int timeoutMs_ = kDefaultTimeoutMs;
    Tracer tracer_;

    using Clock = std::chrono::steady_clock;
    Pace pace_;
    Clock::time_point attachedAt_{};
    Clock::time_point windowStart_{};
    long long windowBytes_ = 0;
    long long announcedBytes_ = 0;
};
