#include "ui/window_translation.h"
#include "platform/text_catalog.h"

#include <QCoreApplication>
#include <QString>

namespace quillon::ui {

namespace {

// The window's texts, looked up first as Qt does (context and source, from the compiled .qm) and then by their
// Chinese source alone: a caption kept in a table (QUILLON_TEXT) is extracted under the context of the code around
// it but shown through UiText's one context, and the core's texts have no Qt context at all.
class SourceKeyedTranslator final : public QTranslator {
 public:
  explicit SourceKeyedTranslator(const TextCatalog& catalog) : catalog_(catalog) {}

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString found = QTranslator::translate(context, source, disambiguation, n);
    if (!found.isNull() || source == nullptr) return found;
    const char* translated = catalog_.Tr(source);
    return translated == source ? QString() : QString::fromUtf8(translated);
  }

 private:
  const TextCatalog& catalog_;
};

}  // namespace

WindowTranslation::WindowTranslation(Language language) : catalog_(language) {
  qt_ = std::make_unique<QTranslator>();
  const QString qtFile = language == Language::English ? QStringLiteral(":/translations/qtbase_en.qm")
                                                       : QStringLiteral(":/translations/qtbase_zh_CN.qm");
  loaded_ = qt_->load(qtFile);
  QCoreApplication::installTranslator(qt_.get());
  if (language == Language::English) {
    auto window = std::make_unique<SourceKeyedTranslator>(catalog_);
    loaded_ = window->load(QStringLiteral(":/translations/quillon_en.qm")) && loaded_;
    window_ = std::move(window);
    QCoreApplication::installTranslator(window_.get());
  }
}

WindowTranslation::~WindowTranslation() {
  if (window_) QCoreApplication::removeTranslator(window_.get());
  QCoreApplication::removeTranslator(qt_.get());
}

}  // namespace quillon::ui
