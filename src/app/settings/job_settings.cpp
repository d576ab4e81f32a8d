/*
 * Copies a settings file's values into the batch context. The site host and output folder replace
 * the context's values only when set. Every other field is always copied, defaults included.
 */
#include "app/settings/job_settings.h"

namespace zorvika {

void ApplySettings(const Settings& settings, BatchContext& context) {
  if (!settings.siteHost.empty()) context.siteHost = settings.siteHost;
  if (!settings.outputDirectory.empty()) {
    context.programDirectory = settings.outputDirectory;
    // An explicit output folder replaces the program directory and turns off the
    // videos-below-user-folder placement.
    context.videosBelowUserFolder = false;
  }
  // These fields are overwritten even when the settings hold their default values.
  context.parallelTransfers = settings.parallel;
  context.skipExisting = settings.skipExisting;
  context.downloadArchive = settings.downloadArchive;
  context.breakOnExisting = settings.breakOnExisting;
  context.proxy = settings.proxy;
  context.limitRateBytesPerSecond = settings.limitRateBytesPerSecond;
  context.requestSpacing = settings.requestSpacing;
  context.commandAfterSave = settings.commandAfterSave;
  context.fileTimeFromServer = settings.fileTimeFromServer;
}

}  // namespace zorvika
