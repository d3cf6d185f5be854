// The emulator.ini a new folder receives names the chip models from the chip model table: every model a socket can
// hold, with its default chip id, and each name it offers is one the file takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "device/chip_models.h"
#include "emulator/emulator_config.h"

namespace quillon::emulator {
namespace {

std::string LineStartingWith(const std::string& text, const std::string& start) {
  const std::size_t at = text.find("\r\n" + start);
  if (at == std::string::npos) return {};
  return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

TEST(EmulatorIniText, NamesEverySocketModelWithItsChipIdAndTakesEachName) {
  const std::string text = DefaultEmulatorIniText();
  const std::string models = LineStartingWith(text, "# Chip in the socket: ");
  const std::string ids = LineStartingWith(text, "# Chip identifier answered to get-chip-id ");
  ASSERT_FALSE(models.empty()) << text;
  ASSERT_FALSE(ids.empty()) << text;
  for (const ChipModelSpec& model : kChipModels) {
    const std::string name(model.name);
    if (model.memorySize == 0) {
      EXPECT_EQ(models.find(" " + name), std::string::npos) << name << " has no socket: " << models;
      continue;
    }
    EXPECT_NE(models.find(" " + name), std::string::npos) << name << " missing in: " << models;
    char id[8];
    std::snprintf(id, sizeof id, "0x%04X", static_cast<unsigned>(model.defaultChipId));
    EXPECT_NE(ids.find(name + " " + id), std::string::npos) << name << " " << id << " missing in: " << ids;
    // The name the comment offers is one the file takes.
    EmulatorConfig config;
    std::string error;
    EXPECT_TRUE(ParseEmulatorConfig("model = " + name + "\r\n", "emulator.ini", config, error)) << error;
    EXPECT_EQ(config.model, &model) << name;
  }
  // The file as written sets up the default box.
  EmulatorConfig config;
  std::string error;
  ASSERT_TRUE(ParseEmulatorConfig(text, "emulator.ini", config, error)) << error;
  EXPECT_EQ(config.model, DefaultChipModel());
}

}  // namespace
}  // namespace quillon::emulator
