#pragma once

#include <filesystem>
#include <memory>
#include <string>

// A PostgreSQL server for the code database's tests, run by scripts/pg-throwaway.sh: a throwaway cluster in a
// folder below /tmp, reached with the generated password of the user "quillon" over a Unix socket in that folder or,
// when the cluster was started with --tcp, over 127.0.0.1.
//
// ctest starts one cluster for all tests (the fixture codedb_server, with TCP) and names its state file in
// QUILLON_TEST_PG_STATE; a test program run by hand starts a cluster of its own. Tests that stop the server take a
// cluster of their own in any case, so that they never pull the server from under a test running beside them.
//
// On Windows the test programs run under wine on the Linux host that runs ctest and the cluster: they take ctest's
// cluster only (no bash to start one of their own) and reach it over TCP, wine's libpq having no Unix sockets.
namespace quillon::testing {

class PgTestServer {
 public:
  // The shared cluster of ctest, or one started for this object.
  static std::unique_ptr<PgTestServer> Shared();
  // A cluster of its own, stopped and removed when the object goes (not on Windows: Error() says why).
  static std::unique_ptr<PgTestServer> Own();
  ~PgTestServer();
  PgTestServer(const PgTestServer&) = delete;
  PgTestServer& operator=(const PgTestServer&) = delete;

  // False when the cluster could not be started (see Error()).
  bool Ready() const { return !folder_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Password() const { return password_; }
  // How this system's programs reach the server: postgresql://quillon:PASSWORD@/DATABASE?host=FOLDER&port=PORT on
  // POSIX, TcpUrl on Windows.
  std::string Url(const std::string& database) const;
  // The same without the password.
  std::string UrlWithoutPassword(const std::string& database) const;
  // True when the server also listens on 127.0.0.1.
  bool HasTcp() const { return !tcpHost_.empty(); }
  // postgresql://quillon:PASSWORD@127.0.0.1:PORT/DATABASE; "" without TCP.
  std::string TcpUrl(const std::string& database) const;

  // Stop and start the server of a cluster of its own, its data kept.
  bool StopServer();
  bool StartServer();

 private:
  PgTestServer() = default;
  bool Attach(const std::filesystem::path& stateFile);
  bool Script(const std::string& action);

  std::filesystem::path stateFile_;
  bool owned_ = false;
  std::filesystem::path folder_;
  std::string port_;
  std::string tcpHost_;
  std::string password_;
  std::string error_;
};

// A database of its own on the server for one test, dropped at the end.
class PgTestDatabase {
 public:
  explicit PgTestDatabase(const PgTestServer& server);
  ~PgTestDatabase();
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  bool Ready() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }
  std::string Url() const { return server_.Url(name_); }
  std::string UrlWithoutPassword() const { return server_.UrlWithoutPassword(name_); }
  std::string TcpUrl() const { return server_.TcpUrl(name_); }
  // Runs SQL on this database (for tests that look behind the store or plant a fault); "" or the error.
  std::string Execute(const std::string& sql) const;
  // The first value of the first row of a query; "" when there is none.
  std::string Query(const std::string& sql) const;

 private:
  const PgTestServer& server_;
  std::string name_;
  std::string error_;
};

}  // namespace quillon::testing
