#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the code database lives and how a station proves who it is. The server is named by a libpq connection URL
// ("postgresql://user@host:port/database", a Unix socket as "?host=/run/postgresql"); the password may stand in the
// URL, come from a password file, or from libpq's own PGPASSWORD / PGPASSFILE. The password never leaves this
// object except towards libpq: every text meant for people names the server through DisplayName().
namespace quillon {

// The environment variables quillon-cli reads when no option names the database.
inline constexpr const char* kDbUrlVariable = "QUILLON_DB";
inline constexpr const char* kDbPasswordFileVariable = "QUILLON_DB_PASSWORD_FILE";

// How long a station waits for the server to answer a connection attempt before it refuses the chip.
inline constexpr int kDbConnectTimeoutSeconds = 5;

class DbConnection {
 public:
  DbConnection() = default;
  explicit DbConnection(std::string url, std::optional<std::string> password = std::nullopt)
      : url_(std::move(url)), password_(std::move(password)) {}

  const std::string& Url() const { return url_; }
  const std::optional<std::string>& Password() const { return password_; }
  bool Empty() const { return url_.empty(); }

  // The URL with any password taken out, for logs, windows and reports (Scrub applied to it as well).
  std::string DisplayName() const;
  // `text` (a server's or libpq's message, a connection string) with every occurrence of a password this object
  // knows blanked out: the password file's, and every piece of the connection string that may be one, however the
  // string is spelt (see MayHoldPassword). The one way a text that may hold a password is made fit to be shown.
  std::string Scrub(std::string_view text) const;

 private:
  std::string url_;
  std::optional<std::string> password_;
};

// `url` with the password removed: "user:secret@" becomes "user@", a "password=..." parameter of the query or of a
// key=value connection string is left out.
std::string UrlWithoutPassword(std::string_view url);

// The password a URL carries (percent-decoded), if any.
[[nodiscard]] std::optional<std::string> PasswordInUrl(std::string_view url);

// True when a piece of `connection` may be a password: the password of a URL's "user:password@" (also with blanks
// before the URL, an upper-case or mistyped scheme), the value of a key other than the plain ones (host, port,
// dbname, user, ...: a misspelt "pasword" counts), a word without "=" that libpq would refuse and echo.
[[nodiscard]] bool MayHoldPassword(std::string_view connection);

// Reads the first line of a password file (its line end, CR LF or LF, taken off). Refused, as libpq refuses such a
// .pgpass, when the group or others may read or write the file. False with the reason in `error` (which never holds
// the file's contents).
[[nodiscard]] bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

}  // namespace quillon
