#include "app/cli/cli_image.h"

#include <filesystem>
#include <optional>

#include "image/buffer_commands.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/image_file_commands.h"
#include "image/search_fill_view.h"
#include "image/range_fields.h"
#include "platform/progress.h"

namespace quillon::cli {

namespace {

// The image and the main window's boxes as plain fields, for one command.
struct ImageSession {
  explicit ImageSession(CliEnvironment& env)
      : files{buffer, env.log(), progress, env.prompter(), env.console(), grid, fields},
        tools{buffer, env.log(), env.prompter(), grid, fields, view} {}

  ImageBuffer buffer;
  PlainRangeFields fields;
  PlainSearchFillView view;
  NullGridView grid;
  NullProgress progress;
  ImageCommandContext files;
  BufferCommandContext tools;
};

// The file dialog's answer: the full path of the file named on the command line.
FileChooser Chosen(const std::string& argument) {
  return [argument]() -> std::optional<std::filesystem::path> {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
    return error ? std::filesystem::path(argument) : absolute;
  };
}

bool Open(ImageSession& session, const std::string& file) {
  return OpenImageFile(session.files, Chosen(file)) == FileCommandResult::Done;
}

}  // namespace

int RunConvert(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 2) return UsageError("usage: convert IN OUT");
  ImageSession session(env);
  if (!Open(session, args[0])) return kExitFailed;
  return SaveImageFile(session.files, Chosen(args[1])) == FileCommandResult::Done ? kExitOk : kExitFailed;
}

int RunFind(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 2) return UsageError("usage: find FILE PATTERN");
  ImageSession session(env);
  if (!Open(session, args[0])) return kExitFailed;
  session.view.TypeFindText(args[1]);
  FindState state;
  FindOutcome outcome = FindOutcome::Found;
  while (outcome == FindOutcome::Found) outcome = FindNext(session.tools, state);
  return outcome == FindOutcome::NotFound ? kExitOk : kExitFailed;
}

int RunOverview(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 1) return UsageError("usage: overview FILE");
  ImageSession session(env);
  if (!Open(session, args[0])) return kExitFailed;
  DataOverview(session.tools);
  return kExitOk;
}

}  // namespace quillon::cli
