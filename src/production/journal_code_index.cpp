#include "production/journal_code_index.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "production/journal_file.h"

namespace quillon {

namespace {

// Takes one line into `used`: what it says happened last to its code in its operation.
void NoteLine(const JournalRecord& record, std::map<std::uint32_t, std::vector<CodeUse>>& used) {
  if (!record.rollnum) return;
  const std::uint32_t code = *record.rollnum;
  std::vector<CodeUse>& holders = used[code];
  const auto forget = [&] {
    std::erase_if(holders, [&](const CodeUse& use) { return use.operation == record.operation; });
  };
  if (record.verdict == kVerdictSkipped) {
    // Left unused at the end of a gang run: no chip carries it.
    holders.clear();
  } else if (record.StepOk(kStepGiveBack)) {
    forget();
  } else if (record.HasStep(kStepReserve) && !record.StepOk(kStepReserve) && !record.HasStep(kStepRecord)) {
    // The reservation itself failed (the database's record of a code a station refused): this operation put the
    // code on no chip, whoever else holds it.
    forget();
  } else if (record.Reserved() || record.HasStep(kStepRecord)) {
    // Reserved, or the record went to the chip: the code is used up whatever the chip's verdict.
    forget();
    holders.push_back(CodeUse{code, record.operation, record.time, record.station, record.verdict});
  }
  // A final line whose chip never received its record and that gave nothing back changes nothing: its reserved
  // line, if any, already used the code up.
  if (holders.empty()) used.erase(code);
}

}  // namespace

std::map<std::uint32_t, CodeUse> UsedCodes(const std::vector<JournalRecord>& records) {
  std::map<std::uint32_t, std::vector<CodeUse>> holders;
  for (const JournalRecord& record : records) NoteLine(record, holders);
  std::map<std::uint32_t, CodeUse> used;
  for (const auto& [code, uses] : holders) used[code] = uses.back();
  return used;
}

bool JournalCodeIndex::Update(std::string& error) {
  std::error_code missing;
  if (!std::filesystem::exists(journal_, missing)) {
    if (missing) {
      error = missing.message();
      return false;
    }
    readUpTo_ = 0;
    used_.clear();
    return true;
  }
  std::error_code sizeError;
  const std::uint64_t size = std::filesystem::file_size(journal_, sizeError);
  if (sizeError) {
    error = sizeError.message();
    return false;
  }
  if (size < readUpTo_) {
    // Replaced (restored, rotated by hand): what it holds now is all there is.
    readUpTo_ = 0;
    used_.clear();
  }
  if (size == readUpTo_) return true;
  std::ifstream in(journal_, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  in.seekg(static_cast<std::streamoff>(readUpTo_));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return false;
  }
  const std::size_t lastLineEnd = bytes.rfind('\n');
  if (lastLineEnd == std::string::npos) return true;
  const std::string_view complete(bytes.data(), lastLineEnd + 1);
  for (const JournalRecord& record : ParseJournal(complete).records) NoteLine(record, used_);
  readUpTo_ += complete.size();
  return true;
}

std::optional<CodeUse> JournalCodeIndex::UsedBy(std::uint32_t code) const {
  const auto found = used_.find(code);
  if (found == used_.end()) return std::nullopt;
  return found->second.back();
}

}  // namespace quillon
