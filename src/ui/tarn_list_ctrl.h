#pragma once

#include <QTableView>
#include <array>
#include <cstdint>

#include "image/grid_view.h"
#include "image/image_buffer.h"

// The hex grid: 1024 rows of 16 byte cells over the image buffer, with in-place editing of a byte, the current
// row (the cell last clicked), selected rows and search highlights in their colours.
//
// A click on a byte cell opens the editor over it; Enter, a click on another cell or the focus leaving the editor
// end the edit and store the text (CellEditCommitted: the window writes it into the buffer); Escape drops it.
// The edit survives scrolling: the editor hides while its row is out of view and comes back with its text and
// selection, and a key typed meanwhile scrolls the row back first.
namespace quillon::ui {

class CItemEdit;
class HexGridModel;

class CTarnListCtrl final : public QTableView, public GridView {
  Q_OBJECT

 public:
  explicit CTarnListCtrl(const ImageBuffer& image, QWidget* parent = nullptr);
  ~CTarnListCtrl() override;

  // GridView
  void EndEdit(bool commit) override;
  void RefreshCells(std::uint32_t start, std::uint32_t count) override;
  void EnsureVisible(std::uint32_t address) override;
  void HighlightRange(std::uint32_t first, std::uint32_t last) override;
  void ClearHighlight() override;

  // Opens the editor over the current cell; false when the cell has no place on the screen.
  bool BeginEdit();
  // Scrolls the edited row into view and shows the editor there (a key was typed while editing).
  void BringEditorIntoView();
  // Follows a scroll with the editor: hides it while its row is out of view, shows it again when it is back.
  void RepositionEditor();

  bool Editing() const { return editing_; }
  int EditRow() const { return editRow_; }
  int EditColumn() const { return editColumn_; }
  std::uint32_t HighlightMask(int row) const;
  CItemEdit& Editor() const { return *editor_; }
  HexGridModel& Model() const { return *model_; }
  bool RowSelected(int row) const;

 signals:
  // An edit ended with storing: `text` is what the operator left in cell (row, column). Connected directly, so the
  // buffer is updated before the grid handles the next event.
  void CellEditCommitted(int row, int column, const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool RowVisible(int row) const;

  HexGridModel* model_;
  CItemEdit* editor_;
  bool editorOpen_ = false;  // between BeginEdit and EndEdit, whether shown or hidden by scrolling
  bool editing_ = false;
  int editRow_ = -1;
  int editColumn_ = 0;
  bool deselectOnRelease_ = false;
  bool forwardingKey_ = false;
  std::array<std::uint32_t, 1024> highlightMasks_{};
};

}  // namespace quillon::ui
