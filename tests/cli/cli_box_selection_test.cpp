// Several programmer boxes on one PC: `boxes` lists them, and a device command works with the box --box names,
// or the only one connected; it never picks one itself among several.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;

// Boxes a (serial A-1, chip id 0xA001), b (serial B-2, chip id 0xB002) and c (no serial: EMU-c, absent, so not
// connected), each a folder of `dir`.
class BoxSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("a/emulator.ini", "serial_number = A-1\nchip_id = 0xA001\n");
    dir_.WriteFile("b/emulator.ini", "serial_number = B-2\nchip_id = 0xB002\n");
    dir_.WriteFile("c/emulator.ini", "absent = 1\n");
  }

  std::string Box(const std::string& name) const { return (dir_.Path() / name).string(); }

  CliRun Run(const std::vector<std::string>& boxes, std::vector<std::string> args) const {
    std::vector<std::string> words;
    for (const std::string& box : boxes) words.insert(words.end(), {"--emulate", Box(box)});
    words.insert(words.end(), args.begin(), args.end());
    return testing::RunCli(words);
  }

  testing::TempDir dir_;
};

TEST_F(BoxSelectionTest, BoxesListsEveryConnectedBox) {
  const CliRun run = Run({"a", "b", "c"}, {"boxes"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            Box("a") + "\tA-1\tQuillon emulated programmer\n" + Box("b") + "\tB-2\tQuillon emulated programmer\n");

  dir_.WriteFile("d/emulator.ini", "# no serial number: one made from the folder\n");
  EXPECT_EQ(Run({"d"}, {"boxes"}).out, Box("d") + "\tEMU-d\tQuillon emulated programmer\n");

  const CliRun none = Run({"c"}, {"boxes"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no programmer box is connected"), std::string::npos);
}

// The rules, for a one-command operation and for a window operation alike: which box answered, or the refusal.
TEST_F(BoxSelectionTest, SelectionRules) {
  struct Case {
    const char* what;
    std::vector<std::string> boxes;
    std::vector<std::string> box;  // --box and its value, or nothing
    int exitCode;
    const char* answer;  // standard output of get-chip-id
    bool listsBoxes;     // the refusal lists the connected boxes
  };
  const std::vector<Case> cases{
      {"one box, no --box: that one", {"a"}, {}, 0, "0xA001\n", false},
      {"one box connected, one absent: the connected one", {"c", "b"}, {}, 0, "0xB002\n", false},
      {"several, by serial number", {"a", "b"}, {"--box", "B-2"}, 0, "0xB002\n", false},
      {"several, by path", {"a", "b"}, {"--box", Box("a")}, 0, "0xA001\n", false},
      {"several, by the folder as typed", {"a", "b"}, {"--box", Box("b") + "/"}, 0, "0xB002\n", false},
      {"several, no --box: refused, usage", {"a", "b"}, {}, 2, "", true},
      {"unknown serial: refused", {"a", "b"}, {"--box", "Z-9"}, 1, "", true},
      {"a box that is not connected: refused", {"a", "c"}, {"--box", "EMU-c"}, 1, "", true},
      {"no box, no --box: the missing box as ever", {"c"}, {}, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"command", "get-chip-id"};
    args.insert(args.end(), c.box.begin(), c.box.end());
    const CliRun run = Run(c.boxes, args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.answer);
    EXPECT_EQ(run.err.find(Box("a") + "\tA-1\t") != std::string::npos, c.listsBoxes) << run.err;
  }
}

// A window operation refuses before anything is sent: the chip of neither box is touched.
TEST_F(BoxSelectionTest, OperationRefusesAmongSeveralAndRunsOnTheNamedBox) {
  dir_.WriteFile("image.bin", std::string(16, '\x5A'));
  const std::string image = (dir_.Path() / "image.bin").string();
  const CliRun refused = Run({"a", "b"}, {"burn", image, "--chip", "KV5512"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("2 programmer boxes are connected; name one with --box"), std::string::npos);

  const CliRun burnt = Run({"a", "b"}, {"burn", image, "--chip", "KV5512", "--box", "A-1"});
  EXPECT_EQ(burnt.exitCode, 0) << burnt.err;
  const CliRun readA = Run({"a", "b"}, {"--box", "A-1", "read", (dir_.Path() / "a.bin").string(), "--length", "16"});
  const CliRun readB = Run({"a", "b"}, {"--box", "B-2", "read", (dir_.Path() / "b.bin").string(), "--length", "16"});
  ASSERT_EQ(readA.exitCode, 0) << readA.err;
  ASSERT_EQ(readB.exitCode, 0) << readB.err;
  EXPECT_EQ(testing::TempDir::ReadFile(dir_.Path() / "a.bin").substr(0, 16), std::string(16, '\x5A'));
  EXPECT_EQ(testing::TempDir::ReadFile(dir_.Path() / "b.bin").substr(0, 16), std::string(16, '\0'));
}

TEST_F(BoxSelectionTest, OneFolderNamedTwiceIsRefused) {
  const CliRun run = Run({"a", "a"}, {"boxes"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is given twice"), std::string::npos);
}

}  // namespace
}  // namespace quillon
