// Chip models by the name a person types: one lookup for --chip, gang --chip and emulator.ini.
#include <gtest/gtest.h>

#include <string_view>

#include "device/chip_models.h"

namespace quillon {
namespace {

struct NamedCase {
  std::string_view typed;
  std::string_view row;  // empty: no row
};

TEST(ChipModelNamedTest, AnyCaseFindsTheRowAndNothingElseDoes) {
  for (const NamedCase& c :
       {NamedCase{"KV5512", "KV5512"}, NamedCase{"kv5520", "KV5520"}, NamedCase{"fpga_Kv5512", "FPGA_KV5512"},
        NamedCase{"None", "None"}, NamedCase{"NONE", "None"}, NamedCase{"none", "None"}, NamedCase{"", ""},
        NamedCase{"KV551", ""}, NamedCase{"KV55120", ""}, NamedCase{" KV5512", ""}}) {
    const ChipModelSpec* row = ChipModelNamed(c.typed);
    if (c.row.empty()) {
      EXPECT_EQ(row, nullptr) << c.typed;
    } else {
      ASSERT_NE(row, nullptr) << c.typed;
      EXPECT_EQ(row->name, c.row);
    }
  }
}

}  // namespace
}  // namespace quillon
