#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hash/md5_core.h"

// An MD5 digest built from pieces, for data that is never held whole in memory (a text line of any length, read
// piece by piece). Gives the same DigestText as Md5Hasher::HashBuffer over the pieces joined.
namespace quillon {

class Md5Builder {
 public:
  void Add(const void* data, std::size_t length);
  // The digest of everything added since the last Finish (or since construction); starts the next digest afresh.
  std::string Finish();

 private:
  Md5State state_ = kMd5InitialState;
  std::uint8_t pending_[64] = {};
  std::size_t pendingLength_ = 0;
  std::uint64_t totalLength_ = 0;
};

}  // namespace quillon
