// The Qt 6 Widgets backend of the window toolkit (toolkit.h).
//
// Each window is a QDialog built from its WindowLayout; each control is a child
// widget named after the control. The control operations, their hand-off to
// the window thread and their rules come from BackendWindow; this file builds
// the widgets and supplies the primitives.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "app/toolkit/backend_window.h"
#include "app/toolkit/qt/font_configuration_qt.h"
#include "app/toolkit/qt/png_image_qt.h"
#include "app/toolkit/qt/progress_delegate_qt.h"
#include "app/toolkit/qt/qt_text.h"
#include "app/toolkit/qt/row_events_qt.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/qt/wrapped_label_qt.h"
#include "app/toolkit/toolkit.h"
#include "app/toolkit/window_place.h"
#include "app/toolkit/window_thread.h"

// Registers the resources compiled into this static library (the icon). Qt's
// macro must be used outside any namespace.
static void RegisterAppResources() { Q_INIT_RESOURCE(app); }

namespace zorvika {

QFont WindowFont() {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  return font;
}

QIcon ApplicationIcon() {
  // Decoded once, with libpng (png_image_qt.h): QIcon made from the file name
  // loads every image-format plugin, and libjpeg, to read it, and reads the
  // file again for every icon made.
  static const QImage image = [] {
    RegisterAppResources();
    QFile file(QStringLiteral(":/zorvika/icon.png"));
    return file.open(QIODevice::ReadOnly) ? DecodePng(file.readAll()) : QImage();
  }();
  return QIcon(QPixmap::fromImage(image));
}

namespace {

// The top-level widget of every window: fixed size, Esc and Enter as the layout
// says, and a closing event before the window goes.
class WindowWidget : public QDialog {
 public:
  WindowWidget(const WindowLayout& layout, std::function<void()> closing)
      : escapeCloses_(layout.escapeCloses), enterMovesFocus_(layout.enterMovesFocus), closing_(std::move(closing)) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (layout.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (layout.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(ToQString(layout.title));
    setWindowIcon(ApplicationIcon());
    setFixedSize(layout.clientWidth, layout.clientHeight);
    setSizeGripEnabled(false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Escape:
        if (escapeCloses_ && IsFreshPress(event)) close();
        return;  // never QDialog's reject(), which would skip the closing event
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (enterMovesFocus_) focusNextChild();
        return;  // never a default button
      default:
        QDialog::keyPressEvent(event);
    }
  }

  void keyReleaseEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) escapeReleasedAt_ = event->timestamp();
    QDialog::keyReleaseEvent(event);
  }

  // Whether an Esc press is a fresh one. While Esc is held down, the window
  // system repeats it to whichever window has the focus: once this window has
  // closed on the first press, that is another window, which must stay open. A
  // repeat is marked as one, or (X11, when Qt misses the pair) comes as a release
  // and a press of the same moment.
  bool IsFreshPress(const QKeyEvent* event) const {
    return !event->isAutoRepeat() && event->timestamp() != escapeReleasedAt_;
  }

  void closeEvent(QCloseEvent* event) override {
    if (inClosing_) {  // a second request while the owner still winds up
      event->ignore();
      return;
    }
    inClosing_ = true;
    if (closing_) closing_();
    inClosing_ = false;
    QDialog::closeEvent(event);  // hides the window and ends a modal exec()
  }

 private:
  bool escapeCloses_;
  bool enterMovesFocus_;
  std::function<void()> closing_;
  bool inClosing_ = false;
  std::optional<quint64> escapeReleasedAt_;  // time stamp of the last Esc release this window saw
};

QWidget* BuildReportList(const ControlLayout& control, QWidget* parent) {
  auto* list = new QTableWidget(0, static_cast<int>(control.columns.size()), parent);
  QStringList headers;
  for (const ListColumn& column : control.columns) headers << ToQString(column.header);
  list->setHorizontalHeaderLabels(headers);
  QHeaderView* header = list->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);  // no sorting
  header->setMinimumSectionSize(8);  // the style's own minimum is wider than "序"'s 25 pixels
  // The header reaches the list's right edge: the last column also takes the
  // room the columns leave there. When the vertical scroll bar shows, the column
  // that gives way narrows by its width, and the others keep theirs.
  int roomLeft = control.width - 2 * list->frameWidth();
  for (const ListColumn& column : control.columns) roomLeft -= column.width;
  for (int column = 0; column < static_cast<int>(control.columns.size()); ++column) {
    const ListColumn& layout = control.columns[static_cast<std::size_t>(column)];
    const bool last = column + 1 == static_cast<int>(control.columns.size());
    list->setColumnWidth(column, last ? layout.width + std::max(roomLeft, 0) : layout.width);
    if (layout.givesWayToScrollBar) header->setSectionResizeMode(column, QHeaderView::Stretch);
  }
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setWordWrap(false);
  list->setTabKeyNavigation(false);
  return list;
}

QWidget* BuildEditBox(const ControlLayout& control, QWidget* parent) {
  if (!control.multiLine) return new QLineEdit(ToQString(control.caption), parent);
  auto* box = new QPlainTextEdit(ToWidgetLines(control.caption), parent);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setTabChangesFocus(true);
  return box;
}

QWidget* BuildLabel(const ControlLayout& control, QWidget* parent) {
  auto* label = control.wrapAtTop ? new WrappedLabel(parent) : new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // "<下载视频>" is text, not markup
  label->setText(ToWidgetLines(control.caption));
  label->setAlignment(control.wrapAtTop ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter));
  return label;
}

// A box for a whole number with up/down arrows that step within the range.
// Unlike QSpinBox it never corrects typed text: a number outside the range
// stays as it is, for the window's owner to check.
class NumberBox : public QAbstractSpinBox {
 public:
  NumberBox(int minimum, int maximum, QWidget* parent)
      : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
  }

  void SetNumberText(const QString& text) { lineEdit()->setText(text); }
  QLineEdit* Edit() const { return lineEdit(); }

  void stepBy(int steps) override {
    lineEdit()->setText(ToQString(SteppedNumber(ToGbk(text()), steps, minimum_, maximum_)));
  }

 protected:
  StepEnabled stepEnabled() const override {
    bool isNumber = false;
    const long long number = text().trimmed().toLongLong(&isNumber);
    if (!isNumber) return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (number < maximum_) enabled |= StepUpEnabled;
    if (number > minimum_) enabled |= StepDownEnabled;
    return enabled;
  }
  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
  void fixup(QString&) const override {}

 private:
  int minimum_;
  int maximum_;
};

// The width of a path box's 浏览... button.
constexpr int kBrowseButtonWidth = 64;
constexpr int kBrowseButtonGap = 4;

// An edit box for a path and its 浏览... button. The box takes the focus for
// the whole control; the button follows it in the Tab order.
class PathBox : public QWidget {
 public:
  PathBox(const ControlLayout& control, QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(ToQString(control.caption), this);
    edit_->setGeometry(0, 0, control.width - kBrowseButtonWidth - kBrowseButtonGap, control.height);
    browse_ = new QPushButton(QStringLiteral("浏览..."), this);  // 浏览...
    browse_->setAutoDefault(false);
    browse_->setGeometry(control.width - kBrowseButtonWidth, 0, kBrowseButtonWidth, control.height);
    setFocusProxy(edit_);
  }

  QLineEdit* Edit() const { return edit_; }
  QPushButton* Browse() const { return browse_; }

 private:
  QLineEdit* edit_ = nullptr;
  QPushButton* browse_ = nullptr;
};

QWidget* BuildControl(const ControlLayout& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::kReportList:
      return BuildReportList(control, parent);
    case ControlKind::kEditBox:
      return BuildEditBox(control, parent);
    case ControlKind::kLabel:
      return BuildLabel(control, parent);
    case ControlKind::kButton: {
      auto* button = new QPushButton(ToQString(control.caption), parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::kPictureBox: {
      auto* picture = new QLabel(parent);
      picture->setPixmap(ApplicationIcon().pixmap(128, 128));
      picture->setScaledContents(true);
      return picture;
    }
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(ToQString(control.caption), parent);
      box->setChecked(control.checked);
      return box;
    }
    case ControlKind::kNumberBox: {
      auto* box = new NumberBox(control.minimum, control.maximum, parent);
      box->SetNumberText(ToQString(control.caption));
      return box;
    }
    case ControlKind::kPathBox:
      return new PathBox(control, parent);
  }
  return new QWidget(parent);
}

void ShowCentred(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
}

// Puts the client area at `place` when that is on a screen now, else centres
// the window. setGeometry places the client area itself, so that a window
// manager's frame does not shift the window at every start.
void ShowAtPlace(QWidget* window, const std::optional<WindowPlace>& place) {
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  if (place && PlaceIsOnScreen({place->left, place->top, window->width(), window->height()}, screens)) {
    window->setGeometry(place->left, place->top, window->width(), window->height());
    return;
  }
  ShowCentred(window);
}

// The edit box inside a control: the control itself, or the edit box of a
// number or path box; null for other controls.
QLineEdit* LineEditOf(QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line;
  if (auto* number = dynamic_cast<NumberBox*>(widget)) return number->Edit();
  if (auto* path = dynamic_cast<PathBox*>(widget)) return path->Edit();
  return nullptr;
}

// The property of a window's top-level widget that leads back to its QtWindow.
constexpr char kToolkitWindowProperty[] = "zorvikaToolkitWindow";

// A window on Qt widgets: one child widget per control of the layout, kept in
// layout order; the shared rules come from BackendWindow.
class QtWindow : public BackendWindow {
 public:
  QtWindow(const WindowLayout& layout, WindowEvents events) : BackendWindow(layout), events_(std::move(events)) {
    widget_ = new WindowWidget(layout, [this] {
      if (events_.closing) events_.closing(*this);
    });
    widget_->setProperty(kToolkitWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
    for (const ControlLayout& control : layout.controls) {
      QWidget* child = BuildControl(control, widget_);
      child->setObjectName(ToQString(control.name));
      child->setGeometry(control.left, control.top, control.width, control.height);
      child->setEnabled(control.enabled);
      if (!control.tooltip.empty()) {
        child->setToolTip(ToQString(control.tooltip));
        if (QLineEdit* edit = LineEditOf(child); edit != nullptr && edit != child) edit->setToolTip(child->toolTip());
      }
      if (auto* path = dynamic_cast<PathBox*>(child)) {
        const int box = static_cast<int>(controls_.size());
        const PathPick pick = control.pick;
        QObject::connect(path->Browse(), &QPushButton::clicked, widget_, [this, box, pick] { Browse(box, pick); });
      }
      if (auto* button = qobject_cast<QPushButton*>(child)) {
        const Text name = control.name;
        QObject::connect(button, &QPushButton::clicked, widget_, [this, name] {
          if (events_.clicked) events_.clicked(*this, name);
        });
      }
      if (auto* table = qobject_cast<QTableWidget*>(child)) {
        const int list = static_cast<int>(controls_.size());
        table->setItemDelegate(new ProgressCellDelegate(
            [this, list](int row, int column) { return BarPercentOf(list, row, column); }, table));
        ConnectListRows(table, control.name);
      }
      controls_.push_back(child);
    }
    NameFieldsByTheirLabels();
  }

  ~QtWindow() override { delete widget_; }

  WindowWidget* widget() const { return widget_; }

 private:
  // Each label that names a field becomes its buddy (the label's mnemonic and
  // a click on it focus the field), and its text the field's accessible name.
  void NameFieldsByTheirLabels() {
    for (std::size_t index = 0; index < controls_.size(); ++index) {
      const ControlLayout& control = layout().controls[index];
      if (control.kind != ControlKind::kLabel || control.labelFor.empty()) continue;
      auto* label = qobject_cast<QLabel*>(controls_[index]);
      QWidget* field = widget_->findChild<QWidget*>(ToQString(control.labelFor), Qt::FindDirectChildrenOnly);
      if (label == nullptr || field == nullptr) continue;
      label->setBuddy(field);
      field->setAccessibleName(label->text());
      if (QLineEdit* edit = LineEditOf(field); edit != nullptr && edit != field) edit->setAccessibleName(label->text());
    }
  }

  // The 浏览... button of the path box at `box`: the picker starts where the
  // box's path is.
  void Browse(int box, PathPick pick) {
    QLineEdit* edit = LineEditOf(controls_[static_cast<std::size_t>(box)]);
    const QString title = ToQString(PickerTitle(pick));
    const QString chosen = pick == PathPick::kFolder
                               ? QFileDialog::getExistingDirectory(widget_, title, edit->text())
                               : QFileDialog::getSaveFileName(widget_, title, edit->text(), QString(), nullptr,
                                                              QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return;  // cancelled
    TakePickedPath(box, QDir::toNativeSeparators(chosen).toStdU16String());
  }

  void SetTextOf(int control, const Text& text) override {
    QWidget* widget = controls_[static_cast<std::size_t>(control)];
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      check->setChecked(text == Text("true"));
    } else if (auto* number = dynamic_cast<NumberBox*>(widget)) {
      number->SetNumberText(ToQString(text));
    } else if (QLineEdit* line = LineEditOf(widget)) {
      line->setText(ToQString(text));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      box->setPlainText(ToWidgetLines(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(ToWidgetLines(text));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      button->setText(ToQString(text));
    }
  }

  void ShowNotice(const Text& message) override {
    QMessageBox box(QMessageBox::Warning, widget_->windowTitle(), ToWidgetLines(message), QMessageBox::Ok, widget_);
    box.exec();
  }

  int RowsOf(int list) override { return Table(list)->rowCount(); }

  void AppendRow(int list) override {
    QTableWidget* table = Table(list);
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < table->columnCount(); ++column) {
      auto* item = new QTableWidgetItem();
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      table->setItem(row, column, item);
    }
  }

  void RemoveAllRows(int list) override { Table(list)->setRowCount(0); }

  void SetCell(int list, int row, int column, const Text& text) override {
    Table(list)->item(row, column)->setText(ToQString(text));
  }

  Text CellOf(int list, int row, int column) override { return ToGbk(Table(list)->item(row, column)->text()); }

  void RedrawCell(int list, int row, int column) override {
    QTableWidget* table = Table(list);
    table->viewport()->update(table->visualItemRect(table->item(row, column)));
  }

  void AppendToEditBox(int editBox, const Text& text) override {
    QWidget* widget = controls_[static_cast<std::size_t>(editBox)];
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      box->moveCursor(QTextCursor::End);
      box->insertPlainText(ToWidgetLines(text));
      box->ensureCursorVisible();
      box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->end(false);
      line->insert(ToQString(text));
    }
  }

  void EnableControl(int control, bool enabled) override {
    controls_[static_cast<std::size_t>(control)]->setEnabled(enabled);
  }

  Text TextOf(int control) override {
    QWidget* widget = controls_[static_cast<std::size_t>(control)];
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return FromWidgetLines(box->toPlainText());
    if (QLineEdit* line = LineEditOf(widget)) return ToGbk(line->text());
    if (auto* check = qobject_cast<QCheckBox*>(widget)) return Text(check->isChecked() ? "true" : "false");
    if (auto* label = qobject_cast<QLabel*>(widget)) return FromWidgetLines(label->text());
    if (auto* button = qobject_cast<QPushButton*>(widget)) return ToGbk(button->text());
    return Text();
  }

  // The list's row events reach the owner with the list's name.
  void ConnectListRows(QTableWidget* table, const Text& name) {
    ConnectRowEvents(
        table, widget_,
        [this, name](int row) {
          if (events_.rowActivated) events_.rowActivated(*this, name, row);
        },
        [this, name](int row) {
          if (events_.rowMenu) events_.rowMenu(*this, name, row);
        });
  }

  QTableWidget* Table(int list) const { return static_cast<QTableWidget*>(controls_[static_cast<std::size_t>(list)]); }

  WindowEvents events_;
  WindowWidget* widget_ = nullptr;  // owned; deleted with this window
  std::vector<QWidget*> controls_;  // in layout order; children of widget_
};

}  // namespace

struct ToolkitSession::State {
  // fontconfig loads while QApplication connects to the display and loads its
  // plugins; the thread is done before the first window measures any text.
  State(int& argc, char** argv) : fontConfiguration(LoadFontConfigurationAhead()), application(argc, argv) {
    fontConfiguration.join();
  }
  std::jthread fontConfiguration;
  QApplication application;
};

ToolkitSession::ToolkitSession(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {
  QApplication::setApplicationName(QStringLiteral("Zorvika"));
  QApplication::setWindowIcon(ApplicationIcon());
  QApplication::setFont(WindowFont());
}

ToolkitSession::~ToolkitSession() = default;

int ToolkitSession::RunEventLoop() { return QApplication::exec(); }

std::unique_ptr<ToolkitWindow> LoadWindow(const WindowLayout& layout, WindowEvents events) {
  auto window = std::make_unique<QtWindow>(layout, std::move(events));
  ShowAtPlace(window->widget(), layout.place);
  window->widget()->show();
  return window;
}

void LoadModalWindow(const WindowLayout& layout, WindowEvents events) {
  QtWindow window(layout, std::move(events));
  // Every other window is disabled outright (not only blocked by modality),
  // as the program expects, and enabled again once this one has closed.
  std::vector<QPointer<QWidget>> disabled;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other != window.widget() && other->isVisible() && other->isEnabled()) {
      other->setEnabled(false);
      disabled.emplace_back(other);
    }
  }
  ShowAtPlace(window.widget(), layout.place);
  window.widget()->setWindowModality(Qt::ApplicationModal);
  window.widget()->exec();
  for (const QPointer<QWidget>& other : disabled) {
    if (other) other->setEnabled(true);
  }
}

void UnloadWindow(ToolkitWindow& window) { static_cast<QtWindow&>(window).widget()->close(); }

QWidget* WidgetOf(ToolkitWindow& window) { return static_cast<QtWindow&>(window).widget(); }

WindowPlace PlaceOfWindow(ToolkitWindow& window) {
  const QWidget* widget = WidgetOf(window);
  const bool normal = !widget->isMinimized() && !widget->isMaximized();
  const QPoint corner = normal ? widget->geometry().topLeft() : widget->normalGeometry().topLeft();
  return WindowPlace{corner.x(), corner.y()};
}

ToolkitWindow* ToolkitWindowOf(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  return static_cast<QtWindow*>(widget->property(kToolkitWindowProperty).value<void*>());
}

void FocusControl(ToolkitWindow& window, const Text& name) {
  QWidget* field = WidgetOf(window)->findChild<QWidget*>(ToQString(name), Qt::FindDirectChildrenOnly);
  if (field != nullptr) field->setFocus(Qt::OtherFocusReason);
}

bool RequestAttention(ToolkitWindow& window) {
  QWidget* widget = WidgetOf(window);
  if (widget->isActiveWindow()) return false;
  QApplication::alert(widget);  // until the window is activated
  return true;
}

void ProcessEventsUntil(const std::function<bool()>& done) {
  while (!done()) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void ShowFatalMessage(const Text& message) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;  // no toolkit: the message goes to standard error only
  RunOnWindowThread([&] {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Zorvika"), ToQString(message), QMessageBox::Ok);
    box.setWindowIcon(ApplicationIcon());
    box.exec();
  });
}

}  // namespace zorvika
