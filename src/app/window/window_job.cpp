/*
 * Wraps each window job in a settings step: the settings file is read afresh, applied to the job's
 * own context, and an optional run report is opened before the body runs. RunWindowJob and
 * RunWindowRetryJob differ only in the body they pass, RunBatch or RunRetryBatch. A settings
 * problem or a report file that will not open is written to the log and yields nullopt, which the
 * window treats as a job that never started. WithSettingsSite reads the same file once at
 * start-up, only for the site host.
 */
#include "app/window/window_job.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "app/job_view/job_words.h"
#include "app/job_view/main_window_controls.h"
#include "app/job_view/main_window_job.h"
#include "app/run_report/exit_status.h"
#include "app/run_report/run_report.h"
#include "app/settings/job_settings.h"
#include "app/settings/read_settings.h"

namespace zorvika {

namespace {

// The job that runs once the settings are applied: RunBatch or RunRetryBatch.
using WindowJobBody = std::function<WindowJobEnd(WindowControls&, const BatchContext&, const WindowJobExtras&)>;

// RunWindowJob with `body` as the job.
std::optional<WindowJobEnd> RunWithSettings(WindowControls& controls, BatchContext context,
                                            const std::filesystem::path& settingsFile,
                                            const std::function<void(const RowsChange&)>& rowsChanged,
                                            const WindowJobBody& body) {
  const SettingsRead read = ReadSettings({"zorvika"}, SettingsUse::kWindow, settingsFile);
  if (!read.settings) {
    const SettingsFileProblem problem = read.fileProblem.value_or(SettingsFileProblem{settingsFile, 0, read.errors});
    controls.AppendText(kLogBox, LogLine(SettingsProblemMessage(problem.file, problem.line, problem.what)));
    return std::nullopt;
  }
  const Settings& settings = *read.settings;
  // context is this job's own copy, so the applied settings change no later job.
  ApplySettings(settings, context);

  std::ofstream reportFile;
  std::unique_ptr<RunReport> report;
  if (!settings.report.empty()) {
    // The report file is truncated at every job; binary mode writes line ends without translation.
    reportFile.open(settings.report, std::ios::binary | std::ios::trunc);
    if (!reportFile) {
      controls.AppendText(kLogBox, LogLine(ReportFileMessage(settings.report)));
      return std::nullopt;
    }
    report = std::make_unique<RunReport>(reportFile);
  } else if (settings.reportToStandardOutput) {
    // A report file takes precedence; standard output is used only when no file is set.
    report = std::make_unique<RunReport>(std::cout);
  }

  WindowJobExtras extras;
  if (!settings.settingsFile.empty()) extras.startNote = SettingsFileMessage(settings.settingsFile);
  // alsoTell stays null when no report is kept.
  extras.alsoTell = report.get();
  extras.rowsChanged = rowsChanged;
  WindowJobEnd end = body(controls, context, extras);
  // The report is finished only after the body returns, so it holds every count, and its exit
  // status also takes into account whether a stop was requested.
  if (report) report->Finish(ExitStatusOf(report->counts(), context.stop.stop_requested()));
  return end;
}

}  // namespace

std::optional<WindowJobEnd> RunWindowJob(WindowControls& controls, BatchContext context,
                                         const std::filesystem::path& settingsFile,
                                         const std::function<void(const RowsChange&)>& rowsChanged) {
  return RunWithSettings(controls, std::move(context), settingsFile, rowsChanged,
                         [](WindowControls& window, const BatchContext& applied, const WindowJobExtras& extras) {
                           return RunBatch(window, applied, extras);
                         });
}

std::optional<WindowJobEnd> RunWindowRetryJob(WindowControls& controls, BatchContext context,
                                              const std::filesystem::path& settingsFile,
                                              const std::vector<RetriedRow>& rows,
                                              const std::function<void(const RowsChange&)>& rowsChanged) {
  return RunWithSettings(controls, std::move(context), settingsFile, rowsChanged,
                         [&rows](WindowControls& window, const BatchContext& applied, const WindowJobExtras& extras) {
                           return RunRetryBatch(window, applied, rows, extras);
                         });
}

BatchContext WithSettingsSite(BatchContext context, const std::filesystem::path& settingsFile) {
  const SettingsRead read = ReadSettings({"zorvika"}, SettingsUse::kWindow, settingsFile);
  // If the file cannot be read or its site host is empty, the default host stays.
  if (read.settings && !read.settings->siteHost.empty()) context.siteHost = read.settings->siteHost;
  return context;
}

}  // namespace zorvika
