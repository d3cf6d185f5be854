// The promises of the platform layer's file calls, checked the same way on Linux and on Windows: only the means of
// making a write fail differ (a file size limit on Linux, a handle that refuses sharing or a locked range on
// Windows), the promise checked is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/append_file.h"
#include "platform/c_file.h"
#include "platform/clock.h"
#include "platform/directory_lock.h"
#include "platform/durable_file.h"
#include "platform/folder_access.h"
#include "platform/station_identity.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_size_limit.h"

extern char** environ;
#endif

namespace quillon {
namespace {

using testing::TempDir;

// Names the files of a folder, to see that a failed write left no temporary file behind.
std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// True when the text holds a word: the system's reason, not only a number or punctuation.
bool HoldsAWord(const std::string& text) {
  int letters = 0;
  for (const char c : text) {
    letters = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? letters + 1 : 0;
    if (letters >= 3) return true;
  }
  return false;
}

// Makes `link` a symbolic link to `target`; false where this system or this user cannot make one.
bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifdef _WIN32
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, developer mode
  if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), kUnprivileged) == 0 &&
      ::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) == 0) {
    return false;
  }
  // Some systems (wine) report success without making anything: only a reparse point under the name counts.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
#endif
}

// A write to `file` that the system refuses for the length of the scope: a file size limit of the file's current
// size plus `room` bytes on Linux; on Windows a second handle that locks the bytes from there on. Set() tells
// whether the system really refuses such a write (wine takes the lock but lets writes through).
class RefusedWrites {
 public:
  RefusedWrites(const std::filesystem::path& file, std::uintmax_t room) {
    [[maybe_unused]] const std::uintmax_t size = std::filesystem::file_size(file);
    const std::uintmax_t from = size + room;
#ifdef _WIN32
    holder_ = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(from);
    where.OffsetHigh = static_cast<DWORD>(from >> 32);
    locked_ = holder_ != INVALID_HANDLE_VALUE &&
              ::LockFileEx(holder_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0x10000, 0, &where) &&
              WriteIsRefused(file, from, size);
#else
    limit_.emplace(static_cast<std::size_t>(from));
#endif
  }
  ~RefusedWrites() {
#ifdef _WIN32
    if (holder_ != INVALID_HANDLE_VALUE) ::CloseHandle(holder_);
#endif
  }
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;
#ifdef _WIN32
  bool Set() const { return locked_; }

 private:
  // Tries one byte in the locked range through a third handle; the file is left as it was either way.
  static bool WriteIsRefused(const std::filesystem::path& file, std::uintmax_t at, std::uintmax_t size) {
    const HANDLE probe =
        ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD written = 0;
    const bool refused = ::WriteFile(probe, "x", 1, &written, &where) == 0;
    if (!refused) {
      FILE_END_OF_FILE_INFO end{};
      end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
      ::SetFileInformationByHandle(probe, FileEndOfFileInfo, &end, sizeof end);
    }
    ::CloseHandle(probe);
    return refused;
  }

  HANDLE holder_ = INVALID_HANDLE_VALUE;
  bool locked_ = false;
#else
  bool Set() const { return true; }

 private:
  std::optional<testing::FileSizeLimit> limit_;
#endif
};

TEST(DurableReplaceTest, ReplacesAnExistingFileAgainAndAgainLeavingNoTemporaryFile) {
  const TempDir dir;
  const auto target = dir.Path() / "CP_Config_File2.txt";
  for (const std::string content : {"first\r\n", "second, longer\r\n", "3\r\n"}) {
    std::string error;
    ASSERT_TRUE(WriteFileDurably(target, content, &error)) << error;
    EXPECT_EQ(TempDir::ReadFile(target), content);
  }
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"CP_Config_File2.txt"});
}

TEST(DurableReplaceTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  const TempDir dir;
  const auto target = dir.WriteFile("codes.txt", "old content\r\n");
  const std::string longer(4096, 'n');

  {  // the writer on the stream gives up part-way
    DurableFileWriter writer(target);
    ASSERT_TRUE(writer.Open()) << writer.Error();
    ASSERT_TRUE(writer.Write("half of it"));
    writer.AbandonAfterStreamFailure();
    EXPECT_FALSE(writer.Commit());
  }
  EXPECT_EQ(TempDir::ReadFile(target), "old content\r\n");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"codes.txt"});

  {  // the system refuses the write or the replace
    DurableFileWriter writer(target);
    ASSERT_TRUE(writer.Open()) << writer.Error();
#ifdef _WIN32
    // A program that holds the target open without letting it be deleted, as an editor or a scanner may.
    const HANDLE holder = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const bool written = writer.Write(longer) && writer.Commit();
    ::CloseHandle(holder);
#else
    const testing::FileSizeLimit fullDisk(16);
    const bool written = writer.Write(longer) && writer.Commit();
#endif
    EXPECT_FALSE(written);
    EXPECT_TRUE(HoldsAWord(writer.Error())) << writer.Error();
  }
  EXPECT_EQ(TempDir::ReadFile(target), "old content\r\n");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"codes.txt"});
}

// Another thread of the program (a box of a gang reading the CP file) or a scanner holds the old version open for a
// moment: the replace waits for it rather than failing the chip.
TEST(DurableReplaceTest, AReaderThatLetsGoSoonDoesNotFailTheReplace) {
  const TempDir dir;
  const auto target = dir.WriteFile("CP_Config_File2.txt", "old\r\n");
  std::thread reader;
  {
    FilePtr held = OpenFile(target, "rb");
    ASSERT_TRUE(held);
    reader = std::thread([file = std::move(held)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      file.reset();
    });
  }
  std::string error;
  EXPECT_TRUE(WriteFileDurably(target, "new\r\n", &error)) << error;
  reader.join();
  EXPECT_EQ(TempDir::ReadFile(target), "new\r\n");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"CP_Config_File2.txt"});
}

TEST(DurableReplaceTest, AFolderIsNoFileToReplace) {
  const TempDir dir;
  std::filesystem::create_directories(dir.Path() / "SiteInfo");
  std::string error;
  EXPECT_FALSE(WriteFileDurably(dir.Path() / "SiteInfo", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteFileDurably(dir.Path() / "missing" / "file.txt", "x", &error));
  EXPECT_TRUE(HoldsAWord(error)) << error;
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"SiteInfo"});
}

TEST(DurableAppendTest, WritesTheHeaderOnceAndCutsBackAFailedAppend) {
  const TempDir dir;
  const auto journal = dir.Path() / "journal.csv";
  const AppendResult first = AppendDurably(journal, "time,code\r\n", "1,A1\r\n");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_TRUE(first.created);
  const AppendResult second = AppendDurably(journal, "time,code\r\n", "2,A2\r\n");
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_FALSE(second.created);
  const std::string before = "time,code\r\n1,A1\r\n2,A2\r\n";
  ASSERT_EQ(TempDir::ReadFile(journal), before);

  {
    // Room for a few bytes of the record only: without the cut the next record would join a torn line.
    const RefusedWrites fullDisk(journal, 3);
    if (!fullDisk.Set()) GTEST_SKIP() << "this system lets a write through a locked range of a file";
    const AppendResult failed = AppendDurably(journal, "time,code\r\n", "3,A3 and a long remark\r\n");
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(HoldsAWord(failed.error)) << failed.error;
  }
  EXPECT_EQ(TempDir::ReadFile(journal), before);
}

TEST(DurableAppendTest, ATornLastLineStaysALineOfItsOwn) {
  struct Case {
    const char* name;
    std::string before;
    std::string record;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"complete CR LF line", "h\r\n1,A1\r\n", "2,A2\r\n", "h\r\n1,A1\r\n2,A2\r\n"},
      {"torn inside the text", "h\r\n1,A1\r\n2,A", "3,A3\r\n", "h\r\n1,A1\r\n2,A\r\n3,A3\r\n"},
      {"torn between CR and LF", "h\r\n1,A1\r", "2,A2\r\n", "h\r\n1,A1\r\n2,A2\r\n"},
      {"torn LF file", "h\n1,A", "2,A2\n", "h\n1,A\n2,A2\n"},
      {"complete LF line", "h\n1,A1\n", "2,A2\n", "h\n1,A1\n2,A2\n"},
      {"torn header only", "tim", "1,A1\r\n", "tim\r\n1,A1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const auto journal = dir.WriteFile("journal.csv", c.before);
    const AppendResult appended = AppendDurably(journal, "time,code\r\n", c.record);
    ASSERT_TRUE(appended.ok) << appended.error;
    EXPECT_FALSE(appended.created);
    EXPECT_EQ(TempDir::ReadFile(journal), c.after);
  }
}

TEST(DurableAppendTest, ErrorsAreTheSystemsReasonInWords) {
  const TempDir dir;
  const AppendResult result = AppendDurably(dir.Path() / "no such folder" / "journal.csv", "", "1\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(HoldsAWord(result.error)) << result.error;
}

TEST(LinkTest, LockAndRecordFilesRefuseALinkAndADurableReplaceFollowsIt) {
  const TempDir dir;
  const auto real = dir.WriteFile("real.txt", "real\r\n");
  if (!MakeFileLink(real, dir.Path() / "journal.csv") || !MakeFileLink(real, dir.Path() / "quillon.lock") ||
      !MakeFileLink(real, dir.Path() / "config.txt")) {
    GTEST_SKIP() << "this system or user cannot make a symbolic link here";
  }
  const AppendResult appended = AppendDurably(dir.Path() / "journal.csv", "", "record\r\n");
  EXPECT_FALSE(appended.ok);
  EXPECT_TRUE(HoldsAWord(appended.error)) << appended.error;
  const DirectoryLock lock = DirectoryLock::Acquire(dir.Path() / "quillon.lock", 0);
  EXPECT_EQ(lock.GetStatus(), DirectoryLock::Status::Failed);
  EXPECT_TRUE(HoldsAWord(lock.Error())) << lock.Error();
  EXPECT_EQ(TempDir::ReadFile(real), "real\r\n");

  std::string error;
  ASSERT_TRUE(WriteFileDurably(dir.Path() / "config.txt", "new\r\n", &error)) << error;
  EXPECT_EQ(TempDir::ReadFile(real), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "config.txt"));
}

TEST(FileAccessTest, TellsWhatMayBeReadWrittenAndCreated) {
  const TempDir dir;
  const auto file = dir.WriteFile("CP_Config_File1.txt", "a\r\n");
  EXPECT_TRUE(CanCreateFilesIn(dir.Path()));
  EXPECT_FALSE(CanCreateFilesIn(dir.Path() / "missing"));
  EXPECT_FALSE(CanCreateFilesIn(file));
  EXPECT_TRUE(CanOpenForUpdate(file));
  EXPECT_FALSE(CanOpenForUpdate(dir.Path() / "missing.txt"));
  EXPECT_FALSE(CanOpenForUpdate(dir.Path()));
  EXPECT_EQ(ReadFileBytes(file).status, FileReadStatus::Ok);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "missing.txt").status, FileReadStatus::OpenFailed);
  EXPECT_EQ(ReadFileBytes(dir.Path()).status, FileReadStatus::ReadFailed);
}

TEST(FileAccessTest, ChineseFolderAndFileNamesWorkInEveryCall) {
  const TempDir dir;
  const auto folder = dir.Path() / std::filesystem::path(u8"烧录站");
  std::filesystem::create_directories(folder);
  const auto file = folder / std::filesystem::path(u8"滚码配置.txt");
  std::string error;
  ASSERT_TRUE(WriteFileDurably(file, "a\r\n", &error)) << error;
  ASSERT_TRUE(WriteFileDurably(file, "b\r\n", &error)) << error;
  ASSERT_TRUE(AppendDurably(file, "", "c\r\n").ok);
  EXPECT_EQ(ReadFileBytes(file).bytes, "b\r\nc\r\n");
  EXPECT_TRUE(CanOpenForUpdate(file));
  EXPECT_TRUE(CanCreateFilesIn(folder));
  EXPECT_TRUE(DirectoryLock::Acquire(folder / std::filesystem::path(u8"锁.lock"), 0).Held());
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"滚码配置.txt", "锁.lock"}));
}

TEST(StationTest, TellsItsNameAndItsLocalTime) {
  EXPECT_FALSE(StationName().empty());
  EXPECT_NE(StationName(), "unknown-station");
  EXPECT_GT(ProcessId(), 0);

  SystemClock clock;
  const LocalDateTime now = clock.Now();
  // Local time lies within a day of universal time (time zones span -12 to +14 hours).
  const std::time_t utcNow = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &utcNow);
#else
  gmtime_r(&utcNow, &utc);
#endif
  const auto localDays = std::chrono::sys_days(std::chrono::year(now.year) / now.month / now.day);
  const auto utcDays = std::chrono::sys_days(std::chrono::year(utc.tm_year + 1900) / (utc.tm_mon + 1) / utc.tm_mday);
  const auto localSeconds =
      localDays + std::chrono::hours(now.hour) + std::chrono::minutes(now.minute) + std::chrono::seconds(now.second);
  const auto utcSeconds =
      utcDays + std::chrono::hours(utc.tm_hour) + std::chrono::minutes(utc.tm_min) + std::chrono::seconds(utc.tm_sec);
  EXPECT_LE(std::chrono::abs(localSeconds - utcSeconds), std::chrono::hours(15));
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31 && now.hour < 24 && now.minute < 60 &&
              now.second < 61);
}

// The lock held by another process: the test program starts itself once more to run only
// DirectoryLockHolder.HoldsTheLockUntilKilled, which takes the lock named by this variable and waits to be killed.
constexpr const char* kHolderVariable = "QUILLON_TEST_LOCK_HOLDER";

class OtherProcess {
 public:
  // Starts this test program running the holder, its output thrown away.
  bool Start(const std::filesystem::path& lockFile) {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"QUILLON_TEST_LOCK_HOLDER", lockFile.c_str());
    wchar_t self[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring commandLine =
        L"\"" + std::wstring(self, length) + L"\" --gtest_filter=DirectoryLockHolder.HoldsTheLockUntilKilled";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nothing =
        ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nothing;
    startup.hStdError = nothing;
    startup.hStdInput = nothing;
    PROCESS_INFORMATION started{};
    const bool ok = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                     &started) != 0;
    ::CloseHandle(nothing);
    ::SetEnvironmentVariableW(L"QUILLON_TEST_LOCK_HOLDER", nullptr);
    if (!ok) return false;
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    return true;
#else
    const std::string variable = std::string(kHolderVariable) + "=" + lockFile.string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=DirectoryLockHolder.HoldsTheLockUntilKilled";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool ok = ::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
#endif
  }

  // Ends the process as a crash or the task manager would, and waits until it is gone.
  void Kill() {
#ifdef _WIN32
    if (process_ == nullptr) return;
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
    process_ = nullptr;
#else
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
#endif
  }

  ~OtherProcess() { Kill(); }

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  pid_t pid_ = -1;
#endif
};

TEST(DirectoryLockHolder, HoldsTheLockUntilKilled) {
  const char* lockFile = std::getenv(kHolderVariable);
  if (lockFile == nullptr) GTEST_SKIP() << "runs only as the other process of the lock test";
  const std::filesystem::path lockPath(lockFile);
  const DirectoryLock lock = DirectoryLock::Acquire(lockPath, 0);
  std::filesystem::path held = lockPath;
  held += ".held";
  if (!lock.Held() || !WriteFileDurably(held, "held")) return;
  std::this_thread::sleep_for(std::chrono::minutes(2));  // killed long before
}

TEST(DirectoryLockTest, ALockHeldByAnotherProcessIsRefusedUntilThatProcessDies) {
  const TempDir dir;
  const auto lockFile = dir.Path() / "quillon.lock";
  auto held = lockFile;
  held += ".held";
  OtherProcess other;
  ASSERT_TRUE(other.Start(lockFile));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(held) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(held)) << "the other process did not take the lock";

  EXPECT_EQ(DirectoryLock::Acquire(lockFile, 100).GetStatus(), DirectoryLock::Status::Busy);
  other.Kill();
  // Nobody unlocked it: the system released it with the dead process.
  EXPECT_TRUE(DirectoryLock::Acquire(lockFile, 5000).Held());
}

TEST(DirectoryLockTest, TwoLocksInOneProcessExcludeEachOther) {
  const TempDir dir;
  const auto lockFile = dir.Path() / "quillon.lock";
  std::optional<DirectoryLock> first = DirectoryLock::Acquire(lockFile, 0);
  ASSERT_TRUE(first->Held());
  EXPECT_EQ(DirectoryLock::Acquire(lockFile, 0).GetStatus(), DirectoryLock::Status::Busy);
  DirectoryLock moved = std::move(*first);
  first.reset();
  EXPECT_EQ(DirectoryLock::Acquire(lockFile, 0).GetStatus(), DirectoryLock::Status::Busy);
  moved = DirectoryLock::Acquire(dir.Path() / "other.lock", 0);  // the first lock goes with the assignment
  EXPECT_TRUE(DirectoryLock::Acquire(lockFile, 0).Held());
  const DirectoryLock missing = DirectoryLock::Acquire(dir.Path() / "missing" / "quillon.lock", 0);
  EXPECT_EQ(missing.GetStatus(), DirectoryLock::Status::Failed);
  EXPECT_TRUE(HoldsAWord(missing.Error())) << missing.Error();
}

}  // namespace
}  // namespace quillon
