// The test cluster over TCP, as the Windows programs under wine reach it (they have no Unix socket): the user
// "quillon" with its password gets in at 127.0.0.1 and keeps codes there as over the socket; a wrong password, no
// password and any other user are refused, so nothing but the tests' own user reaches the cluster that way.
#include <gtest/gtest.h>

#include <string>

#include "codedb/code_store.h"
#include "codedb/code_store_fixture.h"

namespace quillon {
namespace {

using ClusterTcpTest = testing::CodeStoreFixture;

TEST_F(ClusterTcpTest, TheTestsUserGetsInOverTcpWithItsPassword) {
  ASSERT_TRUE(server->HasTcp()) << "ctest's cluster listens on no TCP port";
  const std::string url = database->TcpUrl();
  ASSERT_NE(url.find("@127.0.0.1:"), std::string::npos) << url;

  PgCodeStore store{DbConnection(url)};
  ASSERT_TRUE(store.Initialise(testing::kTestRange).Ok());
  const auto reserved = store.Reserve(testing::Holder("over-tcp"));
  ASSERT_TRUE(reserved.Ok()) << reserved.reason;
  EXPECT_EQ(reserved.value->code, testing::kTestRange.min);
  // The same database as the one every other test reaches by its Url().
  EXPECT_EQ(database->Query("SELECT station FROM code_reservation"), "over-tcp");
}

TEST_F(ClusterTcpTest, EveryoneElseIsRefusedOverTcp) {
  ASSERT_TRUE(server->HasTcp()) << "ctest's cluster listens on no TCP port";
  const std::string good = database->TcpUrl();
  const std::string password = ":" + server->Password() + "@";
  const std::size_t at = good.find(password);
  ASSERT_NE(at, std::string::npos) << good;
  struct Refused {
    const char* what;
    std::string url;
    const char* reason;  // what libpq or the server says
  };
  const Refused cases[] = {
      {"a wrong password", std::string(good).replace(at, password.size(), ":wrong@"), "password authentication failed"},
      {"no password", std::string(good).replace(at, password.size(), "@"), "no password supplied"},
      {"another user with the password", "postgresql://postgres" + good.substr(at), "rejects connection"},
  };
  for (const Refused& refused : cases) {
    PgCodeStore store{DbConnection(refused.url)};
    const auto status = store.Status();
    EXPECT_FALSE(status.Ok()) << refused.what;
    EXPECT_NE(status.reason.find(refused.reason), std::string::npos) << refused.what << ": " << status.reason;
  }
}

}  // namespace
}  // namespace quillon
