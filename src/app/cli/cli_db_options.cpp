/*
 * Separates the database options from a command's words and turns them into a connection.
 * TakeDbOptions comes first and leaves the other words in `rest`; NamesDatabase and DbConnectionOf
 * then work on its result. For the URL and the password file alike, the command line wins over the
 * environment, which is read at the time of each call.
 */
#include "app/cli/cli_db_options.h"

#include <cstdio>

#include "platform/environment.h"

namespace quillon::cli {

std::optional<DbOptions> TakeDbOptions(const CommandArgs& args, std::string& error) {
  DbOptions options;
  // For the words init --db U --range 1-2, url becomes U and rest holds init, --range and 1-2 in
  // that order. A repeated option keeps its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    std::optional<std::string>* target = word == "--db"                 ? &options.url
                                         : word == "--db-password-file" ? &options.passwordFile
                                         : word == "--station"          ? &options.station
                                                                        : nullptr;
    if (target == nullptr) {
      options.rest.push_back(word);
      continue;
    }
    // Only a missing word is an error here: the next word is taken as the value even if it begins
    // with dashes.
    if (i + 1 >= args.size()) {
      error = word + (word == "--db" ? " needs URL" : word == "--station" ? " needs NAME" : " needs FILE");
      return std::nullopt;
    }
    *target = args[++i];
  }
  return options;
}

// A --db with an empty value counts as naming a database, so DbConnectionOf is reached and reports
// the error.
bool NamesDatabase(const DbOptions& options) { return options.url || EnvironmentVariable(kDbUrlVariable); }

std::optional<DbConnection> DbConnectionOf(const DbOptions& options, std::string& error) {
  // An empty --db value does not fall back to the environment; the test below refuses it.
  const std::optional<std::string> url = options.url ? options.url : EnvironmentVariable(kDbUrlVariable);
  if (!url || url->empty()) {
    error = std::string("no code database: give --db URL or set ") + kDbUrlVariable;
    return std::nullopt;
  }
  if (options.url && MayHoldPassword(*options.url)) {
    // The words of a command line are there for every user of the computer to read (ps, /proc), for as long as the
    // command runs. Said once, where this one connection is made; the command goes on, as a script expects.
    std::fputs(
        "quillon-cli: warning: the --db URL holds a password, which every user of this computer can read in the "
        "process list; give it in a file of your own instead (--db-password-file FILE or QUILLON_DB_PASSWORD_FILE, "
        "mode 600), in PGPASSWORD, or give the whole URL in the environment variable QUILLON_DB\n",
        stderr);
  }
  const std::optional<std::string> passwordFile =
      options.passwordFile ? options.passwordFile : EnvironmentVariable(kDbPasswordFileVariable);
  if (!passwordFile) return DbConnection(*url);
  std::string password;
  // ReadPasswordFile gets `error` to fill, so its reason reaches the caller unchanged.
  if (!ReadPasswordFile(*passwordFile, password, error)) return std::nullopt;
  return DbConnection(*url, std::move(password));
}

}  // namespace quillon::cli
