/*
 * Polls TCP sockets from a thread every 200 ms and shuts them down once all have been silent for
 * the limit. The sockets are a fixed list or, while connecting, the difference between an earlier
 * tcpSockets() list and one taken at each poll. The destructor sets stop_ under the mutex and
 * joins the thread. Outside Linux no thread starts.
 */
#include "data/odbc/SilentServerWatch.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <iterator>

#ifdef __linux__
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef __linux__
bool isTcp(int fd)
{
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    int type = 0, protocol = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    length = sizeof protocol;
    return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) == 0 && protocol == IPPROTO_TCP;
}

// Milliseconds since the socket last received data; -1 when unknown.
long long silentFor(int fd)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return -1;
    return info.tcpi_last_data_recv;
}
#endif

} // namespace

SilentServerWatch::Sockets SilentServerWatch::tcpSockets()
{
    Sockets sockets;
#ifdef __linux__
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(dir)) {
            char *end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            // The entries "." and ".." yield no number, and the descriptor that opendir itself
            // holds is left out.
            if (end != entry->d_name && *end == '\0' && fd != dirfd(dir) && isTcp(int(fd)))
                sockets.push_back(int(fd));
        }
        closedir(dir);
    }
    // readdir promises no order, while opened() needs both lists sorted.
    std::sort(sockets.begin(), sockets.end());
#endif
    return sockets;
}

SilentServerWatch::Sockets SilentServerWatch::opened(const Sockets &before, const Sockets &now)
{
    Q_ASSERT(std::is_sorted(before.begin(), before.end()) && std::is_sorted(now.begin(), now.end()));
    Sockets added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

SilentServerWatch::SilentServerWatch(Sockets sockets, int limitSeconds, const Sockets *openedSince)
{
#ifdef __linux__
    if (limitSeconds <= 0 || (sockets.empty() && !openedSince))
        return;
    // std::thread copies its arguments, so the caller's list need not outlive this call.
    thread_ = std::thread(&SilentServerWatch::watch, this, std::move(sockets), limitSeconds,
                          openedSince ? *openedSince : Sockets(), openedSince != nullptr);
#else
    (void)sockets;
    (void)limitSeconds;
    (void)openedSince;
#endif
}

SilentServerWatch::~SilentServerWatch()
{
    {
        // Without the lock the notice could fall between the thread's test of stop_ and its sleep,
        // and be lost.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

#ifdef __linux__
void SilentServerWatch::watch(const Sockets &sockets, int limitSeconds, const Sockets &openedSince, bool connecting)
{
    using namespace std::chrono;
    const auto limit = seconds(limitSeconds);
    const auto start = steady_clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, milliseconds(200), [this] { return stop_; }))
            return;
        // The socket's silence may have begun before the watch did, so a connection idle for long
        // still gets the full limit from here.
        if (steady_clock::now() - start < limit)
            continue;
        const Sockets watched = connecting ? opened(openedSince, tcpSockets()) : sockets;
        const long long limitMs = duration_cast<milliseconds>(limit).count();
        // all_of is true for an empty list, hence the extra test. An unknown silence, -1, never
        // reaches the limit. With a limit of 30 seconds, sockets at 31000 and 200 ms count as
        // alive.
        const bool silent = !watched.empty() && std::all_of(watched.begin(), watched.end(), [&](int fd) {
            const long long ms = silentFor(fd);
            return ms >= limitMs;
        });
        if (!silent)
            continue;
        // Told before the sockets go, so that the driver's failing read
        // never finds the watch not yet fired.
        fired_ = true;
        // shutdown ends the traffic but leaves the descriptors open; closing them stays with their
        // owner.
        for (int fd : watched)
            shutdown(fd, SHUT_RDWR);
        return;
    }
}
#endif
