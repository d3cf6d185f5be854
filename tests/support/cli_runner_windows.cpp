#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/ini_document.h"
#include "platform/ini_settings_store.h"
#include "platform/ini_text.h"
#include "platform/language.h"
#include "platform/settings_store.h"
#include "platform/windows/utf16.h"
#include "support/cli_runner.h"

// The Windows body of the runner: CreateProcessW with a command line quoted so that the program's parsing gives
// back every argument exactly, standard handles redirected to files, TerminateProcess for a kill. quillon-cli keeps
// its settings in the registry there, so each run gets a key of its own below HKEY_CURRENT_USER (named to the
// program by QUILLON_SETTINGS_KEY), filled from the run's settings file before the start and copied back into that
// file and deleted after the end.
namespace quillon::testing {

namespace {

// Below HKEY_CURRENT_USER: one subkey per run, the parent removed again once the last run's key is gone.
constexpr wchar_t kRunKeysParent[] = L"Software\\Brellmont\\Quillon test runs";
constexpr wchar_t kSettingsKeyVariable[] = L"QUILLON_SETTINGS_KEY";
constexpr const char* kSettingsSection = "Settings";
// The settings quillon-cli reads: what the settings file may give the run's key.
constexpr const char* kKnownSettings[] = {kSettingCpConfigFilePath, kSettingEnableRollnum, kSettingCodeDatabase,
                                          kSettingLanguage};

// One argument as the C runtime's command-line parsing (and CommandLineToArgvW) reads it back: in quotes when it is
// empty or holds a blank or a quote; inside them a quote is escaped with '\', and backslashes are doubled where they
// come before a quote (their own or the closing one), and left as they are elsewhere.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring VariableName(std::wstring_view entry) {
  // Entries such as "=C:=C:\dir" (the current folder of each drive) begin with '='; their name runs to the second.
  const std::size_t equals = entry.find(L'=', 1);
  std::wstring name(entry.substr(0, equals));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); });
  return name;
}

// The test's own environment with `added` ("NAME=value", UTF-8) replacing the variables of the same name (names
// compare without case, as on Windows), as the block CreateProcessW takes: sorted by name, each entry ending in a
// NUL, one more NUL at the end.
std::wstring EnvironmentBlock(const std::vector<std::wstring>& added) {
  std::vector<std::wstring> entries;
  if (wchar_t* strings = GetEnvironmentStringsW(); strings != nullptr) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) entries.emplace_back(entry);
    FreeEnvironmentStringsW(strings);
  }
  std::erase_if(entries, [&added](const std::wstring& entry) {
    return std::any_of(added.begin(), added.end(),
                       [&entry](const std::wstring& mine) { return VariableName(mine) == VariableName(entry); });
  });
  entries.insert(entries.end(), added.begin(), added.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::wstring& a, const std::wstring& b) { return VariableName(a) < VariableName(b); });
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

std::wstring FreshRunKeyPath() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  return std::wstring(kRunKeysParent) + L"\\run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(random());
}

// The text a setting has in the settings file; nothing when the file does not give it.
std::optional<std::string> FileSetting(const std::filesystem::path& file, const std::string& name) {
  const std::optional<std::string> raw = IniDocument::Parse(TempDir::ReadFile(file)).RawValue(kSettingsSection, name);
  if (!raw) return std::nullopt;
  IniValue value = UnescapeIniValue(*raw);
  if (value.kind != IniValueKind::Text) return std::nullopt;
  return std::move(value.text);
}

// The settings file's values in the run's key, as texts (REG_SZ): the program reads a number from a text too.
void CopyFileIntoKey(const std::filesystem::path& file, const std::wstring& keyPath) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot create the run's settings key: " << LastWindowsErrorText();
    return;
  }
  for (const char* name : kKnownSettings) {
    const std::optional<std::string> text = FileSetting(file, name);
    if (!text) continue;
    const std::wstring wide = Utf8ToWide(*text);
    RegSetValueExW(key, Utf8ToWide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

// What the program left in the run's key, written into the settings file where it differs from the file: texts
// (REG_SZ) as texts, numbers (REG_DWORD) as their decimal digits, as the Linux program writes them.
void CopyKeyIntoFile(const std::wstring& keyPath, const std::filesystem::path& file) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  IniFileSettingsStore settings(file, kSettingsSection);
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    DWORD type = REG_NONE;
    BYTE data[4096];
    DWORD size = sizeof data;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::string text;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
      DWORD number = 0;
      std::memcpy(&number, data, sizeof number);
      text = std::to_string(static_cast<int>(number));
    } else if (type == REG_SZ) {
      std::wstring wide(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
      if (const std::size_t end = wide.find(L'\0'); end != std::wstring::npos) wide.resize(end);
      text = WideToUtf8(wide);
    } else {
      ADD_FAILURE() << "the program left a setting of registry type " << type << " the tests do not read";
      continue;
    }
    const std::string utf8Name = WideToUtf8(std::wstring_view(name, nameLength));
    if (FileSetting(file, utf8Name) != text) settings.SetString(utf8Name, text);
  }
  RegCloseKey(key);
}

// A handle the program inherits as one of its standard handles.
HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The write end of a pipe whose read end is already closed: every write to it fails ("The pipe is being closed").
HANDLE PipeWithoutReader() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return INVALID_HANDLE_VALUE;
  CloseHandle(read);
  return write;
}

// An exit status in the system's range of exception codes: a crash (an access violation, a fast fail) or the
// ending by Kill, which uses one of them too. Anything below is the program's own exit status.
constexpr DWORD kFirstExceptionCode = 0xC0000000;
constexpr UINT kKilledExitCode = 0xC000013A;  // what Windows reports for a program ended by Ctrl+C or a closed console

}  // namespace

struct CliProcess::System {
  System() = default;
  ~System() {
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  }
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  PROCESS_INFORMATION process{};
  std::wstring settingsKey;  // the run's key below HKEY_CURRENT_USER; empty once deleted
  bool ended = false;
  std::string startFailure;  // why the program could not be started
};

CliProcess::CliProcess(const std::vector<std::string>& args, const CliRunOptions& options)
    : system_(std::make_unique<System>()) {
  configHome_ = options.configHome.empty() ? scratch_.Path() / "home" : options.configHome;
  std::filesystem::create_directories(configHome_);
  if (options.fileSizeLimit) {
    ADD_FAILURE() << "Windows has no limit on the size of the files a program writes: not started";
    system_->ended = true;
    return;
  }

  system_->settingsKey = FreshRunKeyPath();
  CopyFileIntoKey(configHome_ / "config" / "Brellmont" / "Quillon.conf", system_->settingsKey);

  // The build names the program with the build machine's path ("/work/.../quillon-cli.exe"): on the current drive.
  const std::filesystem::path program = std::filesystem::absolute(QUILLON_CLI_PATH).make_preferred();
  std::wstring commandLine = QuotedArgument(program.wstring());
  for (const std::string& arg : args) commandLine += L" " + QuotedArgument(Utf8ToWide(arg));

  std::vector<std::wstring> added;
  for (const std::string& variable : options.environment) added.push_back(Utf8ToWide(variable));
  added.push_back(std::wstring(kSettingsKeyVariable) + L"=" + system_->settingsKey);
  std::wstring environment = EnvironmentBlock(added);

  HANDLE in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = options.unwritableStandardOutput
                   ? PipeWithoutReader()
                   : InheritableFile(scratch_.Path() / "stdout.txt", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(scratch_.Path() / "stderr.txt", GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  const std::wstring workDir = options.workDir.wstring();
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    system_->startFailure = "cannot open the program's standard handles: " + LastWindowsErrorText();
  } else if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                             environment.data(), workDir.empty() ? nullptr : workDir.c_str(), &startup,
                             &system_->process)) {
    system_->startFailure = "cannot start " + WideToUtf8(program.wstring()) + ": " + LastWindowsErrorText();
  }
  for (HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (system_->process.hProcess == nullptr) {
    ADD_FAILURE() << system_->startFailure;
    Wait();  // removes the run's key
    return;
  }
  CloseHandle(system_->process.hThread);
}

CliProcess::~CliProcess() {
  if (Running()) Kill();
  if (!system_->ended || !system_->settingsKey.empty()) Wait();
}

bool CliProcess::Started() const { return system_->process.hProcess != nullptr; }

bool CliProcess::Running() {
  if (system_->process.hProcess == nullptr || system_->ended) return false;
  return WaitForSingleObject(system_->process.hProcess, 0) == WAIT_TIMEOUT;
}

void CliProcess::Kill() {
  if (Running()) TerminateProcess(system_->process.hProcess, kKilledExitCode);
}

CliRun CliProcess::Wait() {
  CliRun run;
  if (system_->process.hProcess != nullptr) {
    WaitForSingleObject(system_->process.hProcess, INFINITE);
    system_->ended = true;
    DWORD status = kKilledExitCode;
    if (GetExitCodeProcess(system_->process.hProcess, &status) && status < kFirstExceptionCode) {
      run.exitCode = static_cast<int>(status);
    }
    run.out = TempDir::ReadFile(scratch_.Path() / "stdout.txt");
    run.err = TempDir::ReadFile(scratch_.Path() / "stderr.txt");
  } else {
    run.err = system_->startFailure;
  }
  system_->ended = true;
  if (!system_->settingsKey.empty()) {
    CopyKeyIntoFile(system_->settingsKey, configHome_ / "config" / "Brellmont" / "Quillon.conf");
    RegDeleteTreeW(HKEY_CURRENT_USER, system_->settingsKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, system_->settingsKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kRunKeysParent);  // fails while another run's key is still there
    system_->settingsKey.clear();
  }
  return run;
}

}  // namespace quillon::testing

#endif  // _WIN32
