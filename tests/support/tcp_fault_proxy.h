#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP relay between a client under test and a server on this host, with the faults of a real network at the
// moment a test picks: a connection that goes silent both ways without closing (a pulled cable, a suspended PC, a
// switch that lost its mind) and an answer that never comes back although the request arrived (the server did the
// work; the client cannot know). Listens on 127.0.0.1 on a port of its own; one thread of its own relays every
// connection. POSIX only.
//
// A fault armed with a marker fires on the first bytes from a client that hold the marker (a statement's text):
// those bytes still reach the server, and the fault starts right behind them. Connections made after it passes
// normally again unless the fault was a freeze, which holds everything until Pass().
namespace quillon::testing {

class TcpFaultProxy {
 public:
  TcpFaultProxy(std::string targetHost, std::uint16_t targetPort);
  ~TcpFaultProxy();  // closes every connection (the clients see the end of the stream)
  TcpFaultProxy(const TcpFaultProxy&) = delete;
  TcpFaultProxy& operator=(const TcpFaultProxy&) = delete;

  // False when the proxy could not listen (see Error()).
  bool Ready() const { return port_ != 0; }
  const std::string& Error() const { return error_; }
  std::uint16_t Port() const { return port_; }

  // Relays both ways; a freeze ends, an armed fault is disarmed.
  void Pass();
  // Once a client sends `marker`, nothing more is relayed either way on any connection, and no new connection is
  // served, while every socket stays open.
  void FreezeAfter(std::string marker);
  // Once a client sends `marker`, everything the server sends back on that connection is swallowed from then on.
  void DropAnswersAfter(std::string marker);
  // True once the armed fault has fired.
  bool Fired() const;

 private:
  enum class Fault { None, FreezeAfter, DropAnswersAfter };
  struct Link {
    int client = -1;
    int server = -1;
    bool swallowing = false;
    std::string recent;  // the last bytes from the client, for a marker split between two reads
  };

  void Arm(Fault fault, std::string marker);
  void Wake();
  void Run();
  void Accept();
  // Relays what waits on one side of `link`; false when the link ended.
  bool Relay(Link& link, bool fromClient);

  std::string targetHost_;
  std::uint16_t targetPort_;
  std::string error_;
  std::uint16_t port_ = 0;
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;

  mutable std::mutex mutex_;
  Fault fault_ = Fault::None;
  std::string marker_;
  bool fired_ = false;
  bool frozen_ = false;
  bool stopping_ = false;

  std::vector<Link> links_;  // the relay thread's own
  std::thread thread_;
};

}  // namespace quillon::testing
