// Every option of the tool, declared once with CLI11: its name, its type, its
// default, its check and its help. The one declaration serves the command
// line, the settings file (each long option is a key of it), the window's job
// and --help, from which help2man makes the manual page.
#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>

#include "app/settings/settings.h"

namespace zorvika {

// The options' values as CLI11 fills them, before they become Settings.
struct SettingValues {
  std::string pages;
  std::string site;
  std::string output;
  bool quiet = false;
  int parallel = kDefaultParallelTransfers;
  bool skipExisting = false;
  std::string downloadArchive;
  bool breakOnExisting = false;
  std::string proxy;
  std::string limitRate;
  std::string wait;
  std::string report;
  std::string retryFailed;
  std::string exec;
  bool mtime = false;
  std::string config;
};

// The options that name a file or folder: a relative one given in the
// settings file is taken from the settings file's folder.
inline constexpr const char* kPathOptions[] = {"--output", "--report", "--download-archive"};

// An option the settings window shows: its long name without "--" and the
// label of its field (code page 936). Everything else about the field (its
// help, kind and range) is read from the option's declaration.
struct WindowSetting {
  const char* name;
  const char* label;
};

// The options the settings window shows, in the window's order:
// WindowSettings()[1] is {"parallel", "同时下载的视频数" in code page 936}.
std::span<const WindowSetting> WindowSettings();

// Declares every option on `app`, bound to `values`, with --help and
// --version. For kWindow --pages is accepted and unused, and parallel starts
// at 1. Every on/off option has a --no- form (--skip-existing,
// --no-skip-existing). --config and --retry-failed are not keys of the
// settings file (they name one run's files); pages is (a daily run names its
// pages there). `program` names the program in the
// usage and --version.
void DeclareSettings(CLI::App& app, SettingValues& values, SettingsUse use,
                     const ProgramIdentity& program = kWindowProgram);

// Empty when `value` is a page range "N" or "FIRST-LAST" (digits only, each at
// most 2147483647, FIRST not above LAST); otherwise what is wrong with it.
// PageRangeProblem("3-1") == "'3-1': the first page comes after the last".
std::string PageRangeProblem(const std::string& value);

// The range of a value PageRangeProblem accepts: "007-8" gives 7 to 8.
PageRange PageRangeOf(const std::string& value);

}  // namespace zorvika
