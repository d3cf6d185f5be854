#include "codedb/db_connection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/file_privacy.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

bool IsUrl(std::string_view text) { return text.starts_with("postgresql://") || text.starts_with("postgres://"); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsPasswordKey(std::string_view key) {
  std::string lower(key);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "password";
}

// The parts of a URL around its user information: scheme and "://", the user information (without "@"), the
// rest of the authority and path, and the query (without "?").
struct UrlParts {
  std::string_view scheme;
  std::string_view userInfo;
  bool hasUserInfo = false;
  std::string_view hostAndPath;
  std::string_view query;
  bool hasQuery = false;
};

UrlParts SplitUrl(std::string_view url) {
  UrlParts parts;
  const std::size_t schemeEnd = url.find("://") + 3;
  parts.scheme = url.substr(0, schemeEnd);
  std::string_view rest = url.substr(schemeEnd);
  const std::size_t queryStart = rest.find('?');
  if (queryStart != std::string_view::npos) {
    parts.query = rest.substr(queryStart + 1);
    parts.hasQuery = true;
    rest = rest.substr(0, queryStart);
  }
  const std::size_t authorityEnd = rest.find('/');
  const std::size_t at = rest.substr(0, authorityEnd).rfind('@');
  if (at != std::string_view::npos) {
    parts.userInfo = rest.substr(0, at);
    parts.hasUserInfo = true;
    rest = rest.substr(at + 1);
  }
  parts.hostAndPath = rest;
  return parts;
}

std::vector<std::string_view> QueryParameters(std::string_view query) {
  std::vector<std::string_view> parameters;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    parameters.push_back(query.substr(0, amp));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return parameters;
}

// One "key = value" of a key=value connection string, as the text it came from and its parts.
struct KeywordEntry {
  std::string_view text;
  std::string_view key;
  std::string value;           // as libpq reads it: quotes and backslashes taken off
  std::string_view valueText;  // as written
  bool hasEquals = false;
};

std::vector<KeywordEntry> KeywordEntries(std::string_view conninfo) {
  std::vector<KeywordEntry> entries;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < conninfo.size() && std::isspace(static_cast<unsigned char>(conninfo[i]))) ++i;
  };
  while (true) {
    skipBlanks();
    if (i >= conninfo.size()) break;
    const std::size_t start = i;
    while (i < conninfo.size() && conninfo[i] != '=' && !std::isspace(static_cast<unsigned char>(conninfo[i]))) ++i;
    KeywordEntry entry;
    entry.key = conninfo.substr(start, i - start);
    skipBlanks();
    if (i < conninfo.size() && conninfo[i] == '=') {
      ++i;
      entry.hasEquals = true;
    }
    skipBlanks();
    const std::size_t valueStart = i;
    if (i < conninfo.size() && conninfo[i] == '\'') {
      for (++i; i < conninfo.size() && conninfo[i] != '\''; ++i) {
        if (conninfo[i] == '\\' && i + 1 < conninfo.size()) ++i;
        entry.value += conninfo[i];
      }
      if (i < conninfo.size()) ++i;
    } else {
      while (i < conninfo.size() && !std::isspace(static_cast<unsigned char>(conninfo[i]))) {
        if (conninfo[i] == '\\' && i + 1 < conninfo.size()) ++i;
        entry.value += conninfo[i++];
      }
    }
    entry.text = conninfo.substr(start, i - start);
    entry.valueText = conninfo.substr(valueStart, i - valueStart);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The keys of a connection string whose values are no secret and tell a person which server is meant. Every other
// key's value may be a password: a misspelt "pasword" or an upper-case "PASSWORD" still carries one, and libpq,
// which does not know the key, does not take the value for a password either.
bool IsPlainKey(std::string_view key) {
  constexpr std::string_view kPlainKeys[] = {"host",
                                             "hostaddr",
                                             "port",
                                             "dbname",
                                             "user",
                                             "application_name",
                                             "fallback_application_name",
                                             "connect_timeout",
                                             "client_encoding",
                                             "options",
                                             "sslmode",
                                             "sslrootcert",
                                             "sslcert",
                                             "sslkey",
                                             "sslcrl",
                                             "passfile",
                                             "service",
                                             "target_session_attrs",
                                             "keepalives",
                                             "keepalives_idle",
                                             "keepalives_interval",
                                             "keepalives_count",
                                             "tcp_user_timeout",
                                             "gssencmode",
                                             "channel_binding",
                                             "require_auth",
                                             "load_balance_hosts"};
  for (std::string_view plain : kPlainKeys) {
    if (key == plain) return true;
  }
  return false;
}

// A secret as written and as libpq decodes it; either may be echoed back.
void AddSecret(std::vector<std::string>& secrets, std::string_view secret) {
  if (secret.empty()) return;
  secrets.emplace_back(secret);
  std::string decoded = PercentDecoded(secret);
  if (!decoded.empty() && decoded != secret) secrets.push_back(std::move(decoded));
}

// The password of "user:password@" in a URL or in a word that looks like one: after the first ':' behind the
// last '/' before the '@' (a scheme whose "//" is missing or mistyped still leaves "scheme:/user:password@").
void AddUserInfoSecret(std::vector<std::string>& secrets, std::string_view beforeAt) {
  const std::size_t slash = beforeAt.rfind('/');
  const std::string_view userInfo = slash == std::string_view::npos ? beforeAt : beforeAt.substr(slash + 1);
  const std::size_t colon = userInfo.find(':');
  if (colon != std::string_view::npos) AddSecret(secrets, userInfo.substr(colon + 1));
}

// Every piece of a connection string that may be a password, read the way a person may have meant it rather than
// only the way libpq reads it: a URL with blanks before it, an upper-case or mistyped scheme, a key=value string
// with a misspelt key or a missing "=". Whatever libpq makes of the string, these pieces are what its messages and
// ours could show.
std::vector<std::string> SecretsIn(std::string_view connection) {
  std::vector<std::string> secrets;
  const std::string_view text = TrimChars(connection, " \t\r\n\v\f");
  const std::size_t separator = text.find("://");
  if (separator != std::string_view::npos &&
      text.substr(0, separator).find_first_of(" \t=") == std::string_view::npos) {
    const std::string_view rest = text.substr(separator + 3);
    const std::size_t queryStart = rest.find('?');
    const std::string_view authority = rest.substr(0, queryStart);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      const std::string_view userInfo = authority.substr(0, at);
      const std::size_t colon = userInfo.find(':');
      if (colon != std::string_view::npos) AddSecret(secrets, userInfo.substr(colon + 1));
    }
    if (queryStart != std::string_view::npos) {
      for (std::string_view parameter : QueryParameters(rest.substr(queryStart + 1))) {
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos) {
          AddSecret(secrets, parameter);
        } else if (!IsPlainKey(PercentDecoded(parameter.substr(0, equals)))) {
          AddSecret(secrets, parameter.substr(equals + 1));
        }
      }
    }
    return secrets;
  }
  for (const KeywordEntry& entry : KeywordEntries(text)) {
    if (entry.hasEquals) {
      if (IsPlainKey(entry.key)) continue;
      AddSecret(secrets, entry.value);
      AddSecret(secrets, entry.valueText);
      continue;
    }
    // libpq refuses a word without "=" and echoes it: "password:secret", "password secret", a URL without "//".
    const std::size_t at = entry.text.rfind('@');
    if (at != std::string_view::npos) {
      AddUserInfoSecret(secrets, entry.text.substr(0, at));
      continue;
    }
    // The key itself may be "password:secret"; a bare known key ("password secret") is no secret, its value is.
    if (!IsPlainKey(entry.key) && !IsPasswordKey(entry.key)) AddSecret(secrets, entry.key);
    AddSecret(secrets, entry.text);
    AddSecret(secrets, entry.value);
  }
  return secrets;
}

void ReplaceAll(std::string& text, std::string_view secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
}

}  // namespace

std::string UrlWithoutPassword(std::string_view url) {
  if (!IsUrl(url)) {
    std::string out;
    for (const KeywordEntry& entry : KeywordEntries(url)) {
      if (IsPasswordKey(entry.key)) continue;
      if (!out.empty()) out += ' ';
      out += entry.text;
    }
    return out;
  }
  const UrlParts parts = SplitUrl(url);
  std::string out(parts.scheme);
  if (parts.hasUserInfo) {
    out += parts.userInfo.substr(0, parts.userInfo.find(':'));
    out += '@';
  }
  out += parts.hostAndPath;
  std::string query;
  for (std::string_view parameter : QueryParameters(parts.query)) {
    if (IsPasswordKey(parameter.substr(0, parameter.find('=')))) continue;
    query += (query.empty() ? "" : "&");
    query += parameter;
  }
  if (!query.empty()) out += "?" + query;
  return out;
}

std::optional<std::string> PasswordInUrl(std::string_view url) {
  if (!IsUrl(url)) {
    for (const KeywordEntry& entry : KeywordEntries(url)) {
      if (IsPasswordKey(entry.key)) return entry.value;
    }
    return std::nullopt;
  }
  const UrlParts parts = SplitUrl(url);
  for (std::string_view parameter : QueryParameters(parts.query)) {
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && IsPasswordKey(parameter.substr(0, equals))) {
      return PercentDecoded(parameter.substr(equals + 1));
    }
  }
  const std::size_t colon = parts.userInfo.find(':');
  if (parts.hasUserInfo && colon != std::string_view::npos) return PercentDecoded(parts.userInfo.substr(colon + 1));
  return std::nullopt;
}

std::string DbConnection::DisplayName() const { return Scrub(UrlWithoutPassword(url_)); }

std::string DbConnection::Scrub(std::string_view text) const {
  std::vector<std::string> secrets = SecretsIn(url_);
  if (password_) secrets.push_back(*password_);
  // The longest first, so that a secret holding a shorter one is blanked whole.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out(text);
  for (const std::string& secret : secrets) ReplaceAll(out, secret);
  return out;
}

bool MayHoldPassword(std::string_view connection) { return !SecretsIn(connection).empty(); }

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
  std::string unreadable;
  if (SharedWithOthers(PathFromUtf8(path), unreadable)) {
    error = unreadable.empty()
                ? "the password file " + path +
                      " may be read or written by its group or others; make it the owner's only (chmod 600 " + path +
                      ")"
                : "cannot read the password file " + path + ": " + unreadable;
    return false;
  }
  std::ifstream file(PathFromUtf8(path), std::ios::binary);
  if (!file) {
    error = "cannot read the password file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  std::getline(file, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    error = "the password file " + path + " holds no password on its first line";
    return false;
  }
  password = std::move(line);
  return true;
}

}  // namespace quillon
