#include "support/pg_test_server.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace quillon::testing {

namespace {

std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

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
  if (!server->Attach(state)) server->error_ = "the shared cluster of " + std::string(state) + " is not there";
  return server;
}

std::unique_ptr<PgTestServer> PgTestServer::Own() {
  std::unique_ptr<PgTestServer> server(new PgTestServer);
  server->owned_ = true;
  static std::atomic<int> counter{0};
  server->stateFile_ = std::filesystem::temp_directory_path() /
                       ("quillon-pg-state-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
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
  const std::filesystem::path folder = ReadLine(stateFile);
  if (folder.empty()) return false;
  password_ = ReadLine(folder / "password");
  folder_ = folder;
  return !password_.empty();
}

std::string PgTestServer::Url(const std::string& database) const {
  return "postgresql://quillon:" + password_ + "@/" + database + "?host=" + folder_.string();
}

std::string PgTestServer::UrlWithoutPassword(const std::string& database) const {
  return "postgresql://quillon@/" + database + "?host=" + folder_.string();
}

bool PgTestServer::StopServer() { return owned_ && Script("server-stop"); }

bool PgTestServer::StartServer() { return owned_ && Script("server-start"); }

PgTestDatabase::PgTestDatabase(const PgTestServer& server) : server_(server) {
  if (!server.Ready()) {
    error_ = server.Error();
    return;
  }
  static std::atomic<int> counter{0};
  name_ = "quillon_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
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
