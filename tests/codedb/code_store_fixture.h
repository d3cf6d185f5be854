#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codedb/code_store.h"
#include "support/pg_test_server.h"

// A fresh database on the test server with the range [1000, 10FF] (record at 1FF0) set up.
namespace quillon::testing {

inline constexpr CodeRange kTestRange{0x1000, 0x10FF, 0x1000, 0x1FF0};

class CodeStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server = PgTestServer::Shared();
    ASSERT_TRUE(server->Ready()) << server->Error();
    database = std::make_unique<PgTestDatabase>(*server);
    ASSERT_TRUE(database->Ready()) << database->Error();
  }
  // A store of its own connection, as another station has it.
  std::unique_ptr<PgCodeStore> Station() const { return std::make_unique<PgCodeStore>(DbConnection(database->Url())); }
  void Initialise(const CodeRange& range = kTestRange) const {
    const auto setup = Station()->Initialise(range);
    ASSERT_TRUE(setup.Ok()) << setup.reason;
  }

  std::unique_ptr<PgTestServer> server;
  std::unique_ptr<PgTestDatabase> database;
};

inline CodeHolder Holder(const std::string& station, const std::string& box = "box-1") {
  return CodeHolder{station, box, "", "auto", "", ""};
}

}  // namespace quillon::testing
