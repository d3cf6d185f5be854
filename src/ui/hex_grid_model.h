#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/image_buffer.h"

// The first 16384 cells of the image buffer as 1024 rows: column 0 is the row's address ("%04X %04X"), columns
// 1 to 16 the bytes, "%02X" for a marked cell and empty for an unmarked one. The model reads the buffer itself,
// so a view never shows stale bytes; RefreshCells only tells the view which cells to paint anew.
namespace quillon::ui {

class HexGridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kRows = 1024;
  static constexpr int kColumns = 17;
  static constexpr std::uint32_t kCells = 16384;

  explicit HexGridModel(const ImageBuffer& image, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QString CellText(int row, int column) const;
  static QString AddressText(int row);

  // Announces that the cells start … start + count − 1 changed, in one signal; cells beyond the grid are ignored.
  void CellsChanged(std::uint32_t start, std::uint32_t count);

  // While an operation on another thread may change the buffer, the grid shows the cells as they were when it
  // started (the buffer cannot be read meanwhile, and may even move when it grows); Thaw shows the buffer again,
  // with every cell painted anew. Window thread only, with no operation running at either call.
  void Freeze();
  void Thaw();
  bool Frozen() const { return frozen_.has_value(); }

 private:
  // The cells of the grid as the buffer held them: the byte, or nothing for an unmarked cell.
  using Cells = std::vector<std::optional<std::uint8_t>>;

  const ImageBuffer& image_;
  std::optional<Cells> frozen_;
};

// The colours of one cell; the rules are tried from the top and the first that fits wins.
struct CellColours {
  QColor text;
  QColor background;
};
CellColours PickCellColours(bool inCurrentRow, bool rowSelected, bool highlighted);

}  // namespace quillon::ui
