#pragma once

#include <chrono>

// Waiting for a socket with a limit, on both systems, for a client that must not wait for an answer forever.
namespace quillon {

// clang-format 14 reads an enum with an attribute as a braced initialiser: the layout is kept by hand.
// clang-format off
enum class [[nodiscard]] SocketWait { Ready, TimedOut, Failed };
// clang-format on

// Waits until `socket` has bytes to read (or was closed) or until `deadline`.
[[nodiscard]] SocketWait WaitReadable(int socket, std::chrono::steady_clock::time_point deadline);

}  // namespace quillon
