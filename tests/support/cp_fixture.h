#pragma once

#include <gtest/gtest.h>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "support/cp_directory_builder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {

// A CP directory in a temporary folder, and the clock, console, prompter and code page its readers work with.
class CpDirectoryFixture : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::CpDirectoryBuilder files;
  testing::FixedClock clock;
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  CodePage codePage{"ASCII"};
  CpConfig config;

  std::string File2Text() const { return testing::TempDir::ReadFile(CpFile2Path(dir.Path())); }
};

// The CP directory and a log of its own that a parse reports to.
class CpFixture : public CpDirectoryFixture {
 protected:
  OperationLog log{clock};
  CpSeams io{console, log, prompter, codePage};

  void Parse() { ParseCpConfig(config, dir.Path(), io); }
};

}  // namespace quillon
