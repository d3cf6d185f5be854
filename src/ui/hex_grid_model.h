#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>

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

 private:
  const ImageBuffer& image_;
};

// The colours of one cell; the rules are tried from the top and the first that fits wins.
struct CellColours {
  QColor text;
  QColor background;
};
CellColours PickCellColours(bool inCurrentRow, bool rowSelected, bool highlighted);

}  // namespace quillon::ui
