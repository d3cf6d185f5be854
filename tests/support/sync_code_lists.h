#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The RF sync-code lists of the test CP directories: `count` lines each, CR LF. Line i of the 4-byte list holds
// A1B2C3D4 + i * 01010101, of the 3-byte list B2C3D4 + i * 010101 (24 bits), so a code's sync codes are known
// from its line number alone. Plain C++, so the benchmarks use it too.
namespace quillon::testing {

struct SyncCodeLists {
  std::string sync4;
  std::string sync3;
};

inline SyncCodeLists MakeSyncCodeLists(std::uint32_t count) {
  SyncCodeLists lists;
  for (std::uint32_t i = 0; i < count; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "%08X\r\n", 0xA1B2C3D4U + i * 0x01010101U);
    lists.sync4 += line;
    std::snprintf(line, sizeof line, "%06X\r\n", (0xB2C3D4U + i * 0x010101U) & 0xFFFFFFU);
    lists.sync3 += line;
  }
  return lists;
}

}  // namespace quillon::testing
