#pragma once

#include "fuzz_support.h"
#include "hash/md5_list.h"

// Shared by the block-list and line-list harnesses. Input parts: the data file, the list. The given list is
// verified; then a list is generated from the data and must verify with the same count; a list may never be
// generated over a failed run without the old list staying as it was.
namespace quillon::fuzz {

using ListRunner = std::uint32_t (*)(const std::filesystem::path&, const std::filesystem::path&, ListMode,
                                     const ListRunSeams&);

class PlainTarget final : public TextTarget {
 public:
  void SetText(std::string_view) override {}
};

inline int RunListInput(const std::uint8_t* data, std::size_t size, ListRunner run) {
  const std::filesystem::path folder = FreshScratchFolder();
  const auto parts = SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  const std::filesystem::path dataPath = folder / "data.bin";
  const std::filesystem::path listPath = folder / "data.md5";
  WriteBytes(dataPath, parts[0]);
  WriteBytes(listPath, parts[1]);
  PlainTarget status;
  QuietPrompter prompter;
  StillSeconds clock;
  const ListRunSeams seams{status, prompter, clock, CodePage("ISO-8859-1")};
  const int messagesBefore = prompter.messages;
  const std::uint32_t verified = run(dataPath, listPath, ListMode::Verify, seams);
  FUZZ_CHECK(prompter.messages - messagesBefore <= 1);  // a run shows at most one message
  FUZZ_CHECK(ReadBytes(listPath) == parts[1]);          // verifying never writes

  const std::uint32_t generated = run(dataPath, listPath, ListMode::Generate, seams);
  FUZZ_CHECK(ReadBytes(listPath).size() == std::size_t{generated} * 34);
  FUZZ_CHECK(verified == 0 || verified == generated);
  const std::uint32_t again = run(dataPath, listPath, ListMode::Verify, seams);
  FUZZ_CHECK(again == generated);
  return 0;
}

}  // namespace quillon::fuzz
