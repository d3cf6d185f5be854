#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "codedb/code_store.h"
#include "platform/text_format.h"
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
  // From now on the server refuses to record a chip as passed (a trigger raises), as a server that reserves but
  // cannot finish a row does; AcceptPassedChips ends it.
  void RefusePassedChips() const {
    ASSERT_EQ(database->Execute("CREATE FUNCTION refuse_passed() RETURNS trigger LANGUAGE plpgsql AS"
                                " $$ BEGIN RAISE EXCEPTION 'passed chips are not recorded now'; END $$;"
                                "CREATE TRIGGER refuse_passed BEFORE UPDATE ON code_reservation FOR EACH ROW"
                                " WHEN (NEW.state = 'passed') EXECUTE FUNCTION refuse_passed();"),
              "");
  }
  void AcceptPassedChips() const { ASSERT_EQ(database->Execute("DROP TRIGGER refuse_passed ON code_reservation"), ""); }

  std::unique_ptr<PgTestServer> server;
  std::unique_ptr<PgTestDatabase> database;
};

inline CodeHolder Holder(const std::string& station, const std::string& box = "box-1") {
  return CodeHolder{station, box, "", "auto", "", ""};
}

// How often an operation log says that the passed chip of `code` could not be recorded in the database.
inline int UnrecordedPassedWarnings(const std::string& log, std::uint32_t code) {
  const std::string warning = StrFormat("滚码 %08X 的结果（passed）未能写入数据库", code);
  int count = 0;
  for (std::size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) ++count;
  return count;
}

}  // namespace quillon::testing
