// The password of a database URL never reaches a printed text: it is taken out of every spelling of a URL and of a
// key=value connection string, and blanked out of the messages libpq and the server hand back.
#include <gtest/gtest.h>

#include <filesystem>

#include "codedb/db_connection.h"
#include "codedb/pg_session.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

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

// A password file as its owner keeps it: readable by the owner only.
fs::path PrivateFile(const testing::TempDir& dir, const std::string& name, const std::string& text) {
  const fs::path file = dir.WriteFile(name, text);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return file;
}

TEST(DbConnectionTest, PasswordFileGivesItsFirstLineWithoutLineEnd) {
  testing::TempDir dir;
  std::string password;
  std::string error;
  ASSERT_TRUE(ReadPasswordFile(PrivateFile(dir, "pw", "top secret\r\nsecond\r\n").string(), password, error));
  EXPECT_EQ(password, "top secret");
  EXPECT_FALSE(ReadPasswordFile(PrivateFile(dir, "empty", "\n").string(), password, error));
  EXPECT_FALSE(ReadPasswordFile((dir.Path() / "missing").string(), password, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

#ifndef _WIN32
// As libpq refuses a .pgpass that others may read: anyone else on the station could read the password there.
TEST(DbConnectionTest, APasswordFileOthersMayReadOrWriteIsRefused) {
  struct ModeCase {
    fs::perms mode;
    bool accepted;
  };
  using P = fs::perms;
  const ModeCase cases[] = {
      {P::owner_read | P::owner_write, true},
      {P::owner_read, true},
      {P::owner_read | P::owner_write | P::group_read, false},
      {P::owner_read | P::owner_write | P::others_read, false},
      {P::owner_read | P::group_write, false},
      {P::owner_read | P::others_exec, false},
  };
  testing::TempDir dir;
  for (const ModeCase& c : cases) {
    const fs::path file = dir.WriteFile("pw", "Zq7-file-secret\n");
    fs::permissions(file, c.mode);
    std::string password;
    std::string error;
    const bool read = ReadPasswordFile(file.string(), password, error);
    EXPECT_EQ(read, c.accepted) << static_cast<int>(c.mode) << " " << error;
    if (c.accepted) continue;
    EXPECT_TRUE(password.empty());
    EXPECT_NE(error.find("chmod 600 " + file.string()), std::string::npos) << error;
    EXPECT_EQ(error.find("Zq7"), std::string::npos) << error;
    fs::remove(file);
  }
}
#endif

// Connection strings as people mistype them. libpq reads several of them as something else than was meant, and
// its own messages echo what it could not read; "Zq7" begins every password, and none may show.
TEST(DbConnectionTest, NoSpellingOfAConnectionStringShowsItsPassword) {
  const char* const forms[] = {
      " postgresql://line:Zq7-secret@127.0.0.1:1/codes",                  // a blank before the URL
      "POSTGRESQL://line:Zq7-secret@127.0.0.1:1/codes",                   // upper-case scheme
      "postgresql:/line:Zq7-secret@127.0.0.1:1/codes",                    // one slash
      "postgresql//line:Zq7-secret@127.0.0.1:1/codes",                    // no colon
      "postgersql://line:Zq7-secret@127.0.0.1:1/codes",                   // mistyped scheme
      "postgresql://line:Zq7%2Dsecret@127.0.0.1:1/codes",                 // percent-encoded
      "postgresql://line@127.0.0.1:1/codes?pasword=Zq7-secret",           // misspelt parameter
      "postgresql://line:Zq7-secret@127.0.0.1:1/codes trailing words",    // words after the URL
      "host=127.0.0.1 port=1 user=line pasword=Zq7-secret dbname=codes",  // misspelt key
      "host=127.0.0.1 port=1 PASSWORD=Zq7-secret dbname=codes",           // upper-case key
      "host=127.0.0.1 port=1 password:Zq7-secret dbname=codes",           // ':' for '='
      "host=127.0.0.1 port=1 password Zq7-secret dbname=codes",           // no '='
      "host=127.0.0.1 port=1 password='Zq7 \\'se cret' dbname=codes",     // quoted, with an escaped quote
      "host=127.0.0.1 port=1 password=Zq7\\ secret dbname=codes",         // an escaped blank
      "host=127.0.0.1 port=1 password=Zq7-secret",                        // as libpq means it
  };
  for (const char* form : forms) {
    const DbConnection connection(form);
    EXPECT_EQ(connection.DisplayName().find("Zq7"), std::string::npos) << form << " -> " << connection.DisplayName();
    EXPECT_EQ(connection.Scrub(form).find("Zq7"), std::string::npos) << form << " -> " << connection.Scrub(form);
    EXPECT_TRUE(MayHoldPassword(form)) << form;
    // What libpq itself says of the string, through the one way it reaches people.
    PgSession session(connection);
    std::string reason;
    EXPECT_FALSE(session.Open(reason)) << form;
    EXPECT_EQ(reason.find("Zq7"), std::string::npos) << form << " -> " << reason;
  }
  // The server stays named where the form is understood.
  EXPECT_EQ(DbConnection("POSTGRESQL://line:Zq7-secret@db.plant/codes").DisplayName(),
            "POSTGRESQL://line:***@db.plant/codes");
  EXPECT_EQ(DbConnection("host=db pasword=Zq7-secret").DisplayName(), "host=db pasword=***");
  for (const char* plain : {"postgresql://line@db/codes?sslmode=require", "host=db port=5432 user=line dbname=c"}) {
    EXPECT_FALSE(MayHoldPassword(plain)) << plain;
    EXPECT_EQ(DbConnection(plain).DisplayName(), plain);
  }
}

}  // namespace
}  // namespace quillon
