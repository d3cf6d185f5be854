#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <optional>

#include "ui/hex_grid_model.h"
#include "ui/item_edit.h"
#include "ui/main_window_layout.h"
#include "ui/tarn_list_ctrl.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

class HexGridTest : public WindowTest {
 protected:
  CTarnListCtrl& Grid() { return window->grid(); }

  QPoint CellCentre(int row, int column) {
    Grid().scrollTo(Grid().Model().index(row, column));
    return Grid().visualRect(Grid().Model().index(row, column)).center();
  }
  void ClickCell(int row, int column) {
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
  }
  // Opens the editor over the cell and types `text` over the selected old text.
  void TypeIntoCell(int row, int column, const QString& text) {
    ClickCell(row, column);
    ASSERT_TRUE(Grid().Editing());
    ASSERT_TRUE(Grid().Editor().isVisible());
    QTest::keyClicks(&Grid().Editor(), text);
  }
  void Store(std::uint32_t address, std::uint8_t value) {
    image.Write(address, &value, 1);
    Grid().RefreshCells(address, 1);
  }
};

TEST_F(HexGridTest, ShowsAddressesAndMarkedCells) {
  const HexGridModel& model = Grid().Model();
  EXPECT_EQ(model.rowCount(), 1024);
  EXPECT_EQ(model.columnCount(), 17);
  EXPECT_EQ(model.CellText(0, 0), QStringLiteral("0000 0000"));
  EXPECT_EQ(model.CellText(1, 0), QStringLiteral("0000 0010"));
  EXPECT_EQ(model.CellText(1023, 0), QStringLiteral("0000 3FF0"));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("0"));
  EXPECT_EQ(model.headerData(16, Qt::Horizontal).toString(), QStringLiteral("F"));
  for (int column = 1; column <= 16; ++column) EXPECT_TRUE(model.CellText(1023, column).isEmpty());
  Store(0x25, 0x0A);
  Store(0x3FFF, 0xFF);
  EXPECT_EQ(model.CellText(2, 6), QStringLiteral("0A"));
  EXPECT_EQ(model.CellText(1023, 16), QStringLiteral("FF"));
  EXPECT_EQ(Grid().columnWidth(0), 76);
  EXPECT_EQ(Grid().columnWidth(16), 28);
}

TEST_F(HexGridTest, RefreshingCellsIsOneSignalForTheWholeRange) {
  QSignalSpy changed(&Grid().Model(), &QAbstractItemModel::dataChanged);
  Grid().RefreshCells(0, 16384);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), Grid().Model().index(0, 1));
  EXPECT_EQ(changed[0][1].toModelIndex(), Grid().Model().index(1023, 16));

  Grid().RefreshCells(0x25, 3);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0].toModelIndex(), Grid().Model().index(2, 6));
  EXPECT_EQ(changed[1][1].toModelIndex(), Grid().Model().index(2, 8));

  Grid().RefreshCells(0x3FFE, 100);  // reaches past the grid: only its own cells
  ASSERT_EQ(changed.count(), 3);
  EXPECT_EQ(changed[2][1].toModelIndex(), Grid().Model().index(1023, 16));
  Grid().RefreshCells(0x4000, 5);
  Grid().RefreshCells(0, 0);
  EXPECT_EQ(changed.count(), 3);
}

struct CommitCase {
  const char* typed;
  std::optional<std::uint8_t> stored;  // nothing: refused
};

TEST_F(HexGridTest, EnterStoresTheTypedByteOrRefusesText) {
  const CommitCase cases[] = {
      {"7F", 0x7F},       {"a", 0x0A},         {"1FF", 0xFF},        {"0x12", 0x12},
      {"12 34", 0x12},    {" 3c ", 0x3C},      {"zz", std::nullopt}, {"123456789", std::nullopt},
      {"FFFFFFFF", 0xFF}, {"-", std::nullopt},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.typed);
    image = ImageBuffer();
    OpenWindow();
    Store(0x24, 0x55);
    Store(0x25, 0x55);
    TypeIntoCell(2, 6, QString::fromUtf8(c.typed));
    QTest::keyClick(&Grid().Editor(), Qt::Key_Return);
    EXPECT_FALSE(Grid().Editing());
    EXPECT_FALSE(Grid().Editor().isVisible());
    EXPECT_TRUE(image.IsMarked(0x25));
    const std::uint8_t expected = c.stored.value_or(0x55);
    EXPECT_EQ(image.ByteAt(0x25), expected);
    EXPECT_EQ(Grid().Model().CellText(2, 6), QString::asprintf("%02X", expected));
    EXPECT_EQ(window->log().Text(), c.stored ? "" : "Invalid argument!\r\n");
    EXPECT_TRUE(prompter.messages.empty());
  }
}

TEST_F(HexGridTest, EditingAnEmptyCellRaisesTheUsedSize) {
  TypeIntoCell(2, 6, QStringLiteral("7F"));
  QTest::keyClick(&Grid().Editor(), Qt::Key_Enter);
  EXPECT_EQ(image.ByteAt(0x25), 0x7F);
  EXPECT_GE(image.UsedSize(), 0x26U);
}

TEST_F(HexGridTest, EmptyingTheLastUsedCellClearsItAndLowersTheUsedSize) {
  for (std::uint32_t address = 0x10; address <= 0x12; ++address) Store(address, 0xAA);
  ASSERT_EQ(image.UsedSize(), 0x13U);
  ClickCell(1, 3);
  ASSERT_EQ(Grid().Editor().text(), QStringLiteral("AA"));
  QTest::keyClick(&Grid().Editor(), Qt::Key_Delete);
  QTest::keyClick(&Grid().Editor(), Qt::Key_Return);
  EXPECT_EQ(image.UsedSize(), 0x12U);
  EXPECT_FALSE(image.IsMarked(0x12));
  EXPECT_TRUE(Grid().Model().CellText(1, 3).isEmpty());
  EXPECT_EQ(window->log().Text(), "");
}

TEST_F(HexGridTest, EscapeDropsTheEditAndLeavesTheWindowOpen) {
  Store(0x25, 0x55);
  TypeIntoCell(2, 6, QStringLiteral("7F"));
  QTest::keyClick(&Grid().Editor(), Qt::Key_Escape);
  EXPECT_FALSE(Grid().Editing());
  EXPECT_EQ(image.ByteAt(0x25), 0x55);
  EXPECT_TRUE(window->isVisible());
  // The next edit stores again (Escape's "drop" does not stick).
  TypeIntoCell(2, 6, QStringLiteral("66"));
  QTest::keyClick(&Grid().Editor(), Qt::Key_Return);
  EXPECT_EQ(image.ByteAt(0x25), 0x66);
}

TEST_F(HexGridTest, ClickingAnotherCellOrLeavingTheGridStoresTheEdit) {
  TypeIntoCell(0, 1, QStringLiteral("AB"));
  ClickCell(0, 2);
  EXPECT_EQ(image.ByteAt(0), 0xAB);
  EXPECT_TRUE(Grid().Editing());
  EXPECT_EQ(Grid().EditRow(), 0);
  EXPECT_EQ(Grid().EditColumn(), 2);

  QTest::keyClicks(&Grid().Editor(), QStringLiteral("CD"));
  window->Control(id::kEraseBlocks)->setFocus();
  EXPECT_FALSE(Grid().Editing());
  EXPECT_EQ(image.ByteAt(1), 0xCD);
}

TEST_F(HexGridTest, TheEditSurvivesScrollingAndAKeyBringsItBack) {
  TypeIntoCell(0, 1, QStringLiteral("4"));
  Grid().scrollToBottom();
  EXPECT_TRUE(Grid().Editing());
  EXPECT_FALSE(Grid().Editor().isVisible());
  EXPECT_TRUE(Grid().Editor().hiddenByScroll);
  EXPECT_FALSE(image.IsMarked(0));

  Grid().scrollToTop();
  EXPECT_TRUE(Grid().Editor().isVisible());
  EXPECT_EQ(Grid().Editor().text(), QStringLiteral("4"));
  EXPECT_TRUE(Grid().Editor().hasFocus());

  // Hidden again, a key typed into the grid scrolls the row back and goes to the editor.
  Grid().scrollToBottom();
  ASSERT_FALSE(Grid().Editor().isVisible());
  QTest::keyClick(&Grid(), Qt::Key_2);
  EXPECT_EQ(Grid().verticalScrollBar()->value(), 0);
  EXPECT_TRUE(Grid().Editor().isVisible());
  EXPECT_EQ(Grid().Editor().text(), QStringLiteral("42"));
  QTest::keyClick(&Grid().Editor(), Qt::Key_Return);
  EXPECT_EQ(image.ByteAt(0), 0x42);
}

TEST_F(HexGridTest, SearchHighlightsMarkColumnsRowByRow) {
  Grid().HighlightRange(0x0E, 0x10);
  EXPECT_EQ(Grid().HighlightMask(0), (1U << 15) | (1U << 16));
  EXPECT_EQ(Grid().HighlightMask(1), 1U << 1);
  Grid().HighlightRange(0x00, 0x00);
  EXPECT_EQ(Grid().HighlightMask(0), (1U << 1) | (1U << 15) | (1U << 16));
  Grid().HighlightRange(0x3FFF, 0x5000);  // beyond the grid: nothing past row 1023
  EXPECT_EQ(Grid().HighlightMask(1023), 1U << 16);
  Grid().ClearHighlight();
  EXPECT_EQ(Grid().HighlightMask(0), 0U);
  EXPECT_EQ(Grid().HighlightMask(1), 0U);
  EXPECT_EQ(Grid().HighlightMask(1023), 0U);
}

TEST(CellColours, RulesAreTriedFromTheTop) {
  struct Case {
    bool current, selected, highlighted;
    QColor text, background;
  };
  const Case cases[] = {
      {true, true, true, QColor(0, 0, 0), QColor(0, 255, 0)},
      {true, false, true, QColor(255, 0, 255), QColor(255, 255, 255)},
      {false, true, true, QColor(255, 255, 255), QColor(51, 153, 255)},
      {false, false, true, QColor(255, 0, 0), QColor(255, 153, 0)},
      {false, false, false, QColor(0, 0, 0), QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    const CellColours colours = PickCellColours(c.current, c.selected, c.highlighted);
    EXPECT_EQ(colours.text, c.text);
    EXPECT_EQ(colours.background, c.background);
  }
}

TEST_F(HexGridTest, ASecondClickOnTheAddressOfTheOnlySelectedRowDeselectsIt) {
  const QPoint address = CellCentre(3, 0);
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, address);
  EXPECT_TRUE(Grid().RowSelected(3));
  EXPECT_EQ(Grid().EditRow(), 3);
  EXPECT_FALSE(Grid().Editing());
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, address);
  EXPECT_FALSE(Grid().RowSelected(3));
  EXPECT_TRUE(Grid().selectionModel()->selectedRows().isEmpty());
}

}  // namespace
}  // namespace quillon::ui::testing
