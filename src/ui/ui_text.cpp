/*
 * Fills variable arguments into the text UiText returns; the local QByteArray must outlive the
 * pointer StrFormatV reads from.
 */
#include "ui/ui_text.h"

#include <QByteArray>
#include <cstdarg>

#include "platform/text_format.h"

namespace quillon::ui {

std::string UiFormat(const char* chinese, ...) {
  const QByteArray format = UiText(chinese).toUtf8();
  va_list args;
  va_start(args, chinese);
  std::string text = StrFormatV(format.constData(), args);
  va_end(args);
  return text;
}

}  // namespace quillon::ui
