#pragma once

#include <chrono>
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

// The limits every session sets for itself on the server, unless the connection string (its "options"), the role,
// the database or the server's configuration already chose a value. A reservation holds the range row for a few
// milliseconds: a station that waits 5 s for it waits behind a holder that went silent, and must refuse its chip
// (nothing is written yet) rather than hang with the image on its way. No statement of a station runs for seconds,
// so 10 s means the server is stuck. A transaction idle for 10 s belongs to a station that vanished between two of
// its statements (cable, suspended PC, an open session of an administrator): the server ends it, freeing the row.
inline constexpr const char* kDbLockTimeout = "5s";
inline constexpr const char* kDbStatementTimeout = "10s";
inline constexpr const char* kDbIdleInTransactionTimeout = "10s";
// TCP keepalives, so that a server that vanished without a word (power, cable) is noticed in about 25 s while
// idle, instead of after the system's two hours.
inline constexpr int kDbKeepalivesIdleSeconds = 10;
inline constexpr int kDbKeepalivesIntervalSeconds = 5;
inline constexpr int kDbKeepalivesCount = 3;

class PgSession {
 public:
  explicit PgSession(DbConnection connection) : connection_(std::move(connection)) {}
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;
  ~PgSession();

  const DbConnection& Connection() const { return connection_; }

  // Opens the connection unless it is open. False with the reason in `reason`.
  [[nodiscard]] bool Open(std::string& reason);
  // Runs one statement (parameters as text, nothing for NULL); without parameters, several statements may follow
  // one another in `sql`. Nothing, with the reason, when the server refused
  // it or could not be reached; a lost connection is closed, so that the next call opens a new one.
  [[nodiscard]] std::optional<PgResult> Exec(const std::string& sql, const PgParams& params, std::string& reason);
  // True after a call that failed because the connection was lost (not because the server refused the statement).
  bool LostConnection() const { return lost_; }
  // The SQLSTATE of the last refused statement ("" when it was no refusal).
  const std::string& LastState() const { return lastState_; }
  // How many connections have been opened so far: a change tells the owner that what it set up on the server for
  // its session (a session lock) went with the old connection.
  std::uint64_t ConnectionsOpened() const { return connectionsOpened_; }
  void Close();

 private:
  // Sets the session's limits the connection did not choose and learns how long an answer may take.
  [[nodiscard]] bool ApplySessionLimits(std::string& reason);
  // Sends one statement and waits for its whole answer, at most answerWait_: the server cancels a statement by
  // itself after statement_timeout, so an answer that has not come by then (and a grace) means the connection
  // itself went silent, which keepalives on a live path (a stuck relay, a full switch buffer) never notice.
  // Nothing, after closing the connection, when no answer came in time; `timedOut` says so.
  pg_result* SendAndWait(const std::string& sql, const std::vector<const char*>& values, bool& timedOut);

  DbConnection connection_;
  pg_conn* conn_ = nullptr;
  bool lost_ = false;
  std::string lastState_;
  // How long an answer may take; nothing: without a limit (statement_timeout switched off on purpose).
  std::optional<std::chrono::milliseconds> answerWait_;
  std::uint64_t connectionsOpened_ = 0;
};

}  // namespace quillon
