/*
 * Translates between code states and their names through one table, so both directions agree.
 */
#include "codedb/code_store_types.h"

#include <array>
#include <utility>

namespace quillon {

namespace {

// These texts are stored in the database and also written out in the SQL of code_store.cpp, so a
// renamed state must change in both.
constexpr std::array<std::pair<CodeState, const char*>, 5> kStateNames{{
    {CodeState::Reserved, "reserved"},
    {CodeState::Passed, "passed"},
    {CodeState::Failed, "failed"},
    {CodeState::Interrupted, "interrupted"},
    {CodeState::GivenBack, "given back"},
}};

}  // namespace

const char* CodeStateName(CodeState state) {
  for (const auto& [value, name] : kStateNames) {
    if (value == state) return name;
  }
  return "reserved";
}

std::optional<CodeState> CodeStateFromName(const std::string& name) {
  for (const auto& [value, text] : kStateNames) {
    if (name == text) return value;
  }
  // The caller decides what an unknown name means.
  return std::nullopt;
}

}  // namespace quillon
