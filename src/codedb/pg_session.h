#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codedb/db_connection.h"

struct pg_conn;
struct pg_result;

// One connection to the code database through libpq, opened on first use and opened again after the server
// dropped it. Not shared between threads: the owner serialises its calls. Every failure comes back as a reason
// text that names the server without its password.
namespace quillon {

// The rows of one statement's answer; values as the server's text.
class PgResult {
 public:
  explicit PgResult(pg_result* result) : result_(result) {}
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult& operator=(PgResult&&) = delete;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult();

  int Rows() const;
  bool IsNull(int row, int column) const;
  std::string Text(int row, int column) const;
  long long Number(int row, int column) const;  // 0 for NULL

 private:
  pg_result* result_;
};

using PgParams = std::vector<std::optional<std::string>>;

class PgSession {
 public:
  explicit PgSession(DbConnection connection) : connection_(std::move(connection)) {}
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;
  ~PgSession();

  const DbConnection& Connection() const { return connection_; }

  // Opens the connection unless it is open. False with the reason in `reason`.
  bool Open(std::string& reason);
  // Runs one statement (parameters as text, nothing for NULL); without parameters, several statements may follow
  // one another in `sql`. Nothing, with the reason, when the server refused
  // it or could not be reached; a lost connection is closed, so that the next call opens a new one.
  std::optional<PgResult> Exec(const std::string& sql, const PgParams& params, std::string& reason);
  // True after a call that failed because the connection was lost (not because the server refused the statement).
  bool LostConnection() const { return lost_; }
  // The SQLSTATE of the last refused statement ("" when it was no refusal).
  const std::string& LastState() const { return lastState_; }
  // How many connections have been opened so far: a change tells the owner that what it set up on the server for
  // its session (a session lock) went with the old connection.
  std::uint64_t ConnectionsOpened() const { return connectionsOpened_; }
  void Close();

 private:
  DbConnection connection_;
  pg_conn* conn_ = nullptr;
  bool lost_ = false;
  std::string lastState_;
  std::uint64_t connectionsOpened_ = 0;
};

}  // namespace quillon
