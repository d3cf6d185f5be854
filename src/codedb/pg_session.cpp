#include "codedb/pg_session.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <string>

#include "platform/printable_text.h"

namespace quillon {

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// Server notices ("relation already exists, skipping") are not for the operator.
void IgnoreNotice(void*, const char*) {}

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
  // Later entries override earlier ones, so what the URL says about the timeout or the application wins; an
  // explicit password (from a password file) wins over the URL's.
  std::vector<const char*> keys{"connect_timeout", "application_name", "dbname"};
  std::vector<const char*> values{timeout.c_str(), "quillon", connection_.Url().c_str()};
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
  return true;
}

std::optional<PgResult> PgSession::Exec(const std::string& sql, const PgParams& params, std::string& reason) {
  lastState_.clear();
  if (!Open(reason)) return std::nullopt;
  std::vector<const char*> values;
  for (const auto& param : params) values.push_back(param ? param->c_str() : nullptr);
  // Without parameters the simple protocol runs, which also takes several statements at once (a migration).
  PGresult* raw = params.empty() ? PQexec(conn_, sql.c_str())
                                 : PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
  PgResult result(raw);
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
