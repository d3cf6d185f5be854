#pragma once

#include "app/cli/cli_command.h"

// Image file commands of quillon-cli, running the same code as the window's "打开文件", "另存文件", "查找" and
// "数据概况".
namespace quillon::cli {

// convert IN OUT: opens IN and saves the image as OUT, each format chosen by the extension.
int RunConvert(CliEnvironment& env, const CommandArgs& args);
// find FILE PATTERN: opens FILE and searches the pattern again and again until "Not found.".
int RunFind(CliEnvironment& env, const CommandArgs& args);
// overview FILE: opens FILE and logs the data overview.
int RunOverview(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
