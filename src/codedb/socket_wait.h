#pragma once

#include <chrono>

// Waiting for a socket with a limit, on both systems, for a client that must not wait for an answer forever.
namespace quillon {

enum class SocketWait { Ready, TimedOut, Failed };

// Waits until `socket` has bytes to read (or was closed) or until `deadline`.
[[nodiscard]] SocketWait WaitReadable(int socket, std::chrono::steady_clock::time_point deadline);

}  // namespace quillon
