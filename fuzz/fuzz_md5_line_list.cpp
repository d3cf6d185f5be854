// MD5 line lists (one digest per line of a text file); see fuzz_md5_list.h.
#include "fuzz_md5_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return quillon::fuzz::RunListInput(data, size, &quillon::RunLineList);
}
