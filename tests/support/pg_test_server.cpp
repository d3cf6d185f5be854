#include "support/pg_test_server.h"

#include <libpq-fe.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "support/temp_dir.h"

namespace quillon::testing {

namespace {

// The first `count` lines of a file, missing ones empty.
std::vector<std::string> ReadLines(const std::filesystem::path& path, std::size_t count) {
  std::ifstream file(path);
  std::vector<std::string> lines(count);
  for (std::string& line : lines) {
    if (!std::getline(file, line)) break;
  }
  return lines;
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A path of the Linux host that runs the cluster (ctest's state file, the cluster's folder), as this program opens
// it. Under wine the host's root is drive Z: of every wine prefix; the paths are ASCII (below the build folder and
// /tmp), so the narrow path is exact.
std::filesystem::path HostPath(const std::string& path) {
#ifdef _WIN32
  if (path.starts_with('/')) return std::filesystem::path("Z:" + path);
#endif
  return std::filesystem::path(path);
}

#ifndef _WIN32
// postgresql://USER@/DATABASE?host=FOLDER&port=PORT: the cluster's Unix socket.
std::string SocketUrl(const std::string& user, const std::string& database, const std::string& folder,
                      const std::string& port) {
  return "postgresql://" + user + "@/" + database + "?host=" + folder + (port.empty() ? "" : "&port=" + port);
}
#endif

// Runs `sql` on `url`; the first value of the first row through `value`. "" or the error.
std::string RunSql(const std::string& url, const std::string& sql, std::string* value = nullptr) {
  PGconn* conn = PQconnectdb(url.c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
  } else {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error = PQerrorMessage(conn);
    } else if (value != nullptr) {
      *value = PQntuples(result) > 0 && PQnfields(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    }
    PQclear(result);
  }
  PQfinish(conn);
  return error;
}

}  // namespace

std::unique_ptr<PgTestServer> PgTestServer::Shared() {
  const char* state = std::getenv("QUILLON_TEST_PG_STATE");
  if (state == nullptr || *state == '\0') return Own();
  std::unique_ptr<PgTestServer> server(new PgTestServer);
  if (!server->Attach(HostPath(state)))
    server->error_ = "the shared cluster of " + std::string(state) + " is not there";
#ifdef _WIN32
  if (server->Ready() && !server->HasTcp()) {
    server->folder_.clear();
    server->error_ = "the shared cluster of " + std::string(state) + " listens on no TCP port (started without --tcp)";
  }
#endif
  return server;
}

std::unique_ptr<PgTestServer> PgTestServer::Own() {
  std::unique_ptr<PgTestServer> server(new PgTestServer);
#ifdef _WIN32
  server->error_ =
      "a cluster of its own is started by bash (scripts/pg-throwaway.sh), which the Windows test programs do not "
      "have: run them under ctest, whose fixture codedb_server names its cluster in QUILLON_TEST_PG_STATE";
  return server;
#endif
  server->owned_ = true;
  static std::atomic<int> counter{0};
  server->stateFile_ = std::filesystem::temp_directory_path() /
                       ("quillon-pg-state-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
  if (!server->Script("start") || !server->Attach(server->stateFile_)) {
    if (server->error_.empty()) server->error_ = "the cluster did not start";
  }
  return server;
}

PgTestServer::~PgTestServer() {
  if (owned_) Script("stop");
}

bool PgTestServer::Script(const std::string& action) {
  const std::string command = std::string("bash '") + QUILLON_SOURCE_DIR + "/scripts/pg-throwaway.sh' " + action +
                              " '" + stateFile_.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) {
    error_ = "pg-throwaway.sh " + action + " failed";
    return false;
  }
  return true;
}

bool PgTestServer::Attach(const std::filesystem::path& stateFile) {
  stateFile_ = stateFile;
  // The cluster's folder (a path of the host), its port, and 127.0.0.1 when it listens there too.
  const std::vector<std::string> state = ReadLines(stateFile, 3);
  if (state[0].empty()) return false;
  password_ = ReadLines(HostPath(state[0]) / "password", 1)[0];
  folder_ = state[0];
  port_ = state[1];
  tcpHost_ = state[2];
  return !password_.empty();
}

std::string PgTestServer::Url(const std::string& database) const {
#ifdef _WIN32
  return TcpUrl(database);
#else
  return SocketUrl("quillon:" + password_, database, folder_.string(), port_);
#endif
}

std::string PgTestServer::UrlWithoutPassword(const std::string& database) const {
#ifdef _WIN32
  return HasTcp() ? "postgresql://quillon@" + tcpHost_ + ":" + port_ + "/" + database : "";
#else
  return SocketUrl("quillon", database, folder_.string(), port_);
#endif
}

std::string PgTestServer::TcpUrl(const std::string& database) const {
  if (!HasTcp()) return "";
  return "postgresql://quillon:" + password_ + "@" + tcpHost_ + ":" + port_ + "/" + database;
}

bool PgTestServer::StopServer() { return owned_ && Script("server-stop"); }

bool PgTestServer::StartServer() { return owned_ && Script("server-start"); }

PgTestDatabase::PgTestDatabase(const PgTestServer& server) : server_(server) {
  if (!server.Ready()) {
    error_ = server.Error();
    return;
  }
  static std::atomic<int> counter{0};
  name_ = "quillon_test_" + std::to_string(ProcessId()) + "_" + std::to_string(counter++);
  error_ = RunSql(server.Url("postgres"), "CREATE DATABASE " + name_);
}

PgTestDatabase::~PgTestDatabase() {
  if (Ready()) RunSql(server_.Url("postgres"), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

std::string PgTestDatabase::Execute(const std::string& sql) const { return RunSql(Url(), sql); }

std::string PgTestDatabase::Query(const std::string& sql) const {
  std::string value;
  const std::string error = RunSql(Url(), sql, &value);
  return error.empty() ? value : "error: " + error;
}

}  // namespace quillon::testing
