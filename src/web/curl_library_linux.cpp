/*
 * Loads libcurl at run time with dlopen, finds each function of CurlFunctions by name, and refuses
 * a library that lacks one or is older than kOldestCurlVersion. OpenCurlLibrary makes one attempt
 * and closes the handle on any failure. ProcessCurlLibrary makes a single attempt per process,
 * with the file named by the environment variable or the default name, then calls curl_global_init
 * once and keeps the result in a function-local static. Every failure is carried as text in
 * CurlLibrary::failure, mostly built from dlerror's message.
 */
#include "web/curl_library_linux.h"

#include <dlfcn.h>

#include <cstdlib>

namespace zorvika {
namespace {

// What dlerror says about the last failure, or a stand-in when it says nothing.
std::string LoaderMessage() {
  const char* message = dlerror();
  return message != nullptr ? message : "unknown error";
}

// "7.85.0" for 0x075500.
std::string VersionText(unsigned versionNumber) {
  // Each byte of version_num is one part, major first: 0x074A00 gives 7, 74 and 0.
  return std::to_string((versionNumber >> 16) & 0xFF) + "." + std::to_string((versionNumber >> 8) & 0xFF) + "." +
         std::to_string(versionNumber & 0xFF);
}

// Points `function` at the symbol `name` of `library`. False, with the loader's
// message in `failure`, when the library has no such symbol.
template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& failure) {
  // dlerror keeps the last failure until it is read, so reading it here keeps an earlier dlopen or
  // dlsym message from being reported for this symbol.
  dlerror();  // clears an earlier message
  void* const symbol = dlsym(library, name);
  if (symbol == nullptr) {
    failure = LoaderMessage();
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

CurlLibrary OpenProcessLibrary() {
  const char* const chosen = std::getenv(kCurlLibraryVariable);
  // An unset or empty variable falls back to kCurlLibraryFile.
  const std::string file = chosen != nullptr && *chosen != '\0' ? chosen : kCurlLibraryFile;
  CurlLibrary library = OpenCurlLibrary(file);
  if (library.functions) {
    // Finding the functions is not enough: when global setup fails, the table is dropped and the
    // failure names curl's numeric code.
    const CURLcode code = library.functions->globalInit(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
      library.functions.reset();
      library.failure = file + " could not be set up: curl_global_init failed with code " + std::to_string(code);
    }
  }
  return library;
}

}  // namespace

std::string CurlVersionProblem(const std::string& file, unsigned versionNumber) {
  if (versionNumber >= kOldestCurlVersion) return "";
  return file + " is libcurl " + VersionText(versionNumber) + ": libcurl " + VersionText(kOldestCurlVersion) +
         " or newer is needed";
}

CurlLibrary OpenCurlLibrary(const std::string& file) {
  CurlLibrary library;
  void* const handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    library.failure = file + " could not be loaded: " + LoaderMessage();
    return library;
  }
  CurlFunctions functions;
  std::string missing;
  // The && chain stops at the first missing symbol, so `missing` names only that one.
  const bool found = Find(handle, "curl_global_init", functions.globalInit, missing) &&
                     Find(handle, "curl_easy_init", functions.easyInit, missing) &&
                     Find(handle, "curl_easy_cleanup", functions.easyCleanup, missing) &&
                     Find(handle, "curl_easy_reset", functions.easyReset, missing) &&
                     Find(handle, "curl_easy_perform", functions.easyPerform, missing) &&
                     Find(handle, "curl_easy_setopt", functions.easySetopt, missing) &&
                     Find(handle, "curl_easy_getinfo", functions.easyGetinfo, missing) &&
                     Find(handle, "curl_share_init", functions.shareInit, missing) &&
                     Find(handle, "curl_share_setopt", functions.shareSetopt, missing) &&
                     Find(handle, "curl_slist_append", functions.slistAppend, missing) &&
                     Find(handle, "curl_slist_free_all", functions.slistFreeAll, missing) &&
                     Find(handle, "curl_url", functions.url, missing) &&
                     Find(handle, "curl_url_cleanup", functions.urlCleanup, missing) &&
                     Find(handle, "curl_url_set", functions.urlSet, missing) &&
                     Find(handle, "curl_version_info", functions.versionInfo, missing);
  if (!found) {
    dlclose(handle);
    library.failure = file + " could not be loaded: " + missing;
    return library;
  }
  const curl_version_info_data* const version = functions.versionInfo(CURLVERSION_NOW);
  // A null version record counts as version 0, which is always below kOldestCurlVersion.
  const std::string tooOld = CurlVersionProblem(file, version != nullptr ? version->version_num : 0);
  if (!tooOld.empty()) {
    dlclose(handle);
    library.failure = tooOld;
    return library;
  }
  // The handle is neither stored nor closed, so a library that passed every check stays loaded for
  // the life of the process.
  library.functions = functions;
  return library;
}

const CurlLibrary& ProcessCurlLibrary() {
  // Opened once and never closed: a worker thread may still be inside a
  // transfer while the process ends.
  static const CurlLibrary library = OpenProcessLibrary();
  return library;
}

}  // namespace zorvika
