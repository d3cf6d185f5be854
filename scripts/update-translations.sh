#!/usr/bin/env bash
# Brings translations/quillon_en.ts up to date with the sources: every text of the window (tr(), UiText("..."),
# QCoreApplication::translate) and of the core (QUILLON_TEXT("...")) is extracted by Qt's lupdate; texts that are new
# come in as unfinished, texts no longer in the sources are dropped. Then fill in the English of every unfinished
# entry (Qt Linguist, or by hand: the <translation> element, without type="unfinished") and build: the window's .qm
# and the core's table are made from this file (cmake/Translations.cmake, cmake/TsToCatalog.cmake). The test
# translations.every_entry_finished fails while an entry is unfinished.
#
#   scripts/update-translations.sh
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
lupdate=$(command -v lupdate || true)
[[ -n $lupdate ]] || lupdate=/usr/lib/qt6/bin/lupdate
[[ -x $lupdate ]] || { echo "lupdate not found: apt-get install qt6-l10n-tools" >&2; exit 1; }

cd "$repo"
# No line numbers in the file: a change elsewhere in a source must not touch the translations. lupdate's note that a
# class of the core "lacks Q_OBJECT macro" is expected: the core marks its texts without Qt.
"$lupdate" -silent -no-obsolete -locations none -source-language zh_CN -target-language en \
  -tr-function-alias QT_TR_NOOP+=QUILLON_TEXT,QT_TR_NOOP+=UiText,QT_TR_NOOP+=UiFormat,QT_TR_NOOP+=Tr \
  -extensions cpp,h -recursive src -ts translations/quillon_en.ts 2>&1 | grep -v 'lacks Q_OBJECT macro' || true
unfinished=$(grep -c 'type="unfinished"' translations/quillon_en.ts || true)
echo "translations/quillon_en.ts: ${unfinished} unfinished"
