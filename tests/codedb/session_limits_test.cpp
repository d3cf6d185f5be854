// Every session of a station carries the limits that keep one silent station from holding up the line (lock,
// statement and idle-in-transaction time-outs), unless the connection string or the database chose its own.
#include <gtest/gtest.h>

#include <string>

#include "codedb/code_store_fixture.h"
#include "codedb/pg_session.h"

namespace quillon {
namespace {

using SessionLimitsTest = testing::CodeStoreFixture;

// The three limits as the session sees them, "lock statement idle".
std::string Limits(PgSession& session) {
  std::string reason;
  const auto shown = session.Exec(
      "SELECT current_setting('lock_timeout') || ' ' || current_setting('statement_timeout') || ' ' ||"
      " current_setting('idle_in_transaction_session_timeout')",
      {}, reason);
  return shown ? shown->Text(0, 0) : "failed: " + reason;
}

TEST_F(SessionLimitsTest, TheProgramsLimitsApplyWhereNothingElseChoseOne) {
  // The URL's query, appended to the test database's own ("?host=...&port=..." on POSIX, nothing over TCP).
  struct Case {
    const char* what;
    const char* options;
    const char* limits;
  };
  const Case cases[] = {
      {"nothing chosen", "", "5s 10s 10s"},
      {"the connection string's options win", "options=-c%20lock_timeout%3D2s%20-c%20statement_timeout%3D0",
       "2s 0 10s"},
  };
  for (const Case& c : cases) {
    const std::string url = database->Url();
    const std::string withOptions =
        *c.options == '\0' ? url : url + (url.find('?') == std::string::npos ? "?" : "&") + c.options;
    PgSession session{DbConnection(withOptions)};
    EXPECT_EQ(Limits(session), c.limits) << c.what;
  }
}

TEST_F(SessionLimitsTest, ADatabaseSettingWinsOverTheProgramsOwn) {
  ASSERT_EQ(database->Execute("ALTER DATABASE \"" + database->Name() + "\" SET lock_timeout = '30s'"), "");
  PgSession session{DbConnection(database->Url())};
  EXPECT_EQ(Limits(session), "30s 10s 10s");
}

}  // namespace
}  // namespace quillon
