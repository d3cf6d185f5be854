// quillon-cli db init / db status and journal check / export against a database on the test server, run as a
// production script runs them; the password never shows in anything the program prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "codedb/code_store_fixture.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::Holder;

class CliDbTest : public testing::CodeStoreFixture {
 protected:
  testing::TempDir home;

  testing::CliRun Run(std::vector<std::string> args) {
    return testing::RunCli(args, testing::CliRunOptions{home.Path(), home.Path()});
  }
  testing::CliRun RunWithDb(std::vector<std::string> args) {
    args.insert(args.end(), {"--db", database->Url()});
    return Run(args);
  }
  // A password file as its owner keeps it: readable by the owner only.
  std::string PrivateFile(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = home.WriteFile(name, text);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return file.string();
  }
  void ExpectNoPassword(const testing::CliRun& run) const {
    EXPECT_EQ(run.out.find(server->Password()), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find(server->Password()), std::string::npos) << run.err;
  }
};

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

TEST_F(CliDbTest, InitSetsUpTheRangeOnceAndRefusesWrongOptions) {
  const testing::CliRun first = RunWithDb({"db", "init", "--range", "0x1000-10FF", "--record-address", "1FF0"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "database: " + database->UrlWithoutPassword() +
                           "\nschema: version 0 -> 2\n"
                           "range: [00001000, 000010FF], record address: 1FF0, next: 00001000 (set up)\n");
  const testing::CliRun again = RunWithDb({"db", "init", "--range", "1000-10FF", "--record-address", "1FF0"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("schema: version 2, up to date\n"
                           "range: [00001000, 000010FF], record address: 1FF0, next: 00001000 (already set up, kept)"),
            std::string::npos)
      << again.out;
  ExpectNoPassword(first);

  struct Wrong {
    std::vector<std::string> args;
    int exitCode;
  };
  const Wrong wrongs[] = {
      {{"db", "init", "--range", "1000-10FF"}, 2},                                        // no record address
      {{"db", "init", "--range", "10FF-1000", "--record-address", "1FF0"}, 2},            // MIN above MAX
      {{"db", "init", "--range", "1000-10FG", "--record-address", "1FF0"}, 2},            // not hexadecimal
      {{"db", "init", "--range", "1000-10FF", "--record-address", "10000"}, 2},           // beyond 16 bits
      {{"db", "init", "--cp", "x", "--range", "1000-10FF", "--record-address", "0"}, 2},  // two sources
      {{"db", "init", "--range", "1000-2FFF", "--record-address", "1FF0"}, 1},            // another range
  };
  for (const Wrong& wrong : wrongs) {
    const testing::CliRun run = RunWithDb(wrong.args);
    EXPECT_EQ(run.exitCode, wrong.exitCode) << wrong.args[3] << "\n" << run.err;
  }
  const testing::CliRun noDb = Run({"db", "status"});
  EXPECT_EQ(noDb.exitCode, 1);
  EXPECT_NE(noDb.err.find("no code database: give --db URL or set QUILLON_DB"), std::string::npos) << noDb.err;
}

TEST_F(CliDbTest, InitFromACpDirectoryTakesRangeNextAndRecordAddress) {
  testing::TempDir cp;
  testing::CpDirectoryBuilder{}.WriteTo(cp);  // [1000, 1FFF], next 1A2B, record at 1FF0
  const testing::CliRun run = RunWithDb({"db", "init", "--cp", cp.Path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("range: [00001000, 00001FFF], record address: 1FF0, next: 00001A2B (set up)"),
            std::string::npos)
      << run.out;
  const auto reserved = Station()->Reserve(Holder("s1"));
  ASSERT_TRUE(reserved.Ok()) << reserved.reason;
  EXPECT_EQ(reserved.value->code, 0x1A2BU);
  EXPECT_EQ(reserved.value->recordAddress, 0x1FF0U);
}

TEST_F(CliDbTest, StatusCountsEveryStationsCodesByState) {
  Initialise();
  auto store = Station();
  const auto reserve = [&](const char* station) { return store->Reserve(Holder(station)).value->id; };
  ASSERT_TRUE(store->MarkPassed(reserve("line-1"), {}).Ok());
  ASSERT_TRUE(store->MarkPassed(reserve("line-1"), {}).Ok());
  ASSERT_TRUE(store->MarkFailed(reserve("line-1"), ChipResult{"", "", {}, {}, "record"}).Ok());
  ASSERT_TRUE(store->GiveBack(reserve("line-2"), {}).Ok());
  reserve("line-2");  // takes the given-back code again, still in progress
  reserve("line-3");
  ASSERT_TRUE(store->MarkInterrupted("line-3").Ok());

  const testing::CliRun run = RunWithDb({"db", "status"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "database: " + database->UrlWithoutPassword() +
                         "\nschema version: 2\n"
                         "range: [00001000, 000010FF], record address: 1FF0\n"
                         "next: 00001005, codes left: 251\n"
                         "given back, taken first by the next reservations: 0\n"
                         "stations: 3\n"
                         "  line-1: reserved 0, passed 2, failed 1, interrupted 0, given back 0\n"
                         "  line-2: reserved 1, passed 0, failed 0, interrupted 0, given back 1\n"
                         "  line-3: reserved 0, passed 0, failed 0, interrupted 1, given back 0\n");
}

TEST_F(CliDbTest, ThePasswordNeverShowsWhereverItComesFrom) {
  Initialise();
  const std::string bare = database->UrlWithoutPassword();
  const std::string passwordFile = PrivateFile("db-password", server->Password() + "\r\n");
  const std::string wrongFile = PrivateFile("wrong-password", "not-" + server->Password() + "\n");
  const std::string missingHost = "postgresql://quillon:" + server->Password() + "@/x?host=" + home.Path().string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string expected;  // in standard output (exit 0) or standard error
  };
  const Case cases[] = {
      {"in the URL", {"db", "status", "--db", database->Url()}, 0, "database: " + bare + "\n"},
      {"password file", {"db", "status", "--db", bare, "--db-password-file", passwordFile}, 0, "database: " + bare},
      {"wrong password",
       {"db", "status", "--db", bare, "--db-password-file", wrongFile},
       1,
       "password authentication failed"},
      {"no server",
       {"journal", "check", "--db", missingHost},
       1,
       "cannot reach the code database postgresql://quillon@/x?host="},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.expected), std::string::npos) << c.what << "\n"
                                                                                         << run.out << run.err;
    ExpectNoPassword(run);
  }
  // From the environment, as a station's service sets it.
  const ScopedEnv url("QUILLON_DB", bare);
  const ScopedEnv file("QUILLON_DB_PASSWORD_FILE", passwordFile);
  const testing::CliRun fromEnvironment = Run({"db", "status"});
  EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err;
  ExpectNoPassword(fromEnvironment);
}

// Connection strings as people mistype them: whatever libpq makes of them, the password shows nowhere: not in
// standard output (the operation log of a burn), not in standard error. "Zq7" begins every password.
TEST_F(CliDbTest, NoMistypedConnectionStringShowsItsPassword) {
  testing::WriteStationCpDirectory(home, "cp");
  home.WriteFile("box/emulator.ini", "");
  home.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  const std::string socketFolder = "host=" + home.Path().string() + " port=1";
  const std::string forms[] = {
      " postgresql://line:Zq7-secret@127.0.0.1:1/codes",
      "POSTGRESQL://line:Zq7-secret@127.0.0.1:1/codes",
      "postgresql:/line:Zq7-secret@127.0.0.1:1/codes",
      "postgersql://line:Zq7-secret@127.0.0.1:1/codes",
      "postgresql://line:Zq7%2Dsecret@127.0.0.1:1/codes",
      "postgresql://line@127.0.0.1:1/codes?pasword=Zq7-secret",
      socketFolder + " user=line pasword=Zq7-secret dbname=codes",
      socketFolder + " PASSWORD=Zq7-secret dbname=codes",
      socketFolder + " password:Zq7-secret dbname=codes",
      socketFolder + " password='Zq7 \\'se cret' dbname=codes",
      socketFolder + " password=Zq7\\ secret dbname=codes",
  };
  for (const std::string& form : forms) {
    const std::vector<std::vector<std::string>> commands = {
        {"db", "status", "--db", form},
        {"journal", "check", "--db", form},
        {"--emulate", (home.Path() / "box").string(), "auto", "image.hex", "--chip", "KV5512", "--rollnum", "--cp",
         "cp", "--db", form},
    };
    for (const auto& command : commands) {
      testing::InsertBlankChip(home.Path() / "box");
      const testing::CliRun run = Run(command);
      EXPECT_NE(run.exitCode, 0) << form;
      EXPECT_EQ(run.out.find("Zq7"), std::string::npos) << form << "\n" << run.out;
      EXPECT_EQ(run.err.find("Zq7"), std::string::npos) << form << "\n" << run.err;
    }
  }
}

// A password on the command line stands in the process list for every user to read: said once, with the ways
// around it; a URL from the environment or without a password is not warned of.
TEST_F(CliDbTest, APasswordOnTheCommandLineIsWarnedOfOnce) {
  Initialise();
  const std::string warning = "quillon-cli: warning: the --db URL holds a password";
  const std::string passwordFile = PrivateFile("db-password", server->Password() + "\n");
  const testing::CliRun inUrl = Run({"db", "status", "--db", database->Url()});
  EXPECT_EQ(inUrl.exitCode, 0) << inUrl.err;
  const std::size_t first = inUrl.err.find(warning);
  ASSERT_NE(first, std::string::npos) << inUrl.err;
  EXPECT_EQ(inUrl.err.find(warning, first + 1), std::string::npos) << inUrl.err;
  for (const char* way : {"--db-password-file", "PGPASSWORD", "QUILLON_DB"}) {
    EXPECT_NE(inUrl.err.find(way), std::string::npos) << inUrl.err;
  }
  ExpectNoPassword(inUrl);

  const testing::CliRun fromFile =
      Run({"db", "status", "--db", database->UrlWithoutPassword(), "--db-password-file", passwordFile});
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.err.find(warning), std::string::npos) << fromFile.err;
  const ScopedEnv url("QUILLON_DB", database->Url());
  const testing::CliRun fromEnvironment = Run({"db", "status"});
  EXPECT_EQ(fromEnvironment.exitCode, 0) << fromEnvironment.err;
  EXPECT_EQ(fromEnvironment.err.find(warning), std::string::npos) << fromEnvironment.err;

  // A password file others may read is refused, as libpq refuses such a .pgpass.
  std::filesystem::permissions(passwordFile, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
  const testing::CliRun shared =
      Run({"db", "status", "--db", database->UrlWithoutPassword(), "--db-password-file", passwordFile});
  EXPECT_EQ(shared.exitCode, 1);
  EXPECT_NE(shared.err.find("chmod 600"), std::string::npos) << shared.err;
  ExpectNoPassword(shared);
}

TEST_F(CliDbTest, JournalCheckAndExportReadTheDatabase) {
  Initialise();
  auto store = Station();
  const auto reserve = [&] { return store->Reserve(Holder("line-1")).value->id; };
  ASSERT_TRUE(store->MarkPassed(reserve(), ChipResult{"1A2B", "0123", 0xA1B2C3D4U, 0xA1B2C3U, ""}).Ok());
  ASSERT_TRUE(store->GiveBack(reserve(), {}).Ok());
  ASSERT_TRUE(store->MarkPassed(reserve(), {}).Ok());  // the given-back 1001 again

  const testing::CliRun check = RunWithDb({"journal", "check"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("journal: " + database->UrlWithoutPassword() + ": 3 reservations\n"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("passed chips with a rolling code: 2\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("codes given back (no chip carries them): 1\n  00001001"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("result: ok\n"), std::string::npos);

  const testing::CliRun exported = RunWithDb({"journal", "export", "--json"});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 6);  // reserved and final line of each
  EXPECT_NE(exported.out.find("\"chip_id\":\"1A2B\""), std::string::npos) << exported.out;
  EXPECT_EQ(RunWithDb({"journal", "export"}).exitCode, 2);
  EXPECT_EQ(RunWithDb({"journal", "export", "--json", "--cp", home.Path().string()}).exitCode, 2);

  // A range whose next code was pulled back would hand out a code a chip carries: the check fails.
  ASSERT_EQ(database->Execute("UPDATE code_range SET next_rollnum = 4097"), "");
  const testing::CliRun behind = RunWithDb({"journal", "check"});
  EXPECT_EQ(behind.exitCode, 1);
  EXPECT_NE(behind.out.find("Next rollnum lies beyond it: NO"), std::string::npos) << behind.out;
}

}  // namespace
}  // namespace quillon
