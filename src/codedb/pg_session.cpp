#include "codedb/pg_session.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "codedb/socket_wait.h"
#include "platform/text_format.h"
#include "platform/printable_text.h"

namespace quillon {

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// Server notices ("relation already exists, skipping") are not for the operator.
void IgnoreNotice(void*, const char*) {}

// How long a client waits for an answer when the server cancels statements after `statementTimeout`: that much
// and half as long again (at least a second), for the answer's way back.
std::chrono::milliseconds AnswerWaitFor(std::chrono::milliseconds statementTimeout) {
  return statementTimeout + std::max(std::chrono::milliseconds(1000), statementTimeout / 2);
}

// The wait before the session's own statement_timeout is known.
const std::chrono::milliseconds kFirstAnswerWait = AnswerWaitFor(std::chrono::seconds(10));

// Sets each limit to this program's value where nothing else chose one: what the connection string's "options",
// PGOPTIONS, the role, the database or the server's configuration say is left as it is.
std::string SessionLimitsSql() {
  return std::string("SELECT set_config(wanted.name, wanted.value, false) FROM (VALUES ('lock_timeout', '") +
         kDbLockTimeout + "'), ('statement_timeout', '" + kDbStatementTimeout +
         "'), ('idle_in_transaction_session_timeout', '" + kDbIdleInTransactionTimeout +
         "')) AS wanted(name, value) JOIN pg_settings ON pg_settings.name = wanted.name"
         " WHERE pg_settings.source = 'default'";
}

}  // namespace

PgResult::~PgResult() { PQclear(result_); }

int PgResult::Rows() const { return PQntuples(result_); }

bool PgResult::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

std::string PgResult::Text(int row, int column) const {
  return IsNull(row, column) ? std::string() : std::string(PQgetvalue(result_, row, column));
}

long long PgResult::Number(int row, int column) const {
  return IsNull(row, column) ? 0 : std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

PgSession::~PgSession() { Close(); }

void PgSession::Close() {
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
}

bool PgSession::Open(std::string& reason) {
  lost_ = false;
  if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) return true;
  Close();
  const std::string timeout = std::to_string(kDbConnectTimeoutSeconds);
  const std::string idle = std::to_string(kDbKeepalivesIdleSeconds);
  const std::string interval = std::to_string(kDbKeepalivesIntervalSeconds);
  const std::string count = std::to_string(kDbKeepalivesCount);
  // Later entries override earlier ones, so what the URL says about the timeouts, keepalives or the application
  // wins; an explicit password (from a password file) wins over the URL's.
  std::vector<const char*> keys{"connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
                                "keepalives_count", "application_name", "dbname"};
  std::vector<const char*> values{
      timeout.c_str(), "1", idle.c_str(), interval.c_str(), count.c_str(), "quillon", connection_.Url().c_str()};
  if (connection_.Password()) {
    keys.push_back("password");
    values.push_back(connection_.Password()->c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
    reason = "cannot reach the code database " + connection_.DisplayName() + ": " +
             connection_.Scrub(Trimmed(conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory"));
    Close();
    lost_ = true;
    return false;
  }
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  ++connectionsOpened_;
  if (ApplySessionLimits(reason)) return true;
  Close();  // a session without its limits is not used
  return false;
}

bool PgSession::ApplySessionLimits(std::string& reason) {
  answerWait_ = kFirstAnswerWait;
  if (!Exec(SessionLimitsSql(), {}, reason)) return false;
  const auto statementTimeout = Exec("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'", {}, reason);
  if (!statementTimeout) return false;
  // In milliseconds; 0 when switched off on purpose, and then no answer is given up on either.
  const long long milliseconds = statementTimeout->Rows() == 1 ? statementTimeout->Number(0, 0) : 0;
  if (milliseconds > 0) {
    answerWait_ = AnswerWaitFor(std::chrono::milliseconds(milliseconds));
  } else {
    answerWait_.reset();
  }
  return true;
}

pg_result* PgSession::SendAndWait(const std::string& sql, const std::vector<const char*>& values, bool& timedOut) {
  timedOut = false;
  // Without parameters the simple protocol runs, which also takes several statements at once (a migration).
  const int sent = values.empty() ? PQsendQuery(conn_, sql.c_str())
                                  : PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                      values.data(), nullptr, nullptr, 0);
  if (sent == 0) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + answerWait_.value_or(std::chrono::hours(24 * 365));
  // Several statements give several results: as PQexec does, the first error is kept, else the last result.
  PGresult* kept = nullptr;
  while (true) {
    while (PQisBusy(conn_) != 0) {
      const SocketWait waited = WaitReadable(PQsocket(conn_), deadline);
      if (waited == SocketWait::TimedOut) {
        PQclear(kept);
        timedOut = true;
        return nullptr;
      }
      if (waited == SocketWait::Failed || PQconsumeInput(conn_) == 0) {
        PQclear(kept);
        return nullptr;
      }
    }
    PGresult* next = PQgetResult(conn_);
    if (next == nullptr) return kept;
    if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
      PQclear(next);
    } else {
      PQclear(kept);
      kept = next;
    }
  }
}

std::optional<PgResult> PgSession::Exec(const std::string& sql, const PgParams& params, std::string& reason) {
  lastState_.clear();
  if (!Open(reason)) return std::nullopt;
  std::vector<const char*> values;
  for (const auto& param : params) values.push_back(param ? param->c_str() : nullptr);
  bool timedOut = false;
  PGresult* raw = SendAndWait(sql, values, timedOut);
  PgResult result(raw);
  if (timedOut) {
    // Whatever the server did with the statement, this connection cannot tell any more: it is dropped (the server
    // rolls back an open transaction when it notices) and the next call opens a new one.
    reason = StrFormat("the code database %s did not answer within %lld s; this station gave up the connection",
                       connection_.DisplayName().c_str(),
                       static_cast<long long>(
                           std::chrono::ceil<std::chrono::seconds>(answerWait_.value_or(kFirstAnswerWait)).count()));
    lost_ = true;
    Close();
    return std::nullopt;
  }
  const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  if (PQstatus(conn_) != CONNECTION_OK) {
    reason = "the connection to the code database " + connection_.DisplayName() +
             " was lost: " + connection_.Scrub(Trimmed(PQerrorMessage(conn_)));
    lost_ = true;
    Close();
    return std::nullopt;
  }
  const char* state = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  lastState_ = state != nullptr ? state : "";
  const char* primary = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  // The server's own words may carry text a station wrote (a name in a raised message): shown escaped.
  reason = PrintableText(connection_.Scrub(primary != nullptr ? primary : Trimmed(PQerrorMessage(conn_))));
  return std::nullopt;
}

}  // namespace quillon
