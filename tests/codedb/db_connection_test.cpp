// The password of a database URL never reaches a printed text: it is taken out of every spelling of a URL and of a
// key=value connection string, and blanked out of the messages libpq and the server hand back.
#include <gtest/gtest.h>

#include "codedb/db_connection.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

struct UrlCase {
  const char* url;
  const char* shown;
  const char* password;  // nullptr: none in the URL
};

TEST(DbConnectionTest, PasswordIsTakenOutOfEverySpelling) {
  const UrlCase cases[] = {
      {"postgresql://line:s3cret@db.plant:5432/codes", "postgresql://line@db.plant:5432/codes", "s3cret"},
      {"postgres://line:p%40ss@db/codes?sslmode=require", "postgres://line@db/codes?sslmode=require", "p@ss"},
      {"postgresql://line@/codes?host=/run/postgresql&password=s3cret&connect_timeout=3",
       "postgresql://line@/codes?host=/run/postgresql&connect_timeout=3", "s3cret"},
      {"postgresql://line:a:b@db/codes", "postgresql://line@db/codes", "a:b"},
      {"postgresql:///codes?host=/tmp/x", "postgresql:///codes?host=/tmp/x", nullptr},
      {"host=db user=line password='se cret' dbname=codes", "host=db user=line dbname=codes", "se cret"},
      {"host=db password = s3cret dbname=codes", "host=db dbname=codes", "s3cret"},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(UrlWithoutPassword(c.url), c.shown) << c.url;
    const auto password = PasswordInUrl(c.url);
    EXPECT_EQ(password.has_value(), c.password != nullptr) << c.url;
    if (password && c.password) {
      EXPECT_EQ(*password, c.password) << c.url;
    }
  }
}

TEST(DbConnectionTest, MessagesLoseBothThePasswordFileAndTheUrlPassword) {
  const DbConnection connection("postgresql://line:p%40ss@db/codes", std::string("fromfile"));
  EXPECT_EQ(connection.DisplayName(), "postgresql://line@db/codes");
  EXPECT_EQ(connection.Scrub("auth p@ss / p%40ss / fromfile failed"), "auth *** / *** / *** failed");
}

TEST(DbConnectionTest, PasswordFileGivesItsFirstLineWithoutLineEnd) {
  testing::TempDir dir;
  std::string password;
  std::string error;
  ASSERT_TRUE(ReadPasswordFile(dir.WriteFile("pw", "top secret\r\nsecond\r\n").string(), password, error));
  EXPECT_EQ(password, "top secret");
  EXPECT_FALSE(ReadPasswordFile(dir.WriteFile("empty", "\n").string(), password, error));
  EXPECT_FALSE(ReadPasswordFile((dir.Path() / "missing").string(), password, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillon
