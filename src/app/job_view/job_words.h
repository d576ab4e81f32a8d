// The words the user sees for a job's events, in code page 936: a row's status
// in the result list and the messages of the log. Written once here for the
// main window and the terminal alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

// The status of a row while its video comes down: 下载中.
Text DownloadingStatus();

// The status of a row whose download ended: 下载完 (saved), 下载失败 (no whole
// video within the bound), 保存失败 (the file could not be written), 已存在
// (its file was there already) or 已下载过 (in the download archive, its file
// gone).
Text OutcomeStatus(RowOutcome outcome);

// The status of a row as the result list and the terminal show it: its
// outcome's status, then "，命令失败" when the command run after it failed or
// could not be started (the video stays saved).
// RowStatus({.outcome = RowOutcome::kSaved}) == "下载完".
Text RowStatus(const RowEnd& end);

// How the command run after a saved video ended, for the log, with its CR LF:
// "命令已运行 " and the video's file, then "，退出码N" (or "，被信号N终止" for
// a command a signal ended); "命令无法启动 ", the file, "：" and why, when it
// could not be started (UTF-8, shown in code page 936).
// CommandEndedMessage("下载视频/1/a.mp4", {.started = true, .exitStatus = 3}) ==
// "命令已运行 下载视频/1/a.mp4，退出码3\r\n".
Text CommandEndedMessage(const std::filesystem::path& file, const CommandResult& result);

// The status of a row that a stopped job left unfinished: 已停止.
Text StoppedStatus();

// The log's message for trouble with a list of saved videos, with its CR LF:
// the list's name (已保存索引, the saved index, or 下载存档, the download
// archive), its file, then what is wrong: 有N行无法读取，已跳过 (N lines passed
// over), 无法读取 (cannot be read) or 无法写入 (cannot be written).
// "已保存索引 /v/下载视频/zorvika-index.txt 有2行无法读取，已跳过\r\n".
Text ListTroubleMessage(const ListFileNotice& notice);

// The log's messages, each ending in CR LF; a page's messages name its number.
// PageStartedMessage(7) == "第7开始处理\r\n" (no 页 after the number there);
// PageListedMessage(7) == "第7页处理完，下载中\r\n".
Text JobStartedMessage();                        // 批量下载开始处理
Text PageStartedMessage(std::int32_t page);      // 第N开始处理
Text PageListedMessage(std::int32_t page);       // 第N页处理完，下载中
Text PageUnreadableMessage(std::int32_t page);   // 第N页读取失败
Text PageFinishedMessage(std::int32_t page);     // 第N页下载完

// The log's message as rows of the list are fetched again, with its CR LF:
// 重试N个视频： and their titles, separated by 、.
// RetryMessage({"a", "b"}) == "重试2个视频：a、b\r\n".
Text RetryMessage(const std::vector<Text>& titles);

// The log's message for a file or folder the system could not be asked to
// open, with its CR LF: 无法打开 , the path, ： and why (UTF-8, shown in code
// page 936).
Text OpenFailedMessage(const std::filesystem::path& path, const std::string& why);

// A job stopped by the user: 批量下载已停止, with its CR LF.
Text JobStoppedMessage();

// What a job did, for the line that ends it.
struct JobSummary {
  int saved = 0;         // rows saved by this job
  int alreadyThere = 0;  // rows not fetched: their file was there, or they are in the archive
  int failed = 0;        // rows whose download or save failed
  int failedPages = 0;   // listing pages that could not be read
  int stopped = 0;       // rows a stop left unfinished
  std::chrono::milliseconds elapsed{0};
};

// The line that ends a job: "下载结束：下载完N个，已存在N个，失败N个，" then,
// when some pages could not be read, "N页读取失败，", then "已停止N个，用时"
// and the time taken (DurationWords), with its CR LF.
// JobSummaryMessage({3, 1, 0, 0, 2, 2500ms}) ==
// "下载结束：下载完3个，已存在1个，失败0个，已停止2个，用时2.5秒\r\n".
Text JobSummaryMessage(const JobSummary& summary);

// A time taken in words: tenths of seconds below a minute ("2.5秒"), whole
// seconds above ("2分05秒", "1小时02分05秒").
Text DurationWords(std::chrono::milliseconds elapsed);

// Where the videos go when it is not beside the program: "视频保存在 " and the
// folder, with its CR LF. A character of the path that code page 936 lacks
// shows as "?".
Text VideosFolderMessage(const std::filesystem::path& folder);

// The settings file the job runs with: "使用设置文件 " and the file, with its
// CR LF; once, after the start line, when a settings file was read.
Text SettingsFileMessage(const std::filesystem::path& file);

// A settings file the job could not start with: "设置文件有误 ", the file,
// " 第N行：" with the line at fault (only "：" when no one line is) and what is
// wrong (UTF-8, shown in code page 936), with its CR LF.
// SettingsProblemMessage("/c/z.conf", 3, "unknown setting 'x'") ==
// "设置文件有误 /c/z.conf 第3行：unknown setting 'x'\r\n".
Text SettingsProblemMessage(const std::filesystem::path& file, int line, const std::string& what);

// A report file that cannot be written: "无法写入报告文件 " and the file, with its CR LF.
Text ReportFileMessage(const std::filesystem::path& file);

// The job's proxy could not be reached: "无法连接代理服务器 " and the proxy as
// shown (no credentials), with its CR LF.
// ProxyUnreachableMessage(Text("http://127.0.0.1:3128")) == "无法连接代理服务器 http://127.0.0.1:3128\r\n".
Text ProxyUnreachableMessage(const Text& proxy);

// The job's requests are spaced: "每两次请求间隔" and the seconds, then "秒",
// or for a range "至", the most, and "秒（随机）"; with its CR LF. Seconds show
// no trailing zeros.
// RequestsSpacedMessage({500ms, 500ms}) == "每两次请求间隔0.5秒\r\n";
// RequestsSpacedMessage({500ms, 2s}) == "每两次请求间隔0.5至2秒（随机）\r\n".
Text RequestsSpacedMessage(const RequestSpacing& spacing);

// A site asked the job to wait before its next request there.
// SiteAskedToWaitMessage(Text("127.0.0.1:8080"), 3s) == "站点 127.0.0.1:8080 要求等待3秒\r\n".
Text SiteAskedToWaitMessage(const Text& host, std::chrono::seconds wait);

// The HTTP client library could not be loaded: "网络库不可用：" and the reason
// (UTF-8, shown in code page 936), with its CR LF.
// HttpClientUnavailableMessage("libcurl.so.4 could not be loaded: x") ==
// "网络库不可用：libcurl.so.4 could not be loaded: x\r\n".
Text HttpClientUnavailableMessage(const std::string& reason);

// A line of the log: the time stamp of now, then `message`.
// LogLine(PageFinishedMessage(3)) == "09:05:03 第3页下载完\r\n" at 9:05:03.
Text LogLine(const Text& message);

}  // namespace zorvika
