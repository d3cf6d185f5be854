#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

class QToolButton;

// A file-path box with a browse button inside its right edge. The button opens an open-file dialog with the kept
// filter; a chosen path becomes the box's text and BrowseFinished tells the owner.
namespace quillon::ui {

// A Windows filter ("MD5 files (*.md5)|*.md5|All files (*.*)|*.*||": description and patterns in turns, patterns
// separated by ";") as a Qt name filter list ("MD5 files (*.md5);;All files (*.*)").
QString WindowsFilterToQt(const QString& filter);

class CTarnEditBrowseCtrl final : public QLineEdit {
  Q_OBJECT

 public:
  // Asks for an existing file; returns its full path, or an empty text when cancelled.
  using FileChooser = std::function<QString(QWidget* parent, const QString& qtFilter, const QString& startPath)>;

  explicit CTarnEditBrowseCtrl(QWidget* parent = nullptr);

  // Keeps the filter (Windows form) for the browse dialog.
  virtual void SetFilter(const QString& filter) { filter_ = filter; }
  const QString& Filter() const { return filter_; }
  // Replaces the file dialog (tests script the choice).
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  QToolButton* BrowseButton() const { return button_; }

  // The browse button's action.
  virtual void OnBrowse();

 signals:
  void BrowseFinished(CTarnEditBrowseCtrl* source);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* button_;
  QString filter_;
  FileChooser chooser_;
};

}  // namespace quillon::ui
