// quillon-cli given what an operator or a script with an unset variable may type: every case ends with a usage
// error (2) or a failure (1) and says why on standard error, never with an abort. And a result printed to standard
// output that did not reach it (a full disk) fails the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::CliRunOptions;
using testing::RunCli;
using testing::TempDir;

// One chip's worth of image: four bytes at 0.
constexpr const char* kImage = ":0400000001020304F2\n:00000001FF\n";

// The words of one case: {I} stands for an image file, {F} for a plain file, {D} for a folder, {B} for an emulated
// box's folder; {L} for a path longer than the system takes, {E} for one at the edge: it can be made, but no name
// fits below it (both deep folders that exist, plus a long last name).
struct HostileCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;  // 1 or 2
};

class CliHostileInputTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  TempDir dir;
  TempDir home;

  void SetUp() override {
    dir.WriteFile("image.hex", kImage);
    dir.WriteFile("plain.txt", "not a folder");
    dir.WriteFile("folder/keep", "");
  }

  // A path of `length` characters whose folders but the last exist (the system takes 4095 at most).
  std::string LongPath(std::size_t length) {
    std::filesystem::path deep = dir.Path();
    while (deep.string().size() < 3800) deep /= std::string(200, 'd');
    std::filesystem::create_directories(deep);
    return (deep / std::string(length - deep.string().size() - 1, 'n')).string();
  }

  std::string Expand(const std::string& word) {
    if (word == "{F}") return (dir.Path() / "plain.txt").string();
    if (word == "{D}") return (dir.Path() / "folder").string();
    if (word == "{B}") return (dir.Path() / "box").string();
    if (word == "{L}") return LongPath(4100);
    if (word == "{E}") return LongPath(4085);
    if (word == "{I}") return (dir.Path() / "image.hex").string();
    return word;
  }
};

TEST_P(CliHostileInputTest, EndsWithAUsageErrorOrAFailureAndSaysWhy) {
  const HostileCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& word : c.args) args.push_back(Expand(word));
  const CliRun run = RunCli(args, CliRunOptions{dir.Path(), home.Path()});
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliHostileInputTest,
    ::testing::Values(
        // An empty folder name names nothing.
        HostileCase{"EmptyCpOfABurn", {"--emulate", "{B}", "burn", "{I}", "--rollnum", "--cp", ""}, 2},
        HostileCase{"EmptyCpOfAnAuto", {"--emulate", "{B}", "auto", "{I}", "--rollnum", "--cp", ""}, 2},
        HostileCase{"EmptyCpOfCpCheck", {"cp", "check", "--cp", ""}, 2},
        HostileCase{"EmptyCpBeforeTheCommand", {"--cp", "", "cp", "hash", "verify"}, 2},
        HostileCase{"EmptyCpOfRollnum", {"rollnum", "show", "--cp", ""}, 2},
        HostileCase{"EmptyCpOfJournalExport", {"journal", "export", "--json", "--cp", ""}, 2},
        HostileCase{
            "EmptyCpOfTheGang", {"--emulate", "{B}", "gang", "auto", "{I}", "--all", "--rollnum", "--cp", ""}, 2},
        HostileCase{"EmptyEmulatorFolder", {"--emulate", "", "detect"}, 2},
        HostileCase{"EmptyImageOfTheGang", {"--emulate", "{B}", "gang", "auto", "", "--all"}, 1},
        HostileCase{"EmptyImageOfABurn", {"--emulate", "{B}", "burn", ""}, 1},
        // A file where a folder belongs, and a folder where a file belongs.
        HostileCase{"FileAsCpDirectory", {"cp", "check", "--cp", "{F}"}, 1},
        HostileCase{"FileAsCpDirectoryOfABurn", {"--emulate", "{B}", "burn", "{I}", "--rollnum", "--cp", "{F}"}, 1},
        HostileCase{"FileAsJournalDirectory", {"journal", "check", "--cp", "{F}"}, 1},
        HostileCase{"FileAsEmulatorFolder", {"--emulate", "{F}", "detect"}, 1},
        HostileCase{"FolderAsImage", {"--emulate", "{B}", "burn", "{D}"}, 1},
        HostileCase{"FolderAsReadTarget", {"--emulate", "{B}", "read", "{D}"}, 1},
        HostileCase{"FolderAsMd5Input", {"md5", "{D}"}, 1},
        HostileCase{"FolderAsMd5ListData", {"md5list", "generate", "blocks", "{D}", "list.md5"}, 1},
        HostileCase{"FileAsMd5ListFolder", {"md5list", "generate", "blocks", "{I}", "plain.txt/list.md5"}, 1},
        // Parents that do not exist, names longer than the system takes.
        HostileCase{"MissingCpDirectoryOfABurn",
                    {"--emulate", "{B}", "burn", "{I}", "--rollnum", "--cp", "missing/parent/cp"},
                    1},
        HostileCase{"LongEmulatorFolder", {"--emulate", "{L}", "detect"}, 1},
        HostileCase{"EmulatorFolderWithNoRoomForItsFiles", {"--emulate", "{E}", "detect"}, 1},
        HostileCase{"CpDirectoryWithNoRoomForItsFiles", {"journal", "check", "--cp", "{E}"}, 1},
        HostileCase{"LongCpDirectory", {"cp", "check", "--cp", "{L}"}, 1},
        HostileCase{"LongCpDirectoryOfTheGang",
                    {"--emulate", "{B}", "gang", "auto", "{I}", "--all", "--rollnum", "--cp", "{L}"},
                    1},
        HostileCase{"LongBoxName", {"--emulate", "{B}", "--box", "{L}", "detect"}, 1},
        HostileCase{"LongMd5ListTarget", {"md5list", "generate", "blocks", "{I}", "{L}"}, 1},
        // Names of code pages and encodings that do not exist.
        HostileCase{"UnknownCodePage", {"cp", "check", "--code-page", "no-such-page"}, 2},
        HostileCase{"EmptyCodePage", {"--emulate", "{B}", "burn", "{I}", "--code-page", ""}, 2},
        HostileCase{"UnknownEncoding", {"md5", "--text", "abc", "--encoding", "utf-7"}, 2}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

// Standard output on a full disk: the command's result was lost, so the command failed.
struct FullOutputCase {
  const char* name;
  std::vector<std::string> args;
};

class CliFullOutputTest : public ::testing::TestWithParam<FullOutputCase> {
 protected:
  TempDir cp;
  TempDir home;

  void SetUp() override {
    testing::CpDirectoryBuilder{}.WriteTo(cp);
    cp.WriteFile("image.hex", kImage);
    JournalRecord record;
    record.time = "2026-12-15 09:00:00";
    record.operation = "a";
    record.kind = "auto";
    record.station = "line-1";
    record.rollnum = 0x1A2A;
    record.steps = {{kStepBurn, true}, {kStepReserve, true}};
    record.verdict = kVerdictReserved;
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(JournalPath(cp.Path()), record, error)) << error;
  }

  std::string Expand(const std::string& word) {
    if (word == "{C}") return cp.Path().string();
    if (word == "{I}") return (cp.Path() / "image.hex").string();
    if (word == "{B}") return (cp.Path() / "box").string();
    return word;
  }
};

TEST_P(CliFullOutputTest, FailsTheCommandAndSaysSo) {
  std::vector<std::string> args;
  for (const std::string& word : GetParam().args) args.push_back(Expand(word));
  CliRunOptions options{cp.Path(), home.Path()};
  // The same command succeeds where its output can be written.
  const CliRun written = RunCli(args, options);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  ASSERT_FALSE(written.out.empty());

  options.unwritableStandardOutput = true;
  const CliRun full = RunCli(args, options);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("standard output"), std::string::npos) << full.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliFullOutputTest,
    ::testing::Values(FullOutputCase{"JournalExport", {"journal", "export", "--json", "--cp", "{C}"}},
                      FullOutputCase{"Md5OfText", {"md5", "--text", "abc"}},
                      FullOutputCase{"CpCheck", {"cp", "check", "--cp", "{C}"}},
                      FullOutputCase{"Version", {"--version"}},
                      FullOutputCase{"OperationLogOfAChipCommand", {"--emulate", "{B}", "detect"}},
                      FullOutputCase{"BoxList", {"--emulate", "{B}", "boxes"}}),
    [](const ::testing::TestParamInfo<FullOutputCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
