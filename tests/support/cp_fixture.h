#pragma once

#include <gtest/gtest.h>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_io.h"
#include "support/cp_directory_builder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {

// A CP directory in a temporary folder and the outputs a parse reports to.
class CpFixture : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::CpDirectoryBuilder files;
  testing::FixedClock clock;
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  OperationLog log{clock};
  CodePage codePage{"ASCII"};
  CpIo io{console, log, prompter, codePage};
  CpConfig config;

  void Parse() { ParseCpConfig(config, dir.Path(), io); }
  std::string File2Text() const { return testing::TempDir::ReadFile(CpFile2Path(dir.Path())); }
};

}  // namespace quillon
