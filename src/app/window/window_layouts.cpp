/*
 * Builds the descriptions of the three windows as WindowLayout values; nothing here shows a window
 * or keeps state. Each control is a ControlLayout made by the local Control helper from a name,
 * kind, pixel rectangle and caption, with a few fields set on it afterwards. The main and About
 * windows use fixed coordinates. The settings window is laid out from a list of SettingField, one
 * row per field on a fixed grid, so its height follows the number of fields. Callers find controls
 * by the names declared in the header.
 */
#include "app/window/window_layouts.h"

#include "batch/job/site_host.h"
#include "app/job_view/main_window_controls.h"
#include "core/text_ops.h"
#include "extract/codepage.h"

namespace zorvika {

namespace {

// Fills only the fields every control shares; every other ControlLayout field keeps its default,
// so callers set columns, enabled, minimum and the like on the returned copy.
ControlLayout Control(const Text& name, ControlKind kind, int left, int top, int width, int height,
                      const Text& caption = Text()) {
  ControlLayout control;
  control.name = name;
  control.kind = kind;
  control.left = left;
  control.top = top;
  control.width = width;
  control.height = height;
  control.caption = caption;
  return control;
}

}  // namespace

// siteHost only reaches the address label's caption, through ListingAddress with page "1"; every
// coordinate below is fixed for the 632 x 312 client area.
WindowLayout MainWindowLayout(const Text& siteHost) {
  WindowLayout window;
  window.title = Text("Zorvika   \xA1\xBETembrel\xA1\xBF");  // Zorvika   【Tembrel】
  window.clientWidth = 632;
  window.clientHeight = 312;
  window.minimizeBox = true;

  // The list and the page row end at x = 424, while the log box fills the right strip from 432 to
  // the client's edge at 632 (432 + 200) over its full height.
  ControlLayout resultList = Control(kResultList, ControlKind::kReportList, 8, 8, 416, 224);
  // Each column is a heading and a width in pixels: 25 + 200 + 130 + 50 = 405, inside the list's
  // 416.
  resultList.columns = {
      {Text("\xD0\xF2"), 25},          // 序
      {Text("\xB1\xEA\xCC\xE2"), 200, true},  // 标题, narrower while a scroll bar shows
      {Text("\xB5\xD8\xD6\xB7"), 130},  // 地址
      {Text("\xCF\xC2\xD4\xD8"), 50},   // 下载
  };
  ControlLayout logBox = Control(kLogBox, ControlKind::kEditBox, 432, 0, 200, 312);
  logBox.multiLine = true;
  ControlLayout stopButton =
      Control(kStopButton, ControlKind::kButton, 224, 272, 80, 32, Text("\xCD\xA3\xD6\xB9"));  // 停止
  stopButton.enabled = false;  // while a job runs only
  const Text addressCaption = Concat({Text("\xCA\xD3\xC6\xB5\xCD\xF8\xD6\xB7 "),  // 视频网址 + space
                                      ListingAddress(siteHost, Text("1"))});

  // The bottom row at y = 272 runs from left to right: about (8..88), settings (96..208), stop
  // (224..304), start (312..424), with gaps of 8, 16 and 8 pixels.
  window.controls = {
      resultList,
      logBox,
      Control(kAddressLabel, ControlKind::kLabel, 8, 238, 240, 24, addressCaption),
      Control(kPageLabel, ControlKind::kLabel, 273, 239, 48, 24, Text("\xD2\xB3\xC2\xEB \xB4\xD3")),  // 页码 从
      Control(kFirstPageBox, ControlKind::kEditBox, 328, 240, 32, 20, Text("1")),
      Control(kToLabel, ControlKind::kLabel, 368, 238, 24, 24, Text("\xB5\xBD")),  // 到
      Control(kLastPageBox, ControlKind::kEditBox, 392, 240, 32, 20, Text("3")),
      Control(kAboutButton, ControlKind::kButton, 8, 272, 80, 32, Text("\xB9\xD8\xD3\xDA...")),  // 关于...
      Control(kSettingsButton, ControlKind::kButton, 96, 272, 112, 32, Text("\xC9\xE8\xD6\xC3...")),  // 设置...
      Control(kStartButton, ControlKind::kButton, 312, 272, 112, 32,
              Text("\xBD\xE2\xCE\xF6\xB2\xA2\xCF\xC2\xD4\xD8")),  // 解析并下载
      stopButton,
  };
  return window;
}

// Two lineEnd in a row leave an empty line before the last one, which gives seven lines in all.
Text AboutNote() {
  const Text lineEnd("\r\n");
  return Concat({
      Text("Zorvika"), lineEnd,
      Text("\xA1\xBETembrel\xA1\xBF"), lineEnd,  // 【Tembrel】
      // 页码填上，每页有20个视频。
      Text("\xD2\xB3\xC2\xEB\xCC\xEE\xC9\xCF\xA3\xAC\xC3\xBF\xD2\xB3\xD3\xD0" "20" "\xB8\xF6\xCA\xD3\xC6\xB5\xA1\xA3"),
      lineEnd,
      // 视频会下载在程序根目录下的<下载视频>文件里面
      Text("\xCA\xD3\xC6\xB5\xBB\xE1\xCF\xC2\xD4\xD8\xD4\xDA\xB3\xCC\xD0\xF2\xB8\xF9\xC4\xBF\xC2\xBC\xCF\xC2\xB5\xC4"
           "<\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5>\xCE\xC4\xBC\xFE\xC0\xEF\xC3\xE6"),
      lineEnd,
      // 有些大视频下载会慢一些哦！！
      Text("\xD3\xD0\xD0\xA9\xB4\xF3\xCA\xD3\xC6\xB5\xCF\xC2\xD4\xD8\xBB\xE1\xC2\xFD\xD2\xBB\xD0\xA9\xC5\xB6\xA3\xA1\xA3\xA1"),
      lineEnd,
      lineEnd,
      Text("mail:support@zorvika.example"),
  });
}

WindowLayout AboutWindowLayout() {
  WindowLayout window;
  window.title = Text("\xB9\xD8\xD3\xDA...");  // 关于...
  // An outer frame of 324 x 180 less the same border and title bar as the main
  // window's (636 x 338 outside, 632 x 312 inside).
  window.clientWidth = 320;
  window.clientHeight = 154;
  window.minimizeBox = false;

  // The note starts right of the 64-pixel picture (16 + 64 + 8 = 88) and ends at 88 + 216 = 304 of
  // the 320-pixel width.
  ControlLayout note = Control(kNoteLabel, ControlKind::kLabel, 88, 16, 216, 96, AboutNote());
  note.wrapAtTop = true;
  window.controls = {
      Control(kPictureBox, ControlKind::kPictureBox, 16, 16, 64, 64),
      note,
      Control(kCloseButton, ControlKind::kButton, 232, 112, 80, 32, Text("\xB9\xD8  \xB1\xD5")),  // 关  闭
  };
  return window;
}

// The key is used unchanged as the control name, so two fields with the same key give two controls
// with the same name.
Text FieldControlName(const std::string& key) { return Text(key); }

// The prefix keeps a label's name apart from its box's name, since both are made from the same
// key.
Text FieldLabelName(const std::string& key) { return Text("label:" + key); }

namespace {

// The settings window's grid, in pixels.
constexpr int kSettingsMargin = 8;
constexpr int kSettingsWidth = 480;
constexpr int kProblemHeight = 40;  // three lines of wrapped text
constexpr int kRowHeight = 28;
constexpr int kLabelWidth = 176;
// kFieldLeft = 8 + 176 + 8 = 192 and kFieldWidth = 480 - 8 - 192 = 280, so every box ends 8 pixels
// from the right edge.
constexpr int kFieldLeft = kSettingsMargin + kLabelWidth + 8;
constexpr int kFieldWidth = kSettingsWidth - kSettingsMargin - kFieldLeft;
constexpr int kNumberWidth = 80;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;

// Folder and file fields share the path box kind and are told apart later by the box's pick; text
// fields get a plain edit box.
ControlKind KindOf(SettingFieldKind kind) {
  switch (kind) {
    case SettingFieldKind::kCheckBox: return ControlKind::kCheckBox;
    case SettingFieldKind::kNumber: return ControlKind::kNumberBox;
    case SettingFieldKind::kFolder:
    case SettingFieldKind::kFile: return ControlKind::kPathBox;
    case SettingFieldKind::kText: break;
  }
  return ControlKind::kEditBox;
}

// The controls of one field's row at `top`: its label (none for a check box)
// and its box.
std::vector<ControlLayout> FieldRow(const SettingField& field, int top) {
  const Text name = FieldControlName(field.key);
  // The box sits 2 pixels below the row's top with a height of 22, inside the 28-pixel row; its
  // tooltip is the UTF-8 help passed through Utf8ToGbkText.
  ControlLayout box = Control(name, KindOf(field.kind), kFieldLeft, top + 2, kFieldWidth, 22);
  box.tooltip = Utf8ToGbkText(field.help);
  switch (field.kind) {
    // A check box gets no separate label: the field's label becomes its caption, and it keeps the
    // full field width.
    case SettingFieldKind::kCheckBox:
      box.caption = field.label;
      return {box};
    case SettingFieldKind::kNumber:
      // A number box is narrowed to 80 pixels and takes the field's minimum and maximum as its
      // range.
      box.width = kNumberWidth;
      box.minimum = field.minimum;
      box.maximum = field.maximum;
      break;
    case SettingFieldKind::kFolder: box.pick = PathPick::kFolder; break;
    case SettingFieldKind::kFile: box.pick = PathPick::kFile; break;
    case SettingFieldKind::kText: break;
  }
  // The label is 26 pixels high, and labelFor ties it to its box by the box's name.
  ControlLayout label = Control(FieldLabelName(field.key), ControlKind::kLabel, kSettingsMargin, top, kLabelWidth,
                                kRowHeight - 2, field.label);
  label.labelFor = name;
  return {label, box};  // the label first: it names the box that follows it
}

}  // namespace

// Rows stack from the top: the problem line at y = 8, the first row at 8 + 40 + 4 = 52, each next
// row 28 lower. With 3 fields the rows are at 52, 80 and 108, the buttons at 136 + 8 = 144, and
// the height is 144 + 28 + 8 = 180. With no fields the buttons sit at 60 and the height is 96.
WindowLayout SettingsWindowLayout(const std::vector<SettingField>& fields) {
  WindowLayout window;
  window.title = Text("\xC9\xE8\xD6\xC3");  // 设置
  window.clientWidth = kSettingsWidth;

  ControlLayout problem = Control(kProblemLabel, ControlKind::kLabel, kSettingsMargin, kSettingsMargin,
                                  kSettingsWidth - 2 * kSettingsMargin, kProblemHeight);
  problem.wrapAtTop = true;
  window.controls.push_back(problem);

  int top = kSettingsMargin + kProblemHeight + 4;
  for (const SettingField& field : fields) {
    // FieldRow gives one or two controls, so the control count can differ from the field count,
    // but each row takes the same 28 pixels.
    for (ControlLayout& control : FieldRow(field, top)) window.controls.push_back(std::move(control));
    top += kRowHeight;
  }
  top += kSettingsMargin;
  const int right = kSettingsWidth - kSettingsMargin;
  // right = 472, so OK spans 304..384 and cancel spans 392..472, with 8 pixels between them; each
  // button's caption is its own name.
  window.controls.push_back(Control(kOkButton, ControlKind::kButton, right - 2 * kButtonWidth - 8, top, kButtonWidth,
                                    kButtonHeight, kOkButton));
  window.controls.push_back(Control(kCancelButton, ControlKind::kButton, right - kButtonWidth, top, kButtonWidth,
                                    kButtonHeight, kCancelButton));
  window.clientHeight = top + kButtonHeight + kSettingsMargin;
  return window;
}

}  // namespace zorvika
