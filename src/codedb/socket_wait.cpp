#include "codedb/socket_wait.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <cerrno>

namespace quillon {

SocketWait WaitReadable(int socket, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return SocketWait::TimedOut;
    // Waits of at most a second, so that a clock that jumps or a wait cut short only costs one more round.
    const int slice = static_cast<int>(std::min<long long>(left.count(), 1000));
#ifdef _WIN32
    WSAPOLLFD watched{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    const int ready = WSAPoll(&watched, 1, slice);
    if (ready < 0) return SocketWait::Failed;
#else
    pollfd watched{socket, POLLIN, 0};
    const int ready = ::poll(&watched, 1, slice);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return SocketWait::Failed;
#endif
    if (ready > 0) return SocketWait::Ready;
  }
}

}  // namespace quillon
