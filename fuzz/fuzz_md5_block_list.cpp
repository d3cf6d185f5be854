// MD5 block lists (one digest per 256-byte block of a binary file); see fuzz_md5_list.h.
#include "fuzz_md5_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return quillon::fuzz::RunListInput(data, size, &quillon::RunBlockList);
}
