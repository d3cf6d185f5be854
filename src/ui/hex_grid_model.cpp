/*
 * Turns the start of an image buffer into hex text for a Qt table view, sixteen bytes to a row.
 * Every cell a view asks for runs through data to CellText, which reads the snapshot while one is
 * held and the live buffer otherwise. CellsChanged stores nothing: it only turns a byte range into
 * the rectangle of cells to announce. Colours are not served by data; PickCellColours decides them
 * separately.
 */
#include "ui/hex_grid_model.h"

#include <algorithm>

namespace quillon::ui {

HexGridModel::HexGridModel(const ImageBuffer& image, QObject* parent) : QAbstractTableModel(parent), image_(image) {}

int HexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int HexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Row 1023 starts at 0x3FF0 and gives "0000 3FF0"; within the grid the upper half stays 0000.
QString HexGridModel::AddressText(int row) {
  const auto address = static_cast<std::uint32_t>(row) * 16U;
  return QString::asprintf("%04X %04X", address >> 16, address & 0xFFFFU);
}

// Column 0 takes no byte, hence the minus one: row 1, column 3 is address 16 + 3 - 1 = 0x12. The
// range check keeps the address at or below 16383, so indexing the snapshot stays in bounds.
QString HexGridModel::CellText(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  if (column == 0) return AddressText(row);
  const auto address = static_cast<std::uint32_t>(row * 16 + column - 1);
  if (frozen_) {
    const std::optional<std::uint8_t> cell = (*frozen_)[address];
    return cell ? QString::asprintf("%02X", static_cast<unsigned>(*cell)) : QString();
  }
  // The mark is tested before the byte is read, since an address past the buffer's end has no byte
  // to read.
  if (!image_.IsMarked(address)) return {};
  return QString::asprintf("%02X", static_cast<unsigned>(image_.Data()[address]));
}

void HexGridModel::Freeze() {
  Cells cells(kCells);
  // Read as the live cells read (a marked cell always lies inside the buffer).
  for (std::uint32_t address = 0; address < kCells && address < image_.Size(); ++address) {
    if (image_.IsMarked(address)) cells[address] = image_.Data()[address];
  }
  // No signal is needed here, because the snapshot shows the same cells as the buffer did a moment
  // ago.
  frozen_ = std::move(cells);
}

void HexGridModel::Thaw() {
  if (!frozen_) return;
  // Dropped before the announcement, so that a view asking again at once already reads the live
  // buffer.
  frozen_.reset();
  CellsChanged(0, kCells);
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return section == 0 ? QString() : QString::asprintf("%X", section - 1);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags HexGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

// Bytes 30 to 33 touch rows 1 and 2, so both rows are announced whole; bytes 5 to 7 stay in row 0
// and give columns 6 to 8.
void HexGridModel::CellsChanged(std::uint32_t start, std::uint32_t count) {
  if (count == 0 || start >= kCells) return;
  // The sum is taken in 64 bits, as a huge count would wrap in 32 and end before the start.
  const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{start} + count, kCells) - 1);
  const int firstRow = static_cast<int>(start / 16);
  const int lastRow = static_cast<int>(last / 16);
  // One rectangle; whole rows when the range spans several, which costs nothing more to paint.
  const int firstColumn = firstRow == lastRow ? static_cast<int>(start % 16) + 1 : 1;
  const int lastColumn = firstRow == lastRow ? static_cast<int>(last % 16) + 1 : 16;
  emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn), {Qt::DisplayRole});
}

// The order matters: the combined case must precede its two single ones, and a highlighted cell in
// a selected row shows white on blue, not red on orange.
CellColours PickCellColours(bool inCurrentRow, bool rowSelected, bool highlighted) {
  if (inCurrentRow && rowSelected) return {QColor(0, 0, 0), QColor(0, 255, 0)};
  if (inCurrentRow) return {QColor(255, 0, 255), QColor(255, 255, 255)};
  if (rowSelected) return {QColor(255, 255, 255), QColor(51, 153, 255)};
  if (highlighted) return {QColor(255, 0, 0), QColor(255, 153, 0)};
  return {QColor(0, 0, 0), QColor(255, 255, 255)};
}

}  // namespace quillon::ui
