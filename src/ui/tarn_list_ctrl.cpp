/*
 * Shows the image buffer as a hex grid and runs the in-place edit of one byte across mouse, key,
 * focus and scroll events. A left press on a byte cell stores the cell in editRow_ and editColumn_
 * and calls BeginEdit; EndEdit closes the editor and hands its text out by signal. Scrolling and
 * resizing go through RepositionEditor, which parks or restores the editor. EndEdit and
 * RepositionEditor clear the editor's endOnFocusLoss before they move the focus, so that their own
 * moves do not end an edit.
 */
#include "ui/tarn_list_ctrl.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/hex_grid_model.h"
#include "ui/item_edit.h"

namespace quillon::ui {

namespace {

constexpr int kAddressColumnWidth = 76;
constexpr int kByteColumnWidth = 28;

// Paints every cell in the colours of its rules instead of the style's selection colours.
class HexCellDelegate final : public QStyledItemDelegate {
 public:
  explicit HexCellDelegate(CTarnListCtrl& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

 protected:
  // The selected, focus and hover flags are dropped at the end, since the style would otherwise
  // paint its own look over the colours picked here.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const int row = index.row();
    const int column = index.column();
    // Bit n of the mask stands for column n: 0x6 marks columns 1 and 2, the first two bytes of the
    // row.
    const bool highlighted = (grid_.HighlightMask(row) >> column & 1U) != 0;
    const CellColours colours = PickCellColours(row == grid_.EditRow(), grid_.RowSelected(row), highlighted);
    option->backgroundBrush = colours.background;
    option->palette.setColor(QPalette::Text, colours.text);
    option->palette.setColor(QPalette::HighlightedText, colours.text);
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  }

 private:
  const CTarnListCtrl& grid_;
};

}  // namespace

CTarnListCtrl::CTarnListCtrl(const ImageBuffer& image, QWidget* parent)
    : QTableView(parent), model_(new HexGridModel(image, this)), editor_(nullptr) {
  setModel(model_);
  setItemDelegate(new HexCellDelegate(*this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTextElideMode(Qt::ElideNone);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* header = horizontalHeader();
  // The heading bar is fixed: headings cannot be clicked, dragged or resized.
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setStretchLastSection(false);
  setColumnWidth(0, kAddressColumnWidth);
  for (int column = 1; column < HexGridModel::kColumns; ++column) setColumnWidth(column, kByteColumnWidth);
  editor_ = new CItemEdit(*this);
}

CTarnListCtrl::~CTarnListCtrl() = default;

bool CTarnListCtrl::RowSelected(int row) const {
  return selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
}

std::uint32_t CTarnListCtrl::HighlightMask(int row) const {
  return row >= 0 && row < HexGridModel::kRows ? highlightMasks_[static_cast<std::size_t>(row)] : 0U;
}

// A row that shows only in part counts as visible: in a viewport 200 high, a row starting at 199
// does and one starting at 200 does not.
bool CTarnListCtrl::RowVisible(int row) const {
  const QRect rect = visualRect(model_->index(row, 0));
  return rect.isValid() && rect.bottom() >= 0 && rect.top() < viewport()->height();
}

void CTarnListCtrl::RefreshCells(std::uint32_t start, std::uint32_t count) { model_->CellsChanged(start, count); }

void CTarnListCtrl::EnsureVisible(std::uint32_t address) {
  if (address >= HexGridModel::kCells) return;
  scrollTo(model_->index(static_cast<int>(address / 16), 0), QAbstractItemView::EnsureVisible);
}

// Adds to the marks already set, so several ranges can stand together until ClearHighlight. The
// range includes both ends and is cut at the last cell; a reversed one, or one starting past the
// end, is ignored. For 0x1E to 0x21, row 1 gets columns 15 and 16, and row 2 gets columns 1 and 2.
void CTarnListCtrl::HighlightRange(std::uint32_t first, std::uint32_t last) {
  if (last < first || first >= HexGridModel::kCells) return;
  last = std::min(last, HexGridModel::kCells - 1);
  for (std::uint32_t row = first / 16; row <= last / 16; ++row) {
    const std::uint32_t rowStart = row * 16;
    std::uint32_t mask = highlightMasks_[row];
    for (std::uint32_t column = 1; column <= 16; ++column) {
      const std::uint32_t address = rowStart + column - 1;
      if (address >= first && address <= last) mask |= 1U << column;
    }
    highlightMasks_[row] = mask;
  }
  viewport()->update();
}

void CTarnListCtrl::ClearHighlight() {
  highlightMasks_.fill(0);
  viewport()->update();
}

// Needs editRow_ and editColumn_ set beforehand; column 0 holds the address and is refused. The
// caller stores the result in editing_, without which RepositionEditor and keyPressEvent ignore
// the open editor.
bool CTarnListCtrl::BeginEdit() {
  if (editRow_ < 0 || editColumn_ < 1) return false;
  const QRect rect = visualRect(model_->index(editRow_, editColumn_));
  if (!rect.isValid()) return false;
  editor_->setGeometry(rect);
  editor_->setText(model_->CellText(editRow_, editColumn_));
  editor_->hiddenByScroll = false;
  editor_->show();
  editor_->raise();
  editor_->setFocus(Qt::MouseFocusReason);
  editor_->selectAll();
  // The grid has lost the focus to the editor (or never had it): from now on losing the focus ends the edit.
  editor_->endOnFocusLoss = true;
  editorOpen_ = true;
  return true;
}

// Does nothing when no editor is open. The text and cell are copied and the flags cleared before
// the focus moves, so a nested call returns at the first check. The signal comes last, when the
// grid is already out of the edit and its receiver may start another.
void CTarnListCtrl::EndEdit(bool commit) {
  if (!editorOpen_) return;
  const QString text = editor_->text();
  const int row = editRow_;
  const int column = editColumn_;
  editorOpen_ = false;
  editing_ = false;
  // Focus changes from here on are not an end of an edit.
  editor_->endOnFocusLoss = false;
  editor_->hiddenByScroll = false;
  editor_->savedText.clear();
  if (editor_->hasFocus()) setFocus(Qt::OtherFocusReason);
  editor_->hide();
  editor_->clear();
  if (commit) emit CellEditCommitted(row, column, text);
}

void CTarnListCtrl::BringEditorIntoView() {
  if (!editing_) return;
  scrollTo(model_->index(editRow_, editColumn_), QAbstractItemView::EnsureVisible);
  // A scroll has already placed the editor through scrollContentsBy; this call covers the case
  // where the row needed no scrolling.
  RepositionEditor();
}

void CTarnListCtrl::RepositionEditor() {
  editor_->endOnFocusLoss = false;
  if (!editing_) return;
  if (!RowVisible(editRow_)) {
    // The state is saved only when the editor first goes out of view; further scrolling while it
    // is hidden leaves the saved text and selection alone.
    if (!editor_->hiddenByScroll) {
      editor_->savedText = editor_->text();
      editor_->savedSelectionStart = editor_->selectionStart();
      editor_->savedSelectionLength = editor_->selectionLength();
      editor_->hiddenByScroll = true;
      // The grid keeps the keyboard, so that a key typed meanwhile brings the editor back.
      if (editor_->hasFocus()) setFocus(Qt::OtherFocusReason);
      editor_->hide();
    }
    return;  // endOnFocusLoss stays cleared until the editor is back
  }
  editor_->setGeometry(visualRect(model_->index(editRow_, editColumn_)));
  if (editor_->hiddenByScroll) {
    editor_->hiddenByScroll = false;
    editor_->setText(editor_->savedText);
    editor_->savedText.clear();
    editor_->show();
    editor_->raise();
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->activateWindow();
    // setText dropped the selection, so it is restored afterwards; a saved start of -1 means that
    // nothing was selected.
    if (editor_->savedSelectionStart >= 0) {
      editor_->setSelection(editor_->savedSelectionStart, editor_->savedSelectionLength);
    } else {
      editor_->deselect();
    }
  }
  editor_->repaint();
  editor_->endOnFocusLoss = true;
}

void CTarnListCtrl::mousePressEvent(QMouseEvent* event) {
  deselectOnRelease_ = false;
  const QModelIndex hit = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !hit.isValid()) {
    QTableView::mousePressEvent(event);
    return;
  }
  const int row = hit.row();
  const int column = hit.column();
  if (editing_ && row == editRow_ && column == editColumn_) {
    QTableView::mousePressEvent(event);
    return;
  }
  // The old edit must end before the cell below changes, because EndEdit reports the text for
  // editRow_ and editColumn_.
  if (editing_) EndEdit(true);
  editRow_ = row;
  editColumn_ = column;
  viewport()->update();  // the old and the new current row change colours
  if (column >= 1) {
    // The base class handles the press first, so its selection and focus changes are over before
    // the editor opens and takes the focus.
    QTableView::mousePressEvent(event);
    editing_ = BeginEdit();
    return;
  }
  // Read before the base class handles the press, which can itself select the row and make any
  // click look like a second one.
  const bool loneSelectedRow = RowSelected(row) && selectionModel()->selectedRows().size() == 1;
  QTableView::mousePressEvent(event);
  // A second click on the address of the only selected row clears the selection (done after the release, which
  // would otherwise select the row again).
  deselectOnRelease_ = loneSelectedRow;
}

void CTarnListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (deselectOnRelease_) {
    deselectOnRelease_ = false;
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
  }
}

void CTarnListCtrl::keyPressEvent(QKeyEvent* event) {
  if (!editing_) {
    QTableView::keyPressEvent(event);
    return;
  }
  event->accept();
  // A key the editor did not want comes back here through its parents: it ends here.
  if (forwardingKey_ || editor_->hasFocus()) return;
  // While editing every key belongs to the editor, which comes back into view first.
  BringEditorIntoView();
  forwardingKey_ = true;
  QCoreApplication::sendEvent(editor_, event);
  forwardingKey_ = false;
  // The editor may have left the event ignored; accepting it again keeps the key from travelling
  // on to the window.
  event->accept();
}

void CTarnListCtrl::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  editor_->endOnFocusLoss = true;
}

void CTarnListCtrl::scrollContentsBy(int dx, int dy) {
  // The base class scrolls first, so that RepositionEditor measures the cells at their new places.
  QTableView::scrollContentsBy(dx, dy);
  RepositionEditor();
}

void CTarnListCtrl::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  RepositionEditor();
}

}  // namespace quillon::ui
