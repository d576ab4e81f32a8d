// libcurl, opened when the first request needs it instead of being linked: a
// program that makes no request (--help, --version, the window before its first
// job) loads neither libcurl nor the libraries it pulls in (TLS, HTTP/2,
// Kerberos, LDAP, ...). The Linux transport (http_transport_curl.cpp) calls
// libcurl only through the table of functions found here.
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

namespace zorvika {

// The functions of libcurl the transport calls, as found in the opened library.
// The variadic ones (easySetopt, easyGetinfo, shareSetopt) keep their `...`.
struct CurlFunctions {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_reset) easyReset = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_share_init) shareInit = nullptr;
  decltype(&curl_share_setopt) shareSetopt = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) urlCleanup = nullptr;
  decltype(&curl_url_set) urlSet = nullptr;
  decltype(&curl_version_info) versionInfo = nullptr;
};

// An attempt to open libcurl: every function of the table, or why not.
struct CurlLibrary {
  std::optional<CurlFunctions> functions;  // none when the library or one of its functions is missing
  std::string failure;                     // when none: "<file> could not be loaded: <what the loader said>"
};

// The library name of libcurl (the soname of Debian's libcurl4), and the
// environment variable that replaces it for the process when set and not
// empty; tests set it to a missing file to see a job without libcurl.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";
inline constexpr const char* kCurlLibraryVariable = "ZORVIKA_LIBCURL";

// The oldest libcurl the transport works with (CURLOPT_PROTOCOLS_STR came in
// 7.85.0), as curl_version_info's version_num: 0xXXYYZZ for XX.YY.ZZ.
inline constexpr unsigned kOldestCurlVersion = 0x075500;

// Empty when libcurl `versionNumber` (version_num of curl_version_info) is
// kOldestCurlVersion or newer; otherwise the failure of `file`, naming both
// versions.
// CurlVersionProblem("libcurl.so.4", 0x074A00) ==
//   "libcurl.so.4 is libcurl 7.74.0: libcurl 7.85.0 or newer is needed"
std::string CurlVersionProblem(const std::string& file, unsigned versionNumber);

// Opens `file` as dlopen finds it (RTLD_NOW | RTLD_LOCAL), looks up every
// function of CurlFunctions in it and asks its version. A library that works
// stays open for the life of the process; one that lacks a function, or is
// older than kOldestCurlVersion, is closed again.
// OpenCurlLibrary("/nowhere/libcurl.so.4").failure == "/nowhere/libcurl.so.4 could not be loaded:
//   /nowhere/libcurl.so.4: cannot open shared object file: No such file or directory"
CurlLibrary OpenCurlLibrary(const std::string& file);

// The process's libcurl, opened on the first call from whichever thread
// ($ZORVIKA_LIBCURL or kCurlLibraryFile) and set up with
// curl_global_init(CURL_GLOBAL_DEFAULT); every later call returns the same.
// Its functions are none when the library could not be opened or set up.
// if (const CurlLibrary& curl = ProcessCurlLibrary(); curl.functions) curl.functions->easyInit();
const CurlLibrary& ProcessCurlLibrary();

}  // namespace zorvika
