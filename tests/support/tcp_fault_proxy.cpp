#include "support/tcp_fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillon::testing {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

int ConnectTo(const std::string& host, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TcpFaultProxy::TcpFaultProxy(std::string targetHost, std::uint16_t targetPort)
    : targetHost_(std::move(targetHost)), targetPort_(targetPort) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    CloseFd(listener_);
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&TcpFaultProxy::Run, this);
}

TcpFaultProxy::~TcpFaultProxy() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
  for (Link& link : links_) {
    CloseFd(link.client);
    CloseFd(link.server);
  }
  CloseFd(listener_);
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
}

void TcpFaultProxy::Wake() {
  const char byte = 1;
  if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, &byte, 1);
}

void TcpFaultProxy::Arm(Fault fault, std::string marker) {
  {
    const std::lock_guard lock(mutex_);
    fault_ = fault;
    marker_ = std::move(marker);
    fired_ = false;
    frozen_ = false;
  }
  Wake();
}

void TcpFaultProxy::Pass() { Arm(Fault::None, {}); }
void TcpFaultProxy::FreezeAfter(std::string marker) { Arm(Fault::FreezeAfter, std::move(marker)); }
void TcpFaultProxy::DropAnswersAfter(std::string marker) { Arm(Fault::DropAnswersAfter, std::move(marker)); }

bool TcpFaultProxy::Fired() const {
  const std::lock_guard lock(mutex_);
  return fired_;
}

void TcpFaultProxy::Accept() {
  Link link;
  link.client = ::accept(listener_, nullptr, nullptr);
  if (link.client < 0) return;
  link.server = ConnectTo(targetHost_, targetPort_);
  if (link.server < 0) {
    CloseFd(link.client);  // the client sees the server refuse, as it would without the proxy
    return;
  }
  links_.push_back(link);
}

bool TcpFaultProxy::Relay(Link& link, bool fromClient) {
  char buffer[16384];
  const ssize_t got = ::recv(fromClient ? link.client : link.server, buffer, sizeof buffer, 0);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) return false;
  const std::size_t size = static_cast<std::size_t>(got);
  if (!fromClient) return link.swallowing || SendAll(link.client, buffer, size);
  bool fires = false;
  Fault fault = Fault::None;
  {
    const std::lock_guard lock(mutex_);
    if (fault_ != Fault::None && !fired_) {
      link.recent.append(buffer, size);
      fires = link.recent.find(marker_) != std::string::npos;
      if (link.recent.size() > marker_.size()) link.recent.erase(0, link.recent.size() - marker_.size());
      if (fires) {
        fired_ = true;
        fault = fault_;
      }
    }
  }
  if (!SendAll(link.server, buffer, size)) return false;
  if (fault == Fault::DropAnswersAfter) link.swallowing = true;
  if (fault == Fault::FreezeAfter) {
    const std::lock_guard lock(mutex_);
    frozen_ = true;
  }
  return true;
}

void TcpFaultProxy::Run() {
  while (true) {
    bool frozen = false;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
      frozen = frozen_;
    }
    // While frozen only the wake-up pipe is watched: bytes wait in the kernel's buffers, sockets stay open.
    std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}};
    if (!frozen) {
      watched.push_back({listener_, POLLIN, 0});
      for (const Link& link : links_) {
        watched.push_back({link.client, POLLIN, 0});
        watched.push_back({link.server, POLLIN, 0});
      }
    }
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents != 0) {
      char drained[64];
      (void)!::read(wakeRead_, drained, sizeof drained);
      continue;  // the fault or the freeze may have changed: watch anew
    }
    if (frozen) continue;
    const bool incoming = watched[1].revents != 0;
    std::vector<Link> kept;
    for (std::size_t i = 0; i < links_.size(); ++i) {
      Link& link = links_[i];
      bool alive = true;
      {
        const std::lock_guard lock(mutex_);
        frozen = frozen_;
      }
      // A link that fired a freeze stops at once; the others stop from the next round on.
      if (!frozen && (watched[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) alive = Relay(link, true);
      if (alive && !frozen && (watched[3 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        alive = Relay(link, false);
      }
      if (alive) {
        kept.push_back(link);
      } else {
        CloseFd(link.client);
        CloseFd(link.server);
      }
    }
    links_ = std::move(kept);
    if (incoming && !frozen) Accept();
  }
}

}  // namespace quillon::testing
