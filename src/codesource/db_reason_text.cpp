#include "codesource/db_reason_text.h"

#include <array>

#include "platform/text_format.h"

namespace quillon {

namespace {

std::string_view FirstLine(std::string_view text) {
  text = text.substr(0, text.find_first_of("\r\n"));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// libpq's "connection to server at "HOST", port PORT failed: WHY" (or "on socket "PATH""): the server is named
// already, the cause is what is left.
std::string_view ConnectionCause(std::string_view detail) {
  constexpr std::string_view kFailed = " failed: ";
  if (!detail.starts_with("connection to server")) return detail;
  const std::size_t failed = detail.rfind(kFailed);
  return failed == std::string_view::npos ? detail : detail.substr(failed + kFailed.size());
}

}  // namespace

std::string BriefDbReason(std::string_view reason, std::string_view server, const TextCatalog& texts) {
  const std::string_view line = FirstLine(reason);
  // The session's own openings (pg_session.cpp), each naming the server: said in a few words instead.
  struct Opening {
    std::string before;  // up to the server's name
    std::string after;   // from the name to the cause
    const char* said;
  };
  const std::array<Opening, 3> openings{
      Opening{"cannot reach the code database ", ": ", QUILLON_TEXT("连接失败")},
      Opening{"the connection to the code database ", " was lost: ", QUILLON_TEXT("连接中断")},
      // "N s; this station gave up the connection": the time is what is left to say.
      Opening{"the code database ", " did not answer within ", QUILLON_TEXT("无应答")},
  };
  for (const Opening& opening : openings) {
    const std::string head = opening.before + std::string(server) + opening.after;
    if (!line.starts_with(head)) continue;
    const std::string_view rest = line.substr(head.size());
    const std::string_view cause = ConnectionCause(rest.substr(0, rest.find(';')));
    const char* said = texts.Tr(opening.said);
    return cause.empty() ? std::string(said) : StrFormat(texts.Tr("%s（%s）"), said, std::string(cause).c_str());
  }
  return std::string(line);
}

}  // namespace quillon
