#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Ends the wait for a database server that has stopped answering. While it
// lives, a thread of its own watches the connection's TCP sockets; once none
// of them has received anything for the limit, it shuts them down, so that
// the driver's blocked read returns with an error instead of waiting for
// ever. A server that is slow but alive (still sending a long result, or
// answering its own statement time-out) is left alone. Where the system
// can't tell how long a socket has been silent, it watches nothing.
class SilentServerWatch
{
public:
    using Sockets = std::vector<int>;

    // Watches `sockets`, or, with `openedSince` set, every TCP socket opened
    // since that list was taken (the connection that a connect makes).
    SilentServerWatch(Sockets sockets, int limitSeconds, const Sockets *openedSince = nullptr);
    ~SilentServerWatch();
    SilentServerWatch(const SilentServerWatch &) = delete;
    SilentServerWatch &operator=(const SilentServerWatch &) = delete;

    // Whether it shut the sockets down.
    bool fired() const { return fired_; }

    // The process's TCP sockets now.
    static Sockets tcpSockets();
    // Those of `now` that are not in `before`, both in order as tcpSockets
    // gives them.
    static Sockets opened(const Sockets &before, const Sockets &now);

private:
    void watch(const Sockets &sockets, int limitSeconds, const Sockets &openedSince, bool connecting);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};
