/*
 * Builds each status and log text the user sees as code page 936 bytes. Fixed words are byte
 * literals, while numbers, paths and UTF-8 reasons are converted first and joined with Concat, so
 * a whole line stays in one encoding. Log messages end in CR LF, and LogLine puts the clock stamp
 * in front of them; row statuses carry no line end. The functions keep no state, so they can be
 * called in any order and from any caller.
 */
#include "app/job_view/job_words.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/job_view/clock_stamp.h"
#include "core/text_ops.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// Kept as one constant so that every page message built by PageMessage begins with the same bytes.
const Text kPagePrefix("\xB5\xDA");  // 第

// A path as the log shows it, in code page 936 ("?" for what it lacks).
Text PathText(const std::filesystem::path& path) {
  // u8string gives UTF-8 on every platform, while native() is wide on Windows. Its char8_t bytes
  // are copied into a std::string because Utf8ToGbkText takes char text.
  const std::u8string utf8 = path.u8string();
  return Utf8ToGbkText(std::string(utf8.begin(), utf8.end()));
}

// "第", the page number and `rest`.
Text PageMessage(std::int32_t page, const Text& rest) { return Concat({kPagePrefix, ToText(page), rest}); }

}  // namespace

Text DownloadingStatus() { return Text("\xCF\xC2\xD4\xD8\xD6\xD0"); }  // 下载中

Text StoppedStatus() { return Text("\xD2\xD1\xCD\xA3\xD6\xB9"); }  // 已停止

// There is no default case, so a value outside the five enumerators reaches the empty text
// returned after the switch.
Text OutcomeStatus(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kSaved:
      return Text("\xCF\xC2\xD4\xD8\xCD\xEA");  // 下载完
    case RowOutcome::kDownloadFailed:
      return Text("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC");  // 下载失败
    case RowOutcome::kSaveFailed:
      return Text("\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC");  // 保存失败
    case RowOutcome::kAlreadySaved:
      return Text("\xD2\xD1\xB4\xE6\xD4\xDA");  // 已存在
    case RowOutcome::kInArchive:
      return Text("\xD2\xD1\xCF\xC2\xD4\xD8\xB9\xFD");  // 已下载过
  }
  return Text();
}

// A failed command only adds to the outcome's words, so a saved row whose command failed still
// reads as saved first.
Text RowStatus(const RowEnd& end) {
  if (!end.CommandFailed()) return OutcomeStatus(end.outcome);
  return Concat({OutcomeStatus(end.outcome), Text("\xA3\xAC\xC3\xFC\xC1\xEE\xCA\xA7\xB0\xDC")});  // ，命令失败
}

// A command that never started reports result.failure, and its signal and exit status are ignored.
// A started command reports exactly one of the two, and a nonzero signal wins: signal 9 gives the
// signal wording even when exitStatus is also set.
Text CommandEndedMessage(const std::filesystem::path& file, const CommandResult& result) {
  if (!result.started) {
    return Concat({Text("\xC3\xFC\xC1\xEE\xCE\xDE\xB7\xA8\xC6\xF4\xB6\xAF "), PathText(file),  // 命令无法启动
                   Text("\xA3\xBA"), Utf8ToGbkText(result.failure), Text("\r\n")});                     // ：
  }
  const Text how = result.signal != 0
                       ? Concat({Text("\xA3\xAC\xB1\xBB\xD0\xC5\xBA\xC5"), ToText(result.signal),  // ，被信号
                                 Text("\xD6\xD5\xD6\xB9")})                                          // 终止
                       : Concat({Text("\xA3\xAC\xCD\xCB\xB3\xF6\xC2\xEB"), Text(std::to_string(result.exitStatus))});  // ，退出码
  return Concat({Text("\xC3\xFC\xC1\xEE\xD2\xD1\xD4\xCB\xD0\xD0 "), PathText(file), how, Text("\r\n")});  // 命令已运行
}

Text ListTroubleMessage(const ListFileNotice& notice) {
  // Any list other than kIndex is named as the download archive.
  const Text list = notice.list == SavedList::kIndex ? Text("\xD2\xD1\xB1\xA3\xB4\xE6\xCB\xF7\xD2\xFD")  // 已保存索引
                                                     : Text("\xCF\xC2\xD4\xD8\xB4\xE6\xB5\xB5");          // 下载存档
  Text trouble;
  // An enumerator outside these three cases leaves trouble empty, so the line then ends with the
  // file and a trailing space.
  switch (notice.trouble) {
    case ListTrouble::kLinesSkipped:
      // notice.lines is read only in this case; the other two troubles ignore it.
      trouble = Concat({Text("\xD3\xD0"), ToText(notice.lines),  // 有N
                        Text("\xD0\xD0\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xA3\xAC\xD2\xD1\xCC\xF8\xB9\xFD")});  // 行无法读取，已跳过
      break;
    case ListTrouble::kUnreadable:
      trouble = Text("\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1");  // 无法读取
      break;
    case ListTrouble::kUnwritable:
      trouble = Text("\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB");  // 无法写入
      break;
  }
  return Concat({list, Text(" "), PathText(notice.file), Text(" "), trouble, Text("\r\n")});
}

Text JobStartedMessage() {
  return Text("\xC5\xFA\xC1\xBF\xCF\xC2\xD4\xD8\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n");  // 批量下载开始处理
}

Text JobStoppedMessage() {
  return Text("\xC5\xFA\xC1\xBF\xCF\xC2\xD4\xD8\xD2\xD1\xCD\xA3\xD6\xB9\r\n");  // 批量下载已停止
}

// The line is built in a std::string because the numbers come from std::to_string, and it is
// wrapped in a Text once, at the end.
Text JobSummaryMessage(const JobSummary& summary) {
  const std::string each("\xB8\xF6\xA3\xAC");  // 个，
  std::string line("\xCF\xC2\xD4\xD8\xBD\xE1\xCA\xF8\xA3\xBA");  // 下载结束：
  line += "\xCF\xC2\xD4\xD8\xCD\xEA" + std::to_string(summary.saved) + each;      // 下载完N个，
  line += "\xD2\xD1\xB4\xE6\xD4\xDA" + std::to_string(summary.alreadyThere) + each;  // 已存在N个，
  line += "\xCA\xA7\xB0\xDC" + std::to_string(summary.failed) + each;                // 失败N个，
  // A failedPages of zero or less leaves this part out entirely, so the stopped count follows the
  // failed count directly.
  if (summary.failedPages > 0) {
    line += std::to_string(summary.failedPages) + "\xD2\xB3\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xAC";  // N页读取失败，
  }
  line += "\xD2\xD1\xCD\xA3\xD6\xB9" + std::to_string(summary.stopped) + each;  // 已停止N个，
  // DurationWords returns a Text, so its bytes are taken in order to append them to the
  // std::string.
  line += "\xD3\xC3\xCA\xB1" + DurationWords(summary.elapsed).bytes() + "\r\n";  // 用时
  return Text(line);
}

// Tenths are cut, not rounded: 2599 ms gives 2 whole seconds and 5 tenths, shown as 2.5.
Text DurationWords(std::chrono::milliseconds elapsed) {
  const std::string seconds("\xC3\xEB");   // 秒
  const std::string minutes("\xB7\xD6");   // 分
  const std::string hours("\xD0\xA1\xCA\xB1");  // 小时
  // A negative duration is clamped to 0, so the divisions and remainders below never produce a
  // minus sign.
  const std::int64_t total = std::max<std::int64_t>(elapsed.count(), 0);
  // 59999 ms shows as 59.9 and never rounds up into the minute form.
  if (total < 60000) return Text(std::to_string(total / 1000) + "." + std::to_string(total % 1000 / 100) + seconds);
  // From one minute up, the milliseconds are dropped rather than rounded.
  const std::int64_t wholeSeconds = total / 1000;
  // Pads values below 10 with a leading zero, for seconds and minutes that follow a larger unit.
  const auto twoDigits = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  const std::string secondsPart = twoDigits(wholeSeconds % 60) + seconds;
  // 125000 ms gives 125 s, which is 2 minutes and 05 seconds; the minutes are not padded here.
  if (wholeSeconds < 3600) return Text(std::to_string(wholeSeconds / 60) + minutes + secondsPart);
  // 3725000 ms gives 3725 s, which is 1 hour, 02 minutes and 05 seconds. Hours are not padded and
  // have no upper bound.
  return Text(std::to_string(wholeSeconds / 3600) + hours + twoDigits(wholeSeconds / 60 % 60) + minutes + secondsPart);
}

Text PageStartedMessage(std::int32_t page) {
  return PageMessage(page, Text("\xBF\xAA\xCA\xBC\xB4\xA6\xC0\xED\r\n"));  // 开始处理
}

Text PageListedMessage(std::int32_t page) {
  return PageMessage(page, Text("\xD2\xB3\xB4\xA6\xC0\xED\xCD\xEA\xA3\xAC\xCF\xC2\xD4\xD8\xD6\xD0\r\n"));  // 页处理完，下载中
}

Text PageUnreadableMessage(std::int32_t page) {
  return PageMessage(page, Text("\xD2\xB3\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC\r\n"));  // 页读取失败
}

Text PageFinishedMessage(std::int32_t page) {
  return PageMessage(page, Text("\xD2\xB3\xCF\xC2\xD4\xD8\xCD\xEA\r\n"));  // 页下载完
}

Text VideosFolderMessage(const std::filesystem::path& folder) {
  return Concat({Text("\xCA\xD3\xC6\xB5\xB1\xA3\xB4\xE6\xD4\xDA "),  // 视频保存在 + space
                 PathText(folder), Text("\r\n")});
}

Text SettingsFileMessage(const std::filesystem::path& file) {
  return Concat({Text("\xCA\xB9\xD3\xC3\xC9\xE8\xD6\xC3\xCE\xC4\xBC\xFE "), PathText(file), Text("\r\n")});  // 使用设置文件
}

Text SettingsProblemMessage(const std::filesystem::path& file, int line, const std::string& what) {
  const Text where = line > 0 ? Concat({Text(" \xB5\xDA"), ToText(line), Text("\xD0\xD0\xA3\xBA")})  // 第N行：
                              : Text("\xA3\xBA");                                                     // ：
  return Concat({Text("\xC9\xE8\xD6\xC3\xCE\xC4\xBC\xFE\xD3\xD0\xCE\xF3 "), PathText(file), where,  // 设置文件有误
                 Utf8ToGbkText(what), Text("\r\n")});
}

// When titles is empty, the count is 0 and nothing follows the colon.
Text RetryMessage(const std::vector<Text>& titles) {
  std::string message = Concat({Text("\xD6\xD8\xCA\xD4"), ToText(static_cast<std::int32_t>(titles.size())),  // 重试N
                                Text("\xB8\xF6\xCA\xD3\xC6\xB5\xA3\xBA")})                                // 个视频：
                            .bytes();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // The separator goes only before the second and later titles, so a single title stands alone.
    if (i > 0) message += "\xA1\xA2";  // 、
    message += titles[i].bytes();
  }
  message += "\r\n";
  return Text(std::move(message));
}

Text OpenFailedMessage(const std::filesystem::path& path, const std::string& why) {
  return Concat({Text("\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA "), PathText(path), Text("\xA3\xBA"),  // 无法打开, ：
                 Utf8ToGbkText(why), Text("\r\n")});
}

Text ReportFileMessage(const std::filesystem::path& file) {
  return Concat({Text("\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xB1\xA8\xB8\xE6\xCE\xC4\xBC\xFE "), PathText(file),  // 无法写入报告文件
                 Text("\r\n")});
}

Text ProxyUnreachableMessage(const Text& proxy) {
  // 无法连接代理服务器 + space
  return Concat({Text("\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xB4\xFA\xC0\xED\xB7\xFE\xCE\xF1\xC6\xF7 "), proxy,
                 Text("\r\n")});
}

// Takes microseconds so that fractions such as 0.05 s show exactly.
Text RequestsSpacedMessage(const RequestSpacing& spacing) {
  const auto seconds = [](std::chrono::microseconds time) {
    std::string shown = std::to_string(time.count() / 1000000);
    // Adding 1000000 keeps the leading zeros of the fraction: 50000 µs gives "1050000", then
    // "050000" once the first digit is cut, then "05" once the trailing zeros go, so the result
    // reads 0.05. 2000000 µs trims to an empty fraction and shows as 2.
    std::string fraction = std::to_string(1000000 + time.count() % 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) shown += "." + fraction;
    return Text(shown);
  };
  const Text spaced("\xC3\xBF\xC1\xBD\xB4\xCE\xC7\xEB\xC7\xF3\xBC\xE4\xB8\xF4");  // 每两次请求间隔
  // When both bounds are equal, one value is shown; otherwise the range is shown with its random
  // note.
  if (spacing.least == spacing.most) return Concat({spaced, seconds(spacing.least), Text("\xC3\xEB\r\n")});  // 秒
  return Concat({spaced, seconds(spacing.least), Text("\xD6\xC1"), seconds(spacing.most),  // 至
                 Text("\xC3\xEB\xA3\xA8\xCB\xE6\xBB\xFA\xA3\xA9\r\n")});         // 秒（随机）
}

Text SiteAskedToWaitMessage(const Text& host, std::chrono::seconds wait) {
  return Concat({Text("\xD5\xBE\xB5\xE3 "), host,                    // 站点 + space
                 Text(" \xD2\xAA\xC7\xF3\xB5\xC8\xB4\xFD"),         // space + 要求等待
                 Text(std::to_string(wait.count())), Text("\xC3\xEB\r\n")});  // 秒
}

Text HttpClientUnavailableMessage(const std::string& reason) {
  return Concat({Text("\xCD\xF8\xC2\xE7\xBF\xE2\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xBA"),  // 网络库不可用：
                 Utf8ToGbkText(reason), Text("\r\n")});
}

// The stamp is read when this is called, and the message's own CR LF ends the line.
Text LogLine(const Text& message) { return Concat({ClockStamp(), message}); }

}  // namespace zorvika
