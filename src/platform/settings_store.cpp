#include "platform/settings_store.h"

#include <QSettings>
#include <QString>

namespace quillon {

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& fallback) {
  const auto found = strings_.find(key);
  return found == strings_.end() ? fallback : found->second;
}

void MemorySettingsStore::SetString(const std::string& key, const std::string& value) { strings_[key] = value; }

int MemorySettingsStore::GetInt(const std::string& key, int fallback) {
  const auto found = ints_.find(key);
  return found == ints_.end() ? fallback : found->second;
}

void MemorySettingsStore::SetInt(const std::string& key, int value) { ints_[key] = value; }

namespace {

class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore() : settings_(QStringLiteral("Brellmont"), QStringLiteral("Quillon")) {}

  std::string GetString(const std::string& key, const std::string& fallback) override {
    const QVariant value = settings_.value(Key(key));
    return value.isValid() ? value.toString().toStdString() : fallback;
  }
  void SetString(const std::string& key, const std::string& value) override {
    settings_.setValue(Key(key), QString::fromStdString(value));
    settings_.sync();
  }
  int GetInt(const std::string& key, int fallback) override {
    bool ok = false;
    const int value = settings_.value(Key(key)).toInt(&ok);
    return ok ? value : fallback;
  }
  void SetInt(const std::string& key, int value) override {
    settings_.setValue(Key(key), value);
    settings_.sync();
  }

 private:
  static QString Key(const std::string& key) { return QStringLiteral("Settings/") + QString::fromStdString(key); }
  QSettings settings_;
};

}  // namespace

std::unique_ptr<SettingsStore> MakeUserSettingsStore() { return std::make_unique<QtSettingsStore>(); }

}  // namespace quillon
