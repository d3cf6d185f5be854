// Names reach the program as UTF-8 text (the command line, the CP configuration, settings) and become paths through
// PathFromUtf8; paths become text for messages and files through Utf8FromPath. The checks list the folder and compare
// what is on disk with paths made from u8 literals: a round trip through one conversion and back could hide a name
// mangled on the way in (on Windows the standard's narrow conversion goes through the ANSI code page).
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "platform/directory_lock.h"
#include "platform/durable_file.h"
#include "platform/folder_access.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::TempDir;

// The names in `folder` as the system lists them.
std::vector<std::filesystem::path> NamesOnDisk(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Utf8PathTest, ChineseNamesGivenAsUtf8TextAreTheNamesOnDisk) {
  const TempDir dir;
  // As an operator types them, and as a CP configuration file names a file below its folder ("\" separated).
  const std::filesystem::path folder = dir.Path() / PathFromUtf8("烧录站");
  std::filesystem::create_directory(folder);
  const std::filesystem::path file = JoinWindowsPath(dir.Path(), "烧录站\\滚码配置.txt");
  const std::filesystem::path journal = JoinWindowsPath(dir.Path(), "烧录站/生产记录.csv");
  const std::filesystem::path sub = folder / PathFromUtf8("备份");

  std::string error;
  ASSERT_TRUE(WriteFileDurably(file, "a\r\n", &error)) << error;
  ASSERT_TRUE(WriteFileDurably(file, "b\r\n", &error)) << error;  // replaces the file just written
  const AppendResult appended = AppendDurably(journal, "head\r\n", "1\r\n");
  ASSERT_TRUE(appended.ok) << appended.error;
  ASSERT_TRUE(AppendDurably(journal, "head\r\n", "2\r\n").ok);
  std::filesystem::create_directory(sub);
  const DirectoryLock lock = DirectoryLock::Acquire(folder / PathFromUtf8("锁.lock"), 0);
  EXPECT_TRUE(lock.Held()) << lock.Error();
  EXPECT_TRUE(CanOpenForUpdate(file));
  EXPECT_TRUE(CanCreateFilesIn(sub));

  EXPECT_EQ(NamesOnDisk(dir.Path()), std::vector<std::filesystem::path>{std::filesystem::path(u8"烧录站")});
  EXPECT_EQ(NamesOnDisk(folder), (std::vector<std::filesystem::path>{
                                     std::filesystem::path(u8"备份"), std::filesystem::path(u8"滚码配置.txt"),
                                     std::filesystem::path(u8"生产记录.csv"), std::filesystem::path(u8"锁.lock")}));
  EXPECT_EQ(ReadFileBytes(dir.Path() / std::filesystem::path(u8"烧录站/滚码配置.txt")).bytes, "b\r\n");
  EXPECT_EQ(ReadFileBytes(dir.Path() / std::filesystem::path(u8"烧录站/生产记录.csv")).bytes, "head\r\n1\r\n2\r\n");
}

TEST(Utf8PathTest, NamesOnDiskBecomeTheirUtf8Text) {
  const TempDir dir;
  std::filesystem::create_directories(dir.Path() / std::filesystem::path(u8"烧录盒/固件.hex"));
  const std::filesystem::path folder = NamesOnDisk(dir.Path()).front();
  EXPECT_EQ(Utf8FromPath(folder), "烧录盒");
  EXPECT_EQ(Utf8FromPath(NamesOnDisk(dir.Path() / folder).front()), "固件.hex");
#ifdef _WIN32
  const std::string separator = "\\";
#else
  const std::string separator = "/";
#endif
  EXPECT_EQ(Utf8FromPath(folder / PathFromUtf8("固件.hex")), "烧录盒" + separator + "固件.hex");
}

// Text that is not UTF-8 (a CP configuration may hold any bytes) is never an exception. A Linux name is bytes and
// stays exactly these bytes; Windows names are UTF-16, where such a byte becomes U+FFFD as the system converts it.
TEST(Utf8PathTest, BytesThatAreNotUtf8) {
  const TempDir dir;
  const std::string name = "\xC9\xD5.bin";  // "烧.bin" in GBK
  const std::filesystem::path file = dir.Path() / PathFromUtf8(name);
  std::string error;
  ASSERT_TRUE(WriteFileDurably(file, "x", &error)) << error;
#ifdef _WIN32
  EXPECT_EQ(NamesOnDisk(dir.Path()), std::vector<std::filesystem::path>{std::filesystem::path(L"\uFFFD\uFFFD.bin")});
  EXPECT_EQ(Utf8FromPath(file.filename()), "\xEF\xBF\xBD\xEF\xBF\xBD.bin");
#else
  EXPECT_EQ(NamesOnDisk(dir.Path()).at(0).native(), name);
  EXPECT_EQ(Utf8FromPath(NamesOnDisk(dir.Path()).at(0)), name);
#endif
}

}  // namespace
}  // namespace quillon
