/*
 * Reads the window's command line into a WindowCommandLine without needing an application object.
 * The words are split by parse() first, then --help and --version are answered, then the other
 * values are checked in turn, and the first bad one ends the reading as a usage error. Qt's own
 * options are declared so that they pass as known words, but their values are not read here: the
 * application object takes them from argv.
 */
#include "app/window_arguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "image/image_format_texts.h"
#include "platform/language.h"

namespace quillon {

namespace {

// Qt's own options with a value, and without one, which the application object takes out of the command line.
const char* const kQtValueOptions[]{
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session",
    "display",     "geometry",           "title",         "name",       "qmljsdebugger"};
// A Qt switch missing from this list is refused as unknown, because parsing happens while Qt's
// words are still in the command line.
const char* const kQtSwitches[]{"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

// The parser's options carry empty descriptions, so this text is kept by hand: an option added to
// the parser needs its line here too.
std::string WindowHelpText() {
  // The image formats are the registry's, so that a new one is offered here with its row.
  const std::string head =
      "usage: quillon [--emulate DIR]... [--box ID] [--press ID]... [--screenshot FILE] [--lang zh|en]\n"
      "              [IMAGE]\n"
      "       quillon --version\n\n"
      "Brellmont Quillon: burns firmware into OTP RF chips and SPI flash through the USB programmer.\n\n"
      "  --emulate DIR      use the emulated programmer whose state lives in DIR (without it: the real one);\n"
      "                     given once per folder, several emulated boxes are connected\n"
      "  --box ID           start with this programmer (serial number or path); with several connected and no\n"
      "                     --box, choose one in the window menu (right click) before burning\n"
      "  --press ID         once the window is shown, press the button or menu command with control id ID\n"
      "                     (repeatable, in order; --press 1006 burns, --press 1009 verifies)\n"
      "  --screenshot FILE  show the window, save a picture of it to FILE (PNG) and end\n"
      "  --lang zh|en       the language of the captions, messages and log lines (default: QUILLON_LANG, then\n"
      "                     the setting Language, then zh); files written are never translated\n"
      "  IMAGE              an image file (";
  return head + ImageFormatDescriptions() +
         ") opened at start\n"
         "  -h, --help         this text\n"
         "  -v, --version      the program's version\n\n"
         "Without a display, --screenshot draws the window offscreen.\n"
         "exit status: 0; 1 without a display, when the emulated programmer's folder or the picture is unusable, or\n"
         "when IMAGE did not open or an operation pressed with --press did not succeed; 2 for a usage error\n";
}

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // -platform, -style and the other options of Qt are written with one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // With single-dash words read as long names, `-hv` is one unknown option `hv`, not -h and -v
  // together.
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  const QCommandLineOption emulate(QStringLiteral("emulate"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption box(QStringLiteral("box"), QString(), QStringLiteral("ID"));
  const QCommandLineOption press(QStringLiteral("press"), QString(), QStringLiteral("ID"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("LANG"));
  for (const auto& option : {help, version, emulate, box, press, screenshot, lang}) parser.addOption(option);
  // Declaring the value matters for the image count: in `-style fusion a.hex`, `fusion` belongs to
  // -style and a.hex is the one positional word. Declared as a switch, -style would leave two, and
  // the line would be refused.
  for (const char* name : kQtValueOptions) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
  }
  for (const char* name : kQtSwitches) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

  WindowCommandLine line;
  // Returns the whole line, so a check can return its result directly. Arguments gathered before
  // the error stay in it; the caller must look at `action` first.
  const auto usageError = [&line](const QString& text) {
    line.action = WindowCommandLine::Action::UsageError;
    line.error = text.toStdString();
    return line;
  };
  // parse() only reports an unknown option or a lacking value, where process() would end the
  // program itself; the caller keeps the choice of stream and exit status. It runs before the help
  // check, so `--help --nonsense` is a usage error.
  if (!parser.parse(arguments)) return usageError(parser.errorText());
  // Help wins over version, and both come before the values are checked: `--help --press abc`
  // still prints the help.
  if (parser.isSet(help)) {
    line.action = WindowCommandLine::Action::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.action = WindowCommandLine::Action::Version;
    return line;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) return usageError(QStringLiteral("one image file at most"));
  // A folder or file given as an empty word (an unset shell variable) names nothing: refused, not guessed at.
  if (!positional.isEmpty() && positional.front().isEmpty()) {
    return usageError(QStringLiteral("the image file is an empty word"));
  }
  // Built from UTF-16, since a narrow string would be read in the ANSI code page on Windows and
  // lose Chinese names.
  if (!positional.isEmpty()) line.arguments.image = std::filesystem::path(positional.front().toStdU16String());
  for (const QString& value : parser.values(press)) {
    bool isNumber = false;
    const int id = value.toInt(&isNumber);
    // The number is read in base 10: an empty word, `0x3EE` and a value too large for int are all
    // refused. Whether a control has the id shows only when it is pressed.
    if (!isNumber) return usageError(QStringLiteral("--press needs a control id, not %1").arg(value));
    line.arguments.presses.push_back(id);
  }
  for (const QString& folder : parser.values(emulate)) {
    if (folder.isEmpty()) return usageError(QStringLiteral("--emulate needs a folder, not an empty word"));
    line.arguments.emulateDirs.emplace_back(folder.toStdU16String());
  }
  // A repeated option gives its last value: `--box A --box B` keeps B. The text is not checked
  // here, because it can be matched only against the boxes found later.
  if (parser.isSet(box)) line.arguments.box = parser.value(box).toStdString();
  if (parser.isSet(lang)) {
    // Parsed just to refuse a bad name early; the text itself is passed on, for ChooseLanguage to
    // weigh against the environment and the stored setting.
    const std::string name = parser.value(lang).toStdString();
    if (!ParseLanguage(name)) {
      return usageError(QStringLiteral("--lang takes zh or en, not '%1'").arg(parser.value(lang)));
    }
    line.arguments.language = name;
  }
  if (parser.isSet(screenshot)) {
    // Refused now, because the file is otherwise first used after the window has opened and the
    // presses have run, perhaps with a chip already burnt.
    if (parser.value(screenshot).isEmpty())
      return usageError(QStringLiteral("--screenshot needs a file, not an empty word"));
    line.arguments.screenshot = parser.value(screenshot);
  }
  // No branch above has set `action`, so it keeps the value it was constructed with.
  return line;
}

}  // namespace quillon
