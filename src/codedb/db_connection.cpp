#include "codedb/db_connection.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/paths.h"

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
  std::string value;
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
    if (i < conninfo.size() && conninfo[i] == '=') ++i;
    skipBlanks();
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
    entries.push_back(std::move(entry));
  }
  return entries;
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

std::string DbConnection::DisplayName() const { return UrlWithoutPassword(url_); }

std::string DbConnection::Scrub(std::string_view text) const {
  std::string out(text);
  if (password_) ReplaceAll(out, *password_);
  if (const auto inUrl = PasswordInUrl(url_)) ReplaceAll(out, *inUrl);
  if (IsUrl(url_)) {
    // The encoded spelling, as the URL holds it.
    const UrlParts parts = SplitUrl(url_);
    const std::size_t colon = parts.userInfo.find(':');
    if (parts.hasUserInfo && colon != std::string_view::npos) ReplaceAll(out, parts.userInfo.substr(colon + 1));
  }
  return out;
}

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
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
