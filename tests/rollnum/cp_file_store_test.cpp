#include "rollnum/cp_file_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "cpconfig/cp_config_files.h"
#include "platform/paths.h"
#include "support/cp_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// The store on its own, without an engine, image or window: what it says before a burn about whether a code can be
// reserved, so that a directory that cannot take the code costs no chip.
class CpFileStoreTest : public CpFixture {
 protected:
  CpFileStore store{io};

  void SetUp() override {
    files.WriteTo(dir);
    store.SetCpDirectory(dir.Path());
  }
};

struct ReserveCase {
  const char* name;
  std::function<void(CpFileStore&, const fs::path& cpDirectory)> arrange;
  bool reservable;
  std::function<std::string(const fs::path& cpDirectory)> reason;
};

void PrintTo(const ReserveCase& c, std::ostream* out) { *out << c.name; }

class CanReserveTest : public CpFileStoreTest, public ::testing::WithParamInterface<ReserveCase> {};

TEST_P(CanReserveTest, NamesWhatStopsTheReservation) {
  const ReserveCase& c = GetParam();
  c.arrange(store, dir.Path());
  std::string reason;
  EXPECT_EQ(store.CanReserve(reason), c.reservable) << reason;
  EXPECT_EQ(reason, c.reason(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Directories, CanReserveTest,
    ::testing::Values(ReserveCase{"Parsed", [](CpFileStore& store, const fs::path&) { store.ParseCpConfig(); }, true,
                                  [](const fs::path&) { return std::string(); }},
                      // The code in memory is no code the file was seen to hold: it cannot be written back against it.
                      ReserveCase{"NotParsed", [](CpFileStore&, const fs::path&) {}, false,
                                  [](const fs::path&) {
                                    return std::string("the CP configuration files could not be read completely");
                                  }},
                      ReserveCase{"File2ReplacedAfterTheParse",
                                  [](CpFileStore& store, const fs::path& cpDirectory) {
                                    store.ParseCpConfig();
                                    const fs::path file2 = CpFile2Path(cpDirectory);
                                    fs::remove(file2);
                                    fs::create_directory(file2);  // a folder in its place cannot be opened for writing
                                  },
                                  false,
                                  [](const fs::path& cpDirectory) {
                                    return Utf8FromPath(CpFile2Path(cpDirectory)) + " cannot be opened for writing";
                                  }}),
    [](const ::testing::TestParamInfo<ReserveCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
